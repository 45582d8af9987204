// The sending window's operator side: the toolbar and its busy flag, the header boxes' events
// and lookups, edit mode, the drive list, the lists' menu, the tables tab's guard, the key
// hand-over to the toolbar and the host-name routine.
#include "FrmEnvioC4.h"

#include "AyudaCampos.h"
#include "Barrakit.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "ErrorVB.h"
#include "EventosCaja.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "ListaCarpetas.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "Pasos.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace {

// Colours handed to PintarCaja: a header box takes kColorFoco when it gains focus and kColorBlanco
// again when it loses it.
constexpr quint32 kColorFoco = 0x00FFFF00;
constexpr quint32 kColorBlanco = 0x00FFFFFF;

// An empty tag means the box has no lookup: toolbar position 5 is then disabled, and ConsultaCampo
// returns without doing anything.
QString TagDe(const QLineEdit* caja)
{
    return caja->property("Tag").toString().trimmed();
}

// Toolbar keys and box tags are compared without regard to letter case, so "cancelar" and
// "CANCELAR" take the same branch.
bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- Wiring ----

void FrmEnvioC4::ConectarComandos()
{
    // While a send waits for the branch's turn, CANCELAR or CERRAR only raises desistir_ for the
    // waiting code to see. No toolbar routine is started for them.
    connect(Barrakit1, &Barrakit::click, this, [this](const QString& clave) {
        if (esperandoTurno_ && (Es(clave, "CANCELAR") || Es(clave, "CERRAR"))) {
            desistir_ = true;
            return;
        }
        // Every other key runs through Comando, which passes ocupada_ and the routine's name to
        // ComandoDeVentana.
        Comando(QStringLiteral("Barrakit1_click"), [&] { Barrakit1_click(clave); });
    });
    connect(cmdGuardarCfg, &QPushButton::clicked, this,
            [this] { Comando(QStringLiteral("cmdGuardarCfg_Click"), [this] { cmdGuardarCfg_Click(); }); });
    connect(cmdEliminarCFG, &QPushButton::clicked, this,
            [this] { Comando(QStringLiteral("cmdEliminarCFG_Click"), [this] { cmdEliminarCFG_Click(); }); });
    // Menu actions are matched by object name; an action with any other name is left unconnected.
    for (QAction* a : men->actions()) {
        if (a->objectName() == QLatin1String("SelectAll"))
            connect(a, &QAction::triggered, this, [this] { Comando(QStringLiteral("SelectAll_Click"), [this] { SelectAll_Click(); }); });
        else if (a->objectName() == QLatin1String("UnselectAll"))
            connect(a, &QAction::triggered, this, [this] { Comando(QStringLiteral("UnselectAll_Click"), [this] { UnselectAll_Click(); }); });
    }
    // With CustomContextMenu, a right click emits customContextMenuRequested. The handlers below
    // tag the request "Ma" or "Mov" so the shared menu knows its list, and they ignore it while
    // ocupada_ is set.
    for (QListWidget* lista : {lstMaestros, lstMovimientos})
        lista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstMaestros, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!ocupada_)
            lstTablas_MouseDown(QStringLiteral("Ma"), lstMaestros->mapToGlobal(p));
    });
    connect(lstMovimientos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (!ocupada_)
            lstTablas_MouseDown(QStringLiteral("Mov"), lstMovimientos->mapToGlobal(p));
    });
    connect(Drive1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { Drive1_Change(); });
    // The handler receives the index of the tab being left, which GuardaSolapaTablas needs.
    AlCambiarPestana(*Tabulador, *this, [this](int anterior) { Tabulador_Click(anterior); });
    // The order of these handlers is the order DespacharEventoCaja calls them in: focus in, focus
    // out, key down, key press, mouse down.
    eventosCaja_ = {[this](int i) { txtFields_GotFocus(i); },
                    [this](int i) { txtFields_LostFocus(i); },
                    [this](int i, int codigo, int shift) { txtFields_KeyDown(i, codigo, shift); },
                    [this](int i, int& ascii) { txtFields_KeyPress(i, ascii); },
                    [this](int i, int boton) { txtFields_MouseDown(i, boton); }};
    FiltrarCajasDeVentana(*this, txtFields);
    cmbPlantilla->installEventFilter(this);
}

