// The receiving window's commands: the toolbar with its three package sources, the header
// boxes' events and lookups, the lists' menu and buttons, the selection tab's guard, and the
// window's key hand-over to the toolbar.
#include "FrmRecepcionC5.h"
#include "TrabajoSucursal.h"

#include "AyudaCampos.h"
#include "Barrakit.h"
#include "ColaRemota.h"
#include "Corrida.h"
#include "RecepcionarPaquete.h"
#include "Ruta.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "EventosCaja.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "LogError.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "Carpetas.h"
#include "Pasos.h"
#include "RutinasComunes.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr quint32 kColorFoco = 0x00FFFF00;
constexpr quint32 kColorPaquete = 0x00FFFFC0;
constexpr quint32 kColorBlanco = 0x00FFFFFF;

bool TieneTag(const QLineEdit* caja)
{
    return caja && !caja->property("Tag").toString().trimmed().isEmpty();
}

bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- Wiring ----

void FrmRecepcionC5::ConectarComandos()
{
    connect(Barrakit1, &Barrakit::click, this, [this](const QString& clave) { BotonBarra(clave); });
    connect(CmdBuscar, &QPushButton::clicked, this, [this] { Comando(QStringLiteral("CmdBuscar_Click"), [this] { CmdBuscar_Click(); }); });
    // The options choose where the next package comes from: never while a command runs.
    connect(optDB, &QRadioButton::clicked, this, [this] {
        if (!ocupada_)
            optDB_Click();
    });
    connect(optZIP, &QRadioButton::clicked, this, [this] {
        if (!ocupada_) {
            optZIP_Click();
            ArchivoElegido();
        }
    });
    // A path typed into the package box is a file chosen as well.
    connect(txtFields[2], &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (!texto.trimmed().isEmpty())
            ArchivoElegido();
    });
    connect(CmdMarcarTodo, &QPushButton::clicked, this, [this] { CmdMarcarTodo_Click(); });
    connect(CmdDesmarcar, &QPushButton::clicked, this, [this] { CmdDesmarcar_Click(); });
    connect(cmdGuardarCfg, &QPushButton::clicked, this,
            [this] { Comando(QStringLiteral("cmdGuardarCfg_Click"), [this] { cmdGuardarCfg_Click(); }); });
    connect(cmdEliminarCFG, &QPushButton::clicked, this,
            [this] { Comando(QStringLiteral("cmdEliminarCFG_Click"), [this] { cmdEliminarCFG_Click(); }); });
    for (QAction* a : men->actions()) {
        if (a->objectName() == QLatin1String("SelectAll"))
            connect(a, &QAction::triggered, this, [this] { SelectAll_Click(); });
        else if (a->objectName() == QLatin1String("UnSelectAll"))
            connect(a, &QAction::triggered, this, [this] { UnSelectAll_Click(); });
    }
    connect(lstMaestros, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { lstTablas_MouseDown(QStringLiteral("Ma"), lstMaestros->mapToGlobal(p)); });
    connect(lstMovimientos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { lstTablas_MouseDown(QStringLiteral("Mov"), lstMovimientos->mapToGlobal(p)); });
    AlCambiarPestana(*Tabulador, *this, [this](int anterior) { Tabulador_Click(anterior); });
    eventosCaja_ = {[this](int i) { txtFields_GotFocus(i); },
                    [this](int i) { txtFields_LostFocus(i); },
                    [this](int i, int codigo, int shift) { txtFields_KeyDown(i, codigo, shift); },
                    [this](int i, int& ascii) { txtFields_KeyPress(i, ascii); },
                    [this](int i, int boton) { txtFields_MouseDown(i, boton); }};
    FiltrarCajasDeVentana(*this, txtFields);
    CmbEmpresas->installEventFilter(this);
}

void FrmRecepcionC5::Comando(const QString& rutina, const std::function<void()>& accion)
{
    ComandoDeVentana(ocupada_, rutina, accion);
}

