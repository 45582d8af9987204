/*
 * Builds the reception window and hands its widgets to the run and the import. The constructor
 * lays out two tabs in twips converted to pixels: header boxes, the package source and progress on
 * tab 0, and the checkable table lists and template saving on tab 1, with the pending requests and
 * the status bar below. The nested view class is the interface the run and the import work
 * through; it spaces out repaints and event processing so that frequent calls stay cheap. While a
 * command runs (ocupada_), a close is refused and a template choice ignored. A close asked during
 * a wait for the turn sets desistir_, which DesistirEspera hands to the waiting reception and
 * clears once the wait ends. One window exists at a time, created on demand by Recepcion() and
 * destroyed by LiberarRecepcion().
 */
#include "FrmRecepcionC5.h"

#include "Ajustes.h"
#include "BarraEstado.h"
#include "EstadoYSkin.h"
#include "Barrakit.h"
#include "SkinFramework.h"
#include "AyudaCampos.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "FrmNotificacionRecepcioon.h"
#include "PlanillaDatos.h"
#include "RecepcionarPaquete.h"
#include "Tipos.h"
#include "Utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// Twips of the layout rules to pixels.
QRect Twips(int izquierda, int arriba, int ancho, int alto)
{
    // Each coordinate is converted on its own, so a rectangle keeps the twip proportions of the
    // layout rules up to rounding.
    return QRect(TwipsAPixeles(izquierda), TwipsAPixeles(arriba), TwipsAPixeles(ancho), TwipsAPixeles(alto));
}