void FrmEnvioC4::Comando(const QString& rutina, const std::function<void()>& accion)
{
    ComandoDeVentana(ocupada_, rutina, accion);
}

bool FrmEnvioC4::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w)
        return false;
    const QEvent::Type tipo = evento->type();

    // Form_KeyDown: the key code goes to the toolbar before the focused control sees it, once
    // per key (a key the control leaves unused travels on to its parents as the same event).
    if (tipo == QEvent::KeyPress && (w == this || isAncestorOf(w))) {
        // While busy, every key press inside the window is swallowed, so no control gets input.
        // Only Esc during a turn wait has an effect.
        if (ocupada_) {
            // Esc gives a wait for the branch's send turn up, as CANCELAR does.
            if (esperandoTurno_ && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape)
                desistir_ = true;
            return true;
        }
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Qt hands a key the control does not use to each parent as the same QEvent pointer. For
        // example, a key a box ignores reaches the window as the same event; the window is an
        // ancestor of the box, so ProcesarTecla is skipped and the toolbar sees the key only once.
        const bool propagada =
            evento == ultimaTecla_.evento && ultimaTecla_.receptor && w->isAncestorOf(ultimaTecla_.receptor);
        // Remembers this receiver so that a later delivery of the same event to one of its parents
        // is recognised.
        ultimaTecla_ = {evento, w};
        if (!propagada) {
            int codigo = CodigoTeclaVB(*tecla);
            Barrakit1->ProcesarTecla(codigo);
        }
        // Enter in the template list moves on, as a Tab would.
        if (w == cmbPlantilla && CodigoTeclaVB(*tecla) == vbKeyReturn) {
            focusNextChild();
            return true;
        }
    }

    // Beyond the key hand-over, only header boxes are dispatched; any other widget keeps its
    // normal handling (false). While busy, mouse presses on the boxes are swallowed.
    const int indice = IndiceDeCaja(txtFields, w);
    if (indice < 0)
        return false;
    if (ocupada_ && tipo == QEvent::MouseButtonPress)
        return true;
    return DespacharEventoCaja(*txtFields[size_t(indice)], indice, *evento, eventosCaja_);
}

// ---- The toolbar ----

void FrmEnvioC4::Barrakit1_click(const QString& clave)
{
    Ocupacion ocupada(ocupada_);
    const QString k = clave.toUpper();
    if (k == QLatin1String("GRABAR")) {
        // Before the engine saves, SinEntregaFtp is set from AbiertaPorRecepcion and the list
        // selections are read, so envio_ works with the current table choice.
        envio_->SinEntregaFtp = AbiertaPorRecepcion;
        TomarListasTablas();
        envio_->Barrakit1_click(k);
    } else if (k == QLatin1String("CANCELAR")) {
        envio_->Barrakit1_click(k);
    } else if (k == QLatin1String("CONSULTAR")) {
        ConsultaCampo();
    } else if (k == QLatin1String("CERRAR")) {
        // CERRAR unloads the form; any key not named here does nothing.
        Form_Unload(0);
    }
}

void FrmEnvioC4::FijarDisponible(int posicion, bool valor)
{
    Barrakit1->FijarDisponible(posicion, valor);
}

bool FrmEnvioC4::Disponible(int posicion) const
{
    return Barrakit1->Disponible(posicion);
}

void FrmEnvioC4::AbrirRecordset(const QString& tabla)
{
    envio_->AbrirRecordset(tabla);
}