void FrmRecepcionC5::BotonBarra(const QString& clave)
{
    if (esperandoTurno_ && (clave.compare(QLatin1String("CANCELAR"), Qt::CaseInsensitive) == 0 ||
                            clave.compare(QLatin1String("CERRAR"), Qt::CaseInsensitive) == 0)) {
        desistir_ = true;
        return;
    }
    Comando(QStringLiteral("Barrakit1_click"), [&] { Barrakit1_click(clave); });
}

namespace {

// What a person does with the keyboard or the mouse.
bool EsEntradaDePersona(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool EsRaton(QEvent::Type tipo)
{
    return tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
           tipo == QEvent::MouseButtonDblClick || tipo == QEvent::ContextMenu;
}

} // namespace

bool FrmRecepcionC5::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w)
        return false;
    const QEvent::Type tipo = evento->type();
    const bool deVentana = w == this || isAncestorOf(w);

    // While a command runs the window takes no input at all: a click on a date box would open
    // its picker and validate the box (clearing the run's failure flag), a template or an
    // option would change what the next ticked request receives.
    // A reception waiting for its turn can be given up: the toolbar takes its clicks, and Esc
    // gives up as CANCELAR does.
    if (esperandoTurno_ && deVentana) {
        if (tipo == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
            desistir_ = true;
            return true;
        }
        if (w == Barrakit1 || Barrakit1->isAncestorOf(w))
            return false;
    }
    if (ocupada_ && deVentana && EsEntradaDePersona(tipo)) {
        // A shortcut (Alt+P ticks "&Permitir Solo ALTAS") is matched before any widget sees the
        // key; an override the focused control accepts is what keeps it from firing.
        if (tipo == QEvent::ShortcutOverride)
            evento->accept();
        return true;
    }
    // A disabled control is not clicked: the mouse never reaches it (this filter sees every
    // event of the application, the disabled ones included).
    if (deVentana && EsRaton(tipo) && !w->isEnabled())
        return true;

    // The window's KeyDown: the key code goes to the toolbar before the focused control sees it.
    if (tipo == QEvent::KeyPress && deVentana) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // A key the control left unused travels on to its parents as the same event: the
        // toolbar sees it once, at its first receiver.
        const bool propagada = tecla == ultimaTecla_.evento && tecla->key() == ultimaTecla_.tecla &&
                               ultimaTecla_.receptor && w->isAncestorOf(ultimaTecla_.receptor);
        ultimaTecla_ = {tecla, tecla->key(), w};
        if (!propagada) {
            int codigo = CodigoTeclaVB(*tecla);
            const int antes = codigo;
            Barrakit1->ProcesarTecla(codigo);
            // A cleared code reaches nobody. (This toolbar changes no code.)
            if (antes != 0 && codigo == 0)
                return true;
        }
    }

    if (w == CmbEmpresas && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut)) {
        if (tipo == QEvent::FocusIn)
            CmbEmpresas_GotFocus();
        else
            CmbEmpresas_LostFocus();
        return false;
    }
    const int indice = IndiceDeCaja(txtFields, w);
    if (indice < 0)
        return false;
    return DespacharEventoCaja(*txtFields[size_t(indice)], indice, *evento, eventosCaja_);
}

// ---- The toolbar ----

void FrmRecepcionC5::Barrakit1_click(const QString& clave)
{
    const QString BTag = clave.toUpper();
    if (BTag == QLatin1String("CONSULTAR")) {
        BuscarCampo();
    } else if (BTag == QLatin1String("CERRAR")) {
        Unload();
    } else if (BTag == QLatin1String("CANCELAR")) {
        Inicializa();
        txtFields[0]->setFocus();
        txtFields[0]->setCursorPosition(0);
        txtFields[0]->selectAll();
        Grabando = false;
    } else if (BTag == QLatin1String("GRABAR")) {
        Grabar();
    }
}

