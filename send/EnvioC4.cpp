#include "EnvioC4.h"

#include "Ajustes.h"
#include "ConfiguracionTabla.h"
#include "Corrida.h"
#include "DB_Dll.h"
#include "EnviosEnDuda.h"
#include "LogError.h"
#include "Mensajes.h"
#include "OrdenTablas.h"
#include "RegistroTransmisiones.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"
#include "frmMailC4.h"

#include <QDir>

#include <optional>

namespace {

const QString kTransmision = QStringLiteral("Transmision");

// The boxes in index order, as the field check walks them.
const QStringList& CamposVentana()
{
    static const QStringList campos = {kTransmision,
                                       QStringLiteral("Responsable_Envio"),
                                       QStringLiteral("Fecha_Desde"),
                                       QStringLiteral("Fecha_Hasta"),
                                       QStringLiteral("Ubicacion_Archivo"),
                                       QStringLiteral("UNEGOCIO"),
                                       QStringLiteral("TC")};
    return campos;
}

bool Es(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

std::vector<EnvioC4::EntradaLista> Lista(const QStringList& entradas)
{
    std::vector<EnvioC4::EntradaLista> lista;
    for (const QString& e : entradas)
        lista.push_back({e, false});
    return lista;
}

QString ClaveSeleccion(const QString& entrada)
{
    return QStringLiteral("CORV4_") + entrada;
}

} // namespace

std::function<bool(EnvioC4&)> EnvioC4::FormularioCorreo = MostrarFormularioCorreo;

EnvioC4::EnvioC4(VistaEnvio& vista, QObject* padre)
    : QObject(padre), ExportacionEnvio(vista), vista_(vista)
{
    TablaActiva = QStringLiteral("MV_TRANSMISIONES");
    DirTmpSincroAutomatica = Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo"));
    lstMaestros = Lista(EntradasMaestros());
    lstMovimientos = Lista(EntradasMovimientos());
}

EnvioC4::~EnvioC4() = default;

const QStringList& EnvioC4::EntradasMaestros()
{
    static const QStringList entradas = {
        "MA_CUENTAS",     "V_TA_VENDEDORES",  "TA_ESTADOS",         "V_TA_MOTIVOCPRA",  "V_TA_MOTIVOVTA",
        "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD",    "V_TA_CATEGORIA",     "V_TA_CPRA_VTA",    "V_TA_UNIDADNEGOCIO",
        "TA_PAISES",      "TA_TIPODOCUMENTO", "V_TA_PERCEPCION",    "V_TA_BANCOS",      "MV_EJERCICIOS",
        "TA_CONFIGURACION", "TA_CCOSTO"};
    return entradas;
}

const QStringList& EnvioC4::EntradasMovimientos()
{
    static const QStringList entradas = {"MV_ASIENTOS", "CTA.CTE. CLIENTES", "V_MV_CPTEACCIONES",
                                         "MV_APLICACION", "V_MV_STOCK", "V_MV_CPTE",
                                         "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "MV_VIAJES"};
    return entradas;
}

void EnvioC4::CargarListasTablas()
{
    lstMaestros = Lista(EntradasMaestros());
    lstMovimientos = Lista(EntradasMovimientos());
    LeerSeleccionTablas();
}

void EnvioC4::LeerSeleccionTablas()
{
    for (auto* lista : {&lstMaestros, &lstMovimientos})
        for (EntradaLista& e : *lista)
            e.marcada = Cfg(ClaveSeleccion(e.texto)).compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
}

QString EnvioC4::GuardarSeleccionTablas()
{
    // A database that refuses one key (a full disk, a lock) mostly refuses them all: the
    // failures are told as one line, not one per key.
    int claves = 0;
    int fallidas = 0;
    QString primera;
    for (auto* lista : {&lstMaestros, &lstMovimientos})
        for (const EntradaLista& e : *lista) {
            ++claves;
            const QString falla =
                GrabaDfgSinLinea(ClaveSeleccion(e.texto), Valor::Texto(e.marcada ? QStringLiteral("1") : QStringLiteral("0")));
            if (!falla.isEmpty() && fallidas++ == 0)
                primera = falla;
        }
    if (fallidas == 0)
        return {};
    const QString linea = QStringLiteral("La seleccion de tablas no se guardo: %1 de %2 claves sin grabar (%3)")
                              .arg(fallidas)
                              .arg(claves)
                              .arg(primera);
    LineaLogError(ArchivoLogErrores(), QStringLiteral("GuardarSeleccionTablas"), linea, 0);
    return linea;
}

bool EnvioC4::TablaSeleccionada(const QString& tabla, const QString& lista) const
{
    const std::vector<EntradaLista>* entradas = nullptr;
    if (Es(lista, "Ma"))
        entradas = &lstMaestros;
    else if (Es(lista, "Mov"))
        entradas = &lstMovimientos;
    else
        return false;
    for (const EntradaLista& e : *entradas)
        if (e.texto.compare(tabla, Qt::CaseInsensitive) == 0)
            return e.marcada;
    return false;
}

void EnvioC4::LeerUNegocioFija()
{
    UNegocioFija = Cfg(QStringLiteral("CorvexaEnvioUnegocio")).trimmed();
}

void EnvioC4::AbrirRecordset(const QString& tabla)
{
    QString sql = QStringLiteral("SELECT top 1 * FROM ") + tabla + QStringLiteral(" with(nolock) ");
    ConReintento([&] { gDBPrincipal->AbrirRecordset(sql, RsTransmisiones, &gDBPrincipal->gCnn, 2, 3, -1, true); },
                 [](const ErrorVB& e) { return gUtil->ReportarError(e, 18, QStringLiteral("AbrirRecordset")); });
}

void EnvioC4::Inicializa()
{
    Pasos pasos(QStringLiteral("Inicializa"), Pasos::Regla::OmitirFallidos);
    pasos([&] { TransmisionExistente = false; });
    pasos([&] {
        TablaActiva = QStringLiteral("MV_TRANSMISIONES");
        AbrirRecordset(TablaActiva);
    });
    pasos([&] { Proponer(SiguienteTransmision()); });
    pasos([&] {
        TotalRegistrosEnviados = 0;
        vista_.FijarPBExportar(0);
        vista_.DetalleOn(false);
        vista_.FijarLblActualizando(QStringLiteral("..."));
    });
    pasos([&] {
        // The folder of the last send; one that is gone leaves the folder list where it was.
        const QString ultima = Cfg(QStringLiteral("CORVEXA_ENVIO_CONTABLE")).trimmed();
        if (ultima.isEmpty() || !QDir(ultima).exists())
            return;
        vista_.FijarDir1Path(ultima);
        vista_.FijarTextoCampo(QStringLiteral("Ubicacion_Archivo"), gUtil->ConBarra(ultima) + QStringLiteral("*.dat"));
    });
    pasos([&] {
        vista_.FijarTxtLog(QString());
        vista_.MostrarSolapa(0);
    });
}

bool EnvioC4::CampoValida(const QString& campo)
{
    ErrorEnProceso = false;
    QString mensaje;
    bool rechazado = false;
    try {
        rechazado = !ReglaCampo(campo, mensaje);
    } catch (const ErrorVB&) {
        // An unexpected failure refuses the box with what the check had to say so far, so a
        // send never starts on a check that did not finish.
        rechazado = true;
    }
    if (!rechazado)
        return true;
    ErrorEnProceso = true;
    if (Grabando)
        AnotarFallo(mensaje.trimmed().isEmpty() ? QStringLiteral("el campo ") + campo + QStringLiteral(" no se pudo validar")
                                                : mensaje.trimmed());
    MsgBox(mensaje, vbInformation, QStringLiteral("Aviso al operador..."));
    vista_.EnfocarCampo(campo);
    return false;
}

bool EnvioC4::ReglaCampo(const QString& campo, QString& mensaje)
{
    const QString texto = vista_.TextoCampo(campo).trimmed();
    if (Es(campo, "Transmision")) {
        const auto numero = NumeroTransmisionValido(texto);
        if (!numero) {
            mensaje = QStringLiteral(" Debe informar el N\u00famero de Transmisi\u00f3n!!!");
        } else if (Grabando && !TransmisionEnRango(*numero)) {
            mensaje = kTransmisionFueraDeRango;
        } else {
            const bool existe = gDBPrincipal->ExisteEnTabla(
                TablaActiva, QString::number(*numero), kTransmision, &RsTransmisiones, Valor(8),
                QStringLiteral(" TRANSMISION= ") + QString::number(*numero) + QStringLiteral(" AND (TIPO='T' OR TIPO='R')"), false);
            if (existe && Grabando) {
                // A send is never recorded under the number of another, retransmissions
                // included: LOG.DAT and a cancellation go by the number alone. A person who
                // typed it is told; a number the window proposed (an unattended run's is
                // always one), which another run may have recorded since, is passed over by
                // the reservation to the next free one.
                if (!CorridaDesatendida() && !Propuesto(*numero)) {
                    TransmisionExistente = true;
                    mensaje = QStringLiteral("El numero informado ya existe");
                }
            } else if (existe) {
                MsgBox(QStringLiteral("El numero informado ya existe"), vbInformation, QStringLiteral("Atencion"));
                TransmisionExistente = true;
                vista_.DetalleOn(false);
                MostrarLogTransmision();
            } else {
                TransmisionExistente = false;
                if (!Grabando)
                    Inicializa();
                else if (!CorridaDesatendida() && !Propuesto(*numero))
                    mensaje = RechazoFueraDeOrden(*numero);
                vista_.DetalleOn(true);
            }
        }
    } else if (Es(campo, "Responsable_Envio")) {
        if (Grabando && texto.isEmpty())
            mensaje = QStringLiteral("Debe ingresar un Responsable de env\u00edo!!!");
    } else if (Es(campo, "Fecha_Desde") || Es(campo, "Fecha_Hasta")) {
        if (Grabando && !texto.isEmpty() && !EsFecha(texto))
            mensaje = QStringLiteral("Debe ingresar un formato de fecha v\u00e1lido!!!");
    } else if (Es(campo, "UNEGOCIO")) {
        if (!UNegocioFija.trimmed().isEmpty() && texto.compare(UNegocioFija.trimmed(), Qt::CaseInsensitive) != 0) {
            vista_.FijarTextoCampo(campo, UNegocioFija);
            mensaje = QStringLiteral("La unidad de negocio solo puede modificarse desde configuracion del sistema, "
                                     "otros parametros, opciones");
        }
    }

    return mensaje.isEmpty();
}

QString EnvioC4::RechazoFueraDeOrden(qlonglong numero)
{
    const qlonglong ultimo = UltimoEnvio();
    if (numero > ultimo)
        return {};
    const QString texto = QStringLiteral("El n\u00famero %1 no es mayor que el de la \u00faltima transmisi\u00f3n de esta "
                                         "base, %2: la casa central aplica los env\u00edos en el orden de sus n\u00fameros. "
                                         "Se propone el %3.")
                              .arg(numero)
                              .arg(ultimo)
                              .arg(ultimo + 1);
    Proponer(ultimo + 1);
    vista_.FijarLblActualizando(texto);
    return texto;
}

void EnvioC4::Proponer(qlonglong numero)
{
    vista_.FijarTextoCampo(kTransmision, QString::number(numero));
    propuesta_ = numero;
}

void EnvioC4::ReponerPropuesta()
{
    vista_.FijarTextoCampo(kTransmision, propuesta_ != 0 ? QString::number(propuesta_) : QString());
}

bool EnvioC4::DatosValidos()
{
    ErrorEnProceso = false;
    for (const QString& campo : CamposVentana())
        if (!CampoValida(campo))
            return false;
    return true;
}

void EnvioC4::Barrakit1_click(const QString& clave)
{
    const QString k = clave.toUpper();
    if (k == QLatin1String("GRABAR")) {
        Grabando = true;
        MotivoFallo.clear();
        FalloDeLaBase = false;
        bool exito = false;
        {
            // The send reads committed rows only, from its checks to the next number it proposes:
            // the start-up sets the business connection to read uncommitted ones, and a voucher a
            // till is still writing would be exported half, or exported and then rolled back, to
            // stay at the head office for good. A row being written is waited for, within the lock
            // bound; the connection's own level comes back once the send is over.
            std::optional<ado::Connection::LecturaConfirmada> confirmada;
            if (!Fallo([&] { confirmada.emplace(gDBPrincipal->gCnn); }) && DatosValidos() && ConfirmarSinTablas()) {
                EjecutarEnvio();
                if (!ErrorEnProceso) {
                    Inicializa();
                    PFinalizado = true;
                    exito = true;
                } else {
                    PrepararReintento();
                }
            }
        }
        Grabando = false;
        // A caller waiting for PFinalizado learns of every end, a refused check included.
        emit GrabarTerminado(exito);
    } else if (k == QLatin1String("CANCELAR")) {
        Inicializa();
        vista_.EnfocarCampo(kTransmision);
        Grabando = false;
    }
}

bool EnvioC4::ConfirmarSinTablas()
{
    // With no table ticked the package holds CONTROL.DAT alone: a person who forgot to tick
    // the tables is asked before it goes out. An unattended send goes on, so that its request
    // is answered all the same (the head office closes it as an empty reception).
    const auto marcada = [this](const QString& t, const QString& l) { return TablaSeleccionada(t, l); };
    if (CorridaDesatendida() || !TablasDelEnvio(OrdenTablas::Exportacion, Franquicia, marcada).isEmpty())
        return true;
    return MsgBox(QStringLiteral("No hay ninguna tabla marcada: el env\u00edo no llevar\u00e1 datos.\r\n"
                                 "\u00bfDesea enviarlo de todos modos?"),
                  vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Aviso al operador...")) == vbYes;
}

void EnvioC4::PrepararReintento()
{
    // The failed send keeps its row, cancelled, under its number: the box offers the next free
    // one, so that the person's next GRABAR is not refused as a number that exists. A run with
    // a run parameter reports the failed number from the box afterwards.
    Pasos pasos(QStringLiteral("Barrakit1_click"), Pasos::Regla::OmitirFallidos, false);
    pasos([&] { vista_.FijarPBExportar(vista_.PBExportarMin()); });
    if (CorridaDesatendida())
        return;
    pasos([&] {
        TransmisionExistente = false;
        Proponer(SiguienteTransmision());
    });
}

void EnvioC4::MostrarLogTransmision()
{
    Pasos pasos(QStringLiteral("MostrarLogTransmision"), Pasos::Regla::OmitirFallidos, false);
    pasos([&] { TransmisionExistente = true; });
    for (const QString& campo : CamposVentana())
        pasos([&] { vista_.FijarTextoCampo(campo, gUtil->NuloATexto(RsTransmisiones.Fields(campo).Value())); });
    pasos([&] {
        QString log = gUtil->NuloATexto(RsTransmisiones.Fields("LOG").Value());
        log.replace(QLatin1Char(','), QStringLiteral("\r\n"));
        vista_.FijarTxtLog(QStringLiteral("TABLAS TRANSMITIDAS\r\n") + QString(143, QLatin1Char('-')) +
                           QStringLiteral("\r\n") + log);
    });
}