void FrmEnvioC4::DetalleOn(bool habilitar)
{
    // Box 0 is left as it is; from index 1 on, the boxes follow habilitar. Toolbar position 1 is
    // available only with details off, positions 2 and 3 only with details on, and positions 4 to
    // 8 never.
    for (size_t i = 1; i < txtFields.size(); ++i)
        txtFields[i]->setEnabled(habilitar);
    Drive1->setEnabled(habilitar);
    Dir1->setEnabled(habilitar);
    FijarDisponible(1, !habilitar);
    FijarDisponible(2, habilitar);
    FijarDisponible(3, habilitar);
    for (int p = 4; p <= 8; ++p)
        FijarDisponible(p, false);
    if (habilitar) {
        // With a logged user, Responsable_Envio is filled in and locked; with none, the box stays
        // editable.
        if (!gUsuarioLogeado.trimmed().isEmpty()) {
            Caja(QStringLiteral("Responsable_Envio"))->setText(gUsuarioLogeado);
            Caja(QStringLiteral("Responsable_Envio"))->setEnabled(false);
        }
        Caja(QStringLiteral("Ubicacion_Archivo"))->setText(gUtil->ConBarra(Dir1->Path()) + QStringLiteral("*.dat"));
    }
    // An existing transmission overrides the above whatever habilitar was: position 1 off,
    // position 3 on.
    if (envio_->TransmisionExistente) {
        FijarDisponible(1, false);
        FijarDisponible(3, true);
    }
    // Set last, so Ubicacion_Archivo stays read-only even if the enabling loop above reached it.
    Caja(QStringLiteral("Ubicacion_Archivo"))->setEnabled(false);
}

// ---- Header boxes ----

void FrmEnvioC4::txtFields_GotFocus(int Index)
{
    // IndiceCampoActual records the box ConsultaCampo will act on.
    IndiceCampoActual = Index;
    QLineEdit* caja = txtFields[size_t(Index)];
    FijarDisponible(5, !TagDe(caja).isEmpty());
    PintarCaja(*caja, kColorFoco);
}

void FrmEnvioC4::txtFields_LostFocus(int Index)
{
    PintarCaja(*txtFields[size_t(Index)], kColorBlanco);
}

void FrmEnvioC4::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    QLineEdit* caja = txtFields[size_t(Index)];
    // Only an advance key triggers validation of the bound field. If CampoValida fails, focus
    // stays in the box; if it passes, a tagged box first shows its related data, then focus moves.
    if (gCampos->EsTeclaAvance(KeyCode)) {
        const bool paso = envio_->CampoValida(caja->property("DataField").toString());
        if (paso) {
            if (!TagDe(caja).isEmpty())
                VerRelacion();
            gCampos->PasarFoco(KeyCode, Shift, caja);
        }
    }
    FijarDisponible(5, !TagDe(caja).isEmpty());
}

void FrmEnvioC4::txtFields_KeyPress(int Index, int& KeyAscii)
{
    // Escape is passed through unfiltered; any other character goes to FiltrarTecla, which
    // receives KeyAscii by reference and may change it.
    if (KeyAscii != vbKeyEscape)
        gCampos->FiltrarTecla(txtFields[size_t(Index)], KeyAscii);
}

void FrmEnvioC4::txtFields_MouseDown(int Index, int Button)
{
    IndiceCampoActual = Index;
    // Button 2 is the right button: it opens the lookup for the box that was clicked.
    if (Button == 2)
        ConsultaCampo();
}

