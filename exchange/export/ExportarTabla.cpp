// The export of one table of a send into its package file.
#include "ExportacionEnvio.h"

#include "ArchivosTexto.h"
#include "ClavesTabla.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Esperas.h"
#include "FormatoPaquete.h"
#include "LoteTransaccion.h"
#include "Mensajes.h"
#include "ProgresoTerminal.h"
#include "Recordset.h"
#include "RutinasComunes.h"
#include "SentenciaOrigen.h"
#include "Utilidades.h"

#include <QScopeGuard>

#include <charconv>
#include <initializer_list>
#include <memory>

namespace {

// A package file of the folder. One that already exists was written earlier in this send (the
// sending run empties the folder of ".DAT" files first): the customer-account entries follow
// MV_ASIENTOS into MV_ASIENTOS.dat, so both exports' lines must stay.
std::unique_ptr<EscritorLineas> AbrirArchivoPaquete(const QString& carpeta, const QString& nombre)
{
    return std::make_unique<EscritorLineas>(ResolverArchivo(gUtil->ConBarra(carpeta), nombre), ModoEscritura::Anexar);
}

void Cerrar(std::unique_ptr<EscritorLineas>& archivo)
{
    if (archivo)
        archivo->Cerrar();
    archivo.reset();
}

// After an error has been shown: a second failure while closing would only repeat it.
void CerrarSinAviso(std::unique_ptr<EscritorLineas>& archivo)
{
    try {
        Cerrar(archivo);
    } catch (const ErrorVB&) {
        archivo.reset();
    }
}

QString Texto(ado::Recordset& rs, const char* campo)
{
    return gUtil->NuloATexto(rs.Fields(campo).Value());
}

// A group of markings the database did not keep (it rolled the group back, or its commit
// failed) costs no data: those rows are in the file and, left unmarked, they are sent again
// with the next send, as a single refused marking is. The table has not failed. A send that
// lost its lease stops, though: another run has its work.
template <typename F>
void SinPerderLaTabla(F&& paso)
{
    try {
        paso();
    } catch (const ErrorVB& e) {
        if (EsRechazoPorArriendo(e))
            throw;
    }
}

} // namespace

// What one call has open, so that an error can close it and finish the table.
struct ExportacionEnvio::Llamada {
    bool cuentasCliente = false;
    QString filtroFilas;
    std::unique_ptr<EscritorLineas> salida;
    ado::Recordset origen;
    bool tablaCerrada = false;       // closing statistics call and sent-table step made
    // The account step.
    std::unique_ptr<EscritorLineas> control, cuentas, adicionales;
    ado::Recordset listaCuentas;
    bool cuentasAbiertas = false;
    qint32 lineasAdicionales = 0;
};

// How the rows of one table are marked, worked out at its first marked row: the statement and
// the source columns whose values it takes, in order, with their ordinals in the source.
struct ExportacionEnvio::PlanMarca {
    bool hecho = false;
    QString tabla;                   // the name the plan was made for
    bool marca = false;              // false: the table's family marks nothing
    bool aplicacion = false;         // the row's ID first and the number last, not the reverse
    QString sql;
    DB_Dll::ConsultaPreparada sentencia;   // sql, routed and adapted once for every row
    QStringList campos;
    std::vector<int> indices;        // -1 where the source lacks the column
    std::vector<Valor> valores;      // the values of one row's marking, the buffer kept
    // A one-column key: the rows' markings are held back and made kMarcasJuntas at a time by
    // one statement ("... WHERE CODIGO IN (?, ?, ...)"), before the group's commit at the
    // latest. Not ready: each row is marked on its own.
    DB_Dll::ConsultaPreparada juntas;
    Valor numeroRetenidas;           // the number the held-back rows are marked with
    std::vector<Valor> retenidas;    // their keys, in the order their lines were written
};