void FrmRecepcionC5::Grabar()
{
    // A pending request's reception (PROCESAR) is held to its own download: no company mirror
    // and no source-database step, which would replace the package in the box.
    ResultadoBaseOrigen origen = ResultadoBaseOrigen::SinPaquete;
    if (!estado_.ProcesandoSolicitud) {
        if (!CmbEmpresas->currentText().trimmed().isEmpty()) {
            optDB->setChecked(true);
            optDB_Click();
        } else {
            // Unselecting the checked button of an exclusive pair selects no other.
            optDB->setAutoExclusive(false);
            optDB->setChecked(false);
            optDB->setAutoExclusive(true);
        }
        if (optDB->isChecked())
            Pasos(QStringLiteral("Barrakit1_click"), Pasos::Regla::OmitirFallidos)([&] { origen = RecepcionBaseOrigen(); });
    }
    // Without the previous company's connection nothing further can run.
    if (origen == ResultadoBaseOrigen::Detener)
        return;

    // A package just built from a source company is received now: its rows are already marked
    // as sent there. The listed requests wait for the next press.
    if (ConectadoRemoto && !estado_.ProcesandoSolicitud && origen != ResultadoBaseOrigen::Paquete &&
        LstPendientes->count() > 0) {
        const int yaCerradasAntes = SolicitudesYaCerradas;
        const std::size_t desenlacesAntes = Desenlaces.size();
        resumenSolicitudes_.clear();
        // Every listed request is read: one not ticked holds the ticked ones of its branch, whose
        // packages are received in the order the branch made them, all of them together.
        std::vector<SolicitudDeSucursal> marcadas;
        std::vector<SolicitudDeSucursal> sinMarcar;
        for (int i = 0; i < LstPendientes->count(); ++i) {
            const QListWidgetItem* item = LstPendientes->item(i);
            SolicitudDeSucursal s;
            if (item && LeerSolicitudListada(item->text(), s))
                (item->checkState() == Qt::Checked ? marcadas : sinMarcar).push_back(std::move(s));
        }
        const int tratadas = int(marcadas.size());
        std::vector<Desenlace> sinAlcanzar;
        for (const SolicitudDeSucursal& s : marcadas)
            sinAlcanzar.emplace_back(FinSolicitud::NoAlcanzada, s.id, s.ruta, s.archivo);
        const auto mostrar = [&](const QString& linea) {
            ResaltarActualizando(true);
            lblActualizando->setText(QStringLiteral("Procesando...") + linea);
            return true;
        };
        for (std::vector<SolicitudDeSucursal>& grupo : PorSucursal(std::move(marcadas))) {
            const auto otra = std::find_if(sinMarcar.begin(), sinMarcar.end(), [&](const SolicitudDeSucursal& s) {
                return Ruta::Misma(s.ruta, grupo.front().ruta);
            });
            if (otra != sinMarcar.end()) {
                for (const SolicitudDeSucursal& s : grupo) {
                    Desenlace d(FinSolicitud::Espera, s.id, s.ruta, s.archivo,
                                QStringLiteral("no esta marcada: marque juntas las solicitudes de una sucursal"));
                    d.espera = otra->id;
                    Anotar(d);
                }
                continue;
            }
            // The requesting branch decides the franchise import and the stock key.
            RutaPuntoVenta = grupo.front().ruta;
            DatosPuntoVenta();
            const bool sigue = TrabajoSucursal(*this, mostrar).Trabajar(grupo);
            ResaltarActualizando(false);
            if (!sigue)
                break;
        }
        // A press stopped where its work became another run's: the ticked requests it did not
        // reach wait, and say so.
        for (const Desenlace& d : sinAlcanzar)
            if (std::none_of(Desenlaces.begin() + std::ptrdiff_t(desenlacesAntes), Desenlaces.end(),
                             [&](const Desenlace& hecho) { return hecho.id == d.id; }))
                Anotar(d);
        CargarListPendientes();
        // The box says what became of each request: received (its reception and rows), given
        // up, or failed and why. "PROCESO FINALIZADO..." heads it only when a request's package
        // was received and its request closed; one closed without applying its package (older
        // than one received) received nothing. A press that processed none did nothing, and a
        // package chosen in the box is not received while requests are listed.
        // A branch held until a person acts says, below its requests, what to do.
        const std::vector<Desenlace> desenlaces(Desenlaces.begin() + std::ptrdiff_t(desenlacesAntes), Desenlaces.end());
        resumenSolicitudes_ << LineasRetenidas(desenlaces);
        const QString detalle = QStringLiteral("\r\n\r\n") + resumenSolicitudes_.join(QStringLiteral("\r\n"));
        const auto cuantas = [&](FinSolicitud fin) {
            return std::count_if(desenlaces.begin(), desenlaces.end(), [&](const Desenlace& d) { return d.fin == fin; });
        };
        const auto recibidas = cuantas(FinSolicitud::Recibida) + cuantas(FinSolicitud::RecibidaAntes);
        if (recibidas > 0)
            MsgBox(QStringLiteral("PROCESO FINALIZADO...") + detalle, vbInformation, QStringLiteral("ATENCION"));
        else if (cuantas(FinSolicitud::NoAplicada) > 0)
            MsgBox(QStringLiteral("No se recibi\u00f3 ning\u00fan paquete: se cerraron solicitudes sin aplicar el suyo.") + detalle,
                   vbExclamation, QStringLiteral("ATENCION"));
        else if (tratadas > 0 && SolicitudesYaCerradas - yaCerradasAntes == tratadas)
            MsgBox(QStringLiteral("No se cerr\u00f3 ninguna solicitud y ninguna qued\u00f3 pendiente.") + detalle,
                   vbInformation, QStringLiteral("ATENCION"));
        else if (tratadas > 0)
            MsgBox(QStringLiteral("No se cerr\u00f3 ninguna solicitud: quedan pendientes.") + detalle, vbExclamation,
                   QStringLiteral("ATENCION"));
        else
            MsgBox(QStringLiteral("No se recepcion\u00f3 nada: ninguna solicitud pendiente est\u00e1 marcada. Mientras "
                                  "haya solicitudes pendientes en la lista, no se recepciona ning\u00fan archivo."),
                   vbInformation, QStringLiteral("ATENCION"));
        resumenSolicitudes_.clear();
        return;
    }

    // The package file of the box.
    Pasos pasos(QStringLiteral("Barrakit1_click"), Pasos::Regla::OmitirFallidos);
    bool rechazada = false;
    resultadoGrabar_.reset();
    std::optional<ResultadoRecepcion> resultado;
    const ado::MarcaEsperas desde;
    const bool recibida = pasos([&] {
        Grabando = true;
        // A refused check receives nothing: what an earlier reception reported is not this one's.
        estado_.OlvidarResultado();
        if (!DatosValidos()) {
            rechazada = true;
            return;
        }
        resultado = RecepcionarPaquete();
        if (!estado_.ErrorEnProceso && !CorridaDesatendida()) {
            Inicializa();
            txtFields[0]->setFocus();
            txtFields[0]->selectAll();
        }
    });
    // An error outside the import's own guard is a failed reception, whatever the checks left;
    // so is a refused check. What the reception itself decided otherwise (not applied, another
    // run's work) stands.
    if (!recibida) {
        estado_.ErrorEnProceso = true;
        if (pasos.UltimoError() && ErrorDeLaCorrida(*pasos.UltimoError()))
            estado_.FalloPropio = true;
        if (estado_.MotivoFallo.isEmpty() && pasos.UltimoError())
            estado_.MotivoFallo = pasos.UltimoError()->Descripcion();
    }
    if (rechazada || ((!recibida || estado_.ErrorEnProceso) && (!resultado || resultado->fin == ResultadoRecepcion::Fin::Recibida))) {
        const QString recepcion = resultado ? resultado->recepcion : QString();
        resultado = ResultadoFallido(estado_, desde);
        resultado->recepcion = recepcion;
    }
    resultadoGrabar_ = resultado;
    Grabando = false;
    // A refused check already said why: "Finalizado" would read as a reception done, and so it
    // would after a reception that failed or was declined.
    if (!CorridaDesatendida() && !estado_.ProcesandoSolicitud && !rechazada) {
        if (estado_.ErrorEnProceso)
            pasos([] { MsgBox(QStringLiteral("La recepci\u00f3n del paquete no se complet\u00f3."), vbOKOnly); });
        else if (resultado->fin != ResultadoRecepcion::Fin::YaRecibida)   // a package received before was told as such
            pasos([] { MsgBox(QStringLiteral("Finalizado"), vbOKOnly); });
    }
    pasos([&] {
        Inicializa();
        FijarDisponible(1, true);
    });
}

