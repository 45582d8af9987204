/*
 * Loads the business configuration settings into program-wide values at start-up. TablaAjustes
 * lists each key with the value it fills, how its text is converted and when it is read.
 * CargarValoresConfiguracion walks that list in order and passes each text it reads to
 * AsignarAjuste. At fixed row positions it also runs extra steps: the task-document path, the
 * logged user's row, and defaults for colour, VAT condition and row limit. CargarConfiguracion
 * binds the walk to Cfg and to the user's row of ta_usuarios.
 */
#include "Configuracion.h"

#include "Ajustes.h"
#include "Carpetas.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Pasos.h"
#include "Programa.h"
#include "TextoSql.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QTime>

#include <cmath>
#include <cstdlib>

bool gMostrarStockConsultas = false;
QString gTituloClientes;
QString gTituloProveedores;
bool gExigeClaveConsultaLike = false;
bool gUsaConsultaLike = false;
QString gCantidadDecimales;
bool gUsaMultilesMonedas = false;
bool gUsaFacturaProforma = false;
bool gUsaCCosto = false;
bool gUsaStockUDKG = false;
QString gUnidadMedidaM3;
QString gUnidadMedidaBL;
QString gUnidadMedidaKG;
qint16 gPeriodo = 0;
bool gRazonSocialPorUneg = false;
bool gValidaCodigoBarra = false;
qint32 gColorFondo = 0;
qint32 gColorLetra = 0;
bool gModuloOrdenDeTrabajo = false;
bool gVModificaCPrecio = false;
bool gCModificaCPrecio = false;
bool gMaderera = false;
QString gMadTiras;
QString gMadP2;
QString gMadML;
QString gMadM2;
QString gMadHojas;
QString gMadMLP2;
QString gMadM2P2;
QString gMadMLM2;
QString gCuentaCtroDist;
Moneda gMaxDto;
Moneda gMaxDtoProforma;
bool gPideClaveStockNeg = false;
bool gPideClaveMarkUpBase = false;
bool gPideClaveLimiteCredito = false;
bool gBloqueoActivo = false;
bool gUsarFechaDia = false;
bool gLoteAutomaticoING = false;
bool gLoteAutomaticoINGOP = false;
qint16 gCondIvaEmpresa = 0;
QString gTopDefault;

QString gTablaConfiguracion;
QString gRutaDocTareas;
QString gUNegocio;
QString gMascaraBalanza;
QString gDecimalesBalanza;