namespace {

// Rows marked by one statement. A statement's own work (its start, its cursors, its end) is then
// paid once for these rows; the list stays short enough for every engine's limit on markers.
constexpr size_t kMarcasJuntas = 64;

// The columns of the source as its file writes them, read once per table.
FormatoLinea FormatoDe(ado::Recordset& rs)
{
    std::vector<ColumnaPaquete> columnas;
    for (ado::Field& f : rs.Fields())
        columnas.push_back({f.Name(), f.Type()});
    return FormatoLinea(columnas);
}

// The line of the current row into `linea` (whose buffer serves every row), letting window
// events run before each column.
void LineaDeFila(ado::Recordset& rs, const FormatoLinea& formato, VistaExportacion& vista, QString& linea)
{
    linea.resize(0);
    size_t i = 0;
    for (ado::Field& f : rs.Fields()) {
        vista.ProcesarEventos();
        formato.Agregar(linea, i++, f.Value());
    }
}

QString LineaDeFila(ado::Recordset& rs, VistaExportacion& vista)
{
    QString linea;
    LineaDeFila(rs, FormatoDe(rs), vista, linea);
    return linea;
}

// The value of a source column found earlier by name; a missing one raises the layer's own
// error for that name.
const Valor& ValorDe(ado::Recordset& rs, int indice, const QString& campo)
{
    return indice >= 0 ? rs.Fields(long(indice)).Value() : rs.Fields(campo).Value();
}

// The send a row's TRANSMISION names, read from its leading digits: 0 when never sent.
qlonglong Marca(const Valor& transmision)
{
    if (transmision.tipo() == Valor::Tipo::Entero)
        return transmision.Entero();
    return qlonglong(NumeroInicial(gUtil->NuloATexto(transmision)));
}

bool SinTransmitir(const Valor& transmision)
{
    return Marca(transmision) == 0;
}

// The header table of a voucher table: its own name for V_MV_CPTE and C_MV_CPTE, the header of
// a line table's vouchers; empty for any other table.
QString CabeceraDeComprobante(const QString& tabla)
{
    if (EsUna(tabla, {"V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS"}))
        return QStringLiteral("V_MV_CPTE");
    if (EsUna(tabla, {"C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"}))
        return QStringLiteral("C_MV_CPTE");
    return {};
}

// A sale's voucher is named by its TC, IDCOMPROBANTE and IDCOMPLEMENTO; a purchase has no
// complement.
bool ConComplemento(const QString& cabecera)
{
    return cabecera == QLatin1String("V_MV_CPTE");
}

// The two progress captions of a row; their fixed parts are built again only when the table's
// name changes (the franchise detail goes on under the insumos table's name).
class RotulosProgreso {
public:
    explicit RotulosProgreso(long filas)
        : de_(QStringLiteral(" DE ") + QString::number(filas)),
          registrosDe_(QStringLiteral(" registros de ") + QString::number(filas))
    {
    }

    QString Porcentaje(const QString& tabla, long posicion)
    {
        Para(tabla);
        return Unir(actualizando_, posicion, de_);
    }
    QString Archivo(const QString& tabla, long linea)
    {
        Para(tabla);
        return Unir(generando_, linea, registrosDe_);
    }

private:
    static QString Unir(const QString& antes, long n, const QString& despues)
    {
        char cifras[24];
        const auto fin = std::to_chars(cifras, cifras + sizeof cifras, n).ptr;
        QString texto;
        texto.reserve(antes.size() + (fin - cifras) + despues.size());
        texto.append(antes).append(QLatin1StringView(cifras, fin - cifras)).append(despues);
        return texto;
    }

    void Para(const QString& tabla)
    {
        if (tabla_ == tabla && !actualizando_.isEmpty())
            return;
        tabla_ = tabla;
        actualizando_ = tabla + QStringLiteral(" Actualizando: ");
        generando_ = QStringLiteral("Generando Archivo ") + tabla + QStringLiteral(".TXT : ");
    }

    const QString de_, registrosDe_;
    QString tabla_, actualizando_, generando_;
};

QString ListaDeColumnas(ado::Recordset& rs, VistaExportacion& vista)
{
    QStringList nombres;
    for (ado::Field& f : rs.Fields()) {
        vista.ProcesarEventos();
        nombres << f.Name();
    }
    return ListaColumnas(nombres);
}

} // namespace

void ExportacionEnvio::ExportarTabla(QString& tabla)
{
    std::optional<PaqueteEnvio> propio;
    if (!paquete_)
        propio.emplace(*this);
    Llamada ll;
    try {
        if (ExportarFilas(tabla, ll) && tabla.compare(QLatin1String("mv_asientos"), Qt::CaseInsensitive) == 0)
            PasoCuentas(tabla, ll);
    } catch (const ErrorVB& error) {
        // Another run has the send's work: nothing more of it is written, nor asked.
        if (EsRechazoPorArriendo(error)) {
            CerrarSinAviso(ll.salida);
            throw;
        }
        // Shown once; what was written stays and is accounted for, and the send goes on with
        // its next table, but it has failed.
        ++TablasConFalla;
        if (ado::FalloPorBloqueo(error))
            ++TablasBloqueadas;
        gUtil->ReportarError(error, vbOKOnly);
        TerminarTrasError(tabla, ll);
    }
}