void FrmRecepcionC5::Resumen(const QString& linea)
{
    if (CorridaDesatendida())
        LineaTerminal(linea);
    else
        resumenSolicitudes_ << linea;
}

std::optional<QString> FrmRecepcionC5::DatosPuntoVenta()
{
    estado_.Franquicia = false;
    estado_.CodigoPuntoVenta.clear();
    ado::Recordset tpv = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_TPV WHERE ") + Ruta::EnSql() + QLatin1Char('=') +
                                                      gDBPrincipal->SQLValue(Valor(RutaPuntoVenta)));
    if (tpv.State() != ado::adStateOpen || tpv.EOF_())
        return std::nullopt;
    estado_.Franquicia = TextoABooleano(gUtil->NuloATexto(tpv.Fields("Franquicia").Value()), false);
    estado_.CodigoPuntoVenta = gUtil->NuloATexto(tpv.Fields("Codigo").Value());
    return gUtil->NuloATexto(tpv.Fields("intervalo").Value()).trimmed();
}

void FrmRecepcionC5::CmdBuscar_Click()
{
    CampoActual = gCampos->IndiceCampo(QStringLiteral("Ubicacion_Archivo"), txtFields);
    Barrakit1_click(QStringLiteral("CONSULTAR"));
}

void FrmRecepcionC5::ArchivoElegido()
{
    // The source received is the one chosen last: a company left in its box by an earlier
    // source-database reception would otherwise be mirrored into optDB by GRABAR and replace
    // the file just chosen.
    const int blanco = CmbEmpresas->findText(QString());
    if (blanco >= 0)
        CmbEmpresas->setCurrentIndex(blanco);
    CmbEmpresas->setEditText(QString());
}