namespace {

// Equals the text "16776960" that the CFondo row lists as its default; the load puts it in when
// the stored background colour reads as 0.
constexpr qint32 ColorFondoPorDefecto = 0xFFFF00;   // &HFFFF00

// Letter case is ignored, so "si", "Si" and "SI" all match "SI", but surrounding blanks are not
// removed here.
bool Igual(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Row order matters. The load runs its extra steps by position (before rows 4 and 13, after rows
// 20, 44 and 45), and row 44 depends on what row 43 left, so inserting or moving a row shifts
// those steps onto other keys.
const std::vector<FilaAjuste>& TablaAjustes()
{
    using C = ClaseAjuste;
    // Built once on the first call. Two keys share a destination: CantidadDecimalesVentas can
    // override CantidadDecimales under a sales program, and CONDIVA fills gCondIvaEmpresa only
    // when CONDIVAEMPRESA left it at 0.
    static const std::vector<FilaAjuste> tabla = {
        {"MostrarStockenConsultas", &gMostrarStockConsultas, C::Si, "False"},
        {"TituloClientes", &gTituloClientes, C::TextoRecortado, ""},
        {"TituloProveedores", &gTituloProveedores, C::TextoRecortado, ""},
        {"EXIGECLAVECONSULTALIKEARTICULOS", &gExigeClaveConsultaLike, C::Si, "False"},
        {"UsaConsultaLike", &gUsaConsultaLike, C::Si, "False"},
        {"CantidadDecimales", &gCantidadDecimales, C::Texto, " "},
        {"SS_CONFIDENCIALIDAD", &gConfidencialidad, C::Si, "False"},
        {"CantidadDecimalesVentas", &gCantidadDecimales, C::Texto, nullptr, CuandoAjuste::SoloProgramaVentas},
        {"UsaMultilesMonedas", &gUsaMultilesMonedas, C::Si, "False"},
        {"UsaFacturaProforma", &gUsaFacturaProforma, C::Si, "False"},
        {"USACCOSTO", &gUsaCCosto, C::Si, "False"},
        {"USA_STK_STOCK_UDKG", &gUsaStockUDKG, C::Si, "False"},
        {"UNIDADDEMEDIDA_M3", &gUnidadMedidaM3, C::TextoRecortado, ""},
        {"UNIDADDEMEDIDA_BL", &gUnidadMedidaBL, C::TextoRecortado, ""},
        {"UNIDADDEMEDIDA_KG", &gUnidadMedidaKG, C::TextoRecortado, ""},
        {"PERIODO", &gPeriodo, C::Entero, "0"},
        {"RazonSocialPorUneg", &gRazonSocialPorUneg, C::SiRecortado, "False"},
        {"VALIDACODIGOBARRA", &gValidaCodigoBarra, C::SiRecortado, "False"},
        {"CFondo", &gColorFondo, C::Color, "16776960"},
        {"CLetra", &gColorLetra, C::Color, "0"},
        {"ModuloOrdenDeTrabajo", &gModuloOrdenDeTrabajo, C::NoNo, "True"},
        {"V_ModificaCPrecio", &gVModificaCPrecio, C::PresenteNoNo, "False"},
        {"C_ModificaCPrecio", &gCModificaCPrecio, C::PresenteNoNo, "False"},
        {"MADERERA", &gMaderera, C::PresenteNoNo, "False"},
        {"MAD_TIRAS", &gMadTiras, C::TextoRecortado, ""},
        {"MAD_P2", &gMadP2, C::TextoRecortado, ""},
        {"MAD_ML", &gMadML, C::TextoRecortado, ""},
        {"MAD_M2", &gMadM2, C::TextoRecortado, ""},
        {"MAD_HOJAS", &gMadHojas, C::TextoRecortado, ""},
        {"MAD_ML_P2", &gMadMLP2, C::TextoRecortado, ""},
        {"MAD_M2_P2", &gMadM2P2, C::TextoRecortado, ""},
        {"MAD_ML_M2", &gMadMLM2, C::TextoRecortado, ""},
        {"CuentaCtroDist", &gCuentaCtroDist, C::TextoRecortado, ""},
        {"MaxDto", &gMaxDto, C::Importe, "0"},
        {"MaxDtoProforma", &gMaxDtoProforma, C::Importe, "0"},
        {"PideClave_StockNeg", &gPideClaveStockNeg, C::PresenteNoNo, "False"},
        {"PideClave_MarkUpBase", &gPideClaveMarkUpBase, C::PresenteNoNo, "False"},
        {"PideClave_LimiteCredito", &gPideClaveLimiteCredito, C::PresenteNoNo, "False"},
        {"SS_BloqueoActivo", &gBloqueoActivo, C::Si, "False"},
        {"UTILIZARFECHADIA", &gUsarFechaDia, C::Si, "False"},
        {"AsignacionAutomaticaDeLoteING", &gLoteAutomaticoING, C::Si, "False"},
        {"AsignacionAutomaticaDeLoteINGOP", &gLoteAutomaticoINGOP, C::Si, "False"},
        {"CONDIVAEMPRESA", &gCondIvaEmpresa, C::Entero, "1"},
        {"CONDIVA", &gCondIvaEmpresa, C::Entero, nullptr, CuandoAjuste::SoloSiCondIvaCero},
        {"Top_Default", &gTopDefault, C::Texto, "1000"},
    };
    return tabla;
}

namespace {

// Splits the setting on commas, trims each name and drops blank ones: "A, ,B ," gives {"A", "B"},
// and an empty setting gives an empty list.
std::vector<QString> ListaProgramas(const QString& clave)
{
    std::vector<QString> programas;
    for (const QString& p : Ajustes::Leer(QStringLiteral("Programas"), clave).split(QLatin1Char(',')))
        if (!p.trimmed().isEmpty())
            programas.push_back(p.trimmed());
    return programas;
}

} // namespace

std::vector<QString> ProgramasVentas()
{
    return ListaProgramas(QStringLiteral("Ventas"));
}

std::vector<QString> ProgramasMaestroArticulos()
{
    return ListaProgramas(QStringLiteral("MaestroArticulos"));
}

std::vector<QString> ProgramasCompras()
{
    return ListaProgramas(QStringLiteral("Compras"));
}

// An empty list gives false, so with no sales programs configured the CantidadDecimalesVentas row
// is never read.
bool EsProgramaDe(const std::vector<QString>& programas)
{
    for (const QString& p : programas)
        if (p.compare(NombrePrograma(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each case writes through std::get, which throws std::bad_variant_access when the row's pointer
// does not have the type its class expects. The four flag classes need bool*, the two text classes
// QString*, Entero qint16*, Color qint32* and Importe Moneda*.
void AsignarAjuste(const FilaAjuste& fila, const QString& texto)
{
    const QString recortado = texto.trimmed();
    switch (fila.clase) {
    case ClaseAjuste::Si:
        *std::get<bool*>(fila.destino) = Igual(texto, "SI");
        return;
    case ClaseAjuste::SiRecortado:
        *std::get<bool*>(fila.destino) = Igual(recortado, "SI");
        return;
    case ClaseAjuste::PresenteNoNo:
        *std::get<bool*>(fila.destino) = !(recortado.isEmpty() || Igual(texto, "NO"));
        return;
    case ClaseAjuste::NoNo:
        *std::get<bool*>(fila.destino) = !Igual(recortado, "NO");
        return;
    case ClaseAjuste::TextoRecortado:
        *std::get<QString*>(fila.destino) = recortado;
        return;
    case ClaseAjuste::Texto:
        *std::get<QString*>(fila.destino) = texto;
        return;
    case ClaseAjuste::Entero: {
        // nearbyint rounds a half to the even neighbour in the default rounding mode.
        const double n = std::nearbyint(NumeroInicial(texto));
        if (n < -32768.0 || n > 32767.0)
            throw ErrorVB(ErroresVB::DesbordamientoNumero, QStringLiteral("Desbordamiento"));
        *std::get<qint16*>(fila.destino) = qint16(n);
        return;
    }
    case ClaseAjuste::Color:
        *std::get<qint32*>(fila.destino) = qint32(Valor(gUtil->ANumero(texto)).CLng());
        return;
    case ClaseAjuste::Importe:
        *std::get<Moneda*>(fila.destino) = gUtil->ANumero(recortado);
        return;
    }
}

void CargarValoresConfiguracion(const QString& carpetaPrograma,
                                const std::function<QString(const QString&)>& leer,
                                const std::function<void()>& filaUsuario)
{
    // Each step that fails changes nothing and the load goes on; the load reports nothing.
    Pasos paso(QStringLiteral("CargarConfiguracion"), Pasos::Regla::OmitirFallidos, false);
    // Seeds the C library generator from the milliseconds since midnight, so std::rand gives a
    // different sequence on each start.
    std::srand(unsigned(QTime::currentTime().msecsSinceStartOfDay()));
    // Set before any read so that every Cfg call of the load uses this table name.
    gTablaConfiguracion = QStringLiteral("ta_configuracion");

    const auto& tabla = TablaAjustes();
    const bool esProgramaVentas = EsProgramaDe(ProgramasVentas());
    for (std::size_t i = 0; i < tabla.size(); ++i) {
        const FilaAjuste& fila = tabla[i];
        const QString clave = QString::fromLatin1(fila.clave);
        // Positions are 1-based: 4 is the EXIGECLAVECONSULTALIKEARTICULOS row, 13
        // UNIDADDEMEDIDA_M3, 20 CLetra, 44 CONDIVA and 45 Top_Default.
        const int numero = int(i) + 1;
        if (numero == 4)
            paso([&] { gRutaDocTareas = EnCarpeta(carpetaPrograma, QStringLiteral("QLDOCTareas.qrx")); });
        if (numero == 13) {
            // Runs after row 10 (UsaFacturaProforma) has been read, which filaUsuario needs
            // because it only narrows that flag. When gUNegocio is still empty after the user's
            // row, it gets "   1".
            paso(filaUsuario);
            if (gUNegocio.isEmpty())
                gUNegocio = QStringLiteral("   1");
        }
        switch (fila.cuando) {
        case CuandoAjuste::Siempre:
            paso([&] { AsignarAjuste(fila, leer(clave)); });
            break;
        case CuandoAjuste::SoloProgramaVentas:
            if (esProgramaVentas)
                paso([&] {
                    // Only a leading number above 0 replaces CantidadDecimales, so a missing, zero
                    // or non-numeric CantidadDecimalesVentas keeps what row 6 stored. The key is
                    // read twice: once to test it and once to assign it.
                    if (NumeroInicial(leer(clave)) > 0)
                        AsignarAjuste(fila, leer(clave));
                });
            break;
        case CuandoAjuste::SoloSiCondIvaCero:
            if (gCondIvaEmpresa == 0)
                paso([&] { AsignarAjuste(fila, leer(clave)); });
            break;
        }
        // Checked after both colour rows, so any background that reads as 0 becomes the default.
        if (numero == 20 && gColorFondo == 0)
            gColorFondo = ColorFondoPorDefecto;
        // A company VAT condition still at 0 after both VAT rows becomes 1.
        if (numero == 44 && gCondIvaEmpresa == 0)
            gCondIvaEmpresa = 1;
        // Texto rows keep blanks, so the " " a missing Top_Default reads as also lands here and
        // becomes "1000".
        if (numero == 45 && gTopDefault.trimmed().isEmpty())
            gTopDefault = QStringLiteral("1000");
    }
}

void CargarConfiguracion(const QString& carpetaPrograma)
{
    // Reads the first ta_usuarios row whose Nombre is the logged user. With no row, gUNegocio and
    // gUsaFacturaProforma keep what they had.
    auto filaUsuario = [] {
        DB_Dll& db = *gDBPrincipal;
        QString sql = QStringLiteral("select * from ta_usuarios with(nolock) where Nombre = ") +
                      LiteralSql(Valor::Texto(gUsuarioLogeado));
        ado::Recordset rs;
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // The recordset is closed whatever the conversions below raise.
        struct Cierre {
            DB_Dll& db;
            ado::Recordset& rs;
            ~Cierre() { db.CierraRecordset(rs); }
        } cierre{db, rs};
        if (rs.BOF_() || rs.EOF_())
            return;
        gUNegocio = gUtil->NuloATexto(rs.Fields("UNegocio").Value());
        // Only narrows: pro-forma stays on only when both the configuration and the user's
        // verproforma allow it. A configuration that is off is never turned on here.
        if (gUsaFacturaProforma)
            gUsaFacturaProforma = rs.Fields("verproforma").Value().Booleano();
    };
    // The one-argument Cfg discards the auxiliary value. It returns "" while the business
    // connection is closed, so every row then converts from an empty text.
    CargarValoresConfiguracion(carpetaPrograma, [](const QString& clave) { return Cfg(clave); }, filaUsuario);
}