void ExportacionEnvio::TerminarTrasError(QString& tabla, Llamada& ll)
{
    CerrarSinAviso(ll.salida);
    if (!ll.tablaCerrada) {
        gDBPrincipal->CierraRecordset(ll.origen);
        vista_.MostrarPicMsg(false);
        ll.tablaCerrada = true;
        RegistrarLogTransmision(tabla, ll.origen, true);
        PasoTablaEnviada(tabla);
    }
    if (ll.cuentasAbiertas) {
        CerrarSinAviso(ll.control);
        CerrarSinAviso(ll.cuentas);
        CerrarSinAviso(ll.adicionales);
        gDBPrincipal->CierraRecordset(ll.origen);
        gDBPrincipal->CierraRecordset(ll.listaCuentas);
        CerrarCuentas(tabla, ll);
    }
}

bool ExportacionEnvio::ExportarFilas(QString& tabla, Llamada& ll)
{
    if (tabla.compare(QLatin1String("CTA.CTE. CLIENTES"), Qt::CaseInsensitive) == 0) {
        ll.cuentasCliente = true;
        tabla = QStringLiteral("MV_ASIENTOS");
    }
    vista_.FijarLblActualizando(QStringLiteral("PREPARANDO ") + tabla);

    PedidoOrigen pedido;
    pedido.tabla = tabla;
    pedido.retransmitirMovimientos = vista_.ValorChkMovimientos() != 0;
    pedido.retransmitirMaestros = vista_.ValorChkMaestros() != 0;
    pedido.tc = vista_.TextoCampo(QStringLiteral("TC"));
    pedido.unegocio = vista_.TextoCampo(QStringLiteral("UNEGOCIO"));
    pedido.fechaDesde = vista_.TextoCampo(QStringLiteral("Fecha_Desde"));
    pedido.fechaHasta = vista_.TextoCampo(QStringLiteral("Fecha_Hasta"));
    pedido.tituloClientes = Cfg(QStringLiteral("TituloClientes")).trimmed();
    pedido.transmision = NumeroTransmision();

    // The file exists before any statement runs: a table whose statement fails leaves it empty.
    long linea = 1;
    ll.salida = AbrirArchivoPaquete(vista_.CarpetaPaquete(), NombreArchivoTabla(tabla));

    const SentenciaOrigen origen = ArmarSentenciaOrigen(pedido);
    ll.filtroFilas = origen.filtroFilas;
    QString sql = origen.sentencia;
    gDBPrincipal->AbrirRecordset(sql, ll.origen, nullptr, origen.cursorDinamico ? ado::adOpenDynamic : ado::adOpenForwardOnly,
                                 origen.cursorDinamico ? ado::adLockOptimistic : ado::adLockReadOnly, -1, true);
    if (ll.origen.State() == ado::adStateClosed) {
        // The layer has shown the failure; the table ends empty, with its statistics row. Its
        // rows are not marked and go with the next send, but the send that could not read them
        // failed, unless the database lacks the table: a lock another connection held past the
        // wait (a voucher being written) or a statement past the time-out is no empty table.
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        if (errores.Count() > 0 && !ado::FaltaTablaOColumna(ado::AErrorVB(errores.Item(0)))) {
            ++TablasConFalla;
            if (ado::FalloPorBloqueo(errores))
                ++TablasBloqueadas;
        }
        TerminarTrasError(tabla, ll);
        return false;
    }
    vista_.MostrarPicMsg(true);

    const bool proforma = EsUna(tabla, {"VT_DETALLEIVAPROFORMA_COMPLETO"});
    const bool sinMarca = EsUna(tabla, {"MA_CUENTASSUC", "V_MV_CPTE_ELECTRONICOS", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"});
    const bool acciones = EsUna(tabla, {"V_MV_CPTEACCIONES"});
    long filas = 0;
    int inicioProgreso = 0;
    if (!ll.origen.EOF_())
        filas = ll.origen.RecordCount();
    const QString nombre = tabla;
    const qint32 escritasAntes = TotalRegistrosEnviados;
    ProgresoTerminal progreso(QStringLiteral("  Exportando ") + nombre + QStringLiteral("..."), filas);
    progreso.AlTerminar([&] {
        return QStringLiteral("  %1: %2 registros escritos").arg(nombre).arg(TotalRegistrosEnviados - escritasAntes);
    });

    // What every row needs of the table is worked out once: the columns' formats and ordinals,
    // the marking statement, the fixed parts of the captions, and the transmission number,
    // read when the source statement was made from it.
    const FormatoLinea formato = FormatoDe(ll.origen);
    const ColumnasLog columnasLog = ColumnasDeLog(ll.origen);
    const Valor numero = ValorTransmision();
    const QString campoTransmision = QStringLiteral("TRANSMISION");
    const int columnaTransmision = ll.origen.Fields().Indice(campoTransmision);
    PlanMarca plan;
    RotulosProgreso rotulos(filas);
    // A voucher's lines never go ahead of its header: a line goes with its header, or once the
    // package that carried its header was received. Otherwise (the header written after the
    // headers were exported, or carried by a package still on its way) it waits, and is told.
    const QString cabecera = CabeceraDeComprobante(tabla);
    const bool cabeceras = EsUna(tabla, {"V_MV_CPTE", "C_MV_CPTE"});
    const bool lineasDeComprobante = !cabeceras && !cabecera.isEmpty();
    ColumnasComprobante comprobante;
    if (!cabecera.isEmpty())
        comprobante = ColumnasDeComprobante(cabecera, ll.origen);
    QHash<QString, std::optional<Espera>> cabecerasVistas;
    QString texto;
    texto.reserve(256);

    // One commit per marking would cost more than the markings themselves. Leaving on an error
    // commits what was marked, as autocommit would have kept it.
    LoteTransaccion lote(gDBPrincipal->gCnn);
    // Markings held back go into the group of the rows they mark; leaving on an error, the rows
    // already written are marked all the same, as when each was marked right after its line.
    lote.AntesDeConfirmar([&] { MarcarRetenidas(plan); });
    const auto marcarAlSalir = qScopeGuard([&] {
        try {
            MarcarRetenidas(plan);
        } catch (const ErrorVB&) {
            // Leaving on an error: rows left unmarked go again with the next send.
        }
    });
    for (; !ll.origen.EOF_(); ll.origen.MoveNext(), SinPerderLaTabla([&] { lote.Escritura(); }), vista_.ProcesarEventos()) {
        if (acciones && AsientoDeAccionExiste(ll.origen))
            continue;   // an action is sent once its entry no longer exists
        if (lineasDeComprobante) {
            // Neither written nor marked: it goes with its header, or after it.
            if (const auto espera = EsperaDeLinea(ll.origen, comprobante, numero, cabecerasVistas)) {
                paquete_->Retener(tabla, *espera);
                continue;
            }
        }

        LineaDeFila(ll.origen, formato, vista_, texto);

        if (linea == 1)
            inicioProgreso = int(vista_.ValorPBExportar());
        const long posicion = ll.origen.AbsolutePosition();
        vista_.DibujarPorcentajePicMsg(double(posicion) * 100.0 / double(filas), 255,
                                       rotulos.Porcentaje(tabla, posicion));
        FijarProgreso(float(inicioProgreso + linea * 100 / filas));
        vista_.FijarLblActualizando(rotulos.Archivo(tabla, linea));
        if (progreso.Toca())
            progreso.Linea(QStringLiteral("  %1: %2 de %3 registros...").arg(nombre).arg(linea).arg(filas));
        ++linea;

        if (ll.cuentasCliente && !EsVoucherDeCliente(ll.origen))
            continue;

        ++TotalRegistrosEnviados;
        ll.salida->Escribir(texto);
        if (cabeceras)
            paquete_->Llevar(ClaveComprobante(ll.origen, comprobante));
        RegistrarFila(tabla, ll.origen, columnasLog);
        vista_.ProcesarEventos();

        if (sinMarca)
            continue;
        if (proforma) {
            // Franchise detail rows stand for the V_MV_CPTEINSUMOS rows of the same ID.
            tabla = QStringLiteral("V_MV_CPTEINSUMOS");
            vista_.FijarChkMovimientos(0);
        }
        if (SinTransmitir(ValorDe(ll.origen, columnaTransmision, campoTransmision)))
            MarcarFila(tabla, ll.origen, numero, plan);
        if (proforma && Franquicia) {
            vista_.FijarChkMovimientos(1);
            tabla = QStringLiteral("VT_DETALLEIVAPROFORMA_COMPLETO");
        }
    }
    SinPerderLaTabla([&] { lote.Terminar(); });
    if (lineasDeComprobante)
        paquete_->Retener(tabla, {Espera::Motivo::SinCabecera}, LineasSinCabecera(tabla, comprobante));

    gDBPrincipal->CierraRecordset(ll.origen);
    vista_.MostrarPicMsg(false);
    ll.tablaCerrada = true;
    RegistrarLogTransmision(tabla, ll.origen, true);
    PasoTablaEnviada(tabla);
    Cerrar(ll.salida);
    return true;
}

bool ExportacionEnvio::AsientoDeAccionExiste(ado::Recordset& fila)
{
    const QString comprobante = Texto(fila, "IdComprobante");
    const QString condicion =
        QStringLiteral("TC = ") + LiteralTexto(Texto(fila, "TC")) +
        QStringLiteral(" AND SUCURSAL = ") + LiteralTexto(comprobante.mid(0, 4)) +
        QStringLiteral(" AND NUMERO = ") + LiteralTexto(comprobante.mid(4, 8)) +
        QStringLiteral(" AND LETRA = ") + LiteralTexto(comprobante.mid(12, 1)) +
        QStringLiteral(" AND TIPO_REG = ") + LiteralTexto(Texto(fila, "Tipo_Reg")) +
        QStringLiteral(" AND PERIODO = ") + gDBPrincipal->SQLValue(fila.Fields("Periodo").Value(), QStringLiteral("@")) +
        QStringLiteral(" AND MES_OPERATIVO = ") +
        gDBPrincipal->SQLValue(fila.Fields("Mes_Operativo").Value(), QStringLiteral("@")) +
        QStringLiteral(" AND [NUMERO ASIENTO] = ") +
        gDBPrincipal->SQLValue(fila.Fields("NumeroAsiento").Value(), QStringLiteral("@"));
    return gDBPrincipal->ExisteEnTablaST(QStringLiteral("MV_ASIENTOS"), QString(), QString(), nullptr, Valor(8),
                                         condicion);
}

ExportacionEnvio::ColumnasComprobante ExportacionEnvio::ColumnasDeComprobante(const QString& cabecera,
                                                                             ado::Recordset& filas)
{
    ColumnasComprobante c;
    c.cabecera = cabecera;
    c.tc = filas.Fields().Indice(QStringLiteral("TC"));
    c.comprobante = filas.Fields().Indice(QStringLiteral("IDCOMPROBANTE"));
    if (ConComplemento(cabecera))
        c.complemento = filas.Fields().Indice(QStringLiteral("IDCOMPLEMENTO"));
    return c;
}

QString ExportacionEnvio::ClaveComprobante(ado::Recordset& fila, const ColumnasComprobante& columnas)
{
    // As the database compares them (the lines are read joined to their header so): blanks at
    // the end and letter case aside.
    const auto parte = [&](int indice, const QString& campo) {
        return ComoClaveComparada(gUtil->NuloATexto(ValorDe(fila, indice, campo)));
    };
    const QChar separador(0x1F);
    QString clave = columnas.cabecera + separador + parte(columnas.tc, QStringLiteral("TC")) + separador +
                    parte(columnas.comprobante, QStringLiteral("IDCOMPROBANTE"));
    if (ConComplemento(columnas.cabecera))
        clave += separador + parte(columnas.complemento, QStringLiteral("IDCOMPLEMENTO"));
    return clave;
}

std::optional<Espera> ExportacionEnvio::EsperaDeLinea(ado::Recordset& linea, const ColumnasComprobante& columnas,
                                                      const Valor& numero, QHash<QString, std::optional<Espera>>& vistas)
{
    const QString clave = ClaveComprobante(linea, columnas);
    if (paquete_->Lleva(clave))
        return std::nullopt;
    const auto vista = vistas.constFind(clave);
    if (vista != vistas.constEnd())
        return *vista;
    // Every header row that names the voucher as the line does (a purchase voucher's number may
    // repeat under another supplier): the line goes only when none of them keeps it waiting.
    std::vector<Valor> valores = {ValorDe(linea, columnas.tc, QStringLiteral("TC")),
                                  ValorDe(linea, columnas.comprobante, QStringLiteral("IDCOMPROBANTE"))};
    QString sql = QStringLiteral("SELECT TRANSMISION FROM ") + columnas.cabecera +
                  QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?");
    if (ConComplemento(columnas.cabecera)) {
        valores.push_back(ValorDe(linea, columnas.complemento, QStringLiteral("IDCOMPLEMENTO")));
        sql += QStringLiteral(" AND IDCOMPLEMENTO = ?");
    }
    ado::Recordset rs = gDBPrincipal->gCnn.Execute(sql, valores);
    std::optional<Espera> espera;
    if (rs.EOF_())
        espera = Espera{Espera::Motivo::SinCabecera};
    for (; !espera && !rs.EOF_(); rs.MoveNext()) {
        const qlonglong marca = Marca(rs.Fields(0L).Value());
        if (marca == 0)
            espera = Espera{Espera::Motivo::CabeceraSinEnviar};   // it goes with a later package
        else if (marca != Marca(numero))
            espera = paquete_->EsperaDeEnvio(marca);
    }
    vistas.insert(clave, espera);
    return espera;
}

qint64 ExportacionEnvio::LineasSinCabecera(const QString& tabla, const ColumnasComprobante& columnas)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" LINEA WHERE (LINEA.TRANSMISION = 0 OR "
                                                                                   "LINEA.TRANSMISION IS NULL) AND NOT EXISTS "
                                                                                   "(SELECT 1 FROM ") +
                  columnas.cabecera + QStringLiteral(" CABECERA WHERE CABECERA.TC = LINEA.TC AND CABECERA.IDCOMPROBANTE = "
                                                     "LINEA.IDCOMPROBANTE");
    if (ConComplemento(columnas.cabecera))
        sql += QStringLiteral(" AND CABECERA.IDCOMPLEMENTO = LINEA.IDCOMPLEMENTO");
    ado::Recordset rs = gDBPrincipal->gCnn.Execute(sql + QLatin1Char(')'));
    return rs.EOF_() ? 0 : rs.Fields(0L).Value().Entero();
}

