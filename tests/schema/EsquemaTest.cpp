// The SQLite schemas and the demo databases: what the database layer and the exchange rely on.
#include "BasesPrueba.h"
#include "Connection.h"
#include "ErrorVB.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A SQLite database with the collation and functions the layer registers on its connections,
// and what it declares about its tables.
class Base : public BaseSqlite {
public:
    using BaseSqlite::BaseSqlite;

    QStringList Tablas()
    {
        QStringList tablas;
        for (const QStringList& f : Filas(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")))
            tablas << f.front();
        return tablas;
    }

    struct Columna {
        QString nombre, tipo;
        bool clave = false;
    };
    std::vector<Columna> Columnas(const QString& tabla)
    {
        std::vector<Columna> columnas;
        for (const QStringList& f : Filas(QStringLiteral("SELECT name, type, pk FROM pragma_table_info('%1')").arg(tabla)))
            columnas.push_back({f.at(0), f.at(1), f.at(2) != QLatin1String("0")});
        return columnas;
    }

    QString Colacion(const QString& tabla, const QString& columna)
    {
        const char* colacion = nullptr;
        sqlite3_table_column_metadata(Manejador(), nullptr, tabla.toUtf8().constData(), columna.toUtf8().constData(),
                                      nullptr, &colacion, nullptr, nullptr, nullptr);
        return QString::fromUtf8(colacion);
    }
};

// Builds the demo databases with the script the demo uses; their folder, empty on failure.
QString CarpetaDemo(const QTemporaryDir& dir, const QString& sub)
{
    const QString datos = dir.filePath(sub);
    return CrearBasesDemo(datos) ? datos : QString();
}

// The tables a package carries and the columns each must have: the key columns the export marks
// rows by, those the import looks rows up by, and those the source statements name. `sin` lists
// columns a table must not have: the detail tables of a voucher are read joined to their header,
// whose FECHA and UNEGOCIO the statements name unqualified.
struct TablaIntercambio {
    const char* tabla;
    QStringList columnas;
    QStringList sin = {};
};

const std::vector<TablaIntercambio>& TablasIntercambio()
{
    static const std::vector<TablaIntercambio> tablas = {
        {"TA_ESTADOS", {"CODIGO"}},
        {"V_TA_MOTIVOCPRA", {"IDMOTIVOCPRA"}},
        {"V_TA_MOTIVOVTA", {"IDMOTIVOVTA"}},
        {"V_TA_MOTIVOSTOCK", {"IdMotivoStock"}},
        {"V_TA_UNIDAD", {"IdUnidad"}},
        {"V_TA_UNIDADNEGOCIO", {"Codigo"}},
        {"V_TA_CATEGORIA", {"IDCATEGORIA"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"TA_PAISES", {"CODIGO"}},
        {"TA_TIPODOCUMENTO", {"CODIGO"}},
        {"V_TA_PERCEPCION", {"IDPERCEPCION"}},
        {"V_TA_BANCOS", {"IDBANCO"}},
        {"MA_CUENTAS", {"CODIGO", "EsResumen"}},
        {"MA_CUENTASADIC", {"CODIGO"}},
        {"MA_CUENTASSUC", {"CODIGO", "SUCURSAL"}},
        {"V_TA_VENDEDORES", {"idvendedor"}},
        {"MV_EJERCICIOS", {"PERIODO", "FECHA DESDE", "FECHA HASTA"}},
        {"TA_CONFIGURACION", {"Clave", "Valor"}},
        {"TA_CCOSTO", {"CODIGO"}},
        {"MV_ASIENTOS", {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "NUMERO ASIENTO",
                         "MES_OPERATIVO", "PERIODO", "TIPO_REG", "FECHA", "DEBE-HABER", "IMPORTE", "UNEGOCIO",
                         "AJUSTE_HASTA"}},
        {"MV_ASIENTOSCCOSTO", {"PERIODO", "MES_OPERATIVO", "NUMERO ASIENTO", "CUENTA", "SECUENCIA", "CCOSTO",
                               "TIPO_REG", "UNEGOCIO"}},
        {"V_MV_CPTEACCIONES", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA",
                               "SYSTEMUSER", "Tipo_Reg", "Periodo", "Mes_Operativo", "NumeroAsiento"}},
        {"MV_APLICACION", {"ID", "CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "SUCURSAL_ORIGEN",
                           "NUMERO_ORIGEN", "LETRA_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT",
                           "IMPORTE", "UNEGOCIO", "FECHA"}},
        {"V_MV_STOCK", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO", "FECHA",
                        "UNEGOCIO"}},
        {"TA_COMPROBANTES", {"CODIGO", "TALONARIO"}},
        {"V_TA_CPTE", {"CODIGO", "TALONARIO"}},
        {"V_MV_CPTE", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "FECHA", "UNEGOCIO", "UNegocio_Destino",
                       "IMPORTE"}},
        {"V_MV_CPTE_OBSERV", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "TIPO_OBS"},
         {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTEDOC", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}, {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTEENCOMISION", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"},
         {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTEINSUMOS", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA", "TOTAL"},
         {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTETAREAS", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"},
         {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTETERCEROS", {"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"},
         {"FECHA", "UNEGOCIO"}},
        {"V_MV_CPTE_ELECTRONICOS", {"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO", "FECHA_CPTE"},
         {"FECHA", "UNEGOCIO"}},
        {"C_MV_CPTE", {"ID", "TC", "IDCOMPROBANTE", "CUENTA", "FECHA", "UNEGOCIO"}},
        {"C_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}, {"FECHA", "UNEGOCIO"}},
        {"C_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}, {"FECHA", "UNEGOCIO"}},
        {"C_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}, {"FECHA", "UNEGOCIO"}},
        {"MV_VIAJES", {"ID", "TC", "IDCOMPROBANTE", "FECHA"}},
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
    };
    return tablas;
}

// The tables a demo branch sends unattended, with the columns the head office's import finds a
// received row by (for MV_ASIENTOS also the columns the export marks an entry line by).
const std::vector<std::pair<QString, QStringList>>& ClavesDeImportacion()
{
    static const std::vector<std::pair<QString, QStringList>> claves = {
        {"V_MV_CPTE", {"TC", "IDCOMPROBANTE", "FECHA"}},
        {"V_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDARTICULO", "SECUENCIA"}},
        {"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA", "FECHA"}},
        {"MV_APLICACION", {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "SUCURSAL_ORIGEN",
                           "NUMERO_ORIGEN", "LETRA_ORIGEN", "IMPORTE"}},
        {"MV_ASIENTOS", {"TC", "SUCURSAL", "NUMERO", "LETRA", "SECUENCIA", "FECHA"}},
        {"MV_ASIENTOS", {"CUENTA", "SECUENCIA", "MES_OPERATIVO", "[NUMERO ASIENTO]", "PERIODO", "TIPO_REG"}},
    };
    return claves;
}

TEST(Esquema, CadaArchivoCargaConTiposDelServidorYTextosQueComparanComoElServidor)
{
    // The layer derives ADO types and sizes from these names; INTEGER only for an identity.
    const QRegularExpression tipoValido(QStringLiteral(
        "^((n?varchar|char)\\(\\d+\\)|int|smallint|bigint|bit|money|float|datetime|text|decimal\\(\\d+,\\d+\\))$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression tipoTexto(QStringLiteral("char|text"), QRegularExpression::CaseInsensitiveOption);

    for (const char* archivo : {"negocio.sql", "estadisticas.sql", "remoto.sql"}) {
        SCOPED_TRACE(archivo);
        Base base;
        const QString ddl = LeerEsquema(QString::fromLatin1(archivo));
        ASSERT_FALSE(ddl.isEmpty());
        ASSERT_EQ(base.Ejecutar(ddl), QString());

        const QStringList tablas = base.Tablas();
        EXPECT_FALSE(tablas.isEmpty());
        for (const QString& tabla : tablas)
            for (const Base::Columna& c : base.Columnas(tabla)) {
                const QString donde = tabla + QLatin1Char('.') + c.nombre + QStringLiteral(" ") + c.tipo;
                EXPECT_TRUE(tipoValido.match(c.tipo).hasMatch() || (c.tipo.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && c.clave))
                    << donde.toStdString();
                if (tipoTexto.match(c.tipo).hasMatch()) {
                    EXPECT_EQ(base.Colacion(tabla, c.nombre), QStringLiteral("SQLSERVER")) << donde.toStdString();
                }
            }
    }
}

TEST(Esquema, TablasDelPaqueteConSusColumnasDeClaveYMarcaDeTransmision)
{
    Base base;
    ASSERT_EQ(base.Ejecutar(LeerEsquema(QStringLiteral("negocio.sql"))), QString());

    for (const TablaIntercambio& t : TablasIntercambio()) {
        const QString tabla = QString::fromLatin1(t.tabla);
        QStringList columnas;
        for (const Base::Columna& c : base.Columnas(tabla))
            columnas << c.nombre;
        for (const QString& falta : t.columnas + QStringList{"TRANSMISION", "RECEPCION"})
            EXPECT_TRUE(columnas.contains(falta, Qt::CaseInsensitive)) << t.tabla << " lacks " << falta.toStdString();
        for (const QString& sobra : t.sin)
            EXPECT_FALSE(columnas.contains(sobra, Qt::CaseInsensitive)) << t.tabla << " has " << sobra.toStdString();
    }

    // The views the administrator routing and the sends read must answer.
    for (const char* vista : {"SS_MA_CUENTAS", "SS_V_TA_DEPOSITO", "SS_MV_ASIENTOS", "SS_V_TA_FAMILIAS",
                              "SS_V_TA_CAJAS", "SS_AC_CUENTASDIARIO", "SS_AC_CUENTAS_DIARIO_CCOSTO",
                              "VT_APLICACION_FH", "VT_DETALLEIVAPROFORMA_COMPLETO"})
        EXPECT_EQ(base.Valor(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(vista))),
                  QStringLiteral("0"))
            << vista;
}

TEST(Esquema, LasVistasSSEscribenEnSuTabla)
{
    // A user who is not an administrator writes the seven tables through their views, as the
    // server lets one write through a single-table view.
    Base base;
    ASSERT_EQ(base.Ejecutar(LeerEsquema(QStringLiteral("negocio.sql")) +
                            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1');")),
              QString());
    struct Caso {
        const char *vista, *tabla, *columnas, *valores, *clave, *cambio = "TRANSMISION";
    } casos[] = {
        {"SS_MA_CUENTAS", "MA_CUENTAS", "CODIGO", "'9.9'", "CODIGO = '9.9'"},
        {"SS_V_TA_DEPOSITO", "V_TA_DEPOSITO", "IDDEPOSITO", "'   7'", "IDDEPOSITO = '   7'"},
        {"SS_MV_ASIENTOS", "MV_ASIENTOS",
         "PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, "
         "[DEBE-HABER], IMPORTE",
         "2026, '   1', 11, 1, 1, '1.1', '2026-11-02 00:00:00', 'FC', '0002', '00000001', 'A', 'D', 10",
         "[NUMERO ASIENTO] = 1"},
        {"SS_V_TA_FAMILIAS", "V_TA_FAMILIAS", "IdFamilia", "'F1'", "IdFamilia = 'F1'"},
        {"SS_V_TA_CAJAS", "V_TA_CAJAS", "IDCajas", "'   3'", "IDCajas = '   3'"},
        {"SS_AC_CUENTASDIARIO", "AC_CUENTASDIARIO", "CUENTA, FECHA, UNEGOCIO", "'1.1', '2026-11-02 00:00:00', '   1'",
         "CUENTA = '1.1'", "SALDO"},
        {"SS_AC_CUENTAS_DIARIO_CCOSTO", "AC_CUENTASDIARIO_CCOSTO", "CUENTA, FECHA, UNEGOCIO, CCOSTO",
         "'1.1', '2026-11-02 00:00:00', '   1', '   5'", "CUENTA = '1.1'", "SALDO"},
    };
    for (const Caso& c : casos) {
        const QString vista = QString::fromLatin1(c.vista);
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString clave = QString::fromLatin1(c.clave);
        const QString cambio = QString::fromLatin1(c.cambio);
        ASSERT_EQ(base.Ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(vista, QString::fromLatin1(c.columnas), QString::fromLatin1(c.valores))),
                  QString())
            << c.vista;
        // What the INSERT left out takes the table's default, not a null.
        EXPECT_EQ(base.Valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cambio, tabla, clave)), "0") << c.vista;
        EXPECT_EQ(base.Ejecutar(QStringLiteral("UPDATE %1 SET %2 = 5 WHERE %3").arg(vista, cambio, clave)), QString());
        EXPECT_EQ(base.Valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cambio, tabla, clave)), "5") << c.vista;
        EXPECT_EQ(base.Ejecutar(QStringLiteral("DELETE FROM %1 WHERE %2").arg(vista, clave)), QString());
        EXPECT_EQ(base.Valor(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(tabla, clave)), "0") << c.vista;
    }
    EXPECT_EQ(base.Valor(QStringLiteral("SELECT count(*) FROM MA_CUENTAS")), "1");   // others untouched
}

