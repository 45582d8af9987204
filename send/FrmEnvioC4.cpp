/*
 * Builds the sending window by hand and hands its controls to the send engine. The boxes come from
 * kCajas by index, and the window also makes the check boxes, the drive and folder lists, the
 * three tabs, the progress bar and the pop-up caption. EnvioC4 never touches the widgets: it goes
 * through the nested VistaVentana, which forwards to the window's accessors and to the shared
 * notification pop-up. The table lists live in EnvioC4's vectors. MostrarListasTablas copies them
 * into the list widgets, and TomarListasTablas copies the checks back. closeEvent and the engine's
 * DesistirEspera share ocupada_, desistir_ and esperandoTurno_, so a close asked while a send
 * waits for the branch's turn gives the wait up instead of closing. Progress drawing and event
 * processing are throttled by clocks, because the export calls them for every row.
 */
#include "FrmEnvioC4.h"

#include "AyudaCampos.h"
#include "BarraEstado.h"
#include "Barrakit.h"
#include "CajaImagen.h"
#include "EnvioC4.h"
#include "EstadoYSkin.h"
#include "FrmNotificacionRecepcioon.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"
#include "VistaEnvio.h"
#include "ControlesVB.h"
#include "ErrorVB.h"
#include "ListaCarpetas.h"
#include "RutinasComunes.h"
#include "SkinFramework.h"
#include "Terminar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Returns the same pointer, so a control can be created and named in one expression.
template <class W>
W* Nombrado(W* control, const char* nombre)
{
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

// One text box of the window: the field name Caja(campo) looks up, its length limit, and its label
// in the form.
struct Caja {
    const char* campo;
    int largo;                // 0: no limit
    const char* etiqueta;
};

// The boxes by index: DataField, maximum length and label.
const Caja kCajas[] = {
    {"Transmision", 0, "Transmisión N°:"},
    {"Responsable_Envio", 0, "Responsable:"},
    {"Fecha_Desde", 10, "Fecha desde:"},
    {"Fecha_Hasta", 10, "Fecha hasta:"},
    {"Ubicacion_Archivo", 0, ""},
    {"UNEGOCIO", 10, "Transmitir Solo los movimientos de la Unidad de Negocio:"},
    {"TC", 10, "TC:"},
};

// Sorted display means a row's position is not its index in EnvioC4's vector; TomarListasTablas
// therefore matches items by text.
QListWidget* ListaTablas(QWidget* padre, const char* nombre)
{
    auto* lista = Nombrado(new QListWidget(padre), nombre);
    lista->setSortingEnabled(true);
    return lista;
}

} // namespace

// The send's view of this window. The window itself stays the view of the single-table export
// (its package folder is the folder list's); a send writes into its package folder below it.
class FrmEnvioC4::VistaVentana : public VistaEnvio {
public:
    // Holds a reference to the window that owns it, so it lives no longer than the window.
    explicit VistaVentana(FrmEnvioC4& v) : v_(v) {}

    QString TextoCampo(const QString& campo) const override { return v_.TextoCampo(campo); }
    int ValorChkMovimientos() const override { return v_.ValorChkMovimientos(); }
    void FijarChkMovimientos(int valor) override { v_.FijarChkMovimientos(valor); }
    int ValorChkMaestros() const override { return v_.ValorChkMaestros(); }
    void FijarChkMaestros(int valor) override { v_.FijarChkMaestros(valor); }
    float ValorPBExportar() const override { return v_.ValorPBExportar(); }
    void FijarPBExportar(float valor) override { v_.FijarPBExportar(valor); }
    float PBExportarMin() const override { return v_.PBExportarMin(); }
    float PBExportarMax() const override { return v_.PBExportarMax(); }
    void FijarRangoPBExportar(float mn, float mx) override { v_.FijarRangoPBExportar(mn, mx); }
    void MostrarPicMsg(bool visible) override { v_.MostrarPicMsg(visible); }
    void DibujarPorcentajePicMsg(double p, quint32 c, const QString& t) override { v_.DibujarPorcentajePicMsg(p, c, t); }
    void FijarLblActualizando(const QString& texto) override { v_.FijarLblActualizando(texto); }
    void FijarTxtLog(const QString& texto) override { v_.FijarTxtLog(texto); }
    void ProcesarEventos() override { v_.ProcesarEventos(); }