void FrmRecepcionC5::optDB_Click()
{
    FrmDb->setEnabled(true);
    frmZIP->setEnabled(false);
    if (QLineEdit* desde = CampoDe(QStringLiteral("fecha_desde")))
        desde->setFocus();
}

void FrmRecepcionC5::optZIP_Click()
{
    frmZIP->setEnabled(true);
    FrmDb->setEnabled(false);
    if (QLineEdit* paquete = CampoDe(QStringLiteral("ubicacion_archivo")))
        paquete->setFocus();
}

// ---- Header boxes ----

void FrmRecepcionC5::txtFields_GotFocus(int Index)
{
    CampoActual = Index;
    FijarDisponible(5, TieneTag(txtFields[std::size_t(Index)]));
    PintarCaja(*txtFields[std::size_t(Index)], kColorFoco);
}

void FrmRecepcionC5::txtFields_LostFocus(int Index)
{
    QLineEdit* caja = txtFields[std::size_t(Index)];
    PintarCaja(*caja, Es(caja->property("DataField").toString(), "Ubicacion_Archivo") ? kColorPaquete : kColorBlanco);
    // A package path locks the source-database frame; clearing it unlocks the frame.
    if (const QLineEdit* paquete = CampoDe(QStringLiteral("Ubicacion_Archivo")))
        FrmDb->setEnabled(paquete->text().trimmed().isEmpty());
}

void FrmRecepcionC5::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    QLineEdit* caja = txtFields[std::size_t(Index)];
    if (gCampos->EsTeclaAvance(KeyCode)) {
        CampoValida(caja);
        if (!estado_.ErrorEnProceso)
            gCampos->PasarFoco(KeyCode, Shift, caja);
    }
    FijarDisponible(5, TieneTag(caja));
}

void FrmRecepcionC5::txtFields_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != vbKeyEscape)
        gCampos->FiltrarTecla(txtFields[std::size_t(Index)], KeyAscii);
}