TEST(Esquema, ReferenciasYClavesRechazanComoElServidor)
{
    Base base;
    ASSERT_EQ(base.Ejecutar(LeerEsquema(QStringLiteral("negocio.sql")) + QStringLiteral(
        "PRAGMA foreign_keys = ON;"
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja');")), QString());
    const QString linea = QStringLiteral(
        "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC,"
        " SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES (2026, '   1', 11, 1, 1, '%1',"
        " '2026-11-02 00:00:00', 'FC', '0002', '00000001', 'A', 'D', 10)");

    // An entry line on an account that does not exist is refused, so the import can complete it.
    EXPECT_TRUE(base.Ejecutar(linea.arg(QStringLiteral("9.9.9"))).contains(QLatin1String("FOREIGN KEY")));
    // Letter case and trailing blanks do not make another account, nor another key.
    EXPECT_EQ(base.Ejecutar(linea.arg(QStringLiteral("1.1.1.01  "))), QString());
    EXPECT_TRUE(base.Ejecutar(linea.arg(QStringLiteral("1.1.1.01"))).contains(QLatin1String("UNIQUE")));
    EXPECT_TRUE(base.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO) VALUES ('1.1.1.01 ')"))
                    .contains(QLatin1String("UNIQUE")));
    EXPECT_TRUE(base.Ejecutar(QStringLiteral("INSERT INTO MV_TRANSMISIONESLOG (TIPO) VALUES ('T')"))
                    .contains(QLatin1String("NOT NULL")));
}

TEST(Esquema, UnAsientoSeBuscaPorSuComprobanteYSuFechaOSuNumero)
{
    // Document numbers come round again on other dates and from other suppliers: a voucher's
    // replace, per-line lookup and read-back must search by every value they compare, or each
    // voucher passes over all stored entries of its number.
    Base base;
    ASSERT_EQ(base.Ejecutar(LeerEsquema(QStringLiteral("negocio.sql"))), QString());
    const QString comprobante =
        QStringLiteral("TC = 'TK' AND SUCURSAL = '   1' AND NUMERO = '00000001' AND LETRA = 'A'");
    const struct {
        const char* sentencia;
        const char* busqueda;
    } casos[] = {
        {"DELETE FROM MV_ASIENTOS WHERE %1 AND FECHA = '2026-11-05 00:00:00'", "LETRA=? AND FECHA=?"},
        {"SELECT * FROM MV_ASIENTOS WHERE %1 AND SECUENCIA = 2 AND FECHA = '2026-11-05 00:00:00'",
         "LETRA=? AND FECHA=? AND SECUENCIA=?"},
        {"DELETE FROM MV_ASIENTOS WHERE %1 AND [NUMERO ASIENTO] = '10001'", "LETRA=? AND NUMERO ASIENTO=?"},
    };
    for (const auto& c : casos) {
        const QString sql = QString::fromLatin1(c.sentencia).arg(comprobante);
        const QString plan = base.Lineas(QStringLiteral("EXPLAIN QUERY PLAN ") + sql).join('\n');
        EXPECT_TRUE(plan.contains(QLatin1String(c.busqueda))) << sql.toStdString() << "\n" << plan.toStdString();
    }
}

// The program's own tables a new business database gets (the leases, the request of each
// send, the requests the head office could not read, the sender of each reception) are those the script for an existing one
// makes: a database given either holds the same columns, keys and types.
TEST(Esquema, LasTablasDeArriendosSonLasDelScriptParaUnaBaseExistente)
{
    Base nueva, existente;
    ASSERT_EQ(nueva.Ejecutar(LeerEsquema(QStringLiteral("negocio.sql"))), QString());
    ASSERT_EQ(existente.Ejecutar(LeerEsquema(QStringLiteral("arriendos.sql"))), QString());
    EXPECT_EQ(existente.Tablas(),
              (QStringList{"QL_ARRIENDOS", "QL_ARRIENDOS_VISTOS", "QL_ENVIOS_SOLICITUD", "QL_RECEPCIONES",
                           "QL_SOLICITUDES_NO_LEIDAS"}));
    for (const QString& tabla : existente.Tablas()) {
        SCOPED_TRACE(tabla.toStdString());
        const auto texto = [](const std::vector<Base::Columna>& columnas) {
            QStringList t;
            for (const Base::Columna& c : columnas)
                t << c.nombre + QLatin1Char(' ') + c.tipo.toLower() + (c.clave ? QStringLiteral(" clave") : QString());
            return t;
        };
        EXPECT_EQ(texto(nueva.Columnas(tabla)), texto(existente.Columnas(tabla)));
    }
}

TEST(DatosDemo, SucursalesConMovimientosSinEnviarQueLleganEnterosALaCasaCentral)
{
    QTemporaryDir dir;
    const QString datos = CarpetaDemo(dir, QStringLiteral("datos"));
    ASSERT_FALSE(datos.isEmpty());
    for (const char* archivo : {"CASA_CENTRAL.db", "SUCURSAL1.db", "SUCURSAL2.db", "QL_ESTADISTICAS.db", "CONTROL.db"})
        EXPECT_TRUE(QFile::exists(QDir(datos).filePath(QString::fromLatin1(archivo)))) << archivo;

    Base central(QDir(datos).filePath(QStringLiteral("CASA_CENTRAL.db")));
    Base sucursal(QDir(datos).filePath(QStringLiteral("SUCURSAL1.db")));
    ASSERT_EQ(sucursal.Ejecutar(QStringLiteral("ATTACH '%1' AS otra")
                                    .arg(QDir(datos).filePath(QStringLiteral("SUCURSAL2.db")))), QString());

    // The head office finds each branch's requests by branch code "-" database name.
    EXPECT_EQ(central.Valor(QStringLiteral(
                  "SELECT group_concat(CODIGO || '|' || SUCURSAL || '-' || DBNAME, ',') FROM V_TA_TPV")),
              QStringLiteral("   2|0002-SUCURSAL1,   3|0003-SUCURSAL2"));

    const QString caracteres = QStringLiteral("éñÑüºª¿¡'");
    for (const auto& [t, clave] : ClavesDeImportacion()) {
        SCOPED_TRACE(t.toStdString());
        for (const char* esquema : {"main", "otra"}) {
            EXPECT_GE(sucursal.Valor(QStringLiteral("SELECT count(*) FROM %1.%2").arg(esquema, t)).toInt(), 100);
            EXPECT_EQ(sucursal.Valor(QStringLiteral("SELECT count(*) FROM %1.%2 WHERE TRANSMISION <> 0").arg(esquema, t)),
                      QStringLiteral("0"));
        }
        EXPECT_EQ(central.Valor(QStringLiteral("SELECT count(*) FROM %1").arg(t)), QStringLiteral("0"));

        // Rows of both branches land in one table at the head office: a key that two rows share
        // would merge them there.
        const QString columnas = clave.join(QStringLiteral(", "));
        EXPECT_EQ(sucursal.Valor(QStringLiteral(
                      "SELECT count(*) FROM (SELECT %1 FROM main.%2 UNION ALL SELECT %1 FROM otra.%2)"
                      " GROUP BY %1 HAVING count(*) > 1").arg(columnas, t)),
                  QString()) << columnas.toStdString();
    }

    // The texts the round trip must keep whole are in the rows sent.
    for (const QChar c : caracteres)
        EXPECT_EQ(sucursal.Valor(QStringLiteral(
                      "SELECT (SELECT count(*) FROM V_MV_CPTE WHERE instr(RAZON_SOCIAL || ifnull(OBSERVACION, ''), '%1'))"
                      " + (SELECT count(*) FROM V_MV_CPTEINSUMOS WHERE instr(DESCRIPCION, '%1'))"
                      " + (SELECT count(*) FROM MV_ASIENTOS WHERE instr(DETALLE, '%1')) > 0")
                      .arg(c == QLatin1Char('\'') ? QStringLiteral("''") : QString(c))),
                  QStringLiteral("1")) << QString(c).toStdString();

    // A received text lands fitted to its column when narrower than 30 characters (right-aligned)
    // and trimmed otherwise: a sent value arrives unchanged only if it is stored that way.
    for (const QString& tabla : sucursal.Tablas()) {
        const auto columnas = sucursal.Columnas(tabla);
        if (std::none_of(columnas.begin(), columnas.end(),
                         [](const Base::Columna& c) { return c.nombre == QLatin1String("TRANSMISION"); }))
            continue;
        for (const Base::Columna& c : columnas) {
            const QRegularExpressionMatch ancho = QRegularExpression(QStringLiteral("char\\((\\d+)\\)")).match(c.tipo);
            if (!ancho.hasMatch())
                continue;
            const int n = ancho.captured(1).toInt();
            const QString v = QStringLiteral("[%1]").arg(c.nombre);
            const QString llega = n < 30
                ? QStringLiteral("CASE WHEN length(trim(%1)) >= %2 THEN trim(%1) ELSE printf('%*s', %2, trim(%1)) END")
                      .arg(v).arg(n)
                : QStringLiteral("trim(%1)").arg(v);
            EXPECT_EQ(sucursal.Valor(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> %3 COLLATE BINARY")
                                         .arg(tabla, v, llega)),
                      QStringLiteral("0"))
                << tabla.toStdString() << "." << c.nombre.toStdString();
        }
    }
}

TEST(DatosDemo, CadaCorridaDaLasMismasFilas)
{
    QTemporaryDir dir;
    const QString uno = CarpetaDemo(dir, QStringLiteral("uno"));
    const QString dos = CarpetaDemo(dir, QStringLiteral("dos"));
    ASSERT_FALSE(uno.isEmpty());
    ASSERT_FALSE(dos.isEmpty());

    for (const char* archivo : {"CASA_CENTRAL.db", "SUCURSAL1.db", "SUCURSAL2.db", "CONTROL.db"}) {
        Base a(QDir(uno).filePath(QString::fromLatin1(archivo)));
        Base b(QDir(dos).filePath(QString::fromLatin1(archivo)));
        for (const QString& tabla : a.Tablas()) {
            const QString todo = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tabla);
            EXPECT_EQ(a.Filas(todo), b.Filas(todo)) << archivo << " " << tabla.toStdString();
        }
    }
}

TEST(DatosDemo, SeAbrenPorLaCapaYRespondenALasSentenciasDelPrograma)
{
    QTemporaryDir dir;
    const QString datos = CarpetaDemo(dir, QStringLiteral("datos"));
    ASSERT_FALSE(datos.isEmpty());

    // Statements as the program writes them; dates typed dd/mm/yyyy must meet the stored ones,
    // the last day of a range included.
    const struct {
        const char* base;
        const char* sql;
        const char* valor;
    } casos[] = {
        {"CASA_CENTRAL", "SELECT * FROM V_TA_TPV WHERE SUCURSAL+'-'+DBNAME='0003-SUCURSAL2'", "   3"},
        {"SUCURSAL1", "SELECT COUNT(*) FROM V_MV_CPTE with(nolock) WHERE (V_MV_CPTE.TRANSMISION=0 OR "
                      "V_MV_CPTE.TRANSMISION IS NULL) AND FECHA >= '01/11/2026' AND FECHA <= '30/11/2026'", "240"},
        {"SUCURSAL2", "Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '31/12/2026' and "
                      "[FECHA HASTA] >= '31/12/2026'", "2026"},
        {"SUCURSAL2", "SELECT COUNT(*) FROM MA_CUENTAS  WHERE (MA_CUENTAS.TRANSMISION=0 OR MA_CUENTAS.TRANSMISION "
                      "IS NULL)  AND  (MA_CUENTAS.CODIGO LIKE '1.1.3.01%' AND LEN(MA_CUENTAS.CODIGO)>5) ", "15"},
        {"SUCURSAL2", "SELECT VALOR, valoraux FROM ta_configuracion with(nolock) WHERE CLAVE = 'tpv_sucursal'", "0003"},
        {"SUCURSAL1", "SELECT TOP 1 NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'admin  ' AND ADMINISTRADOR = 1", "ADMIN"},
        // The article window takes the usual VAT rates.
        {"CASA_CENTRAL", "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE IN ('PIVA', 'PIVAREC', 'PIVADIF') AND "
                         "VALOR IN ('21', '10.5', '27')", "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        ado::Connection cn;
        cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=;")
                    .arg(datos, QString::fromLatin1(c.base)));
        ado::Recordset rs = cn.Execute(QString::fromUtf8(c.sql));
        ASSERT_FALSE(rs.EOF_());
        EXPECT_EQ(rs.Fields(0).Value().Texto(), QString::fromUtf8(c.valor));
    }

    ado::Connection cn;
    cn.Open(QStringLiteral("Provider=SQLOLEDB;Server=sqlite:%1;Database =SUCURSAL1;").arg(datos));

    // An entry line on a missing account fails as on the server, naming the accounts table:
    // the import completes the accounts on exactly this error.
    EXPECT_THROW(cn.Execute(QStringLiteral(
                     "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA,"
                     " FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE) VALUES (2026, '   1', 11, 1, 1,"
                     " '9.9.9.99', '02/11/2026', 'FC', '0002', '99999999', 'A', 'D', 1)")),
                 ErrorVB);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, 547);
    EXPECT_TRUE(cn.Errors()[0].Description.contains(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive))
        << cn.Errors()[0].Description.toStdString();

    // Declared types give the fields' ADO types and sizes.
    ado::Recordset rs = cn.Execute(QStringLiteral(
        "SELECT TOP 1 c.IDCOMPROBANTE, c.FECHA, c.IMPORTE, c.ANULADO, c.TRANSMISION, i.CANTIDAD, i.IDARTICULO "
        "FROM V_MV_CPTE c INNER JOIN V_MV_CPTEINSUMOS i ON i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE"));
    const struct {
        const char* campo;
        int tipo;
        long tamano;
    } campos[] = {{"IDCOMPROBANTE", ado::adVarChar, 13}, {"FECHA", ado::adDBTimeStamp, 16},
                  {"IMPORTE", ado::adCurrency, 8},      {"ANULADO", ado::adBoolean, 2},
                  {"TRANSMISION", ado::adInteger, 4},   {"CANTIDAD", ado::adNumeric, 19},
                  {"IDARTICULO", ado::adVarChar, 25}};
    for (const auto& c : campos) {
        EXPECT_EQ(rs.Fields(c.campo).Type(), c.tipo) << c.campo;
        EXPECT_EQ(rs.Fields(c.campo).DefinedSize(), c.tamano) << c.campo;
    }
}

} // namespace
