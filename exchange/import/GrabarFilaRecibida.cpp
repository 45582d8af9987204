/*
 * Writes one received data line into its table and counts what became of it. GrabarFilaRecibida
 * opens the line's key query as an updatable recordset. When no row matches, the line is inserted.
 * An existing row is first checked against the reception's rules (additions only, voucher types,
 * non-placeholder accounts), and a rule that applies counts an omission instead. Escribir copies
 * the columns through CopiarColumnas, compares the row with its earlier values to tell an update
 * from an unchanged row, then updates and logs it. Every database step goes through imp.Guardar,
 * and a step not ending in Hecho stops the line there.
 */
#include "GrabarFilaRecibida.h"

#include "ArmarConsultaClave.h"
#include "CamposImportacion.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "EstadisticasRecepcion.h"
#include "GeneradorSentencias.h"
#include "ImportarTabla.h"
#include "LogTransmision.h"
#include "RutinasComunes.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <algorithm>
#include <vector>

namespace {

using Desenlace = ImportacionTabla::Desenlace;

bool Es(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool EsUno(const QString& nombre, std::initializer_list<const char*> lista)
{
    for (const char* n : lista)
        if (Es(nombre, n))
            return true;
    return false;
}

// A value is null when SinBlancos of it reads NULL in any letter case.
bool EsNulo(const QString& valor) { return Es(SinBlancos(valor), "NULL"); }

bool EsNumerico(const ado::Field& f) { return EsTipoNumericoAdo(f.Type()) || EsTipoMonedaAdo(f.Type()); }

QString NumeroRecepcion(ImportacionTabla& imp)
{
    return NumeroRecibido(SinBlancos(imp.vista.TextoCampo(QStringLiteral("Transmision"))), QStringLiteral("RECEPCION"));
}

// Stores one value by its column's rule. ComoLlega writes NULL as a database null. General and
// DebeHaber skip a NULL and leave the field as the copy found it, which for an existing row is its
// stored value.
void Aplicar(ImportacionTabla& imp, ReglaColumna regla, const QString& nombre, const QString& valor)
{
    ado::Recordset& rs = imp.RecordsetLinea;
    switch (regla) {
    case ReglaColumna::Omitida:
        return;
    case ReglaColumna::ComoLlega: {
        ado::Field& f = rs.Fields(nombre);
        if (EsNulo(valor))
            f = Valor::Nulo();
        else if (EsNumerico(f))
            f = Valor(NumeroRecibido(valor, f.Name()));
        else
            f = Valor(valor);
        return;
    }
    case ReglaColumna::NumeroRecepcion: {
        const QString numero = NumeroRecepcion(imp);
        // Both fields take the number read from the Transmision field of imp.vista, whatever the
        // line carried for either column.
        rs.Fields("Recepcion") = Valor(numero);
        rs.Fields("transmision") = Valor(numero);
        return;
    }
    case ReglaColumna::PuntoVenta:
        rs.Fields("CodigoTPV") = Valor(gUtil->FormatoCodigo(imp.estado.CodigoPuntoVenta, 4));
        return;
    case ReglaColumna::DebeHaber:
        if (!EsNulo(valor))
            rs.Fields("DEBE-HABER") = Valor(valor);
        return;
    case ReglaColumna::General: {
        if (EsNulo(valor))
            return;
        ado::Field& f = rs.Fields(nombre);
        // A number is read strictly, with "," as a decimal mark: a text is never stored as 0.
        const QString texto = EsNumerico(f) ? NumeroRecibido(valor, f.Name()) : valor;
        // The field the name without brackets finds: mostly the one already found.
        if (nombre.contains(QLatin1Char('[')) || nombre.contains(QLatin1Char(']'))) {
            QString campo = nombre;
            // The bracketed name goes to AsignarCampo with rs, which looks the field up itself
            // instead of using f.
            AsignarCampo(rs, campo, texto);
        } else {
            AsignarCampo(f, texto);
        }
        return;
    }
    }
}

bool EsComprobanteTipo(const QString& tabla) { return EsUno(tabla, {"TA_COMPROBANTES", "V_TA_CPTE"}); }

// An account already stored is overwritten from the package's account files only when it is a
// placeholder the accounting import created.
bool EsCuentaACompletar(ImportacionTabla& imp)
{
    // The code comes from the line's CODIGO column. The account is a placeholder only when a
    // stored row's Descripcion contains "A Completar", in any letter case.
    const QString codigo = ValorClave(imp.CamposTabla, imp.LineaDatos, QStringLiteral("CODIGO"), imp.Separador());
    QString sql = QStringLiteral("SELECT * FROM ma_cuentas WHERE codigo = ") + LiteralSql(Valor(codigo));
    ado::Recordset rs;
    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool marcada = !rs.EOF_() && gUtil->NuloATexto(rs.Fields("Descripcion").Value())
                                           .contains(QLatin1String("A Completar"), Qt::CaseInsensitive);
    gDBPrincipal->CierraRecordset(rs);
    return marcada;
}

// The values of the current row's fields, in field order.
std::vector<Valor> ValoresFila(ado::Recordset& rs)
{
    std::vector<Valor> valores;
    for (ado::Field& f : rs.Fields())
        valores.push_back(f.Value());
    return valores;
}

// Whether the row being written holds the values it held: every field as the database gave it
// and as the copy set it, each in the field's own type. The reception number the row takes is
// this reception's mark, not a received value.
bool SinCambios(ImportacionTabla& imp, ado::Recordset& rs, const std::vector<Valor>& antes)
{
    size_t i = 0;
    for (ado::Field& f : rs.Fields()) {
        // When the copy stamps the reception number, Recepcion and transmision are skipped. A
        // resent row that differs only in that number counts as SinCambios.
        const bool sello = imp.SelloRecepcion && (Es(f.Name(), "Recepcion") || Es(f.Name(), "transmision"));
        if (!sello && (i >= antes.size() || !(f.Value() == antes[i])))
            return false;
        ++i;
    }
    return true;
}

// Copies and writes the current row (a new one or the first match); false when a step failed.
bool Escribir(ImportacionTabla& imp, bool nueva)
{
    ado::Recordset& rs = imp.RecordsetLinea;
    // Cleared only after a successful Update, so any failing step leaves it true.
    imp.EdicionPendiente = true;
    if (nueva && imp.Guardar([&] { rs.AddNew(); }) != Desenlace::Hecho)
        return false;
    std::vector<Valor> antes;
    // For an existing row the first match is written. Its values are taken before the copy changes
    // them.
    if (!nueva && imp.Guardar([&] {
            rs.MoveFirst();
            antes = ValoresFila(rs);
        }) != Desenlace::Hecho)
        return false;
    if (imp.Guardar([&] { CopiarColumnas(imp); }) != Desenlace::Hecho)
        return false;
    // Still written when unchanged: the row then carries this reception's number.
    bool igual = false;
    if (!nueva && imp.Guardar([&] { igual = SinCambios(imp, rs, antes); }) != Desenlace::Hecho)
        return false;
    if (imp.Guardar([&] { rs.Update(); }) != Desenlace::Hecho)
        return false;
    imp.EdicionPendiente = false;
    ConteoTabla& conteo = imp.Conteo();
    // Exactly one counter grows per written row: Insertados for a new row, SinCambios when every
    // compared field matched, and Actualizados otherwise.
    ++(nueva ? conteo.Insertados : igual ? conteo.SinCambios : conteo.Actualizados);
    // Every stored row is counted in the reception log, also after an earlier failure: the
    // totals check compares these counts with what the sender sent.
    imp.Guardar([&] { ActualizaLogTransmision(imp.estado, imp.vista, imp.Tabla, rs); }, false);
    return true;
}

} // namespace

GrupoTabla GrupoDe(const QString& tabla)
{
    const QString t = SinBlancos(tabla);
    if (EsUno(t, {"MA_CUENTAS", "ESP_MA_CUENTAS", "MA_CUENTASADIC", "ESP_MA_CUENTASADIC", "MA_CUENTASSUC",
                  "MV_ASIENTOSCCOSTO"}))
        return GrupoTabla::CuentasYAsientos;
    // TMP_CAJA_FRANQUICIA takes the franchise column rules but is not in CopiaFranquicia, so its
    // rows store no FECHASTOCK value.
    if (EsUno(t, {"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"}))
        return GrupoTabla::Franquicia;
    return GrupoTabla::Otras;
}

ReglaColumna ReglaDe(GrupoTabla grupo, const QString& nombre)
{
    const QString n = NombreRecibido(nombre);
    const bool cuentas = grupo == GrupoTabla::CuentasYAsientos;
    const bool franquicia = grupo == GrupoTabla::Franquicia;
    if (EsUno(n, {"codigo", "cuenta", "Moneda", "Tipo_Reg", "Periodo"}))
        return ReglaColumna::ComoLlega;
    // The first matching test wins. DESCRIPCION on MA_CUENTAS is General, so a NULL keeps the
    // stored text; on other tables it is ComoLlega, and a NULL clears it.
    if (EsUno(n, {"cuentaproveedor", "SUCURSAL_ORIGEN", "NUMERO_ORIGEN", "LETRA_ORIGEN", "DESCRIPCION", "NOMBRE"}))
        return cuentas ? ReglaColumna::General : ReglaColumna::ComoLlega;
    if (Es(n, "RECEPCION"))
        return franquicia ? ReglaColumna::General : ReglaColumna::NumeroRecepcion;
    // TRANSMISION is never copied from the line. The NumeroRecepcion rule writes it, and on
    // franchise tables it keeps its value.
    if (Es(n, "TRANSMISION"))
        return ReglaColumna::Omitida;
    if (Es(n, "CodigoTPV"))
        return franquicia ? ReglaColumna::PuntoVenta : ReglaColumna::General;
    if (Es(n, "DEBE-HABER"))
        return cuentas ? ReglaColumna::General : ReglaColumna::DebeHaber;
    return ReglaColumna::General;
}

void CopiarColumnas(ImportacionTabla& imp)
{
    const QString& sep = imp.Separador();
    ado::Recordset& rs = imp.RecordsetLinea;
    // What the table's lines share is worked out at its first line.
    if (imp.ColumnasCopia.empty() || imp.ColumnasCopiaDe != imp.CamposTabla || imp.ColumnasCopiaTabla != imp.Tabla) {
        imp.GrupoCopia = GrupoDe(imp.Tabla);
        imp.CopiaFranquicia = EsUno(imp.Tabla, {"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA"});
        imp.ColumnasCopia.clear();
        const int columnas = ExtraeTotPos(imp.CamposTabla, sep);
        for (int i = 1; i <= columnas; ++i) {
            const QString nombre = NombreRecibido(ExtraerToken(imp.CamposTabla, i, sep));
            imp.ColumnasCopia.push_back({nombre, ReglaDe(imp.GrupoCopia, nombre)});
        }
        imp.ColumnasCopiaDe = imp.CamposTabla;
        imp.ColumnasCopiaTabla = imp.Tabla;
        imp.SelloRecepcion = std::any_of(imp.ColumnasCopia.begin(), imp.ColumnasCopia.end(), [](const auto& c) {
            return c.regla == ReglaColumna::NumeroRecepcion;
        });
    }
    if (imp.CopiaFranquicia)
        GrabaDfg(QStringLiteral("FECHASTOCK_PDV_") + SinBlancos(imp.estado.CodigoPuntoVenta),
                 Valor(imp.estado.FechaHoraSolicitud), QString(), false, QStringLiteral("DATOS"), true);
    const GrupoTabla grupo = imp.GrupoCopia;
    const int columnas = int(imp.ColumnasCopia.size());
    const int valores = ExtraeTotPos(imp.LineaDatos, sep);
    // Example: 5 values for 6 columns raises TiposNoCoinciden before any field is assigned.
    if (valores != columnas)
        throw ErrorVB(ErroresVB::TiposNoCoinciden,
                      QStringLiteral("La línea tiene %1 valores para %2 columnas").arg(valores).arg(columnas));
    for (int i = 1; i <= columnas; ++i) {
        const ImportacionTabla::ColumnaCopia& columna = imp.ColumnasCopia[size_t(i - 1)];
        const QString valor = ExtraeCadena3(imp.LineaDatos, i, sep);
        // An empty CodigoTPV is filled before a column is applied, so it is set even when the line
        // carries no CodigoTPV.
        if (grupo == GrupoTabla::Franquicia && gUtil->NuloATexto(rs.Fields("CodigoTPV").Value()).isEmpty())
            rs.Fields("CodigoTPV") = Valor(gUtil->FormatoCodigo(imp.estado.CodigoPuntoVenta, 4));
        Aplicar(imp, columna.regla, columna.nombre, valor);
    }
}

void GrabarFilaRecibida(ImportacionTabla& imp)
{
    ado::Recordset& rs = imp.RecordsetLinea;
    bool vacio = false;
    if (imp.Guardar([&] {
            QString sql = imp.ConsultaLinea;
            gDBPrincipal->AbrirRecordset(sql, imp.ValoresConsulta, rs, &gDBPrincipal->gCnn, ado::adOpenDynamic,
                                         ado::adLockOptimistic);
            // BOF and EOF together mean that no stored row has the line's key.
            vacio = rs.BOF_() && rs.EOF_();
        }) != Desenlace::Hecho)
        return;

    if (vacio) {
        // A table with no column header gets no insert and no count.
        if (!SinBlancos(imp.CamposTabla).isEmpty())
            Escribir(imp, true);
        return;
    }
    // The first rule that applies names the motive, so under ChkSoloAltas a voucher type counts as
    // SoloAltas, not TipoExistente.
    if (imp.vista.ChkSoloAltas() != 0) {
        imp.Omitir(MotivoOmision::SoloAltas);
        return;
    }
    if (EsComprobanteTipo(imp.Tabla)) {
        imp.Omitir(MotivoOmision::TipoExistente);
        return;
    }
    if (imp.EsTablaEsp) {
        bool aCompletar = false;
        // A failed lookup stops the line without counting an omission.
        if (imp.Guardar([&] { aCompletar = EsCuentaACompletar(imp); }) != Desenlace::Hecho)
            return;
        if (!aCompletar) {
            imp.Omitir(MotivoOmision::CuentaExistente);
            return;
        }
    }
    Escribir(imp, false);
}