    QString Dir1Path() const override { return v_.Dir1->Path(); }
    void FijarDir1Path(const QString& carpeta) override
    {
        // The drive first, as its change moves the folder list to the drive's root.
        const int unidad = v_.Drive1->findText(QStorageInfo(carpeta).rootPath());
        if (unidad >= 0)
            v_.Drive1->setCurrentIndex(unidad);
        // Set after the drive, so the drive change cannot move the folder list away from this
        // folder.
        v_.Dir1->SetPath(carpeta);
    }
    // An unknown field name raises error 340 from Caja, as it does for every field lookup.
    void FijarTextoCampo(const QString& campo, const QString& texto) override { Caja(campo)->setText(texto); }
    void EnfocarCampo(const QString& campo) override
    {
        QLineEdit* caja = Caja(campo);
        caja->setFocus();
        caja->selectAll();
    }
    int ValorChkMail() const override { return v_.chkMail->isChecked() ? 1 : 0; }
    int ValorChkFtp() const override { return v_.ChkFtp->isChecked() ? 1 : 0; }
    void FijarLblDestinoFTP(const QString& texto) override
    {
        v_.LblDestinoFTP->setText(texto);
        // repaint draws at once instead of at the next event round, so the text shows while the
        // send keeps the thread busy.
        v_.LblDestinoFTP->repaint();
    }
    // Index 1 is the second tab added in the constructor, the one with the filters and table
    // lists.
    void HabilitarSolapaTablas(bool habilitada) override { v_.Tabulador->setTabEnabled(1, habilitada); }
    void MostrarSolapa(int indice) override { v_.Tabulador->setCurrentIndex(indice); }
    void FijarLblTitulo(const QString& texto) override
    {
        Aviso().LblTitulo->setText(texto);
        Aviso().LblTitulo->repaint();
    }
    void FijarLblInfo(const QString& texto) override
    {
        Aviso().LblInfo->setText(texto);
        Aviso().LblInfo->repaint();
    }
    void AbrirNotificacion() override
    {
        // The width handed over is the pop-up's own width in pixels, converted to twips.
        UbicarNotificacion(gFrmNotificacionRecepcioon, 0, 230, 5, qint16(PixelesATwips(Aviso().width())), 500);
    }
    void CerrarNotificacion() override
    {
        // Repositioned only if the pop-up exists; otherwise there is nothing to close.
        if (gFrmNotificacionRecepcioon.Existe())
            UbicarNotificacion(gFrmNotificacionRecepcioon, 1, 220, 5, 4080, 1350);
    }
    void DetalleOn(bool habilitar) override { v_.DetalleOn(habilitar); }

private:
    QLineEdit* Caja(const QString& campo) const { return v_.Caja(campo); }
    // The pop-up as the send writes it: made with the reception's caption, it says it sends.
    static FrmNotificacionRecepcioon& Aviso()
    {
        // The title is set only when it differs, so repeated status writes do not reset it each
        // time.
        FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
        if (aviso.windowTitle() != kEnviando)
            aviso.setWindowTitle(kEnviando);
        return aviso;
    }

    FrmEnvioC4& v_;
};