bool ExportacionEnvio::EsVoucherDeCliente(ado::Recordset& fila)
{
    // A blank title would match every account: it is left out, and without any title no
    // voucher is a customer's.
    QStringList prefijos;
    for (const QString& titulo : TitulosCuentaCliente)
        if (!titulo.trimmed().isEmpty())
            prefijos << QStringLiteral("CUENTA LIKE ") + LiteralTexto(titulo + QLatin1Char('%'));
    if (prefijos.isEmpty())
        return false;
    QString sql = QStringLiteral("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = ") + LiteralTexto(Texto(fila, "TC")) +
                  QStringLiteral(" AND SUCURSAL = ") + LiteralTexto(Texto(fila, "Sucursal")) +
                  QStringLiteral(" AND NUMERO = ") + LiteralTexto(Texto(fila, "Numero")) +
                  QStringLiteral(" AND LETRA = ") + LiteralTexto(Texto(fila, "Letra")) + QStringLiteral(" AND (") +
                  prefijos.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sql, rs);
    if (rs.State() == ado::adStateClosed)
        return false;   // shown by the layer; the row stays unsent and unmarked
    const bool hay = !rs.EOF_();
    gDBPrincipal->CierraRecordset(rs);
    return hay;
}

ExportacionEnvio::PlanMarca ExportacionEnvio::PlanDeMarca(const QString& tabla, ado::Recordset& fila)
{
    PlanMarca plan;
    plan.hecho = true;
    plan.tabla = tabla;
    QStringList columnas;
    const auto igual = [&](const QString& columna, const QString& campo) {
        plan.campos << campo;
        columnas << columna;
    };
    const QString marca = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET TRANSMISION = ? WHERE ");
    // Only a row no send marked meanwhile: a send another run took over never overwrites the
    // marks of the send that took its rows.
    const QString cola = QStringLiteral(" AND (TRANSMISION = 0 OR TRANSMISION IS NULL)");

    // A purchase voucher's lines are marked as a sale's are: a line added to a voucher already
    // delivered goes on its own mark, not on its header's.
    if (EsUna(tabla, {"V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTE_OBSERV", "V_MV_STOCK", "V_MV_CPTE",
                      "V_MV_CPTEDOC", "V_MV_CPTEENCOMISION", "V_MV_CPTETERCEROS", "C_MV_CPTE",
                      "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS", "C_MV_CPTE_OBSERV", "V_MV_CPTEACCIONES", "MV_VIAJES"})) {
        igual(QStringLiteral("ID"), QStringLiteral("ID"));
    } else if (EsUna(tabla, {"MA_CUENTAS"})) {
        igual(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    } else if (EsUna(tabla, {"MV_ASIENTOS", "MV_ASIENTOSCCOSTO"})) {
        igual(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
        igual(QStringLiteral("SECUENCIA"), QStringLiteral("Secuencia"));
        igual(QStringLiteral("MES_OPERATIVO"), QStringLiteral("Mes_Operativo"));
        igual(QStringLiteral("[NUMERO ASIENTO]"), QStringLiteral("numero asiento"));
        igual(QStringLiteral("PERIODO"), QStringLiteral("Periodo"));
        igual(QStringLiteral("TIPO_REG"), QStringLiteral("Tipo_Reg"));
        if (EsUna(tabla, {"MV_ASIENTOSCCOSTO"})) {
            igual(QStringLiteral("CCOSTO"), QStringLiteral("ccosto"));
        } else {
            // The six columns can name entries of two vouchers (an entry number not given yet
            // is 0 in both); with the voucher's own they name the written row alone.
            igual(QStringLiteral("TC"), QStringLiteral("TC"));
            igual(QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal"));
            igual(QStringLiteral("NUMERO"), QStringLiteral("Numero"));
            igual(QStringLiteral("LETRA"), QStringLiteral("Letra"));
        }
    } else if (EsUna(tabla, {"MV_APLICACION"})) {
        // The application rows keep their own TRANSMISION; what was sent is kept aside.
        plan.aplicacion = true;
        plan.campos << QStringLiteral("ID");
        plan.sql = QStringLiteral("INSERT INTO AUX_MV_APLICACION_TR (IdAplicacion, Transmision) VALUES (?, ?)");
    } else {
        const QStringList claves = ColumnasClave(tabla).mid(0, 6);
        if (claves.isEmpty())
            return plan;
        for (const QString& clave : claves) {
            QString campo = clave;
            campo.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            igual(clave, campo);
        }
    }
    if (!plan.aplicacion) {
        QStringList partes;
        for (const QString& columna : columnas)
            partes << columna + QStringLiteral(" = ?");
        plan.sql = marca + partes.join(QStringLiteral(" AND ")) + cola;
    }
    plan.marca = true;
    plan.sentencia = gDBPrincipal->PrepararConsultaSQL(plan.sql);
    if (plan.sentencia.lista && columnas.size() == 1) {
        // The same statement with the key in a list: it finds the rows the single markings
        // would find, compared by the key column's own collation.
        QString marcas = QStringLiteral("?");
        for (size_t i = 1; i < kMarcasJuntas; ++i)
            marcas += QStringLiteral(", ?");
        plan.juntas = gDBPrincipal->PrepararConsultaSQL(marca + columnas.front() + QStringLiteral(" IN (") + marcas +
                                                        QLatin1Char(')') + cola);
    }
    for (const QString& campo : plan.campos)
        plan.indices.push_back(fila.Fields().Indice(campo));
    return plan;
}

void ExportacionEnvio::MarcarFila(const QString& tabla, ado::Recordset& fila, const Valor& numero, PlanMarca& plan)
{
    if (vista_.ValorChkMovimientos() != 0)
        return;

    bool contada = false;
    for (size_t i = 0; i < TablasEnviadas.size(); ++i)
        if (TablasEnviadas[i].compare(tabla, Qt::CaseInsensitive) == 0) {
            RegistrosPorTabla[i] += 1;
            contada = true;
        }
    if (!contada) {
        const size_t i = TablasEnviadas.size() - 1;
        TablasEnviadas[i] = tabla;
        if (RegistrosPorTabla.size() <= i)
            RegistrosPorTabla.resize(i + 1, 0.0);
        RegistrosPorTabla[i] = 1;
        TablasEnviadas.emplace_back();
        if (RegistrosPorTabla.size() < TablasEnviadas.size())
            RegistrosPorTabla.resize(TablasEnviadas.size(), 0.0);
    }

    if (!plan.hecho || plan.tabla != tabla) {
        MarcarRetenidas(plan);
        plan = PlanDeMarca(tabla, fila);
    }
    if (!plan.marca)
        return;
    if (plan.juntas.lista) {
        if (!plan.retenidas.empty() && !(plan.numeroRetenidas == numero))
            MarcarRetenidas(plan);
        plan.numeroRetenidas = numero;
        plan.retenidas.push_back(ValorDe(fila, plan.indices.front(), plan.campos.front()));
        if (plan.retenidas.size() == kMarcasJuntas)
            MarcarRetenidas(plan);
        return;
    }
    std::vector<Valor>& valores = plan.valores;
    valores.clear();
    if (!plan.aplicacion)
        valores.push_back(numero);
    for (qsizetype i = 0; i < plan.campos.size(); ++i)
        valores.push_back(ValorDe(fila, plan.indices[size_t(i)], plan.campos[i]));
    if (plan.aplicacion)
        valores.push_back(numero);
    // A marking the database refuses leaves the row unmarked; it is sent again next time.
    const ado::RechazoPrevisto sinMarca;
    gDBPrincipal->EjecutaConsultaSQL(plan.sentencia, valores);
}

void ExportacionEnvio::MarcarRetenidas(PlanMarca& plan)
{
    if (plan.retenidas.empty())
        return;
    // As a marking of its own, a refused one leaves its rows to the next send.
    const ado::RechazoPrevisto sinMarca;
    ado::Connection& cn = gDBPrincipal->gCnn;
    std::vector<Valor>& valores = plan.valores;
    valores.clear();
    valores.push_back(plan.numeroRetenidas);
    valores.insert(valores.end(), plan.retenidas.begin(), plan.retenidas.end());
    // A short list repeats its last key: the row is marked once all the same, and one
    // statement text serves every list.
    valores.resize(kMarcasJuntas + 1, plan.retenidas.back());
    const long nivel = cn.NivelTransaccion();
    gDBPrincipal->EjecutaConsultaSQL(plan.juntas, valores);
    if (cn.Errors().Count() == 0) {
        plan.retenidas.clear();
        return;
    }

    // Refused: the statement changed nothing, and the rows are marked one at a time, as they
    // were written, so that a marking the database refuses leaves only its own row unmarked.
    // When the engine answered by rolling the group back, its earlier marks are gone; the rows
    // go again in a transaction of their own, so that a row that rolls back undoes the marks
    // before it as it did when each row was marked after its line.
    bool propia = false;
    if (cn.NivelTransaccion() < nivel && cn.NivelTransaccion() == 0) {
        try {
            cn.BeginTrans();
            propia = true;
        } catch (const ErrorVB&) {
        }
    }
    const long nivelPropio = cn.NivelTransaccion();
    for (const Valor& clave : plan.retenidas)
        gDBPrincipal->EjecutaConsultaSQL(plan.sentencia, {plan.numeroRetenidas, clave});
    plan.retenidas.clear();
    if (propia && cn.NivelTransaccion() == nivelPropio) {
        try {
            cn.CommitTrans();
        } catch (const ErrorVB&) {
            // Left open, it is the next group's: the caller's grouping finds its own group lost.
        }
    }
}

void ExportacionEnvio::PasoCuentas(QString& tabla, Llamada& ll)
{
    // The accounts of every entry of every voucher with an entry in the send's range and
    // filters, whatever its state: those of every line written are among them.
    QString sql = QStringLiteral("SELECT ") + tabla + QStringLiteral(".CUENTA FROM ") +
                  AsientosDeComprobantes(tabla, CondicionTodosLosAsientos() + ll.filtroFilas + Generawhere()) +
                  QStringLiteral(" GROUP BY ") + tabla + QStringLiteral(".CUENTA");
    gDBPrincipal->AbrirRecordset(sql, ll.listaCuentas);
    if (ll.listaCuentas.State() == ado::adStateClosed)
        return;   // shown by the layer
    if (ll.listaCuentas.EOF_()) {
        gDBPrincipal->CierraRecordset(ll.listaCuentas);
        return;
    }

    const QString carpeta = vista_.CarpetaPaquete();
    ll.cuentasAbiertas = true;
    ll.control = AbrirArchivoPaquete(carpeta, NombreControl);
    // The account files are made anew: an earlier file of the name holds nothing of this send.
    ll.cuentas = std::make_unique<EscritorLineas>(
        ResolverArchivo(gUtil->ConBarra(carpeta), NombreArchivoTabla(QStringLiteral("ESP_MA_CUENTAS"))));
    ll.adicionales = std::make_unique<EscritorLineas>(
        ResolverArchivo(gUtil->ConBarra(carpeta), NombreArchivoTabla(QStringLiteral("ESP_MA_CUENTASADIC"))));

    bool seccionCuentas = false, seccionAdicionales = false;
    const auto exportarCuenta = [&](const char* tablaCuenta, const QString& seccion, bool& seccionEscrita,
                                    EscritorLineas& archivo) {
        QString consulta = QStringLiteral("SELECT * FROM ") + QLatin1String(tablaCuenta) +
                           QStringLiteral(" WHERE CODIGO = ") + LiteralTexto(Texto(ll.listaCuentas, "CUENTA"));
        gDBPrincipal->AbrirRecordset(consulta, ll.origen);
        if (ll.origen.State() == ado::adStateClosed)
            return false;
        const bool hay = !ll.origen.EOF_();
        if (hay) {
            if (!seccionEscrita) {
                for (const QString& l : SeccionControl(seccion, ListaDeColumnas(ll.origen, vista_)))
                    ll.control->Escribir(l);
                seccionEscrita = true;
            }
            archivo.Escribir(LineaDeFila(ll.origen, vista_));
        }
        return hay;
    };
    for (; !ll.listaCuentas.EOF_(); ll.listaCuentas.MoveNext()) {
        if (exportarCuenta("MA_CUENTAS", QStringLiteral("ESP_MA_CUENTAS"), seccionCuentas, *ll.cuentas))
            RegistrarLogTransmision(QStringLiteral("ESP_MA_CUENTAS"), ll.origen, false);
        gDBPrincipal->CierraRecordset(ll.origen);
        // The additional data get no row call of their own; they are counted here so that
        // their statistics row matches their file.
        if (exportarCuenta("MA_CUENTASADIC", QStringLiteral("ESP_MA_CUENTASADIC"), seccionAdicionales,
                           *ll.adicionales))
            ++ll.lineasAdicionales;
        gDBPrincipal->CierraRecordset(ll.origen);
    }
    gDBPrincipal->CierraRecordset(ll.listaCuentas);

    Cerrar(ll.control);
    Cerrar(ll.adicionales);
    Cerrar(ll.cuentas);
    CerrarCuentas(tabla, ll);
}

void ExportacionEnvio::CerrarCuentas(QString& tabla, Llamada& ll)
{
    ll.cuentasAbiertas = false;
    RegistrarLogTransmision(QStringLiteral("ESP_MA_CUENTAS"), ll.origen, true);
    RegistrosTablaLog = ll.lineasAdicionales;
    RegistrarLogTransmision(QStringLiteral("ESP_MA_CUENTASADIC"), ll.origen, true);
    tabla = QStringLiteral("ESP_MA_CUENTAS");
    PasoTablaEnviada(tabla);
    tabla = QStringLiteral("ESP_MA_CUENTASADIC");
    PasoTablaEnviada(tabla);
}
