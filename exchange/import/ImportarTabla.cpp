#include "ImportarTabla.h"

#include "ArchivosTexto.h"
#include "ArmarConsultaClave.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "EscrituraCompleta.h"
#include "EstadisticasRecepcion.h"
#include "LogError.h"
#include "LogTransmision.h"
#include "LoteTransaccion.h"
#include "Programa.h"
#include "ProgresoTerminal.h"
#include "RutinasComunes.h"
#include "Utilidades.h"


#include <algorithm>
#include <optional>

namespace {

const QString kFinLinea = QStringLiteral("\r\n");
const QString kSufijoErrores = QStringLiteral("_Err.TXT");

// The tables whose lines carry a business unit that the unit field filters.
bool FiltraPorUnidad(const QString& tabla)
{
    for (const char* t : {"V_TA_CPTE", "MV_ASIENTOS", "MV_ASIENTOSCCOSTO", "MV_APLICACION", "V_MV_STOCK", "V_MV_CPTE",
                          "C_MV_CPTE"})
        if (tabla.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

constexpr long kSinTransaccion = 3903;   // a transaction end with no transaction open
constexpr long kArchivoNoEncontrado = 53;

} // namespace

void ImportarTabla(EstadoRecepcion& estado, VistaRecepcion& vista, const QString& Carpeta, const QString& Tabla)
{
    ImportacionTabla(estado, vista, Carpeta, Tabla).Ejecutar();
}

void ContarTablaSinRecibir(EstadoRecepcion& estado, VistaRecepcion& vista, const QString& Carpeta, const QString& Tabla)
{
    ImportacionTabla importacion(estado, vista, Carpeta, Tabla);
    importacion.SoloContar = true;
    importacion.Ejecutar();
}

ImportacionTabla::ImportacionTabla(EstadoRecepcion& e, VistaRecepcion& v, QString carpeta, QString tabla)
    : estado(e), vista(v), Carpeta(gUtil->ConBarra(carpeta)), Tabla(std::move(tabla))
{
}

bool ImportacionTabla::EsAsientos() const
{
    return SinBlancos(Tabla).compare(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------- the failure policy

ImportacionTabla::Desenlace ImportacionTabla::Guardar(const std::function<void()>& paso, bool registrarLinea)
{
    ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    // The provider's errors then describe this step only, never an earlier line's failure.
    errores.Clear();
    try {
        // A line the database refuses is the package's, refused and told below: no failure of
        // the run's own.
        std::optional<ado::RechazoPrevisto> deLaLinea;
        if (registrarLinea)
            deLaLinea.emplace();
        paso();
        return Desenlace::Hecho;
    } catch (const ErrorVB& e) {
        if (EdicionPendiente) {
            EdicionPendiente = false;
            try {
                RecordsetLinea.CancelUpdate();
            } catch (const ErrorVB&) {
                // No edit was open after all (the failure came before AddNew).
            }
        }
        // Another run has the reception's work: this one stops, whatever the line.
        if (EsRechazoPorArriendo(e)) {
            terminado_ = true;
            throw;
        }
        if (errores.Count() > 0 && errores[0].NativeError == kSinTransaccion)
            return Desenlace::Fallado;
        const QString mensaje = MensajeDe(e);
        const bool deContenido = registrarLinea && RechazoDeContenido();
        if (registrarLinea && EsAsientos() && Asientos.EnLote()) {
            // The entry is stored whole or not at all: it posts its one "ERR" and records its
            // lines when it closes.
            Asientos.MarcarFallido(mensaje, deContenido);
            return Desenlace::Fallado;
        }
        // A line refused for what it holds is the package's; any other error of the program's
        // own is the run's.
        const bool rechazoDeLinea = deContenido && e.Numero() != kArchivoNoEncontrado;
        RegistrarError(e.Descripcion().isEmpty() ? mensaje : e.Descripcion(), rechazoDeLinea);
        if (ErrorDeLaCorrida(e) && !rechazoDeLinea)
            estado.FalloPropio = true;
        if (e.Numero() == kArchivoNoEncontrado) {
            terminado_ = true;
            return Desenlace::Terminar;
        }
        if (registrarLinea)
            RegistrarRechazo(mensaje, LineaDatos, rechazoDeLinea);
        return Desenlace::Fallado;
    }
}

QString ImportacionTabla::MensajeDe(const ErrorVB& e) const
{
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    if (errores.Count() > 0 && !errores[0].Description.isEmpty())
        return errores[0].Description;
    if (!e.Descripcion().isEmpty())
        return e.Descripcion();
    return CamposTabla;
}

void ImportacionTabla::RegistrarError(const QString& descripcion, bool deContenido)
{
    RegistraEstadistica(estado.Estadisticas, IndiceTabla, QStringLiteral("ERR"), descripcion);
    gUtil->RestaurarPuntero();
    if (deContenido)
        return;
    estado.ErrorEnProceso = true;
    if (estado.MotivoFallo.isEmpty())
        estado.MotivoFallo = QStringLiteral("importacion de ") + Tabla + QStringLiteral(": ") + descripcion;
}

bool ImportacionTabla::RechazoDeContenido()
{
    // A line refused by the database for what it holds (a key, a check, a value) is that line's
    // own fault; a lost connection, a time-out, another connection's lock or a full disk says
    // nothing about the line and may have cost others too.
    const ado::Connection& cn = gDBPrincipal->gCnn;
    if (cn.State() != ado::adStateOpen)
        return false;
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    if (errores.Count() == 0)
        return true;
    return ado::RechazoPorContenido(errores, cn.Dialecto());
}

void ImportacionTabla::RegistrarRechazo(const QString& mensaje, const QString& linea, bool deContenido)
{
    if (!deContenido) {
        ++CantidadNoGrabadas;
        return;
    }
    ++CantidadErrores;
    estado.LineasRechazadas.push_back({Tabla + kFinLinea, mensaje + kFinLinea, linea + kFinLinea});
}

void ImportacionTabla::Omitir(MotivoOmision motivo) { Omitir(motivo, LineaDatos); }

void ImportacionTabla::Omitir(MotivoOmision motivo, const QString& linea)
{
    ConteoTabla& conteo = Conteo();
    ++conteo.Omitidos;
    ++conteo.OmitidosPor[size_t(motivo)];
    // The sender counted the row: a line left out by a rule is no difference between what was
    // sent and what was received.
    Guardar([&] { ActualizaLogLinea(estado, vista, Tabla, CamposTabla, linea, Separador()); }, false);
}

void ImportacionTabla::RechazarSinCabecera(const QString& comprobante)
{
    // Its header may still come in a later package, or have been refused in this one: the line
    // is kept in the error file with its reason, for the operator to see.
    const QString mensaje = QStringLiteral("No se graba: el comprobante %1 no tiene cabecera en V_MV_CPTE").arg(comprobante);
    RegistrarError(mensaje, true);
    RegistrarRechazo(mensaje, LineaDatos);
    ++LineasSinCabecera;
}

void ImportacionTabla::RecordarComprobanteOmitido()
{
    if (SinBlancos(Tabla).compare(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive) != 0)
        return;
    const int tc = ExtraePosicion(CamposTabla, QStringLiteral("TC"), Separador());
    const int id = ExtraePosicion(CamposTabla, QStringLiteral("IDCOMPROBANTE"), Separador());
    if (tc > 0 && id > 0)
        estado.ComprobantesOmitidos.insert(
            ComprobanteOmitido(ExtraeCadena3(LineaDatos, tc, Separador()), ExtraeCadena3(LineaDatos, id, Separador())));
}

qint64 ImportacionTabla::Contadas()
{
    const ConteoTabla& c = Conteo();
    return c.Insertados + c.Actualizados + c.InsertadosOActualizados + c.SinCambios + c.Omitidos + CantidadErrores +
           CantidadNoGrabadas;
}

void ImportacionTabla::SinDestino()
{
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    const QString mensaje = errores.Count() > 0 && !errores[0].Description.isEmpty()
                                ? errores[0].Description
                                : QStringLiteral("La l\u00ednea no se grab\u00f3");
    RegistrarError(mensaje, true);
    RegistrarRechazo(mensaje, LineaDatos);
}

// ---------------------------------------------------------------- the frame

bool ImportacionTabla::LeerColumnas()
{
    LectorLineas control(ResolverArchivo(Carpeta, QStringLiteral("CONTROL.DAT")));
    QString linea;
    int numero = 0;
    bool siguienteEsLista = false;
    while (control.LeerLinea(linea)) {
        if (++numero == 2)
            estado.NroTransmisionOrigen = SinBlancos(linea);
        if (siguienteEsLista) {
            CamposTabla = linea;
            CamposTabla.replace(QLatin1Char('|'), Separador());
            return !SinBlancos(CamposTabla).isEmpty();
        }
        if (SinBlancos(linea).compare(SinBlancos(Tabla), Qt::CaseInsensitive) == 0)
            siguienteEsLista = true;
    }
    // No section for the table (or a name line with nothing after it): another table's list
    // must never be taken for it.
    return false;
}

bool ImportacionTabla::LineaEnBlanco(const QString& linea) const
{
    // Removing "null", line breaks, tabs and blanks never removes any other character: a line
    // holding one is not blank, and almost every line does, so it is not copied three times.
    for (const QChar c : linea) {
        switch (c.unicode()) {
        case ' ': case '\t': case '\r': case '\n':
        case 'n': case 'u': case 'l': case 'N': case 'U': case 'L':
            continue;
        default:
            return false;
        }
    }
    const QString sinNulos = gUtil->Reemplazar(linea, QStringLiteral("null"), QString());
    return SinBlancos(gUtil->LimpiarTexto(Valor(sinNulos))).isEmpty();
}

bool ImportacionTabla::PasaFiltroUnidad(const QString& linea) const
{
    if (UnidadNegocioFiltro.isEmpty() || !FiltraPorUnidad(Tabla))
        return true;
    const int posicion = ExtraePosicion(CamposTabla, QStringLiteral("UNEGOCIO"), Separador());
    // A table sent without the column has no line of the unit.
    return posicion > 0 && MismaUnidad(ExtraeRecortado(linea, posicion, Separador()), UnidadNegocioFiltro);
}

void ImportacionTabla::ImportarLinea()
{
    if (EsAsientos())
        Asientos.Linea(*this);
    else
        ArmarConsultaClave(*this);
}

void ImportacionTabla::ActualizarLeyendas()
{
    const QString base = QStringLiteral("Actualizando ") + Tabla + QStringLiteral(" : ") +
                         QString::number(RegistrosProcesados) + QStringLiteral(" registros.");
    vista.FijarActualizando(base + QStringLiteral("   Errores:") + QString::number(CantidadErrores));
    vista.FijarInfoNotificacion(base);
}

void ImportacionTabla::Ejecutar()
{
    EsTablaEsp = SinBlancos(Tabla).compare(QLatin1String("ESP_MA_CUENTAS"), Qt::CaseInsensitive) == 0 ||
                 SinBlancos(Tabla).compare(QLatin1String("ESP_MA_CUENTASADIC"), Qt::CaseInsensitive) == 0;
    vista.ProcesarEventos();
    UnidadNegocioFiltro = SinBlancos(vista.TextoCampo(QStringLiteral("Unidad_Negocio")));
    // The slot is known before anything can fail, so even a missing CONTROL.DAT is posted on
    // this table's own slot.
    IndiceTabla = IndiceEstadistica(estado.Estadisticas, Tabla);
    IndiceConteo = std::size_t(&ConteoDe(estado.Conteos, Tabla) - estado.Conteos.data());
    estado.LineasRechazadas.clear();
    // The summary's lines read and refused, however the table ends (an entry's lines are
    // refused when the file's end closes it). Every other line read was counted where its end
    // was decided: written, written over unchanged, or left out by a rule.
    struct AlTerminar {
        ImportacionTabla& i;
        ~AlTerminar()
        {
            ConteoTabla& c = i.Conteo();
            c.Leidos += i.LineasLeidas;
            c.Rechazados += i.CantidadErrores;
            c.NoGrabados += i.CantidadNoGrabadas;
        }
    } alTerminar{*this};

    bool hayColumnas = false;
    if (Guardar([&] { hayColumnas = LeerColumnas(); }) == Desenlace::Terminar || !hayColumnas)
        return;
    if (!SoloContar)
        PausaDePrueba(QByteArray("importar:" + SinBlancos(Tabla).toUpper().toLatin1()).constData());

    // A table its CONTROL.DAT names has its file, even an empty one: one that cannot be read is
    // a failure of the reception, never a table without rows.
    std::optional<LectorLineas> datos;
    if (Guardar([&] { datos.emplace(ResolverArchivo(Carpeta, Tabla + QStringLiteral(".DAT"))); }, false) !=
        Desenlace::Hecho)
        return;
    SinLineas = true;
    // The file's size in lines is not known before it is read: a long one shows its running count.
    ProgresoTerminal progreso(QStringLiteral("  Importando ") + Tabla + QStringLiteral("..."));
    progreso.AlTerminar([this] {
        QString linea =
            QStringLiteral("  %1: %2 lineas leidas, %3 rechazadas").arg(Tabla).arg(LineasLeidas).arg(CantidadErrores);
        if (CantidadNoGrabadas > 0)
            linea += QStringLiteral(", ") + TextoNoGrabados(CantidadNoGrabadas, false);
        return linea;
    });

    // The lines are written in groups of transactions: a commit per line would cost more than
    // the line. Each line's statements still succeed or fail on their own. Vouchers keep their
    // own transaction each, which a group around them would swallow.
    std::optional<LoteTransaccion> lote;
    if (!EsAsientos() && Guardar([&] { lote.emplace(gDBPrincipal->gCnn); }, false) != Desenlace::Hecho)
        return;

    for (;;) {
        QString linea;
        bool leida = false;
        // A read that fails ends the file as its end would.
        if (Guardar([&] { leida = datos->LeerLinea(linea); }, false) != Desenlace::Hecho || !leida)
            break;
        SinLineas = false;
        LineaDatos = linea;
        vista.ProcesarEventos();
        // A blank line is no record: the sender counted none for it, so it is neither counted
        // nor put on the reception log rows, where it would read as a row received and never sent.
        if (LineaEnBlanco(linea))
            continue;
        if (SoloContar) {
            Omitir(MotivoOmision::TablaNoMarcada);
        } else if (!PasaFiltroUnidad(linea)) {
            RecordarComprobanteOmitido();
            Omitir(MotivoOmision::OtraUnidad);
        } else {
            ++RegistrosProcesados;
            const qint64 antes = Contadas();
            ImportarLinea();
            gDBPrincipal->CierraRecordset(RecordsetLinea);
            if (terminado_)
                return;
            // An entry's lines are counted when its batch is closed.
            if (!EsAsientos() && Contadas() == antes)
                SinDestino();
            if (lote)
                Guardar([&] { lote->Escritura(); }, false);
        }
        vista.ProcesarEventos();
        ++LineasLeidas;
        ++estado.RegistrosRecibidos;
        ActualizarLeyendas();
        if (progreso.Toca())
            progreso.Linea(QStringLiteral("  %1: %2 lineas leidas...").arg(Tabla).arg(LineasLeidas));
    }

    datos.reset();
    if (lote)
        Guardar([&] { lote->Terminar(); }, false);
    if (EsAsientos() && !SinLineas)
        Asientos.FinDeArchivo(*this);
    if (terminado_)
        return;
    Guardar([&] { EscribirArchivoErrores(); }, false);
    // One line for the table, whatever the number of lines: they are in its error file.
    if (LineasSinCabecera > 0)
        LineaLogError(ArchivoLogErrores(), QStringLiteral("ImportarTabla"),
                      QStringLiteral("%1: %2 l\u00edneas rechazadas porque su comprobante no tiene cabecera en V_MV_CPTE; "
                                     "ver %3")
                          .arg(Tabla)
                          .arg(LineasSinCabecera)
                          .arg(RutaArchivoErrores),
                      0);
}

// ---------------------------------------------------------------- the error file

bool EsArchivoErrores(const QString& nombre)
{
    return nombre.endsWith(kSufijoErrores, Qt::CaseInsensitive);
}

QByteArray ContenidoArchivoErrores(const QString& cabecera, const std::vector<RegistroRechazado>& entradas)
{
    QString texto = cabecera + kFinLinea;
    const QString* anterior = nullptr;
    for (const RegistroRechazado& r : entradas) {
        if (!anterior || *anterior != r.Tabla) {
            texto += kFinLinea + kFinLinea;
            texto += QStringLiteral("Los siguientes registros no fueron actualizados en la tabla") + kFinLinea;
            texto += r.Tabla + kFinLinea;
        }
        texto += r.Mensaje + kFinLinea;
        texto += r.Linea + kFinLinea;
        anterior = &r.Tabla;
    }
    return ACp1252(texto);
}

QString CabeceraArchivoErrores(const QString& recepcion, const QDateTime& momento, const QString& transmisionOrigen,
                               const QString& solicitud)
{
    QString linea = QStringLiteral("Recepci\u00f3n %1 del %2 - transmisi\u00f3n de origen %3")
                        .arg(recepcion, momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), transmisionOrigen);
    if (!solicitud.isEmpty())
        linea += QStringLiteral(" - ") + solicitud;
    return linea;
}

void ImportacionTabla::EscribirArchivoErrores()
{
    // The file keeps what earlier receptions refused until an operator empties it: a
    // reception that refused nothing of the table leaves it as it is, one that refused lines
    // adds its block below the others.
    if (estado.LineasRechazadas.empty())
        return;
    RutaArchivoErrores =
        ResolverArchivo(estado.CarpetaErrores.isEmpty() ? Carpeta : gUtil->ConBarra(estado.CarpetaErrores), Tabla + kSufijoErrores);
    const QString cabecera =
        CabeceraArchivoErrores(SinBlancos(vista.TextoCampo(QStringLiteral("Transmision"))), QDateTime::currentDateTime(),
                               estado.NroTransmisionOrigen, estado.ProcesandoSolicitud ? estado.Solicitud : QString());
    EscrituraCompleta archivo(RutaArchivoErrores, EscrituraCompleta::Modo::Anexar);
    archivo.Escribir(ContenidoArchivoErrores(cabecera, estado.LineasRechazadas));
    archivo.Confirmar();
    estado.TablasConRechazos.push_back({Tabla, CantidadErrores, RutaArchivoErrores});
}
