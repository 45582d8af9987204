/*
 * Test helpers for the sending tests, all tied to the folder of the test running now. They build
 * SQLite databases there from schema files, seed the statistics and remote control databases and
 * the settings file that names the remote server, and copy the built tools into the program
 * folder. They also reopen the business database through the test server and clear the
 * program-wide state a send leaves behind. The fixtures call InstalarHerramientas in SetUp and
 * ReiniciarGlobales in TearDown, so each test starts from the same globals.
 */
#include "EntornoEnvio.h"

#include "BasesPrueba.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "Fixtures.h"
#include "frmMailC4.h"
#include "Procesos.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A fresh BasesEnCarpeta on each call, so the helpers always work in the folder of the test
// running at that moment.
BasesEnCarpeta Bases() { return BasesEnCarpeta(CarpetaPruebaActual()); }

} // namespace

void CrearBase(const QString& nombre, const QString& esquema, const QStringList& extra)
{
    Bases().Crear(nombre, esquema, extra);
}

std::vector<QStringList> FilasDe(const QString& base, const QString& sql)
{
    return Bases().Filas(base, sql);
}

void CrearEstadisticasYRemota(const QString& servidorFtp, bool remotaAlcanzable)
{
    QStringList claves = {"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_CODIGOCTA', 'C0042')"};
    // The client code row is always written; the server, user and password rows only when a server
    // is given, so an empty `servidorFtp` leaves the send with no FTP settings.
    if (!servidorFtp.isEmpty())
        claves << QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_SERVER', '%1')")
                      .arg(servidorFtp)
               << QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_USER', '%1')")
                      .arg(kUsuarioFtp)
               << QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'FTP_PASS', '%1')")
                      .arg(kClaveFtp);
    CrearBase(QStringLiteral("QL_ESTADISTICAS"), QStringLiteral("estadisticas.sql"), claves);
    CrearBase(QStringLiteral("CONTROL"), QStringLiteral("remoto.sql"));
    // The unreachable case points at a `no_existe` subfolder, where no CONTROL database can be
    // found.
    const QString servidor = remotaAlcanzable ? QStringLiteral("sqlite:") + CarpetaPruebaActual()
                                              : QStringLiteral("sqlite:") + CarpetaPruebaActual() + QStringLiteral("/no_existe");
    EscribirAjustes(QStringLiteral("[Remoto]\nServidor=%1\nBase=CONTROL\nUsuario=CONTROL\nClave=secreto\n").arg(servidor));
}

void ReiniciarGlobales()
{
    // Connections are released before the globals are cleared. FormularioCorreo goes back to the
    // form because tests replace it with lambdas that capture their own locals.
    LiberarConexionesPrograma();
    gParametroAdicional.clear();
    gServidorRemoto.clear();
    gBaseRemota.clear();
    gUsuarioRemoto.clear();
    gClaveRemota.clear();
    gRutaRar.clear();
    EnvioC4::FormularioCorreo = MostrarFormularioCorreo;
}

void InstalarHerramientas()
{
    for (const char* nombre : {"rar", "qlftp"})
        ASSERT_NO_FATAL_FAILURE(InstalarHerramienta(QString::fromLatin1(nombre)));
    gRutaRar = EnCarpeta(CarpetaPrograma(), QStringLiteral("rar"));
}

void AbrirNegocioEnServidor()
{
    gDBPrincipal->OpenServerADODB(false, 3, ServidorPrueba::Cadena(EnCarpeta(CarpetaPruebaActual(), QStringLiteral("SUCURSAL1.db"))),
                                  false, false);
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    // Read uncommitted is the level LeidasSinConfirmar looks for among the statements the server
    // received.
    gDBPrincipal->gCnn.SetIsolationLevel(ado::adXactReadUncommitted);
}

QStringList LeidasSinConfirmar(const ServidorPrueba& servidor)
{
    QStringList sentencias;
    for (const ServidorPrueba::Recibida& r : servidor.Recibidas())
        if (r.aislamiento != ado::adXactReadCommitted)
            sentencias << r.sql;
    return sentencias;
}

VistaEnvioPrueba::VistaEnvioPrueba()
{
    for (const char* campo : {"TRANSMISION", "RESPONSABLE_ENVIO", "FECHA_DESDE", "FECHA_HASTA", "UBICACION_ARCHIVO",
                              "UNEGOCIO", "TC"})
        campos.insert(QString::fromLatin1(campo), QString());
    destino = QDir(CarpetaPruebaActual()).filePath(QStringLiteral("destino"));
    QDir().mkpath(destino);
    // All seven boxes start empty. The file location is the destination folder with a `*.dat`
    // mask, and that folder is created at once.
    campos["UBICACION_ARCHIVO"] = destino + QStringLiteral("/*.dat");
}