void FrmEnvioC4::ConsultaCampo()
{
    // Returns when no valid box index is recorded or when the box has no lookup tag.
    if (IndiceCampoActual < 0 || size_t(IndiceCampoActual) >= txtFields.size())
        return;
    const int i = IndiceCampoActual;
    QLineEdit* caja = txtFields[size_t(i)];
    const QString tag = TagDe(caja);
    if (tag.isEmpty())
        return;
    gConsulta->gUsarMascarasConsultas = true;
    gConsulta->gRutaMascaraConsultas = gUtil->ConBarra(CarpetaPrograma()) + QStringLiteral("CONSULTAS.QRX");
    // Replays an Enter key-down on the box, so the chosen value is validated and focus moves on as
    // if the user had typed it.
    const auto enter = [&] { txtFields_KeyDown(i, vbKeyReturn, 0); };
    // Sets the column to return, runs the search, writes the returned value into the box and
    // replays Enter.
    const auto buscar = [&](const QString& sql, const char* devuelto) {
        gConsulta->CampoDevuelto = QString::fromLatin1(devuelto);
        gConsulta->ConsultaSearch(sql);
        const QString valor = gConsulta->ValorDevuelto;
        caja->setText(valor);
        enter();
        return valor;
    };

    QString valor;
    if (Es(tag, "FECHA")) {
        // The picker opens on the box's date; "Cancelar" gives it back unchanged.
        valor = caja->text();
        gUtil->ElegirFecha(valor);
    } else if (Es(tag, "TA_USUARIOS")) {
        // The users lookup is filtered by a fixed SISTEMA value and sorted by name.
        valor = buscar(QStringLiteral("SELECT NOMBRE,SISTEMA  FROM TA_USUARIOS WHERE SISTEMA = '") +
                           QStringLiteral("KR482VD") + QStringLiteral("' ORDER BY NOMBRE "),
                       "NOMBRE");
    } else if (Es(tag, "TC")) {
        // TC and UNEGOCIO pass a view name instead of a full statement.
        valor = buscar(QStringLiteral("VT_TA_CPTE"), "CODIGO");
    } else if (Es(tag, "UNEGOCIO")) {
        valor = buscar(QStringLiteral("V_TA_UNIDADNEGOCIO"), "CODIGO");
    } else {
        // Any other tag goes to DefQConsulta, which fills valor.
        QString descripcion, extra;
        DefQConsulta(tag, descripcion, valor, extra, true, QString());
    }
    // Dates are kept exactly as the picker returned them; other values are trimmed. For the three
    // search tags, buscar has already written the box and replayed Enter; this writes the trimmed
    // value and replays Enter once more.
    caja->setText(Es(tag, "FECHA") ? valor : valor.trimmed());
    enter();
}

// ---- Drive, lists and the tables tab ----

void FrmEnvioC4::Drive1_Change()
{
    const QString raiz = Drive1->currentText();
    // An empty drive text leaves the folder unchanged.
    if (raiz.isEmpty())
        return;
    // Any ErrorVB raised by SetPath goes to ReportarError with code 18, and its return value is
    // handed back to ConReintento.
    ConReintento([&] { Dir1->SetPath(raiz); },
                 [](const ErrorVB& e) { return gUtil->ReportarError(e, 18, QStringLiteral("AbrirRecordset")); });
}

void FrmEnvioC4::lstTablas_MouseDown(const QString& lista, const QPoint& donde)
{
    // ListaMenu remembers which list opened the menu, so SelectAll and UnselectAll mark only that
    // list.
    ListaMenu = lista;
    men->popup(donde);
}

void FrmEnvioC4::SelectAll_Click()
{
    MarcarListaDelMenu(ListaMenu, *lstMaestros, *lstMovimientos, true);
    // The table lists are read again after each change in the marks.
    TomarListasTablas();
}

void FrmEnvioC4::UnselectAll_Click()
{
    MarcarListaDelMenu(ListaMenu, *lstMaestros, *lstMovimientos, false);
    TomarListasTablas();
}

void FrmEnvioC4::Tabulador_Click(int anterior)
{
    GuardaSolapaTablas(*Tabulador, anterior, QStringLiteral("Tabulador_Click"));
}

// ---- Host name ----

QString FrmEnvioC4::recuperar_Nombre_Host(const QString& direccion_ip) const
{
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    // Only text that inet_pton accepts as an IPv4 address is resolved; anything else, such as a
    // host name or an IPv6 address, is returned unchanged.
    if (inet_pton(AF_INET, direccion_ip.toLatin1().constData(), &direccion.sin_addr) != 1)
        return direccion_ip;
    char nombre[NI_MAXHOST] = {};
    // NI_NAMEREQD makes getnameinfo fail instead of returning the numeric form, so an address with
    // no reverse name yields an empty string.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion, nombre, sizeof nombre, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return QString();
    return QString::fromLocal8Bit(nombre);
}