// The names are taken by value so the sort below reorders this copy only. Every item is added
// checkable and unchecked, so a template or the user must tick the tables to be used.
QListWidget* ListaTablas(QWidget* padre, const char* nombre, QStringList tablas)
{
    auto* lista = new QListWidget(padre);
    lista->setObjectName(QString::fromLatin1(nombre));
    // Sorted without regard to letter case, as the lists show them.
    std::sort(tablas.begin(), tablas.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& t : tablas) {
        auto* item = new QListWidgetItem(t, lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return lista;
}

// Any state but Unchecked reads as 1, so a partially checked box counts as ticked.
int Valor01(const QCheckBox* c) { return c->checkState() == Qt::Unchecked ? 0 : 1; }

// The import sets its progress labels at every line. Painting them there and then costs more
// than the line itself, so a label is painted at once only a few dozen times a second; a text
// set in between shows at the next round of events, which the import lets run just as often.
void Refrescar(QWidget* w, QElapsedTimer& desde)
{
    // An invalid timer means no paint yet, so the first call always paints. After that, a call
    // within 40 ms of the last paint only leaves the text set. For example, calls at 0, 15 and 45
    // ms paint at 0 and 45, at most about 25 times a second.
    if (desde.isValid() && desde.elapsed() < 40)
        return;
    // repaint paints at once, unlike update, which would wait for the event loop the import runs
    // only now and then.
    w->repaint();
    desde.start();
}

} // namespace

// The view the run and the import work on, over this window's widgets.
class FrmRecepcionC5::VistaVentana : public VistaRecepcion {
public:
    // Holds a reference to the window, which owns this view through vista_, so the view never
    // outlives the widgets it reaches.
    explicit VistaVentana(FrmRecepcionC5& f) : f_(f) {}

    QString TextoCampo(const QString& campo) const override
    {
        const QLineEdit* caja = f_.CampoDe(campo);
        // A column with no bound box reads as empty text rather than failing.
        return caja ? caja->text() : QString();
    }
    void FijarTextoCampo(const QString& campo, const QString& texto) override
    {
        if (QLineEdit* caja = f_.CampoDe(campo))
            caja->setText(texto);
    }
    // The three boxes are reported as 0 or 1 through Valor01.
    int ChkSoloAltas() const override { return Valor01(f_.ChkSoloAltas); }
    int ChkRemitosUNeg() const override { return Valor01(f_.ChkRemitosUNeg); }
    int ChkVentas() const override { return Valor01(f_.ChkVentas); }
    bool TablaSeleccionada(const QString& tabla, const QString& lista) const override
    {
        return f_.TablaSeleccionada(tabla, lista);
    }
    void FijarActualizando(const QString& texto) override
    {
        f_.lblActualizando->setText(texto);
        // Each label has its own timer, so painting the notification does not hold back the
        // progress label or the other way round.
        Refrescar(f_.lblActualizando, pintadoActualizando_);
    }
    QString Actualizando() const override { return f_.lblActualizando->text(); }
    void FijarInfoNotificacion(const QString& texto) override
    {
        // Dereferences the global notification window without a check, so it must exist before the
        // import reports through this call.
        FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
        aviso.LblInfo->setText(texto);
        Refrescar(aviso.LblInfo, pintadoAviso_);
    }
    void FijarProgreso(int minimo, int maximo, int valor) override
    {
        f_.PBImportar->setRange(minimo, maximo);
        f_.PBImportar->setValue(valor);
    }
    void FijarValorProgreso(int valor) override
    {
        // QProgressBar ignores a value outside its range, so an overshoot is clamped to the
        // maximum instead: with range 0..100, a value of 130 shows 100. A value below the minimum
        // is passed on unchanged.
        f_.PBImportar->setValue(std::min(valor, f_.PBImportar->maximum()));
    }
    int ValorProgreso() const override { return f_.PBImportar->value(); }
    int MaximoProgreso() const override { return f_.PBImportar->maximum(); }
    void BloquearSeleccion(bool bloquear) override
    {
        // Tab 1 holds the table lists; disabling it and showing tab 0 keeps the selection from
        // changing while the run reads it.
        f_.Tabulador->setTabEnabled(1, !bloquear);
        if (bloquear)
            f_.Tabulador->setCurrentIndex(0);
    }
    void ProcesarEventos() override
    {
        // Asked twice per imported line: a few dozen times a second keeps the window as alive.
        if (eventos_.isValid() && eventos_.elapsed() < 20)
            return;
        // The first call always processes events; later calls within 20 ms of the last do nothing.
        QApplication::processEvents();
        eventos_.start();
    }

private:
    FrmRecepcionC5& f_;
    QElapsedTimer eventos_, pintadoActualizando_, pintadoAviso_;
};

// The view is built before any widget exists; it touches widgets only when called, which is after
// the constructor.
FrmRecepcionC5::FrmRecepcionC5(QWidget* padre) : QWidget(padre), vista_(std::make_unique<VistaVentana>(*this))
{
    setObjectName(QStringLiteral("FrmRecepcionC5"));
    setWindowTitle(QStringLiteral("Recepción de Información"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsAPixeles(7200), TwipsAPixeles(8310));

    // Called with true while a reception waits for its turn and with false when the wait ends. It
    // answers true only while waiting after a close set desistir_. Trace: a close during a wait
    // sets desistir_, the next call with true returns true, and a call with false clears it, so a
    // later wait starts without it.
    estado_.DesistirEspera = [this](bool esperando) {
        esperandoTurno_ = esperando;
        const bool desistir = esperando && desistir_;
        if (!esperando)
            desistir_ = false;
        return desistir;
    };

    Barrakit1 = new Barrakit(this);
    Barrakit1->setGeometry(Twips(0, 0, 7200, 540));
    QFont letraBarra = Barrakit1->font();
    // Scaled to 80 % of the toolbar's own point size.
    letraBarra.setPointSizeF(letraBarra.pointSizeF() * 0.8);   // the eight buttons fit the width
    Barrakit1->setFont(letraBarra);

    Tabulador = new QTabWidget(this);
    Tabulador->setObjectName(QStringLiteral("Tabulador"));
    Tabulador->setGeometry(Twips(60, 600, 7080, 5820));
    auto* configuracion = new QWidget;
    auto* seleccion = new QWidget;
    Tabulador->addTab(configuracion, QStringLiteral("Configuracion"));
    Tabulador->addTab(seleccion, QStringLiteral("Seleccion de Archivos"));

    // Tab 0: header boxes, package field and the import's progress.
    auto* frame1 = new QGroupBox(configuracion);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(Twips(120, 480, 6720, 900));
    auto* label1 = new QLabel(QStringLiteral("Recepción  N°:"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(Twips(120, 120, 1300, 300));
    auto* label2 = new QLabel(QStringLiteral("Responsable:"), frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(Twips(120, 480, 1300, 300));

    auto* frmZip = new QGroupBox(QStringLiteral("Recepcion de Informacion por archivo "), configuracion);
    frmZip->setObjectName(QStringLiteral("frmZIP"));
    frmZip->setGeometry(Twips(120, 1440, 6720, 1440));
    auto* label5 = new QLabel(QStringLiteral("Ruta de Almacenamiento:"), frmZip);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setGeometry(Twips(120, 240, 3000, 300));
    lblActualizando = new QLabel(QStringLiteral("..."), frmZip);
    lblActualizando->setObjectName(QStringLiteral("lblActualizando"));
    // Three lines: the wait for the turn names who holds it and until when, which one line
    // of the frame's width cannot show.
    lblActualizando->setGeometry(Twips(120, 780, 6480, 600));
    lblActualizando->setWordWrap(true);
    lblActualizando->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* frmDb = new QGroupBox(QStringLiteral("Envio/Recepcion de Informacion directa de la base de datos origen "),
                                configuracion);
    frmDb->setObjectName(QStringLiteral("FrmDb"));
    frmDb->setGeometry(Twips(120, 2940, 6720, 1900));
    // The members are set only after the frames are complete.
    Frame1 = frame1;
    frmZIP = frmZip;
    FrmDb = frmDb;

    // The header boxes: DataField binds each to its column, Tag names its lookup.
    struct DefCaja {
        const char* campo;
        const char* tag;
        int largo;
        QWidget* padre;
        QRect lugar;
    };
    const DefCaja cajas[] = {
        {"Transmision", "", 0, frame1, Twips(1500, 120, 1500, 300)},
        {"Responsable_Recepcion", "", 0, frame1, Twips(1500, 480, 5000, 300)},
        {"Ubicacion_Archivo", "Ruta", 0, frmZip, Twips(120, 480, 6000, 300)},
        {"Fecha_Hasta", "FECHA", 10, frmDb, Twips(4200, 300, 1300, 300)},
        {"Fecha_Desde", "FECHA", 10, frmDb, Twips(1500, 300, 1300, 300)},
        {"Unidad_Negocio", "", 10, frmDb, Twips(5160, 1500, 1300, 300)},
    };
    // The index i is each box's place in txtFields: CampoDe returns that entry, DetalleOn leaves
    // index 0 (Transmision) alone, and the tab order below names boxes by it.
    for (int i = 0; i < 6; ++i) {
        auto* caja = new QLineEdit(cajas[i].padre);
        MarcarEnArreglo(*caja, QStringLiteral("txtFields"), i, QString::fromLatin1(cajas[i].campo));
        caja->setProperty("Tag", QString::fromLatin1(cajas[i].tag));
        // A length of 0 keeps QLineEdit's default maximum.
        if (cajas[i].largo > 0)
            caja->setMaxLength(cajas[i].largo);
        caja->setGeometry(cajas[i].lugar);
        txtFields.push_back(caja);
    }
    // Box 2 is the package path: drawn without a frame on its own background colour.
    txtFields[2]->setFrame(false);
    QPalette paleta = txtFields[2]->palette();
    paleta.setColor(QPalette::Base, ColorVB(0x00FFFFC0));
    txtFields[2]->setPalette(paleta);
    const char* etiquetasDb[][2] = {{"Label6", "Fecha desde:"}, {"Label4", "Fecha hasta:"},
                                    {"Label7", "Enviar los movimientos de la Unidad Negocio"}};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(etiquetasDb[i][1]), frmDb);
        l->setObjectName(QString::fromLatin1(etiquetasDb[i][0]));
        // Label6 sits at (120, 300), Label4 is moved 2700 right to (2820, 300) beside the "hasta"
        // box, and Label7 goes to the lower row at (120, 1500) at 4980 wide.
        l->setGeometry(Twips(120 + (i == 1 ? 2700 : 0), i == 2 ? 1500 : 300, i == 2 ? 4980 : 1300, 300));
    }

    ChkSoloAltas = new QCheckBox(QStringLiteral("&Permitir Solo ALTAS"), configuracion);
    ChkSoloAltas->setObjectName(QStringLiteral("ChkSoloAltas"));
    QFont negrita = ChkSoloAltas->font();
    negrita.setBold(true);
    ChkSoloAltas->setFont(negrita);
    ChkSoloAltas->setGeometry(Twips(3960, 4860, 2880, 240));
    PBImportar = new QProgressBar(configuracion);
    PBImportar->setObjectName(QStringLiteral("PBImportar"));
    PBImportar->setGeometry(Twips(3960, 5130, 2880, 210));
    // A range of 0..100 until the import sets its own through FijarProgreso.
    PBImportar->setRange(0, 100);
    PBImportar->setValue(0);

    // Tab 1: the table lists, the business-unit options and the template saving.
    auto* label8 = new QLabel(QStringLiteral("Tablas Maestras:"), seleccion);
    label8->setObjectName(QStringLiteral("Label8"));
    label8->setFont(QFont(QStringLiteral("Verdana"), 8));
    label8->setGeometry(Twips(120, 600, 3200, 300));
    lstMaestros = ListaTablas(seleccion, "lstMaestros",
                              {"MA_CUENTAS", "V_TA_VENDEDORES", "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA",
                               "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA",
                               "V_TA_CPRA_VTA", "TA_PAISES", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS",
                               "MV_EJERCICIOS", "TA_CONFIGURACION", "TA_CCOSTO"});
    lstMaestros->setGeometry(Twips(120, 900, 3300, 3300));
    auto* label9 = new QLabel(QStringLiteral("Tablas de Movimientos:"), seleccion);
    label9->setObjectName(QStringLiteral("Label9"));
    label9->setFont(QFont(QStringLiteral("Verdana"), 8));
    label9->setGeometry(Twips(3540, 600, 3200, 300));
    lstMovimientos = ListaTablas(seleccion, "lstMovimientos",
                                 {"MV_ASIENTOS", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK", "V_MV_CPTE",
                                  "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "MV_VIAJES"});
    lstMovimientos->setGeometry(Twips(3540, 900, 3300, 3300));
    ChkRemitosUNeg = new QCheckBox(
        QStringLiteral("&Recepcionar solamente los remitos dirigidos a la Unidad de Negocio Actual"), seleccion);
    ChkRemitosUNeg->setObjectName(QStringLiteral("ChkRemitosUNeg"));
    ChkRemitosUNeg->setGeometry(Twips(120, 4260, 6800, 300));
    // Each box of a tab answers to a letter of its own: with one shared Alt+R would only move
    // the focus between them, never tick either.
    ChkVentas = new QCheckBox(QStringLiteral("Recepcionar el detalle de &Ventas la Unidad de Negocio Actual"), seleccion);
    ChkVentas->setObjectName(QStringLiteral("ChkVentas"));
    ChkVentas->setGeometry(Twips(120, 4560, 6800, 300));
    LblUNeg = new QLabel(QStringLiteral("U.Neg:"), seleccion);
    LblUNeg->setObjectName(QStringLiteral("LblUNeg"));
    LblUNeg->setFrameShape(QFrame::Box);
    LblUNeg->setGeometry(Twips(120, 4860, 6720, 300));
    auto* label10 = new QLabel(QStringLiteral("Guardar Configuración Como:"), seleccion);
    label10->setObjectName(QStringLiteral("Label10"));
    label10->setGeometry(Twips(120, 180, 2640, 300));
    txtPlantilla = new QLineEdit(seleccion);
    txtPlantilla->setObjectName(QStringLiteral("txtPlantilla"));
    txtPlantilla->setGeometry(Twips(2790, 150, 1680, 300));
    cmdGuardarCfg = new QPushButton(QStringLiteral("&Guardar CFG"), seleccion);
    cmdGuardarCfg->setObjectName(QStringLiteral("cmdGuardarCfg"));
    cmdGuardarCfg->setGeometry(Twips(4530, 120, 1200, 360));
    cmdEliminarCFG = new QPushButton(QStringLiteral("&Eliminar CFG"), seleccion);
    cmdEliminarCFG->setObjectName(QStringLiteral("cmdEliminarCFG"));
    cmdEliminarCFG->setGeometry(Twips(5760, 120, 1200, 360));

    // Tab 0: template choice, package source and the source-database frame.
    cmbPlantilla = new QComboBox(configuracion);
    cmbPlantilla->setObjectName(QStringLiteral("cmbPlantilla"));
    cmbPlantilla->setEditable(false);
    cmbPlantilla->setGeometry(Twips(120, 120, 6720, 300));
    // A template chosen while a command runs would change the tables of the requests still to come.
    connect(cmbPlantilla, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!ocupada_)
            cmbPlantilla_Click();
    });
    CmdBuscar = new QPushButton(QStringLiteral("..."), frmZip);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setGeometry(Twips(6180, 480, 400, 300));
    auto* label3 = new QLabel(QStringLiteral("Seleccionar Empresa Origen"), frmDb);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(Twips(120, 660, 2900, 300));
    CmbEmpresas = new QComboBox(frmDb);
    CmbEmpresas->setObjectName(QStringLiteral("CmbEmpresas"));
    CmbEmpresas->setEditable(true);
    CmbEmpresas->setGeometry(Twips(3060, 660, 3540, 300));
    ChkMaestros = new QCheckBox(QStringLiteral("&Retransmitir Archivos Maestros"), frmDb);
    ChkMaestros->setObjectName(QStringLiteral("ChkMaestros"));
    ChkMaestros->setGeometry(Twips(120, 1080, 3200, 300));
    ChkMovimientos = new QCheckBox(QStringLiteral("Retransmitir &Movimientos"), frmDb);   // Alt+R is ChkMaestros
    ChkMovimientos->setObjectName(QStringLiteral("ChkMovimientos"));
    ChkMovimientos->setGeometry(Twips(3420, 1080, 3200, 300));
    optZIP = new QRadioButton(QStringLiteral("Toma los datos desde un archivo .ZIP"), configuracion);
    optZIP->setObjectName(QStringLiteral("optZIP"));
    optZIP->setGeometry(Twips(60, 4860, 3900, 240));
    // Both buttons share the configuration page as parent, so Qt keeps them mutually exclusive and
    // the archive source is the default.
    optZIP->setChecked(true);
    optDB = new QRadioButton(QStringLiteral("Toma los datos desde una base de datos"), configuracion);
    optDB->setObjectName(QStringLiteral("optDB"));
    optDB->setGeometry(Twips(60, 5100, 3900, 240));

    // Below the tabs: the pending requests, their buttons and the status bar.
    LstPendientes = new QListWidget(this);
    LstPendientes->setObjectName(QStringLiteral("LstPendientes"));
    LstPendientes->setGeometry(Twips(60, 6500, 5280, 1260));
    CmdMarcarTodo = new QPushButton(QStringLiteral("Marcar Todo"), this);
    CmdMarcarTodo->setObjectName(QStringLiteral("CmdMarcarTodo"));
    CmdMarcarTodo->setGeometry(Twips(5400, 6500, 1740, 360));
    CmdDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todo"), this);
    CmdDesmarcar->setObjectName(QStringLiteral("CmdDesmarcar"));
    CmdDesmarcar->setGeometry(Twips(5400, 6900, 1740, 360));
    sbStatusBar = new BarraEstado(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    // The panels are added before the bar is placed at the bottom.
    AgregarPanelesEstado(*sbStatusBar);
    sbStatusBar->setGeometry(Twips(0, 7860, 7200, 450));
    SkinFramework1 = new SkinFramework(this);
    SkinFramework1->setObjectName(QStringLiteral("SkinFramework1"));
    men = new QMenu(QStringLiteral("menu"), this);
    men->setObjectName(QStringLiteral("men"));
    QAction* todas = men->addAction(QStringLiteral("&Seleccionar Todas"));
    todas->setObjectName(QStringLiteral("SelectAll"));
    QAction* ninguna = men->addAction(QStringLiteral("&Borrar Seleccion"));
    ninguna->setObjectName(QStringLiteral("UnSelectAll"));
    // Both table lists ask for the custom menu instead of the default one, so a right click is
    // left to whatever handles customContextMenuRequested.
    for (QListWidget* lista : {lstMaestros, lstMovimientos})
        lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The boxes were made frame by frame, the date range "hasta" before "desde": Tab and Enter
    // go as the tabs read instead, top to bottom and left to right within each frame.
    OrdenTabulacion({cmbPlantilla, txtFields[0], txtFields[1], txtFields[2], CmdBuscar, txtFields[4], txtFields[3],
                     CmbEmpresas, ChkMaestros, ChkMovimientos, txtFields[5], optZIP, optDB, ChkSoloAltas, txtPlantilla,
                     cmdGuardarCfg, cmdEliminarCFG, lstMaestros, lstMovimientos, ChkRemitosUNeg, ChkVentas,
                     LstPendientes, CmdMarcarTodo, CmdDesmarcar});
    // Called only after every widget above exists, since the commands refer to them.
    ConectarComandos();

    // The working folder is read once, when the window is built.
    estado_.DirTmpSincroAutomatica = Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo"));
}

FrmRecepcionC5::~FrmRecepcionC5() = default;

VistaRecepcion& FrmRecepcionC5::Vista() { return *vista_; }

QLineEdit* FrmRecepcionC5::CampoDe(const QString& campo) const
{
    // gCampos turns a column name into an index into txtFields; a negative index gives nullptr,
    // which callers check before using the box.
    const int i = gCampos->IndiceCampo(campo, txtFields);
    return i >= 0 ? txtFields[i] : nullptr;
}

// The :: qualifier reaches the free function of the same name instead of recursing into this
// member.
QString FrmRecepcionC5::BaseTransmitida(const QString& Ruta) const { return ::BaseTransmitida(Ruta); }

ResultadoRecepcion FrmRecepcionC5::RecepcionarPaquete()
{
    // Same qualification: the free function works on the window's shared state and on its view.
    return ::RecepcionarPaquete(estado_, *vista_);
}

void FrmRecepcionC5::FijarDisponible(int posicion, bool valor)
{
    // Positions are the toolbar's buttons; DetalleOn sets positions 1 to 8 through this.
    Barrakit1->FijarDisponible(posicion, valor);
}

bool FrmRecepcionC5::Disponible(int posicion) const
{
    return Barrakit1->Disponible(posicion);
}

void FrmRecepcionC5::closeEvent(QCloseEvent* evento)
{
    // A close asked for while a command runs would unload the members that command works on;
    // while a reception waits for its turn it gives the wait up.
    if (ocupada_) {
        // The mark is only raised during a wait for the turn; a close asked at any other moment of
        // a command is simply ignored. Once raised, the mark stays up until DesistirEspera clears
        // it.
        desistir_ = desistir_ || esperandoTurno_;
        evento->ignore();
        return;
    }
    evento->accept();
    // Unload runs only for an accepted close, when no command holds the members.
    Unload();
}

namespace {
// A plain pointer, not a static object: a program that ends through exit() must not destroy a
// window after the application's own statics are gone.
FrmRecepcionC5* gInstancia = nullptr;
} // namespace

FrmRecepcionC5& Recepcion()
{
    // Created on first use, as a top-level window with no parent, and kept until LiberarRecepcion.
    if (!gInstancia)
        gInstancia = new FrmRecepcionC5();
    return *gInstancia;
}

void LiberarRecepcion()
{
    // Runs before the window is deleted, while its members still exist.
    LiberarEnvioDeRecepcion();
    delete gInstancia;
    // Cleared so that a later call to Recepcion() builds a new window instead of returning a
    // deleted one.
    gInstancia = nullptr;
}

// Switches the progress label between its highlighted colour pair and its plain one, and bolds the
// text only while highlighted.
void FrmRecepcionC5::ResaltarActualizando(bool resaltado)
{
    QPalette paleta = lblActualizando->palette();
    paleta.setColor(QPalette::Window, ColorVB(resaltado ? 0x000000FF : 0x00FFFFFF));
    paleta.setColor(QPalette::WindowText, ColorVB(resaltado ? 0x00FFFFFF : 0x00000000));
    // A QLabel does not paint its background unless told to; without this, the Window colour set
    // above would not show.
    lblActualizando->setAutoFillBackground(true);
    lblActualizando->setPalette(paleta);
    QFont letra = lblActualizando->font();
    letra.setBold(resaltado);
    lblActualizando->setFont(letra);
}