void FrmRecepcionC5::txtFields_MouseDown(int Index, int Button)
{
    CampoActual = Index;
    if (Button == 2)
        BuscarCampo();
}

void FrmRecepcionC5::BuscarCampo()
{
    if (CampoActual < 0 || std::size_t(CampoActual) >= txtFields.size())
        return;
    const int i = CampoActual;
    QLineEdit* caja = txtFields[std::size_t(i)];
    const QString tag = caja->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    gConsulta->gUsarMascarasConsultas = true;
    gConsulta->gRutaMascaraConsultas = gUtil->ConBarra(CarpetaPrograma()) + QStringLiteral("CONSULTAS.QRX");
    const auto enter = [&] { txtFields_KeyDown(i, vbKeyReturn, 0); };

    if (Es(tag, "FECHA")) {
        // The picker opens on the box's date; "Cancelar" gives it back unchanged.
        QString valor = caja->text();
        gUtil->ElegirFecha(valor);
        caja->setText(valor);
        enter();
    } else if (Es(tag, "TA_USUARIOS")) {
        gConsulta->CampoDevuelto = QStringLiteral("NOMBRE");
        gConsulta->ConsultaSearch(QStringLiteral("SELECT NOMBRE,SISTEMA  FROM TA_USUARIOS WHERE SISTEMA = '") +
                                  QStringLiteral("KR482VD") + QStringLiteral("' ORDER BY NOMBRE "));
        const QString valor = gConsulta->ValorDevuelto;
        caja->setText(valor);
        enter();
        caja->setText(valor.trimmed());
        enter();
    } else if (Es(tag, "RUTA")) {
        // Linux names keep their case: both spellings of the extension are offered.
        CommonDialog1.Filtro = !CorridaDesatendida()
                                   ? QStringLiteral("Archivos comprimidos  *.ZIP|*.ZIP;*.zip")
                                   : QStringLiteral("Archivos comprimidos  *.RAR|*.RAR;*.rar");
        CommonDialog1.NombreArchivo = ultimoArchivo_;
        CommonDialog1.CarpetaInicial = estado_.DirTmpSincroAutomatica;
        CommonDialog1.Abrir();
        // A cancelled dialog keeps the name chosen last.
        if (CommonDialog1.Cancelado)
            CommonDialog1.NombreArchivo = ultimoArchivo_;
        else
            ultimoArchivo_ = CommonDialog1.NombreArchivo;
        caja->setText(CommonDialog1.NombreArchivo);
        if (!CommonDialog1.Cancelado)
            ArchivoElegido();
    } else {
        QString descripcion, devuelto, extra;
        DefQConsulta(tag, descripcion, devuelto, extra, true, QString());
        caja->setText(devuelto.trimmed());
        enter();
    }
}

// ---- Lists, pending-list buttons and the tab guard ----

void FrmRecepcionC5::lstTablas_MouseDown(const QString& codigo, const QPoint& donde)
{
    ListaActiva = codigo;
    men->popup(donde);
}

void FrmRecepcionC5::SelectAll_Click()
{
    MarcarListaDelMenu(ListaActiva, *lstMaestros, *lstMovimientos, true);
}

void FrmRecepcionC5::UnSelectAll_Click()
{
    MarcarListaDelMenu(ListaActiva, *lstMaestros, *lstMovimientos, false);
}

namespace {
void MarcarPendientes(QListWidget* lista, Qt::CheckState estado)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() != estado)
            lista->item(i)->setCheckState(estado);
}
} // namespace

void FrmRecepcionC5::CmdMarcarTodo_Click()
{
    if (!ocupada_)
        MarcarPendientes(LstPendientes, Qt::Checked);
}

void FrmRecepcionC5::CmdDesmarcar_Click()
{
    if (!ocupada_)
        MarcarPendientes(LstPendientes, Qt::Unchecked);
}

void FrmRecepcionC5::Tabulador_Click(int anterior)
{
    GuardaSolapaTablas(*Tabulador, anterior, QStringLiteral("Tabulador_Click"));
}