FrmEnvioC4::FrmEnvioC4(QWidget* padre)
    : QWidget(padre), exportacion_(std::make_unique<ExportacionEnvio>(*this)),
      vista_(std::make_unique<VistaVentana>(*this)), envio_(std::make_unique<EnvioC4>(*vista_))
{
    setObjectName(QStringLiteral("FrmEnvioC4"));
    setWindowTitle(QStringLiteral("Envío de Información"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Box i is created and registered under kCajas[i], so the indices used below (4 for the
    // location, 5 and 6 for the filters) follow that table's order.
    for (int i = 0; i < int(std::size(kCajas)); ++i) {
        auto* caja = new QLineEdit(this);
        MarcarEnArreglo(*caja, QStringLiteral("txtFields"), i, QString::fromUtf8(kCajas[i].campo));
        if (kCajas[i].largo > 0)
            caja->setMaxLength(kCajas[i].largo);
        txtFields.push_back(caja);
    }
    // The destination is shown, never typed.
    txtFields[4]->setReadOnly(true);
    // Index 4 is Ubicacion_Archivo, written only by the folder list's Change handler and by the
    // send.
    txtFields[4]->setEnabled(false);
    // The date boxes, the business unit box and the TC box each carry a Tag naming their kind.
    for (int i : {2, 3})
        txtFields[i]->setProperty("Tag", QStringLiteral("FECHA"));
    txtFields[5]->setProperty("Tag", QStringLiteral("UNEGOCIO"));
    txtFields[6]->setProperty("Tag", QStringLiteral("TC"));

    ChkMaestros = Nombrado(new QCheckBox(QStringLiteral("&Retransmitir Archivos Maestros"), this), "ChkMaestros");
    ChkMovimientos = Nombrado(new QCheckBox(QStringLiteral("&Retransmitir Movimientos"), this), "ChkMovimientos");
    Dir1 = Nombrado(new ListaCarpetas(this), "Dir1");
    lblActualizando = Nombrado(new QLabel(QStringLiteral("..."), this), "lblActualizando");
    // The status line may name who holds what a send waits for, a line wider than the window:
    // it wraps within the window's width, in room for three lines kept from the start, so that
    // the window keeps the size its layout gives it whatever the line says.
    lblActualizando->setWordWrap(true);
    lblActualizando->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblActualizando->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblActualizando->setFixedHeight(3 * lblActualizando->fontMetrics().lineSpacing());
    PBExportar = Nombrado(new QProgressBar(this), "PBExportar");
    PBExportar->setTextVisible(false);
    // Sets the bar's range and clamps the stored value into it, so the first FijarPBExportar call
    // has a valid range to check.
    FijarRangoPBExportar(0, 100);
    PicMsg = Nombrado(new CajaImagen(this), "PicMsg");
    PicMsg->setMinimumHeight(20);
    PicMsg->setVisible(false);
    txtLog = Nombrado(new QPlainTextEdit(this), "txtLog");
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Barrakit1 = Nombrado(new Barrakit(this), "Barrakit1");
    Drive1 = Nombrado(new QComboBox(this), "Drive1");
    QStringList raices;
    // Each mount root is listed once, then the system root is moved to the front and the rest
    // sorted: "/", "/mnt/b", "/media/a" becomes "/", "/media/a", "/mnt/b".
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes())
        if (volumen.isValid() && !raices.contains(volumen.rootPath()))
            raices << volumen.rootPath();
    raices.removeAll(QDir::rootPath());
    raices.sort();
    raices.prepend(QDir::rootPath());
    Drive1->addItems(raices);

    Tabulador = Nombrado(new QTabWidget(this), "Tabulador");
    auto* datos = new QWidget;
    auto* formulario = new QFormLayout;
    for (int i : {0, 1, 2, 3, 4})
        formulario->addRow(QString::fromUtf8(kCajas[i].etiqueta), txtFields[i]);
    auto* destino = new QGroupBox(QStringLiteral("Destino del Archivo generado "));
    auto* enDestino = new QVBoxLayout(destino);
    enDestino->addWidget(Drive1);
    enDestino->addWidget(Dir1);
    auto* enDatos = new QVBoxLayout(datos);
    enDatos->addLayout(formulario);
    enDatos->addWidget(destino);
    enDatos->addWidget(ChkMaestros);
    enDatos->addWidget(ChkMovimientos);
    enDatos->addWidget(lblActualizando);
    enDatos->addWidget(PBExportar);
    enDatos->addWidget(PicMsg);
    Tabulador->addTab(datos, QStringLiteral("Configuracion"));

    cmbPlantilla = Nombrado(new QComboBox(this), "cmbPlantilla");
    cmbPlantilla->setEditable(false);
    // The template list goes above the first box, with no label of its own.
    formulario->insertRow(0, QString(), cmbPlantilla);
    // Only the user's own choice raises the click: Qt's index change is silent when the same
    // entry is chosen again, and code that sets an entry calls cmbPlantilla_Click itself.
    connect(cmbPlantilla, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cmbPlantilla_Click(); });

    lstMaestros = ListaTablas(this, "lstMaestros");
    lstMovimientos = ListaTablas(this, "lstMovimientos");
    // Every check change copies all marks of both lists back into envio_, so the engine always
    // reads what is shown.
    for (QListWidget* lista : {lstMaestros, lstMovimientos})
        connect(lista, &QListWidget::itemChanged, this, [this] { TomarListasTablas(); });
    txtPlantilla = Nombrado(new QLineEdit(this), "txtPlantilla");
    chkMail = Nombrado(new QCheckBox(QStringLiteral("Enviar Correo Electr\u00f3nico (E-Mail)"), this), "chkMail");
    ChkFtp = Nombrado(new QCheckBox(QStringLiteral("Enviar FTP Servidor Zephran"), this), "ChkFtp");
    LblDestinoFTP = Nombrado(new QLabel(QStringLiteral("..."), this), "LblDestinoFTP");
    cmdGuardarCfg = Nombrado(new QPushButton(QStringLiteral("&Guardar CFG"), this), "cmdGuardarCfg");
    cmdEliminarCFG = Nombrado(new QPushButton(QStringLiteral("&Eliminar CFG"), this), "cmdEliminarCFG");
    LblDestino = Nombrado(new QLabel(QStringLiteral("Para conexion FTP, recuerde configurar el servidor de recepcion, "
                                                    "las carptas destino son: (Nombre PC\\NombreBase) "),
                                     this),
                          "LblDestino");
    LblDestino->setWordWrap(true);
    // The FTP status line sits on the first tab, under the progress bar, where the send's steps
    // show.
    enDatos->addWidget(LblDestinoFTP);

    auto* tablas = new QWidget;
    auto* enTablas = new QVBoxLayout(tablas);
    auto* filtros = new QFormLayout;
    for (int i : {5, 6})
        filtros->addRow(QString::fromUtf8(kCajas[i].etiqueta), txtFields[i]);
    enTablas->addLayout(filtros);
    enTablas->addWidget(new QLabel(QStringLiteral("Tablas Maestras:")));
    enTablas->addWidget(lstMaestros);
    enTablas->addWidget(new QLabel(QStringLiteral("Tablas de Movimientos:")));
    enTablas->addWidget(lstMovimientos);
    auto* plantilla = new QFormLayout;
    auto* guardar = new QHBoxLayout;
    guardar->addWidget(txtPlantilla);
    guardar->addWidget(cmdGuardarCfg);
    guardar->addWidget(cmdEliminarCFG);
    plantilla->addRow(QStringLiteral("Guardar Configuraci\u00f3n Como:"), guardar);
    enTablas->addLayout(plantilla);
    enTablas->addWidget(chkMail);
    enTablas->addWidget(ChkFtp);
    enTablas->addWidget(LblDestino);
    // Both configuration tabs share one caption; the third tab holds the transmission log.
    Tabulador->addTab(tablas, QStringLiteral("Configuracion"));

    auto* registro = new QWidget;
    auto* enRegistro = new QVBoxLayout(registro);
    enRegistro->addWidget(txtLog);
    Tabulador->addTab(registro, QStringLiteral("Log de Transmisión"));

    sbStatusBar = Nombrado(new BarraEstado(this), "sbStatusBar");
    AgregarPanelesEstado(*sbStatusBar);
    Nombrado(new SkinFramework(this), "SkinFramework1");
    men = Nombrado(new QMenu(QStringLiteral("men"), this), "men");
    men->addAction(QStringLiteral("&Seleccionar Todas"))->setObjectName(QStringLiteral("SelectAll"));
    men->addAction(QStringLiteral("&Borrar Seleccion"))->setObjectName(QStringLiteral("UnselectAll"));
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Barrakit1);
    todo->addWidget(Tabulador);
    todo->addWidget(sbStatusBar);

    // Dir1_Change: the location box follows the folder list.
    connect(Dir1, &ListaCarpetas::Change, this, [this] {
        txtFields[4]->setText(gUtil->ConBarra(Dir1->Path()) + QStringLiteral("*.dat"));
    });
    // Starts at the home folder, so the folder list always has a path for Dir1Path and
    // CarpetaPaquete.
    Dir1->SetPath(QDir::homePath());
    // Fills the lists from the entries envio_ holds at this point.
    MostrarListasTablas();
    // The boxes were made before the tabs that hold them, the template list after them: Tab and
    // Enter go as the tabs read instead.
    OrdenTabulacion({Tabulador->findChild<QTabBar*>(), cmbPlantilla, txtFields[0], txtFields[1], txtFields[2],
                     txtFields[3], txtFields[4], Drive1, Dir1, ChkMaestros, ChkMovimientos, txtFields[5], txtFields[6],
                     lstMaestros, lstMovimientos, txtPlantilla, cmdGuardarCfg, cmdEliminarCFG, chkMail, ChkFtp, txtLog});
    ConectarComandos();
    // The engine calls this with whether it is waiting for the turn. It returns true (give up)
    // only while waiting after a close was asked. For example, a close during the wait sets
    // desistir_, and the next call with true returns true. When the wait ends the request is
    // cleared, so a later wait does not give up on its own.
    envio_->DesistirEspera = [this](bool esperando) {
        esperandoTurno_ = esperando;
        const bool desistir = esperando && desistir_;
        if (!esperando)
            desistir_ = false;
        return desistir;
    };
}

