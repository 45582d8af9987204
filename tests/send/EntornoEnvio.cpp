#include "EntornoEnvio.h"

#include "Carpetas.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "Fixtures.h"
#include "FuncionesSqlite.h"
#include "Procesos.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace {

QString RutaBase(const QString& nombre)
{
    return QDir(CarpetaPruebaActual()).filePath(nombre + QStringLiteral(".db"));
}

sqlite3* Abrir(const QString& nombre)
{
    sqlite3* db = nullptr;
    sqlite3_open(RutaBase(nombre).toUtf8().constData(), &db);
    ado::tsql::RegistrarFuncionesTSql(db);
    return db;
}

void Correr(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql.left(300).toStdString();
    sqlite3_free(error);
}

} // namespace

void CrearBase(const QString& nombre, const QString& esquema, const QStringList& extra)
{
    QFile archivo(QDir(CarpetaEsquema()).filePath(esquema));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << esquema.toStdString();
    sqlite3* db = Abrir(nombre);
    Correr(db, QString::fromUtf8(archivo.readAll()));
    for (const QString& s : extra)
        Correr(db, s);
    sqlite3_close(db);
}

std::vector<QStringList> FilasDe(const QString& base, const QString& sql)
{
    std::vector<QStringList> filas;
    sqlite3* db = Abrir(base);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
        sqlite3_close(db);
        return filas;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList fila;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        filas.push_back(fila);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return filas;
}

void CrearEstadisticasYRemota(const QString& servidorFtp, bool remotaAlcanzable)
{
    QStringList claves = {"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_CODIGOCTA', 'C0042')"};
    if (!servidorFtp.isEmpty())
        claves << QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_SERVER', '%1')")
                      .arg(servidorFtp)
               << "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_USER', 'sucursal')"
               << "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_PASS', 'clave secreta')";
    CrearBase(QStringLiteral("QL_ESTADISTICAS"), QStringLiteral("estadisticas.sql"), claves);
    CrearBase(QStringLiteral("CONTROL"), QStringLiteral("remoto.sql"));
    const QString servidor = remotaAlcanzable ? QStringLiteral("sqlite:") + CarpetaPruebaActual()
                                              : QStringLiteral("sqlite:") + CarpetaPruebaActual() + QStringLiteral("/no_existe");
    QFile ini(EnCarpeta(CarpetaPrograma(), QStringLiteral("intercambio.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Remoto]\nServidor=%1\nBase=CONTROL\nUsuario=CONTROL\nClave=secreto\n")
                  .arg(servidor)
                  .toUtf8());
}

void ReiniciarGlobales()
{
    gDBPrincipal.Liberar();
    gDBEstadisticas.Liberar();
    gDBRemota.Liberar();
    gParametroAdicional.clear();
    gServidorRemoto.clear();
    gBaseRemota.clear();
    gUsuarioRemoto.clear();
    gClaveRemota.clear();
    gRutaRar.clear();
    EnvioC4::FormularioCorreo = nullptr;
}

void InstalarHerramientas()
{
    for (const char* nombre : {"rar", "qlftp"}) {
        const QString origen = Herramienta(QString::fromLatin1(nombre));
        ASSERT_TRUE(QFileInfo::exists(origen)) << "build the tool " << nombre;
        const QString destino = EnCarpeta(CarpetaPrograma(), QString::fromLatin1(nombre));
        QFile::remove(destino);
        ASSERT_TRUE(QFile::copy(origen, destino));
    }
    gRutaRar = EnCarpeta(CarpetaPrograma(), QStringLiteral("rar"));
}

ServidorFtp::ServidorFtp(const QString& raiz)
{
    proceso_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/tools/servidor_ftp.py"), raiz,
                    QStringLiteral("sucursal"), QStringLiteral("clave secreta")});
    if (!proceso_.waitForStarted())
        return;
    while (!proceso_.canReadLine() && proceso_.state() == QProcess::Running)
        proceso_.waitForReadyRead(10000);
    puerto_ = proceso_.readLine().trimmed().toInt();
}

ServidorFtp::~ServidorFtp()
{
    proceso_.closeWriteChannel();
    if (!proceso_.waitForFinished(5000))
        proceso_.kill();
}

VistaEnvioPrueba::VistaEnvioPrueba()
{
    for (const char* campo : {"TRANSMISION", "RESPONSABLE_ENVIO", "FECHA_DESDE", "FECHA_HASTA", "UBICACION_ARCHIVO",
                              "UNEGOCIO", "TC"})
        campos.insert(QString::fromLatin1(campo), QString());
    destino = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("destino"));
    QDir().mkpath(destino);
    campos["UBICACION_ARCHIVO"] = destino + QStringLiteral("/*.dat");
}
