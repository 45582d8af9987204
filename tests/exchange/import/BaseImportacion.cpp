/*
 * Builds, for each test, a fresh NEGOCIO.db in the test's own folder holding a fiscal year, two
 * accounts and an administrator user, creates the package folder, and opens gDBPrincipal on that
 * file by the route the test parameter names. Tests then write CONTROL and data files into the
 * package with Control, Datos and DatosCrudos, run Importar, and check the result in three ways:
 * rows read back through a side connection with Sql, Filas and Valor1, the error file, and the
 * reception's statistics and counts. TearDown releases gDBPrincipal so the next test opens its
 * own.
 */
#include "BaseImportacion.h"

#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "Fixtures.h"
#include "FormatoPaquete.h"
#include "ImportarTabla.h"

#include <QDir>

void BaseImportacion::SetUp()
{
    const QString carpeta = CarpetaPruebaActual();
    base = QDir(carpeta).filePath("NEGOCIO.db");
    ASSERT_NO_FATAL_FAILURE(CrearBaseSqlite(
        base, "negocio.sql",
        {"INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
         "VALUES (2026, 'Ejercicio 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00')",
         "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), ('4.1.1.01', 'Ventas')",
         // The receiving user is an administrator: the tables are written directly, not through
         // the views other users read them by.
         "INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR) VALUES ('ana', 'ADMIN', 1)"}));
    // ASSERT_NO_FATAL_FAILURE stops only on fatal failures; this also ends SetUp when building the
    // base raised a non-fatal one, so no test runs on a half-built database.
    ASSERT_FALSE(HasFailure());

    paquete = QDir(carpeta).filePath("paquete");
    QDir().mkpath(paquete);

    // The user "ana" is the one inserted above; GetParam picks the direct or ODBC route, so every
    // test runs once per route.
    AbrirBaseSqlite(*gDBPrincipal, carpeta, "NEGOCIO", GetParam(), {.usuario = "ana", .clave = "clave"});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);

    InicializaEstadisticas(estado.Estadisticas);
    // Control's default transmission, "5", is the same value as the origin number set below.
    vista.FijarTextoCampo("Transmision", "77");
    estado.NroTransmisionOrigen = "5";
}

void BaseImportacion::TearDown() { gDBPrincipal.Liberar(); }

// Opens its own BaseSqlite on the file for each call, apart from gDBPrincipal.
void BaseImportacion::Sql(const QString& sql) { BaseSqlite(base).Correr(sql); }

Lista BaseImportacion::Filas(const QString& sql)
{
    Lista filas;
    for (const QString& linea : BaseSqlite(base).Lineas(sql))
        filas.push_back(linea.toStdString());
    return filas;
}

QString BaseImportacion::Valor1(const QString& sql)
{
    const Lista f = Filas(sql);
    // Gives the whole first row, its columns still "|"-joined, or a null QString when the query
    // returns no row.
    return f.empty() ? QString() : QString::fromStdString(f.front());
}

void BaseImportacion::Control(const std::vector<Seccion>& tablas, const QString& nombreArchivo, const QString& transmision)
{
    CabeceraControl cabecera;
    cabecera.transmision = transmision;
    cabecera.responsable = "ana";
    cabecera.carpetaPaquete = paquete;
    cabecera.baseDatos = "SUCURSAL1";
    // The header names "ana", the same user the database holds, as the one responsible.
    QStringList lineas = LineasCabeceraControl(cabecera);
    for (const Seccion& s : tablas)
        lineas << SeccionControl(s.tabla, ListaColumnas(s.columnas));
    EscribirArchivo(QDir(paquete).filePath(nombreArchivo), BytesPaquete(lineas));
}

void BaseImportacion::Datos(const QString& tabla, const std::vector<QStringList>& lineas)
{
    QStringList texto;
    // Each line ends in a TAB after its last value, e.g. {"FC","10"} becomes "FC\t10\t".
    for (const QStringList& valores : lineas)
        texto << valores.join('\t') + '\t';
    DatosCrudos(tabla, texto);
}

void BaseImportacion::DatosCrudos(const QString& tabla, const QStringList& lineas)
{
    // Unlike Datos, the lines are written exactly as given, so tests can send malformed lines.
    EscribirArchivo(QDir(paquete).filePath(NombreArchivoTabla(tabla)), BytesPaquete(lineas));
}

void BaseImportacion::Importar(const QString& tabla) { ImportarTabla(estado, vista, paquete, tabla); }

QString BaseImportacion::ArchivoErrores(const QString& tabla) const
{
    // The error file sits in the package folder as <tabla>_Err.TXT, e.g. MA_CUENTAS_Err.TXT.
    return QDir(paquete).filePath(tabla + "_Err.TXT");
}

QByteArray BaseImportacion::BytesErrores(const QString& tabla) const
{
    return LeerArchivo(ArchivoErrores(tabla), "<sin archivo>");
}

const EstadisticaTabla& BaseImportacion::Slot(const QString& tabla) const
{
    // The slot is found by table name among estado.Estadisticas, through the index
    // IndiceEstadistica returns.
    return estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, tabla))];
}

ConteoTabla BaseImportacion::Conteo(const QString& tabla) const
{
    // ConteoDe is called on a copy of estado.Conteos, never on the fixture's own list.
    std::vector<ConteoTabla> conteos = estado.Conteos;
    return ConteoDe(conteos, tabla);
}