VistaEnvio& FrmEnvioC4::VistaDeEnvio()
{
    return *vista_;
}

void FrmEnvioC4::MostrarListasTablas()
{
    const std::pair<QListWidget*, const std::vector<EnvioC4::EntradaLista>*> pares[] = {
        {lstMaestros, &envio_->lstMaestros}, {lstMovimientos, &envio_->lstMovimientos}};
    for (const auto& [lista, entradas] : pares) {
        // Blocks itemChanged while the list is rebuilt; otherwise each added item would copy
        // half-built lists back into envio_.
        const QSignalBlocker bloqueo(lista);
        lista->clear();
        for (const EnvioC4::EntradaLista& e : *entradas) {
            auto* item = new QListWidgetItem(e.texto, lista);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
        }
        lista->setCurrentRow(0);
    }
}

void FrmEnvioC4::TomarListasTablas()
{
    const std::pair<QListWidget*, std::vector<EnvioC4::EntradaLista>*> pares[] = {
        {lstMaestros, &envio_->lstMaestros}, {lstMovimientos, &envio_->lstMovimientos}};
    for (const auto& [lista, entradas] : pares)
        for (EnvioC4::EntradaLista& e : *entradas) {
            // Exact, case-sensitive text; an entry with no matching item reads as unmarked, and
            // with duplicate texts the first item decides.
            const auto items = lista->findItems(e.texto, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            e.marcada = !items.isEmpty() && items.first()->checkState() == Qt::Checked;
        }
}

void FrmEnvioC4::closeEvent(QCloseEvent* evento)
{
    // A close asked for while a command runs would end the program or the window mid-send;
    // while the send waits for the branch's turn it gives the wait up.
    if (ocupada_) {
        // A close during a command only asks to give up, and only while the send waits for its
        // turn; once set, the request stays until DesistirEspera clears it.
        desistir_ = desistir_ || esperandoTurno_;
        evento->ignore();
        return;
    }
    // Form_Unload is skipped when descargada_ is already set, so it runs at most once from here.
    if (!descargada_)
        Form_Unload(0);
    evento->accept();
}

FrmEnvioC4::~FrmEnvioC4()
{
    // The last line an unattended run owed tells of this window's send: it goes with it.
    FijarUltimaLinea({});
}

QLineEdit* FrmEnvioC4::Caja(const QString& campo) const
{
    // IndiceCampo looks the name up among the boxes; a negative index means no box carries that
    // field.
    const int i = gCampos->IndiceCampo(campo, txtFields);
    if (i < 0)
        throw ErrorVB(340, QStringLiteral("El elemento %1 de la matriz de controles no existe").arg(campo));
    return txtFields[size_t(i)];
}

QString FrmEnvioC4::TextoCampo(const QString& campo) const
{
    return Caja(campo)->text();
}

int FrmEnvioC4::ValorChkMovimientos() const
{
    return ChkMovimientos->isChecked() ? 1 : 0;
}

void FrmEnvioC4::FijarChkMovimientos(int valor)
{
    ChkMovimientos->setChecked(valor != 0);
}

int FrmEnvioC4::ValorChkMaestros() const
{
    return ChkMaestros->isChecked() ? 1 : 0;
}

void FrmEnvioC4::FijarChkMaestros(int valor)
{
    ChkMaestros->setChecked(valor != 0);
}

QString FrmEnvioC4::CarpetaPaquete() const
{
    return Dir1->Path();
}

void FrmEnvioC4::FijarPBExportar(float valor)
{
    // Values outside the stored range raise error 380 and leave the bar as it was. With 0 to 100,
    // 100.4 raises, while 99.6 is stored and drawn as 100.
    if (valor < minimoProgreso_ || valor > maximoProgreso_)
        throw ErrorVB(380, QStringLiteral("El valor de la propiedad no es válido"));
    valorProgreso_ = valor;
    PBExportar->setValue(int(std::lround(valor)));
}

void FrmEnvioC4::FijarRangoPBExportar(float minimo, float maximo)
{
    minimoProgreso_ = minimo;
    maximoProgreso_ = maximo;
    PBExportar->setRange(int(std::lround(minimo)), int(std::lround(maximo)));
    // The stored value is kept inside a new range: a value of 50 becomes 10 when the range is set
    // to 0 to 10.
    valorProgreso_ = std::clamp(valorProgreso_, minimo, maximo);
    PBExportar->setValue(int(std::lround(valorProgreso_)));
}

void FrmEnvioC4::MostrarPicMsg(bool visible)
{
    PicMsg->setVisible(visible);
}

void FrmEnvioC4::DibujarPorcentajePicMsg(double porcentaje, quint32 color, const QString& texto)
{
    // Asked at every exported row; drawing the caption costs more than the row. A few dozen
    // drawings a second look the same, and the full bar is always drawn.
    if (porcentaje < 100 && desdePorcentaje_.isValid() && desdePorcentaje_.elapsed() < 40)
        return;
    DibujarPorcentaje(*PicMsg, porcentaje, color, texto);
    desdePorcentaje_.start();
}

void FrmEnvioC4::FijarLblActualizando(const QString& texto)
{
    lblActualizando->setText(texto);
}

void FrmEnvioC4::FijarTxtLog(const QString& texto)
{
    txtLog->setPlainText(texto);
}

void FrmEnvioC4::ProcesarEventos()
{
    // The export asks at every column of every row; a few dozen times a second keeps the window
    // just as alive without making a large send pay for millions of empty event rounds.
    // Even the clock is looked at only every few calls.
    if (desdeEventos_.isValid() && (++llamadasEventos_ % 8 != 0 || desdeEventos_.elapsed() < 20))
        return;
    QCoreApplication::processEvents();
    desdeEventos_.start();
}
