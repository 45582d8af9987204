#include "BaseImportacion.h"

#include "DB_Dll.h"
#include "EstadisticasRecepcion.h"
#include "Fixtures.h"
#include "FormatoPaquete.h"
#include "FuncionesSqlite.h"
#include "ImportarTabla.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

std::string NombreViaImportacion(const ::testing::TestParamInfo<ViaImportacion>& info)
{
    return info.param == ViaImportacion::Directa ? "Directa" : "Odbc";
}

namespace {

QString Ejecutar(const QString& archivo, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(archivo.toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    char* error = nullptr;
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString texto = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    return texto;
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void BaseImportacion::SetUp()
{
    const QString carpeta = CarpetaPruebaActual();
    base = QDir(carpeta).filePath("NEGOCIO.db");
    QFile esquema(CarpetaEsquema() + "/negocio.sql");
    ASSERT_TRUE(esquema.open(QIODevice::ReadOnly));
    ASSERT_EQ(Ejecutar(base, QString::fromUtf8(esquema.readAll())), "");
    Sql("INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
        "VALUES (2026, 'Ejercicio 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00')");
    Sql("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), ('4.1.1.01', 'Ventas')");
    // The receiving user is an administrator: the tables are written directly, not through the
    // views other users read them by.
    Sql("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR) VALUES ('ana', 'ADMIN', 1)");

    paquete = QDir(carpeta).filePath("paquete");
    QDir().mkpath(paquete);

    DB_Dll& db = *gDBPrincipal;
    db.gServidor = "sqlite:" + carpeta;
    db.gDBName = "NEGOCIO";
    db.gUsuario = "ana";
    db.gUserPassWord = "clave";
    const QString cadena = GetParam() == ViaImportacion::Directa
                               ? QString()
                               : "DRIVER=SQLite3;Database=" + base + ";LoadExt=" + ado::tsql::RutaExtensionSqlite() + ";";
    db.OpenServerADODB(false, 3, cadena, true, true);
    ASSERT_TRUE(db.gOpenFlag);

    InicializaEstadisticas(estado.Estadisticas);
    vista.FijarTextoCampo("Transmision", "77");
    estado.NroTransmisionOrigen = "5";
}

void BaseImportacion::TearDown() { gDBPrincipal.Liberar(); }

void BaseImportacion::Sql(const QString& sql) { ASSERT_EQ(Ejecutar(base, sql), "") << sql.toStdString(); }

Lista BaseImportacion::Filas(const QString& sql)
{
    Lista filas;
    sqlite3* db = nullptr;
    sqlite3_open(base.toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList fila;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            filas.push_back(fila.join('|').toStdString());
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

QString BaseImportacion::Valor1(const QString& sql)
{
    const Lista f = Filas(sql);
    return f.empty() ? QString() : QString::fromStdString(f.front());
}

void BaseImportacion::Control(const std::vector<Seccion>& tablas, const QString& nombreArchivo)
{
    CabeceraControl cabecera;
    cabecera.transmision = "5";
    cabecera.responsable = "ana";
    cabecera.carpetaPaquete = paquete;
    cabecera.baseDatos = "SUCURSAL1";
    QStringList lineas = LineasCabeceraControl(cabecera);
    for (const Seccion& s : tablas)
        lineas << SeccionControl(s.tabla, ListaColumnas(s.columnas));
    Escribir(QDir(paquete).filePath(nombreArchivo), BytesPaquete(lineas));
}

void BaseImportacion::Datos(const QString& tabla, const std::vector<QStringList>& lineas)
{
    QStringList texto;
    for (const QStringList& valores : lineas)
        texto << valores.join('\t') + '\t';
    DatosCrudos(tabla, texto);
}

void BaseImportacion::DatosCrudos(const QString& tabla, const QStringList& lineas)
{
    Escribir(QDir(paquete).filePath(NombreArchivoTabla(tabla)), BytesPaquete(lineas));
}

void BaseImportacion::Importar(const QString& tabla) { ImportarTabla(estado, vista, paquete, tabla); }

QString BaseImportacion::ArchivoErrores(const QString& tabla) const
{
    return QDir(paquete).filePath(tabla + "_Err.TXT");
}

QByteArray BaseImportacion::BytesErrores(const QString& tabla) const
{
    QFile f(ArchivoErrores(tabla));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

const EstadisticaTabla& BaseImportacion::Slot(const QString& tabla) const
{
    return estado.Estadisticas[size_t(IndiceEstadistica(estado.Estadisticas, tabla))];
}
