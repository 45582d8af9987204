// The reception run of one package: unpacking, origin check, LOG.DAT, the table order, the
// header row, the totals check and the sheet, on packages made by our own rar.
#include "ArchivosTexto.h"
#include "Arriendo.h"
#include "BaseRecepcion.h"
#include "Carpetas.h"
#include "DB_Dll.h"
#include "DiscoChico.h"
#include "ErrorVB.h"
#include "Fixtures.h"
#include "LogError.h"
#include "Lib_ClsCons3.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "PlanillaDatos.h"
#include "Procesos.h"
#include "RecepcionarPaquete.h"
#include "ServidorPrueba.h"
#include "ValoresGlobales.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <optional>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

namespace {

QString Control(const QString& nro, const QString& base)
{
    return "Trasmision\r\n" + nro + "\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\n" +
           base + "\r\nTA_PAISES\r\nCODIGO | NOMBRE | TRANSMISION\r\n\r\n";
}

class Recepcion : public ::testing::Test {
protected:
    void SetUp() override
    {
        CrearBaseNegocio("CENTRAL");
        AbrirPrincipal("CENTRAL");
        gRutaRar = Herramienta("rar");
        gParametroAdicional.clear();
        BorrarPlanillasMostradas();
        home = QDir(CarpetaPruebaActual());
        estado = EstadoRecepcion();   // the window's check clears the flag before each run
        vista = VistaEnMemoria();
        estado.DirTmpSincroAutomatica = home.filePath("TRABAJO");
        InicializaEstadisticas(estado.Estadisticas);
        vista.FijarTextoCampo("Transmision", "7");
        vista.FijarTextoCampo("Responsable_Recepcion", " ana ");
    }
    void TearDown() override
    {
        gDBPrincipal.Liberar();
        gRutaRar.clear();
        gParametroAdicional.clear();
    }

    // The usual package of one branch: one TA_PAISES row sent, declared in LOG.DAT.
    QString PaqueteNormal(const QString& archivo, const QString& base = "SUCURSAL1", const QByteArray& log = "15,T,TA_PAISES,,,0,0\r\n")
    {
        return PaqueteDeSucursal(archivo, {{"Control.dat", Control("15", base).toLatin1()},
                                           {"Log.dat", log},
                                           {"TA_PAISES.dat", "  1\tArgentina\t15\t\r\n"}});
    }

    // A stand-in for the table import: records the calls and reads the sender's number.
    ImportadorTabla Importador()
    {
        return [this](const QString& carpeta, const QString& tabla) {
            llamadas << tabla;
            carpetaImportada = carpeta;
            const QStringList lineas = LeerLineas(ResolverArchivo(carpeta, "CONTROL.DAT"));
            if (lineas.size() > 1)
                estado.NroTransmisionOrigen = lineas[1].trimmed();
            ConteoTabla& conteo = ConteoDe(estado.Conteos, tabla);
            ++conteo.Leidos;
            ++conteo.Insertados;
            ++estado.RegistrosRecibidos;
        };
    }

    void Recibir(const QString& paquete)
    {
        vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
        resultado = RecepcionarPaquete(estado, vista, Importador());
    }

    std::vector<QStringList> Cabeceras()
    {
        return Filas("CENTRAL", "SELECT TRANSMISION, RESPONSABLE_RECEPCION, REGISTROS_RECIBIDOS, DBORIGEN, HORA "
                                "FROM MV_TRANSMISIONES WHERE TIPO = 'E' ORDER BY ID");
    }
    std::vector<QStringList> LogR()
    {
        return Filas("CENTRAL", "SELECT NRO, NRORECEP, TABLA, TC, REGISTROSENVIADOS, IMPORTEENVIADO FROM "
                                "MV_TRANSMISIONESLOG WHERE TIPO = 'R' ORDER BY ID");
    }

    // A head office made anew with the points of sale `puntos` (V_TA_TPV rows), receiving a
    // request of 0002-SUCURSAL1 unattended: where each case of a table over senders starts.
    void DeNuevoConSolicitudDe0002(const char* puntos)
    {
        TearDown();
        SetUp();
        Ejecutar("CENTRAL", QString("INSERT INTO V_TA_TPV (CODIGO, SUCURSAL, DBNAME) VALUES ") + puntos);
        gParametroAdicional = "AUTO";
        estado.EsManual = false;
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        vista.maestros = {"TA_PAISES"};
        estado.ProcesandoSolicitud = true;
        estado.RutaSolicitud = "0002-SUCURSAL1";
    }

    QDir home;
    EstadoRecepcion estado;
    ResultadoRecepcion resultado;   // what the last reception came to
    VistaEnMemoria vista;
    QStringList llamadas;
    QString carpetaImportada;
};

TEST_F(Recepcion, EndToEndOverTheThreeVariants)
{
    const struct {
        const char* nombre;
        const char* archivo;
        bool manual;
        const char* descomprimido;
        const char* codigo;   // of the country sent, and the reception number the window proposed
    } casos[] = {
        {"A", "recibidos/Paquete.RAR", true, "recibidos/TMPSINCROAUTOMATICA", "7"},
        {"B", "otros/Paquete.zip", true, "otros/TMPSINCROAUTOMATICA", "8"},
        {"C", "bajadas/Archivos_1.Rar", false, "TRABAJO/TMPSINCROAUTOMATICA", "9"},
    };
    int cabecerasEsperadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        BorrarPlanillasMostradas();
        vista.maestros = {"TA_PAISES"};
        estado.EsManual = c.manual;
        estado.RegistrosRecibidos = 0;
        gParametroAdicional = c.manual ? "" : "AUTO";
        const int antes = int(LogR().size());
        vista.FijarTextoCampo("Transmision", c.codigo);
        // Each package with the branch's next number, as a branch sends them.
        const QString nro = QString::number(15 + cabecerasEsperadas);
        const QByteArray linea = QByteArray("  ") + c.codigo + "\tPa\xeds " + c.codigo + "\tO'Neil, J.\t15\t\r\n";
        vista.FijarTextoCampo("Ubicacion_Archivo",
                              PaqueteDeSucursal(home.filePath(c.archivo),
                                                {{"Control.dat", (Control(nro, "SUCURSAL1").replace("CODIGO | NOMBRE | TRANSMISION",
                                                                            "CODIGO | DESCRIPCION | NACIONALIDAD | TRANSMISION")).toLatin1()},
                                                 {"Log.dat", (nro + ",T,TA_PAISES,,,1,0\r\n").toLatin1()},
                                                 {"TA_PAISES.dat", linea}}));
        resultado = RecepcionarPaquete(estado, vista);   // the table import engine itself

        EXPECT_FALSE(estado.ErrorEnProceso);
        EXPECT_TRUE(QFileInfo::exists(home.filePath(c.descomprimido) + "/TA_PAISES.dat"));
        EXPECT_EQ(Filas("CENTRAL", QString("SELECT DESCRIPCION, NACIONALIDAD FROM TA_PAISES WHERE CODIGO = '  %1'").arg(c.codigo)),
                  std::vector<QStringList>({{QString::fromUtf8("País ") + c.codigo, "O'Neil, J."}}));
        ASSERT_EQ(int(LogR().size()), antes + 1);   // one 'R' row per LOG.DAT record, met by the record
        EXPECT_EQ(LogR().back(), QStringList({nro, c.codigo, "TA_PAISES", "", "1", "0"}));
        EXPECT_EQ(Filas("CENTRAL", "SELECT REGISTROS FROM MV_TRANSMISIONESLOG ORDER BY ID DESC LIMIT 1")[0][0], "1");
        EXPECT_TRUE(QFileInfo::exists(estado.UltimoInformeHTML));
        EXPECT_EQ(ConteoDe(estado.Conteos, "TA_PAISES").Insertados, 1);
        // Unattended receptions too: each takes a number of its own.
        EXPECT_EQ(int(Cabeceras().size()), ++cabecerasEsperadas);
        EXPECT_EQ(PlanillasMostradas().size(), c.manual ? 1u : 0u);
        EXPECT_TRUE(Mensajes::Preguntas().empty());   // the totals agree; unattended asks nothing anyway
        EXPECT_FALSE(vista.seleccionBloqueada);
        EXPECT_EQ(vista.maximo, 1);
        EXPECT_EQ(vista.valor, 1);
    }
    const auto cab = Cabeceras();
    ASSERT_EQ(cab.size(), 3u);
    EXPECT_EQ(cab[0].mid(0, 4), QStringList({"7", "ana", "1", "SUCURSAL1"}));
    EXPECT_EQ(cab[1][0], "8");
    EXPECT_EQ(cab[2].mid(0, 4), QStringList({"9", "ana", "1", "SUCURSAL1"}));
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(cab[0][4]).hasMatch()) << cab[0][4].toStdString();
}

// The cycle proposes one number and receives package after package. Each reception still gets a
// number and log rows of its own, and its totals agree.
TEST_F(Recepcion, EachReceptionHasItsOwnNumberAndLogRows)
{
    gParametroAdicional = "AUTO";
    estado.EsManual = false;
    vista.maestros = {"TA_PAISES"};
    for (int i = 0; i < 3; ++i) {
        const QString nro = QString::number(15 + i);
        const QString paquete = PaqueteDeSucursal(
            home.filePath("r" + nro + ".rar"),
            {{"Control.dat", Control(nro, "SUCURSAL1").replace("NOMBRE", "DESCRIPCION").toLatin1()},
             {"Log.dat", (nro + ",T,TA_PAISES,,,1,0\r\n").toLatin1()},
             {"TA_PAISES.dat", ("   1\tArgentina\t" + nro + "\t\r\n").toLatin1()}});
        vista.FijarTextoCampo("Transmision", "7");
        vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
        estado.RegistrosRecibidos = 0;
        resultado = RecepcionarPaquete(estado, vista);
        ASSERT_FALSE(estado.ErrorEnProceso);
    }
    EXPECT_EQ(Filas("CENTRAL", "SELECT TRANSMISION, REGISTROS_RECIBIDOS FROM MV_TRANSMISIONES WHERE TIPO = 'E' ORDER BY ID"),
              std::vector<QStringList>({{"7", "1"}, {"8", "1"}, {"9", "1"}}));
    EXPECT_EQ(Filas("CENTRAL", "SELECT NRORECEP, REGISTROS, REGISTROSENVIADOS FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' ORDER BY ID"),
              std::vector<QStringList>({{"7", "1", "1"}, {"8", "1", "1"}, {"9", "1", "1"}}));
    for (const char* n : {"7", "8", "9"})
        EXPECT_FALSE(HayDiferenciasRecepcion("15", n)) << n;
}

// On a server whose connection reads uncommitted rows (as the start-up sets it), a reception
// decides on committed rows only while it holds its turn, its key reads included: another run's
// rows that may yet be rolled back must not be found and updated. The connection's level is
// back after. A group of lines the server rolled back (a deadlock's victim) fails the
// reception, which is left unfinished for the next run, instead of counting lines that are gone.
TEST_F(Recepcion, OnAServerItReadsCommittedRowsAndAGroupTheServerEndedFailsIt)
{
    ServidorPrueba servidor;
    gDBPrincipal.Liberar();
    gDBPrincipal->gDBName = "CENTRAL";
    gDBPrincipal->OpenServerADODB(false, 3, ServidorPrueba::Cadena(home.filePath("CENTRAL.db")), false, false);
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
    gDBPrincipal->gCnn.SetIsolationLevel(ado::adXactReadUncommitted);
    gParametroAdicional = "AUTO";
    estado.EsManual = false;
    vista.maestros = {"TA_PAISES"};
    const struct {
        const char* caso;
        bool interbloqueo;   // the second line's write is a deadlock's victim
        QStringList paises;
        const char* nro;
        bool sinCuenta = false;   // the log's updates come back without their count (a late cancel)
    } casos[] = {{"entero", false, {"   1", "   2", "   3"}, "15"},
                 {"interbloqueo", true, {"   3"}, "16"},
                 {"sin cuenta", false, {"   1", "   2", "   3"}, "17", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString paquete = PaqueteDeSucursal(
            home.filePath(QString(c.caso) + ".rar"),
            {{"Control.dat", Control(c.nro, "SUCURSAL1").replace("NOMBRE", "DESCRIPCION").toLatin1()},
             {"Log.dat", QByteArray(c.nro) + ",T,TA_PAISES,,,3,0\r\n"},
             {"TA_PAISES.dat", "   1\tArgentina\t15\t\r\n   2\tChile\t15\t\r\n   3\tUruguay\t15\t\r\n"}});
        Ejecutar("CENTRAL", "DELETE FROM TA_PAISES");
        int escrituras = 0;
        servidor.fallar = [&](const QString& sql) -> std::optional<ServidorPrueba::Fallo> {
            if (!c.interbloqueo || !sql.startsWith("INSERT INTO [TA_PAISES]") || ++escrituras != 2)
                return std::nullopt;
            return ServidorPrueba::Fallo{ServidorPrueba::Interbloqueo(), true};
        };
        servidor.perderCuenta = [&](const QString& sql) { return c.sinCuenta && sql.startsWith("UPDATE MV_TRANSMISIONESLOG"); };
        servidor.Olvidar();
        estado.ErrorEnProceso = false;
        estado.MotivoFallo.clear();
        vista.FijarTextoCampo("Transmision", "7");
        vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
        resultado = RecepcionarPaquete(estado, vista);
        servidor.perderCuenta = {};

        QStringList lecturas;
        for (const ServidorPrueba::Recibida& r : servidor.Recibidas())
            if (r.sql.contains("TA_PAISES", Qt::CaseInsensitive) && r.aislamiento != ado::adXactReadCommitted)
                lecturas << r.sql;
        EXPECT_TRUE(lecturas.isEmpty()) << "read uncommitted: " << lecturas.join("\n").toStdString();
        EXPECT_EQ(gDBPrincipal->gCnn.IsolationLevel(), ado::adXactReadUncommitted);
        gDBPrincipal->gCnn.Execute("SELECT 1");
        EXPECT_EQ(servidor.Recibidas().back().aislamiento, ado::adXactReadUncommitted);

        EXPECT_EQ(estado.ErrorEnProceso, c.interbloqueo) << estado.MotivoFallo.toStdString();
        EXPECT_EQ(Filas("CENTRAL", "SELECT COUNT(*) FROM QL_RECEPCIONES WHERE ARCHIVO = '" + QString(c.caso) + ".rar'")[0][0],
                  QString(c.interbloqueo ? "0" : "1"));
        QStringList paises;
        for (const QStringList& f : Filas("CENTRAL", "SELECT CODIGO FROM TA_PAISES ORDER BY CODIGO"))
            paises << f[0];
        EXPECT_EQ(paises, c.paises);
        // A record counted once, whatever count the update came back with.
        if (!c.interbloqueo) {
            EXPECT_EQ(Filas("CENTRAL", QString("SELECT COUNT(*), SUM(REGISTROS) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND "
                                               "NRO = '%1' AND TABLA = 'TA_PAISES'")
                                           .arg(c.nro)),
                      std::vector<QStringList>({{"1", "3"}}));
        }
    }
}

// A reception that fails (or is killed) halfway leaves its header and log rows; they never
// count, and the next reception removes the log rows before it writes its own.
TEST_F(Recepcion, AnUnfinishedReceptionNeverCountsAndTheNextOneRemovesItsLogRows)
{
    gParametroAdicional = "AUTO";
    estado.EsManual = false;
    vista.maestros = {"TA_PAISES"};
    const QString paquete = PaqueteNormal(home.filePath("r.rar"), "SUCURSAL1", "15,T,TA_PAISES,,,1,0\r\n");
    const auto estados = [] {
        return Filas("CENTRAL", "SELECT TRANSMISION, ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES WHERE TIPO = 'E' ORDER BY ID");
    };
    const auto filasLog = [] {
        return Filas("CENTRAL", "SELECT NRORECEP, COUNT(*) FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' GROUP BY NRORECEP");
    };

    vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
    resultado = RecepcionarPaquete(estado, vista, [&](const QString&, const QString&) { estado.ErrorEnProceso = true; });
    EXPECT_EQ(estados(), std::vector<QStringList>({{"7", "1", "1"}}));
    EXPECT_EQ(filasLog(), std::vector<QStringList>({{"7", "1"}}));
    EXPECT_FALSE(HayDiferenciasRecepcion("15", "7"));   // sent 1, received 0: not counted at all

    estado.ErrorEnProceso = false;
    vista.FijarTextoCampo("Transmision", "7");
    resultado = RecepcionarPaquete(estado, vista, Importador());
    ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
    EXPECT_EQ(estados(), std::vector<QStringList>({{"7", "1", "1"}, {"8", "0", "0"}}));
    EXPECT_EQ(filasLog(), std::vector<QStringList>({{"8", "1"}}));
    EXPECT_TRUE(HayDiferenciasRecepcion("15", "8"));   // finished: counted (the stand-in logs no row received)
}

TEST_F(Recepcion, TheSheetShowsThisReceptionsRows)
{
    vista.maestros = {"TA_PAISES"};
    Recibir(PaqueteNormal(home.filePath("p.rar")));
    ASSERT_EQ(PlanillasMostradas().size(), 1u);
    const PedidoPlanilla& p = PlanillasMostradas()[0];
    EXPECT_EQ(p.caption, QString::fromUtf8("Recepción Nro: 7"));
    EXPECT_EQ(p.PrimaryKey, "ID");
    EXPECT_TRUE(p.sql.contains("WHERE NRORECEP ='7' AND NRO='15' AND TIPO='R'")) << p.sql.toStdString();
    EXPECT_EQ(Filas("CENTRAL", p.sql).size(), 1u);   // the finished reception's row
}

TEST_F(Recepcion, AnArchiveWithoutControlFilesIsTriedFourTimesAndRecordsNothing)
{
    const QString paquete = PaqueteDeSucursal(home.filePath("vacio.rar"), {{"otro.txt", "x"}});
    Mensajes::Responder(vbOK);
    Recibir(paquete);
    EXPECT_EQ(vista.historialActualizando,
              QStringList({"Descomprimiendo...", "Reintentando Descomprimir 0/3", "Reintentando Descomprimir 1/3",
                           "Reintentando Descomprimir 2/3", QString::fromUtf8("Paquete incompleto: no se recibió nada")}));
    EXPECT_EQ(vista.historialNotificacion.last(), "Reintentado Descomprimir 2/3");
    EXPECT_TRUE(estado.ErrorEnProceso);   // the caller must not close the request
    EXPECT_TRUE((resultado.fin == ResultadoRecepcion::Fin::Incompleta));
    EXPECT_EQ(estado.MotivoFallo, "el paquete " + paquete + QString::fromUtf8(" está incompleto: falta CONTROL.DAT"));
    EXPECT_TRUE(LogR().empty());
    EXPECT_TRUE(Cabeceras().empty());
    EXPECT_TRUE(llamadas.isEmpty());
    EXPECT_TRUE(estado.UltimoInformeHTML.isEmpty());
    EXPECT_TRUE(PlanillasMostradas().empty());
    EXPECT_FALSE(vista.seleccionBloqueada);
}

// A file of 0 bytes is never an archive: it is named once as such, and nothing is unpacked,
// emptied or recorded.
TEST_F(Recepcion, AnEmptyPackageIsNamedAndTouchesNothing)
{
    const QString paquete = home.filePath("vacio.rar");
    EscribirArchivo(paquete, {});
    Mensajes::Responder(vbOK);
    Recibir(paquete);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Mensajes::Preguntas()[0].texto, paquete + ": el paquete tiene 0 bytes");
    EXPECT_TRUE(estado.ErrorEnProceso);
    EXPECT_EQ(estado.MotivoFallo, paquete + ": el paquete tiene 0 bytes");
    EXPECT_TRUE(vista.historialActualizando.isEmpty());   // the archiver never ran
    EXPECT_TRUE(llamadas.isEmpty());
    EXPECT_TRUE(LogR().empty());
    EXPECT_TRUE(Cabeceras().empty());
}

// Four attempts, then one box saying which archiver could not start and why.
TEST_F(Recepcion, WithoutTheArchiverOneBoxSaysWhy)
{
    const QString paquete = PaqueteNormal(home.filePath("p.rar"));
    gRutaRar = home.filePath("no-existe/rar");
    Mensajes::Responder(vbOK);
    Recibir(paquete);
    EXPECT_EQ(vista.historialActualizando.last(), "Reintentando Descomprimir 2/3");
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    const auto& p = Mensajes::Preguntas()[0];
    EXPECT_EQ(p.texto, "el paquete " + paquete + " no se pudo descomprimir: el archivador " + gRutaRar +
                           QString::fromUtf8(" no se pudo iniciar (Archivo no encontrado); no se recibió nada"));
    EXPECT_EQ(p.titulo, "Aviso al Operador");
    EXPECT_EQ(p.estilo, vbCritical);
    EXPECT_TRUE(estado.ErrorEnProceso);
    EXPECT_FALSE((resultado.fin == ResultadoRecepcion::Fin::Incompleta));
    EXPECT_TRUE(LogR().empty());
}

TEST_F(Recepcion, APathWithShellCharactersReachesTheArchiverWhole)
{
    vista.maestros = {"TA_PAISES"};
    const QString raro = home.filePath("a b&c'd$(x)/p q.rar");
    Recibir(PaqueteNormal(raro));
    EXPECT_EQ(llamadas, QStringList({"TA_PAISES"}));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("a b&c'd$(x)/TMPSINCROAUTOMATICA/Control.dat")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("x")));
}

// A ZIP (which rar reads whatever the extension) holding entries that try to leave the target.
void ZipHostil(const QString& ruta, const QList<QPair<QString, QByteArray>>& entradas)
{
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, QFile::encodeName(ruta).constData());
    for (const auto& [nombre, datos] : entradas) {
        archive_entry* e = archive_entry_new();
        archive_entry_copy_pathname(e, nombre.toUtf8().constData());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, datos.size());
        archive_write_header(a, e);
        archive_write_data(a, datos.constData(), size_t(datos.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TEST_F(Recepcion, EntriesThatLeaveTheTargetWriteNothingOutsideIt)
{
    const QString profundo = home.filePath("uno/dos/tres");
    QDir().mkpath(profundo);
    const QString fueraAbsoluta = home.filePath("abs-fuera.txt");
    ZipHostil(profundo + "/hostil.rar", {{"..\\..\\fuera.txt", "x"}, {"../../fuera.txt", "x"}, {fueraAbsoluta, "x"},
                                         {"C:\\fuera.txt", "x"}, {"TMPSINCROAUTOMATICA\\Log.dat", "15,T,TA_PAISES,,,0,0\r\n"},
                                         {"TMPSINCROAUTOMATICA\\Control.dat", Control("15", "SUCURSAL1").toLatin1()},
                                         {"TMPSINCROAUTOMATICA\\TA_PAISES.dat", ""}});
    Recibir(profundo + "/hostil.rar");
    EXPECT_EQ(vista.actualizando, "Descomprimir correcto");   // the safe entry still lands
    for (const QString& carpeta : {home.filePath("uno"), home.filePath("uno/dos"), home.path()})
        EXPECT_FALSE(QFileInfo::exists(carpeta + "/fuera.txt")) << carpeta.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fueraAbsoluta));
    EXPECT_FALSE(QFileInfo::exists("/fuera.txt"));
    EXPECT_EQ(LogR().size(), 1u);
}

TEST_F(Recepcion, OriginCheck)
{
    const QString ultima = "ATENCION!, la ultima recepcion de informacion pertenecio a la base de datos SUCURSAL2";
    const QString solicitud = "ATENCION!, la solicitud corresponde a la base de datos ";
    const struct {
        const char* nombre;
        bool enSolicitud;           // the run receives a request's package
        const char* ruta;           // the request's route as the window holds it
        const char* ultimaOrigen;   // DbOrigen of the last reception; nullptr: none yet
        const char* base;           // line 7 of this package
        QString primera;            // first line of the question; "": none expected
        int respuesta;              // the operator's answer, if asked; 0: an unattended run
        bool rechazada;
    } casos[] = {
        {"first reception", false, "", nullptr, "SUCURSAL1", "", vbYes, false},
        {"same database in other case and blanks", false, "", "sucursal1", "  SUCURSAL1 ", "", vbYes, false},
        {"another database, No", false, "", "SUCURSAL2", "SUCURSAL1", ultima, vbNo, true},
        {"another database, Yes", false, "", "SUCURSAL2", "SUCURSAL1", ultima, vbYes, false},
        {"another database, unattended", false, "", "SUCURSAL2", "SUCURSAL1", ultima, 0, true},
        // A request names the database it expects (after the route's first "-"); the last
        // reception is no guide then.
        {"request, its database", true, "0002-Suc-1 ", "SUCURSAL2", " SUC-1", "", 0, false},
        {"request, another database, unattended", true, "0002-SUCURSAL1", nullptr, "SUCURSAL2", solicitud + "SUCURSAL1", 0, true},
        {"request, another database, Yes", true, "0002-SUCURSAL1", "SUCURSAL2", "SUCURSAL2", solicitud + "SUCURSAL1", vbYes, false},
        {"request without database part", true, "0002", "SUCURSAL2", "SUCURSAL1", ultima, 0, true},
        // The branch rows tell where the database part begins when the branch code holds "-".
        {"request, branch code holding a dash", true, "S-01-SUCURSAL1", "SUCURSAL2", "SUCURSAL1", "", 0, false},
        {"a route left from an earlier request", false, "0002-SUCURSAL2", "SUCURSAL2", "SUCURSAL1", ultima, vbNo, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        Ejecutar("CENTRAL", "INSERT INTO V_TA_TPV (CODIGO, SUCURSAL, DBNAME) VALUES ('0009', 'S-01', 'SUCURSAL1')");
        if (c.ultimaOrigen)
            Ejecutar("CENTRAL", QString("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, DBORIGEN) VALUES (6, 'E', '%1')")
                                    .arg(c.ultimaOrigen));
        vista.FijarTextoCampo("Transmision", "7");
        vista.maestros = {"TA_PAISES"};
        llamadas.clear();
        estado.ErrorEnProceso = false;
        const bool desatendido = c.respuesta == 0;
        if (desatendido) {
            Mensajes::FijarModo(Mensajes::Modo::Desatendido);
            gParametroAdicional = "AUTO";
            estado.EsManual = false;
        } else {
            gParametroAdicional.clear();
            estado.EsManual = true;
        }
        estado.ProcesandoSolicitud = c.enSolicitud;
        estado.RutaSolicitud = c.ruta;
        if (!desatendido && !c.primera.isEmpty())
            Mensajes::Responder(c.respuesta);
        const size_t cabecerasAntes = Cabeceras().size();
        const QString archivoLog = EnCarpeta(CarpetaTemporal(), "QLERR.LOG");
        const qsizetype logAntes = QFileInfo::exists(archivoLog) ? LeerLineas(archivoLog).size() : 0;
        Recibir(PaqueteNormal(home.filePath("o.rar"), c.base));

        EXPECT_EQ(estado.ErrorEnProceso, c.rechazada);
        if (desatendido) {
            // The unattended box is one line of the log, its lines joined with blanks.
            const QString log = LeerLineas(archivoLog).mid(logAntes).join("\n");
            if (c.primera.isEmpty())
                EXPECT_FALSE(log.contains("ATENCION!")) << log.toStdString();
            else
                EXPECT_TRUE(log.contains(c.primera + " la informacion actual pertenece a la base de datos " + c.base))
                    << log.toStdString();
        } else if (c.primera.isEmpty()) {
            EXPECT_TRUE(Mensajes::Preguntas().empty());
        } else {
            ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
            const auto& p = Mensajes::Preguntas()[0];
            EXPECT_EQ(p.texto, c.primera + "\r\nla informacion actual pertenece a la base de datos " + c.base +
                                   "\r\n\r\n-Si continua con la recepcion estara mazclando la informacion de 2 bases de datos "
                                   "distintas...\r\n-Desea continuar con la recepcion...???");
            EXPECT_EQ(p.estilo, vbYesNo + vbExclamation + vbDefaultButton2);
            EXPECT_EQ(p.titulo, "Aviso al Operador");
        }
        if (c.rechazada) {
            EXPECT_TRUE(llamadas.isEmpty());
            EXPECT_TRUE(LogR().empty());
            EXPECT_EQ(Cabeceras().size(), cabecerasAntes);
            EXPECT_TRUE(estado.UltimoInformeHTML.isEmpty());
        } else {
            EXPECT_EQ(llamadas, QStringList({"TA_PAISES"}));
            EXPECT_FALSE(LogR().empty());
        }
        // Manual runs write the header row; the sheet shows outside a request only.
        if (!desatendido && !c.rechazada) {
            const auto cab = Cabeceras();
            ASSERT_EQ(cab.size(), cabecerasAntes + 1);   // an earlier header row stays
            EXPECT_EQ(cab.back()[3], QString(c.base).trimmed());
        }
        EXPECT_EQ(PlanillasMostradas().size(), !desatendido && !estado.ProcesandoSolicitud ? 1u : 0u);
    }
}

TEST_F(Recepcion, HeaderRowTakesTheNextFreeNumber)
{
    const struct { const char* caja; const char* esperado; } casos[] = {
        {"7", "8"},          // 7 taken meanwhile by another reception
        {"12345", "12345"},  // wider than the code's four characters: stored whole
        {"x1", "8"},         // no whole number
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        TearDown();
        SetUp();
        Ejecutar("CENTRAL", "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, DBORIGEN) VALUES (7, 'E', 'SUCURSAL1')");
        vista.FijarTextoCampo("Transmision", c.caja);
        Recibir(PaqueteNormal(home.filePath("h.rar")));
        EXPECT_EQ(vista.TextoCampo("Transmision"), c.esperado);
        EXPECT_EQ(Cabeceras().back()[0], c.esperado);
    }
}

TEST(LogDat, FieldsAreAStreamOfCommaSeparatedValues)
{
    const QString ruta = QDir(CarpetaPruebaActual()).filePath("Log.dat");
    EscribirLineas(ruta, {"15,T,\"V_MV_CPTE\",\"F,C\",05/11/2026,3,10.5",
                          "15,T,TA_PAISES,,",   // short: borrows the next line's fields
                          "2,7",
                          "  16,T,MA_CUENTAS,,,1"});   // ends inside a record: passed over
    const auto r = LeerLogDat(ruta);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].campos, QStringList({"15", "T", "V_MV_CPTE", "F,C", "05/11/2026", "3", "10.5"}));
    EXPECT_EQ(r[1].campos, QStringList({"15", "T", "TA_PAISES", "", "", "2", "7"}));
}

TEST_F(Recepcion, SentFiguresThatAreNoNumbersGiveZeroAndAnError)
{
    Recibir(PaqueteNormal(home.filePath("n.rar"), "SUCURSAL1", "15,T,TA_PAISES,,,12x,\"3,5\"\r\n15,T,MV_VIAJES,,,1,1' OR 1=1\r\n"));
    const auto log = LogR();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0][4], "0");
    EXPECT_EQ(log[0][5], "3.5");
    EXPECT_EQ(log[1][5], "0");
    EXPECT_EQ(estado.Estadisticas[0].Errores, QStringList({"Valor no numérico en la columna REGISTROSENVIADOS: 12x"}));
    EXPECT_EQ(estado.Estadisticas[SlotSobrante].Errores.size(), 1);
}

TEST_F(Recepcion, TotalsAreComparedPerTable)
{
    const auto fila = [](const char* tabla, const char* tc, const char* reg, const char* imp, const char* regEnv,
                         const char* impEnv) {
        return QString("INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, TC, REGISTROS, IMPORTE, "
                       "REGISTROSENVIADOS, IMPORTEENVIADO) VALUES (15, 7, 'R', '%1', '%2', %3, %4, %5, %6)")
            .arg(tabla, tc, reg, imp, regEnv, impEnv);
    };
    const struct {
        const char* nombre;
        QStringList filas;
        bool diferencias;
        bool inconclusa = false;   // reception 7 did not finish
    } casos[] = {
        {"records by type and date meet the table's sent row",
         {fila("V_MV_CPTE", "", "0", "0", "3", "30.5"), fila("V_MV_CPTE", "FC", "2", "20.25", "0", "0"),
          fila("V_MV_CPTE", "NC", "1", "10.25", "0", "0")},
         false},
        {"one record missing", {fila("V_MV_CPTE", "", "0", "0", "3", "30.5"), fila("V_MV_CPTE", "FC", "2", "20.25", "0", "0")}, true},
        {"amounts to four decimals", {fila("TA_PAISES", "", "1", "0.00001", "1", "0")}, false},
        {"null against null", {fila("TA_PAISES", "", "NULL", "0", "NULL", "0")}, false},
        {"null against 0", {fila("TA_PAISES", "", "0", "0", "NULL", "0")}, true},
        {"another reception's rows do not count", {fila("TA_PAISES", "", "1", "0", "1", "0").replace("VALUES (15, 7", "VALUES (15, 8")}, false},
        {"an unfinished reception's rows do not count", {fila("TA_PAISES", "", "0", "0", "1", "0")}, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecutar("CENTRAL", "DELETE FROM MV_TRANSMISIONES");
        Ejecutar("CENTRAL", QString("INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, ANULADO) VALUES (7, 'E', %1)").arg(c.inconclusa));
        Ejecutar("CENTRAL", "DELETE FROM MV_TRANSMISIONESLOG");
        for (const QString& f : c.filas)
            Ejecutar("CENTRAL", f);
        Ejecutar("CENTRAL", "INSERT INTO MV_TRANSMISIONESLOG (NRO, NRORECEP, TIPO, TABLA, REGISTROS, REGISTROSENVIADOS) "
                            "VALUES (15, 7, 'T', 'TA_PAISES', 0, 9)");
        EXPECT_EQ(HayDiferenciasRecepcion("15", "7"), c.diferencias);
    }
}

TEST_F(Recepcion, DifferencesAreShownInManualRunsOnly)
{
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        vista.maestros = {"TA_PAISES"};
        gParametroAdicional = manual ? "" : "AUTO";
        estado.EsManual = manual;
        if (manual)
            Mensajes::Responder(vbOK);
        Recibir(PaqueteNormal(home.filePath("d.rar"), "SUCURSAL1", "15,T,TA_PAISES,,,1,0\r\n"));
        const auto& p = Mensajes::Preguntas();
        ASSERT_EQ(p.size(), 1u);   // the manual run's box only
        EXPECT_EQ(p[0].texto, QString::fromUtf8("Se detectaron diferencias en la recepción!!!\r\nVerifique los datos de la recepción"));
        EXPECT_EQ(p[0].titulo, "Aviso al Usuario");
        EXPECT_EQ(p[0].estilo, vbInformation);
    }
}

// Every table LOG.DAT names is counted on receipt as its sender counted it: the accounts and
// voucher types the head office keeps, a table this reception was not asked for. So a package
// received whole by hand shows no box of differences; one with a line refused shows it.
TEST_F(Recepcion, TheDifferencesBoxShowsOnlyRowsThatWereNotWritten)
{
    Ejecutar("CENTRAL", "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja')");
    Ejecutar("CENTRAL", "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL) VALUES ('1.1.1.01', 'Caja SA')");
    Ejecutar("CENTRAL", "INSERT INTO TA_COMPROBANTES (CODIGO, TALONARIO, DESCRIPCION) VALUES ('  FC', 1, 'Factura')");
    Ejecutar("CENTRAL", "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION) VALUES ('  FC', 1, 'Factura')");
    const QByteArray control =
        "Trasmision\r\n15\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\nSUCURSAL1\r\n"
        "TA_COMPROBANTES\r\nCODIGO | TALONARIO | DESCRIPCION\r\n\r\n"
        "V_TA_CPTE\r\nCODIGO | TALONARIO | DESCRIPCION\r\n\r\n"
        "V_MV_CPTE\r\nTC | IDCOMPROBANTE | FECHA | RAZON_SOCIAL | IMPORTE\r\n\r\n"
        "V_MV_CPTE_OBSERV\r\nTC | IDCOMPROBANTE | SECUENCIA | TIPO_OBS | OBSERVACION\r\n\r\n"
        "MV_VIAJES\r\nTC | IDCOMPROBANTE | CHOFER\r\n\r\n"
        "ESP_MA_CUENTAS\r\nCODIGO | DESCRIPCION\r\n\r\n"
        "ESP_MA_CUENTASADIC\r\nCODIGO | RAZON_SOCIAL\r\n\r\n";
    const QByteArray observ = "FC\t0001-00000001\t1\tA\tnota\t\r\nFC\t0001-00000002\t1\tA\totra nota\t\r\n";
    const struct {
        const char* nombre;
        QByteArray observ;
        bool caja;
        QByteArray nro;   // the branch's next package
    } casos[] = {
        {"received whole", observ, false, "15"},
        {"a line whose voucher has no header", observ + "FC\t0001-00000009\t1\tA\tsin cabecera\t\r\n", true, "16"},
    };
    vista.Marcar("V_MV_CPTE", "Mov");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        BorrarPlanillasMostradas();
        estado.TablasConRechazos.clear();
        const QByteArray log = QByteArray("15,T,TA_COMPROBANTES,,,1,0\r\n15,T,V_TA_CPTE,,,1,0\r\n15,T,V_MV_CPTE,,,2,30.75\r\n"
                                          "15,T,V_MV_CPTE_OBSERV,,," + QByteArray::number(c.observ.count("\r\n")) + ",0\r\n"
                                          "15,T,MV_VIAJES,,,1,0\r\n15,T,ESP_MA_CUENTAS,,,1,0\r\n15,T,ESP_MA_CUENTASADIC,,,1,0\r\n")
                                   .replace("15,", c.nro + ",");
        if (c.caja)
            Mensajes::Responder(vbOK);
        vista.FijarTextoCampo("Ubicacion_Archivo",
                              PaqueteDeSucursal(home.filePath("c.rar"),
                                                {{"Control.dat", QByteArray(control).replace("\r\n15\r\n", "\r\n" + c.nro + "\r\n")},
                                                 {"Log.dat", log},
                                                 {"TA_COMPROBANTES.dat", "FC\t1\tOtra\t\r\n"},
                                                 {"V_TA_CPTE.dat", "FC\t1\tOtra\t\r\n"},
                                                 {"V_MV_CPTE.dat", "FC\t0001-00000001\t05/11/2026\tUno\t10,5\t\r\n"
                                                                   "FC\t0001-00000002\t05/11/2026\tDos\t20,25\t\r\n"},
                                                 {"V_MV_CPTE_OBSERV.dat", c.observ},
                                                 {"MV_VIAJES.dat", "RM\t0001-00000003\tPerez\t\r\n"},
                                                 {"ESP_MA_CUENTAS.dat", "1.1.1.01\tOtra caja\t\r\n"},
                                                 {"ESP_MA_CUENTASADIC.dat", "1.1.1.01\tOtra SA\t\r\n"}}));
        resultado = RecepcionarPaquete(estado, vista);   // the table import engine itself

        EXPECT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        EXPECT_EQ(HayDiferenciasRecepcion(c.nro, resultado.recepcion), c.caja);
        const auto& p = Mensajes::Preguntas();
        ASSERT_EQ(p.size(), c.caja ? 1u : 0u);
        if (c.caja) {
            EXPECT_EQ(p[0].texto, QString::fromUtf8("Se detectaron diferencias en la recepción!!!\r\nVerifique los datos de la recepción"));
            ASSERT_EQ(estado.TablasConRechazos.size(), 1u);
            EXPECT_TRUE(LeerArchivo(estado.TablasConRechazos[0].ArchivoErrores).contains("FC\t0001-00000009\t1\tA\tsin cabecera"));
        }
        EXPECT_EQ(PlanillasMostradas().size(), 1u);
        EXPECT_TRUE(ResumenConteos(estado.Conteos).contains("  MV_VIAJES: 1 leidos, 0 insertados, 0 actualizados, 0 sin cambios, "
                                                            "1 omitidos (1 de una tabla no marcada para recibir), 0 rechazados"))
            << ResumenConteos(estado.Conteos).join("\n").toStdString();
        EXPECT_EQ(Filas("CENTRAL", "SELECT COUNT(*) FROM MV_VIAJES"), std::vector<QStringList>({{"0"}}));
        EXPECT_EQ(Mensajes::TerminarPrueba(), QStringList());
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    }
}

TEST_F(Recepcion, SelectionOrder)
{
    VistaEnMemoria v;
    const QString carpeta = home.filePath("sel");
    QDir().mkpath(carpeta);
    EXPECT_TRUE(TablasAImportar(v, false, carpeta).isEmpty());

    v.Marcar("C_MV_CPTE", "Mov");
    v.Marcar("V_MV_CPTE", "Mov");
    v.Marcar("V_TA_CATEGORIA", "Ma");   // offered, and sent by the branches
    EXPECT_EQ(TablasAImportar(v, false, carpeta),
              QStringList({"V_TA_CATEGORIA", "TA_COMPROBANTES", "V_TA_CPTE", "V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
                           "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS",
                           "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS",
                           "C_MV_CPTETAREAS"}));
    v.movimientos.clear();
    v.maestros.clear();
    v.Marcar("C_MV_CPTE", "Mov");
    EXPECT_EQ(TablasAImportar(v, false, carpeta).mid(0, 3), QStringList({"TA_COMPROBANTES", "V_TA_CPTE", "C_MV_CPTE"}));

    QFile(carpeta + "/esp_ma_cuentas.dat").open(QIODevice::WriteOnly);
    QFile(carpeta + "/ESP_MA_CUENTASADIC.DAT").open(QIODevice::WriteOnly);
    EXPECT_EQ(TablasAImportar(v, true, carpeta),
              QStringList({"VT_DETALLEIVAPROFORMA_COMPLETO", "TMP_FRANQUICIA", "TMP_CAJA_FRANQUICIA"}));
    EXPECT_EQ(TablasAImportar(v, false, carpeta).mid(6), QStringList({"ESP_MA_CUENTAS", "ESP_MA_CUENTASADIC"}));
}

TEST_F(Recepcion, EverythingTickedFillsTheBar)
{
    for (const char* t : {"MA_CUENTAS", "V_TA_VENDEDORES", "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA",
                          "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA",
                          "TA_PAISES", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS", "MV_EJERCICIOS",
                          "TA_CONFIGURACION", "TA_CCOSTO"})
        vista.Marcar(t, "Ma");
    for (const char* t : {"MV_ASIENTOS", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK", "V_MV_CPTE",
                          "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "MV_VIAJES"})
        vista.Marcar(t, "Mov");
    Recibir(PaqueteDeSucursal(home.filePath("todo.rar"), {{"Control.dat", Control("15", "SUCURSAL1").toLatin1()},
                                                          {"Log.dat", "15,T,TA_PAISES,,,0,0\r\n"},
                                                          {"TA_PAISES.dat", ""},
                                                          {"ESP_MA_CUENTAS.dat", ""},
                                                          {"ESP_MA_CUENTASADIC.dat", ""}}));
    EXPECT_EQ(llamadas.size(), 41);
    EXPECT_EQ(llamadas.count("TA_COMPROBANTES"), 1);
    EXPECT_EQ(llamadas.indexOf("V_TA_CATEGORIA"), llamadas.indexOf("V_TA_UNIDADNEGOCIO") + 1);
    EXPECT_EQ(vista.maximo, 41);
    EXPECT_EQ(vista.valor, 41);
}

TEST_F(Recepcion, ErrorTreatmentRetriesGoesOnOrEnds)
{
    const struct { int respuesta; int llamadas; } casos[] = {
        {vbRetry, 3},    // the failing import runs again, then the next table
        {vbIgnore, 2},   // passed over, the run goes on
        {vbAbort, 1},    // the run ends: no count on the header row, no report
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta);
        TearDown();
        SetUp();
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        vista.maestros = {"TA_PAISES", "TA_ESTADOS"};
        int fallos = 0;
        llamadas.clear();
        Mensajes::Responder(c.respuesta);
        vista.FijarTextoCampo("Ubicacion_Archivo", PaqueteNormal(home.filePath("e.rar")));
        resultado = RecepcionarPaquete(estado, vista, [&](const QString&, const QString& tabla) {
            llamadas << tabla;
            if (tabla == "TA_PAISES" && fallos++ == 0)
                throw ErrorVB(5, "falla la tabla");
        });
        EXPECT_EQ(llamadas.size(), c.llamadas);
        EXPECT_TRUE(estado.ErrorEnProceso);
        EXPECT_FALSE(vista.seleccionBloqueada);
        // The header row holds the number from before the first log row, whatever follows; a
        // run that met an error does not finish, so its rows do not count and no sheet shows them.
        EXPECT_EQ(Cabeceras().size(), 1u);
        EXPECT_EQ(Filas("CENTRAL", "SELECT ANULADO, FECHAFIN IS NULL FROM MV_TRANSMISIONES"), std::vector<QStringList>({{"1", "1"}}));
        EXPECT_EQ(PlanillasMostradas().size(), 0u);
    }
}

// Whether another run could take the work folder now: its lock is the folder's own flock,
// which another open of the folder meets even in this process.
bool CarpetaLibre(const QString& carpeta)
{
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return libre;
}

// A box of the run waits for a person with nothing held that another run waits for: neither
// the reception's turn nor the work folder. After a Yes to another database's package the run
// takes both again and receives it; any other box ends the run, and says why: a package not
// whole is sent for again, a computer that cannot write is not a package to send for again.
TEST_F(Recepcion, EveryBoxOfTheRunWaitsWithNothingHeld)
{
    const struct {
        const char* caso;
        int respuesta;
        const char* dice;   // in the box
        bool recibido;
    } casos[] = {
        {"a package not whole", vbOK, "pida a la sucursal que envíe el paquete de nuevo", false},
        {"an archiver that cannot start", vbOK, "no se pudo iniciar (Archivo no encontrado)", false},
        {"a disk without room for the unpack", vbOK, "no queda espacio en el disco", false},
        {"another database, No", vbNo, "la ultima recepcion de informacion pertenecio a la base de datos SUCURSAL2", false},
        {"another database, Yes", vbYes, "la ultima recepcion de informacion pertenecio a la base de datos SUCURSAL2", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        QDir().mkpath(estado.DirTmpSincroAutomatica);
        vista.maestros = {"TA_PAISES"};
        llamadas.clear();
        const std::string caso = c.caso;
        std::unique_ptr<DiscoChico> disco;
        QString paquete;
        if (caso == "a package not whole") {
            paquete = PaqueteDeSucursal(home.filePath("p.rar"), {{"Log.dat", "15,T,TA_PAISES,,,0,0\r\n"}});
        } else if (caso == "an archiver that cannot start") {
            paquete = PaqueteNormal(home.filePath("p.rar"));
            gRutaRar = home.filePath("no-existe/rar");
        } else if (caso == "a disk without room for the unpack") {
            // Room for the package and one of the files it holds (a page each).
            disco = std::make_unique<DiscoChico>(2 * DiscoChico::Pagina());
            if (!disco->Montada())
                continue;
            paquete = PaqueteNormal(disco->Archivo("p.rar"));
        } else {
            Ejecutar("CENTRAL", "INSERT INTO MV_TRANSMISIONES (TRANSMISION, TIPO, DBORIGEN) VALUES (6, 'E', 'SUCURSAL2')");
            paquete = PaqueteNormal(home.filePath("p.rar"));
        }
        int cajas = 0;
        bool turnoLibre = false, carpetaLibre = false;
        const int clave = Mensajes::AntesDeEsperar([&] {
            ++cajas;
            turnoLibre = !Arriendo::EnUso(gDBPrincipal->gCnn, "RECEPCION");
            carpetaLibre = CarpetaLibre(estado.DirTmpSincroAutomatica);
        });
        Mensajes::Responder(c.respuesta);
        Recibir(paquete);
        Mensajes::QuitarAntesDeEsperar(clave);

        ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
        EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains(QString::fromUtf8(c.dice))) << Mensajes::Preguntas()[0].texto.toStdString();
        EXPECT_EQ(cajas, 1);
        EXPECT_TRUE(turnoLibre) << "the turn was held while the box waited";
        EXPECT_TRUE(carpetaLibre) << "the work folder was held while the box waited";
        EXPECT_EQ(estado.ErrorEnProceso, !c.recibido) << estado.MotivoFallo.toStdString();
        EXPECT_EQ((resultado.fin == ResultadoRecepcion::Fin::Incompleta), caso == "a package not whole");
        EXPECT_EQ(llamadas, c.recibido ? QStringList({"TA_PAISES"}) : QStringList());
        EXPECT_EQ(LogR().size(), c.recibido ? 1u : 0u);
        EXPECT_FALSE(Arriendo::EnUso(gDBPrincipal->gCnn, "RECEPCION"));
        EXPECT_TRUE(CarpetaLibre(estado.DirTmpSincroAutomatica));
    }
}

TEST_F(Recepcion, ACallDuringARunReturnsAtOnce)
{
    vista.maestros = {"TA_PAISES"};
    vista.FijarTextoCampo("Ubicacion_Archivo", PaqueteNormal(home.filePath("r.rar")));
    int anidadas = 0;
    ResultadoRecepcion anidada;
    resultado = RecepcionarPaquete(estado, vista, [&](const QString&, const QString&) {
        ++anidadas;
        anidada = RecepcionarPaquete(estado, vista, [&](const QString&, const QString&) { ++anidadas; });
    });
    EXPECT_EQ(anidadas, 1);
    EXPECT_FALSE(estado.RecepcionEnCurso);
    EXPECT_TRUE(estado.ErrorEnProceso);   // the refused call must not read as a reception
    EXPECT_EQ(anidada.fin, ResultadoRecepcion::Fin::Fallida);
    EXPECT_TRUE(anidada.propio);
    EXPECT_EQ(resultado.fin, ResultadoRecepcion::Fin::Fallida);
}

TEST_F(Recepcion, ASecondReportShowsOnlyItsOwnCounts)
{
    vista.maestros = {"TA_PAISES"};
    Recibir(PaqueteNormal(home.filePath("1.rar")));
    vista.FijarTextoCampo("Transmision", "8");
    Recibir(PaqueteDeSucursal(home.filePath("2.rar"), {{"Control.dat", Control("16", "SUCURSAL1").toLatin1()},
                                                       {"Log.dat", "16,T,TA_PAISES,,,0,0\r\n"},
                                                       {"TA_PAISES.dat", "  1\tArgentina\t16\t\r\n"}}));
    const QStringList l = LeerLineas(estado.UltimoInformeHTML);
    const int i = int(l.indexOf("<TD>TA_PAISES</TD>"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(l[i + 1], "<TD>1</TD>");
}

} // namespace

namespace {

// A package is received only whole, as its CONTROL.DAT declares it: the file of every table it
// has a section for, and LOG.DAT when it names any. One that lacks a file writes nothing and
// says which; a CONTROL.DAT naming no table is an empty send, received as such. Names are
// matched as peers write them, in any case and with blanks around a section's name.
TEST_F(Recepcion, APackageIsReceivedOnlyWithEveryFileItsControlDeclares)
{
    const QByteArray cabecera = "Trasmision\r\n15\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\nSUCURSAL1\r\n";
    const QByteArray paises = "TA_PAISES\r\nCODIGO | NOMBRE | TRANSMISION\r\n\r\n";
    const QByteArray asientos = "MV_ASIENTOS\r\nCUENTA | [DEBE-HABER] | IMPORTE\r\n\r\n";
    const QByteArray cuentas = "ESP_MA_CUENTAS\r\nCODIGO | NOMBRE\r\n\r\n";
    const QByteArray log = "15,T,TA_PAISES,,,0,0\r\n";
    const QByteArray fila = "  1\tArgentina\t15\t\r\n";
    const struct {
        const char* caso;
        QMap<QString, QByteArray> archivos;
        const char* faltan;   // nullptr: received
    } casos[] = {
        {"the seven header lines alone: an empty send", {{"Control.dat", cabecera}}, nullptr},
        {"a whole package", {{"Control.dat", cabecera + paises}, {"Log.dat", log}, {"TA_PAISES.dat", fila}}, nullptr},
        {"names in other case, blanks around a section's name",
         {{"CONTROL.DAT", cabecera + " ta_paises \r\nCODIGO | NOMBRE | TRANSMISION\r\n\r\n"}, {"log.DAT", log}, {"ta_paises.dat", fila}},
         nullptr},
        {"an empty table file, a table of two sections and the accounts' sections",
         {{"Control.dat", cabecera + asientos + asientos + cuentas}, {"Log.dat", log}, {"MV_ASIENTOS.dat", ""},
          {"ESP_MA_CUENTAS.dat", ""}},
         nullptr},
        {"no table file", {{"Control.dat", cabecera + paises}, {"Log.dat", log}}, "falta TA_PAISES.DAT"},
        {"no LOG.DAT", {{"Control.dat", cabecera + paises}, {"TA_PAISES.dat", fila}}, "falta LOG.DAT"},
        {"neither, nor the accounts' files",
         {{"Control.dat", cabecera + paises + asientos + cuentas}, {"MV_ASIENTOS.dat", ""}},
         "faltan LOG.DAT, TA_PAISES.DAT, ESP_MA_CUENTAS.DAT"},
        {"no CONTROL.DAT", {{"Log.dat", log}, {"TA_PAISES.dat", fila}}, "falta CONTROL.DAT"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        llamadas.clear();
        vista.maestros = {"TA_PAISES"};
        const QString paquete = PaqueteDeSucursal(home.filePath(QString("p%1.rar").arg(++n)), c.archivos);
        if (c.faltan)
            Mensajes::Responder(vbOK);
        const qsizetype log = LeerArchivo(ArchivoLogErrores()).size();
        Recibir(paquete);
        if (!c.faltan) {
            EXPECT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
            EXPECT_EQ(Cabeceras().size(), 1u);
            EXPECT_EQ(llamadas.value(0), "TA_PAISES");   // the ticked table, then the accounts' files found
            continue;
        }
        const QString motivo = "el paquete " + paquete + QString::fromUtf8(" está incompleto: ") + c.faltan;
        EXPECT_TRUE(estado.ErrorEnProceso);
        EXPECT_TRUE((resultado.fin == ResultadoRecepcion::Fin::Incompleta));
        EXPECT_EQ(estado.MotivoFallo, motivo);
        ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
        EXPECT_EQ(Mensajes::Preguntas()[0].texto,
                  motivo + QString::fromUtf8("; no se recibió nada: pida a la sucursal que envíe el paquete de nuevo"));
        EXPECT_TRUE(LeerArchivo(ArchivoLogErrores()).mid(log).contains(c.faltan));
        EXPECT_TRUE(llamadas.isEmpty());
        EXPECT_TRUE(LogR().empty());
        EXPECT_TRUE(Cabeceras().empty());
        EXPECT_TRUE(PlanillasMostradas().empty());
    }
}

} // namespace

namespace {

// A table's error file lies in the unpack folder, which every unpack empties of the earlier
// package's files: it stays, each reception that refuses lines of the table adds its block
// below the others, and one that refuses nothing of it leaves it as it is.
TEST_F(Recepcion, TheErrorFileKeepsWhatEveryReceptionRefused)
{
    gParametroAdicional = "AUTO";
    estado.EsManual = false;
    vista.Marcar("V_MV_CPTE", "Mov");
    const struct {
        const char* transmision;
        bool cabecera;           // the package carries the voucher's header; else its line is refused
        const char* solicitud;   // the request of the queue it answers; nullptr: none
    } recepciones[] = {
        {"15", false, nullptr},
        {"16", true, nullptr},
        {"17", false, "Solicitud 12 0002-SUCURSAL1 Archivos_17.Rar"},
    };
    const QString errores = home.filePath("TRABAJO/TMPSINCROAUTOMATICA/V_MV_CPTE_OBSERV_Err.TXT");
    QByteArray antes;
    for (const auto& r : recepciones) {
        SCOPED_TRACE(r.transmision);
        vista.FijarTextoCampo("Transmision", "7");
        estado.ProcesandoSolicitud = r.solicitud != nullptr;
        estado.RutaSolicitud = "0002-SUCURSAL1";
        estado.Solicitud = r.solicitud ? r.solicitud : "";
        const QByteArray t(r.transmision);
        const QByteArray control = "Trasmision\r\n" + t + "\r\nana\r\n01/11/2026\r\n30/11/2026\r\n"
                                   "C:\\TMPSINCROAUTOMATICA\\Control.dat\r\nSUCURSAL1\r\n"
                                   "V_MV_CPTE\r\nTC | IDCOMPROBANTE | FECHA\r\n\r\n"
                                   "V_MV_CPTE_OBSERV\r\nTC | IDCOMPROBANTE | SECUENCIA | TIPO_OBS | OBSERVACION\r\n\r\n";
        vista.FijarTextoCampo("Ubicacion_Archivo", PaqueteDeSucursal(
            home.filePath("bajadas/Archivos_" + t + ".Rar"),
            {{"Control.dat", control},
             {"Log.dat", t + ",T,V_MV_CPTE,,," + (r.cabecera ? "1" : "0") + ",0\r\n" + t + ",T,V_MV_CPTE_OBSERV,,,1,0\r\n"},
             {"V_MV_CPTE.dat", r.cabecera ? "FC\t0001-000000" + t + "\t05/11/2026\t\r\n" : QByteArray()},
             {"V_MV_CPTE_OBSERV.dat", "FC\t0001-000000" + t + "\t1\tA\tnota " + t + "\t\r\n"}}));
        resultado = RecepcionarPaquete(estado, vista);   // the table import engine itself
        ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        const QByteArray ahora = LeerArchivo(errores);
        if (r.cabecera) {
            EXPECT_TRUE(estado.TablasConRechazos.empty());
            EXPECT_EQ(ahora, antes);
        } else {
            ASSERT_EQ(estado.TablasConRechazos.size(), 1u);
            EXPECT_EQ(QFileInfo(estado.TablasConRechazos[0].ArchivoErrores), QFileInfo(errores));
            EXPECT_TRUE(ahora.startsWith(antes));
        }
        antes = ahora;
    }
    const QString bloque = "Recepci\u00f3n %1 del \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - transmisi\u00f3n de origen %2%3\r\n"
                           "\r\n\r\nLos siguientes registros no fueron actualizados en la tabla\r\nV_MV_CPTE_OBSERV\r\n\r\n"
                           "No se graba: el comprobante FC 0001-000000%2 no tiene cabecera en V_MV_CPTE\r\n\r\n"
                           "FC\t0001-000000%2\t1\tA\tnota %2\t\r\n\r\n";
    const QRegularExpression esperado(
        "^" + bloque.arg("7", "15", "") + bloque.arg("9", "17", " - Solicitud 12 0002-SUCURSAL1 Archivos_17\\.Rar") + "$");
    EXPECT_TRUE(esperado.match(QString::fromLatin1(antes)).hasMatch()) << antes.toStdString();
}

// A package as the other side's program writes it: blank lines and lines of "null" markers
// among and after the data lines, which its LOG.DAT does not count.
class RecepcionDelOtroLado : public Recepcion {
protected:
    void SetUp() override
    {
        Recepcion::SetUp();
        Ejecutar("CENTRAL", "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
                            "VALUES (2026, 'Ejercicio 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00')");
        Ejecutar("CENTRAL", "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1.1.1.01', 'Caja'), ('4.1.1.01', 'Ventas')");
        vista.Marcar("TA_PAISES", "Ma");
        vista.Marcar("V_MV_STOCK", "Mov");
        vista.Marcar("MV_ASIENTOS", "Mov");
        const QByteArray control =
            "Trasmision\r\n15\r\nana\r\n01/11/2026\r\n30/11/2026\r\nC:\\TMPSINCROAUTOMATICA\\Control.dat\r\nSUCURSAL1\r\n"
            "TA_PAISES\r\nCODIGO | DESCRIPCION | TRANSMISION\r\n\r\n"
            "V_MV_STOCK\r\nTC | IDCOMPROBANTE | IDCOMPLEMENTO | SECUENCIA | IDARTICULO | FECHA | UNEGOCIO | IDDEPOSITO | "
            "CANTIDAD | COSTO | TRANSMISION\r\n\r\n"
            "MV_ASIENTOS\r\nPERIODO | TIPO_REG | MES_OPERATIVO | [NUMERO ASIENTO] | SECUENCIA | CUENTA | FECHA | TC | "
            "SUCURSAL | NUMERO | LETRA | [DEBE-HABER] | IMPORTE | TRANSMISION\r\n\r\n";
        const QByteArray asiento = "2026\t   1\t11\t10001\t%1\t%2\t05/11/2026\tFC\t   1\t00000001\tA\t%3\t100,50\t15\t\r\n";
        const QByteArray stock = "FC\t0001-00000001\t0\t%1\t1001\t05/11/2026\t   2\t   1\t2\t1,5\t15\t\r\n";
        paquete = PaqueteDeSucursal(
            home.filePath("recibidos/OtroLado.rar"),
            {{"Control.dat", control},
             {"Log.dat", "15,T,TA_PAISES,,,2,0\r\n15,T,V_MV_STOCK,,,2,0\r\n15,T,MV_ASIENTOS,,,2,100.5\r\n"},
             {"TA_PAISES.dat", "  1\tArgentina\t15\t\r\n\r\n  2\tChile\t15\t\r\nnull\tnull\tnull\t\r\n\r\n"},
             {"V_MV_STOCK.dat", QByteArray(stock).replace("%1", "1") + "NULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\tNULL\t\r\n" +
                                    QByteArray(stock).replace("%1", "2") + "\t\t\t\r\n"},
             {"MV_ASIENTOS.dat", QByteArray(asiento).replace("%1", "1").replace("%2", "1.1.1.01").replace("%3", "D") + "\r\n" +
                                     QByteArray(asiento).replace("%1", "2").replace("%2", "4.1.1.01").replace("%3", "H") +
                                     "null\r\n"}});
    }

    QString paquete;
};

TEST_F(RecepcionDelOtroLado, BlankAndNullLinesAreNeitherCountedNorLogged)
{
    vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
    resultado = RecepcionarPaquete(estado, vista);   // the table import engine itself

    EXPECT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
    // The received rows meet the sent ones table by table: no box of differences, no log row
    // that nobody sent.
    EXPECT_FALSE(HayDiferenciasRecepcion("15", resultado.recepcion));
    EXPECT_TRUE(Mensajes::Preguntas().empty());
    EXPECT_EQ(Filas("CENTRAL", "SELECT TABLA, SUM(REGISTROS), SUM(IMPORTE), SUM(REGISTROSENVIADOS) FROM MV_TRANSMISIONESLOG "
                               "WHERE TIPO = 'R' GROUP BY TABLA ORDER BY TABLA"),
              std::vector<QStringList>({{"MV_ASIENTOS", "2", "100.5", "2"}, {"TA_PAISES", "2", "0", "2"}, {"V_MV_STOCK", "2", "0", "2"}}));
    // The stock rows count by voucher type and date; the sent row, without either, counts none.
    EXPECT_EQ(Filas("CENTRAL", "SELECT REGISTROS FROM MV_TRANSMISIONESLOG WHERE TIPO = 'R' AND TABLA = 'V_MV_STOCK' AND TC = ''"),
              std::vector<QStringList>({{"0"}}));
    EXPECT_EQ(ResumenConteos(estado.Conteos),
              QStringList({"  TA_PAISES: 2 leidos, 2 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados",
                           "  MV_ASIENTOS: 2 leidos, 2 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados",
                           "  V_MV_STOCK: 2 leidos, 2 insertados, 0 actualizados, 0 sin cambios, 0 omitidos, 0 rechazados"}));
    EXPECT_EQ(Cabeceras().back()[2], "6");   // the data lines received
}

// The report's rows have the five columns in their order, each with the figures the summary
// prints for its table, the accounting entries' too.
TEST_F(RecepcionDelOtroLado, TheReportShowsTheSummarysFigures)
{
    vista.FijarTextoCampo("Ubicacion_Archivo", paquete);
    resultado = RecepcionarPaquete(estado, vista);
    ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();

    const QStringList informe = LeerLineas(estado.UltimoInformeHTML);
    EXPECT_EQ(informe.mid(3, 7), QStringList({"<TR>", "<TD><B>Tabla</B></TD>", "<TD><B>Registros Insertados</B></TD>",
                                              "<TD><B>Registros Actualizados</B></TD>", "<TD><B>Total Registros</B></TD>",
                                              "<TD><B>Cantidad Errores</B></TD>", "</TR>"}));
    const auto fila = [&](const QString& tabla) {
        const qsizetype i = informe.indexOf("<TD>" + tabla + "</TD>");
        return i < 0 ? QStringList() : informe.mid(i + 1, 4);
    };
    const auto celdas = [](const ConteoTabla& c) {
        QStringList l;
        for (qint64 n : {c.Insertados, c.Actualizados, c.Leidos, qint64(0)})
            l << QString("<TD>%1</TD>").arg(n);
        return l;
    };
    EXPECT_EQ(fila("MV_ASIENTOS"), QStringList({"<TD>2</TD>", "<TD>0</TD>", "<TD>2</TD>", "<TD>0</TD>"}));
    for (const ConteoTabla& c : estado.Conteos)
        EXPECT_EQ(fila(c.Tabla), celdas(c)) << c.Tabla.toStdString();
}

} // namespace

// The line that refuses a package not above the last its sender's receptions brought.
QString LineaAnterior(const QString& paquete, const QString& remitente, const QString& nro, const QString& ultima)
{
    const bool sucursal = remitente.startsWith("la sucursal");
    return QString("el paquete %1 de %2 es la transmisi\u00f3n %3 y esta casa central ya recibi\u00f3 la transmisi\u00f3n %4 de %5: "
                   "no se aplica, sus registros son anteriores a los ya recibidos. Si todav\u00eda hacen falta (una base de "
                   "sucursal restaurada de una copia), la sucursal los retransmite desde su ventana de env\u00edo: Enter sobre "
                   "la transmisi\u00f3n %3 muestra sus fechas y tablas; CANCELAR y Enter sobre el n\u00famero propuesto; marque "
                   "Retransmitir Movimientos y esas tablas; escriba un n\u00famero mayor que %4, sin Enter, y pulse GRABAR")
        .arg(paquete, remitente, nro, ultima, sucursal ? "esa sucursal" : "esa base");
}

// A package that declares a transmission not above the last this head office received from its
// sender is never applied, in a request or received by hand: nothing of it is written, and the
// line names both numbers and the way out (a person reads it in a box, once the turn is let
// go). A package is the same only by its sender, its number and its content: an archive of the
// same name with other rows is refused as older, the very package again, under any name, is only
// told as received before (no failure, nothing written). Another sender's numbers (another database, or another
// point of sale of the same database) and a reception that did not finish do not count.
TEST_F(Recepcion, APackageNotAboveTheLastReceivedFromItsSenderIsNotApplied)
{
    enum Fin { Aplicado, Anterior, YaRecibido };
    const struct {
        const char* caso;
        const char* nro;
        const char* base;
        const char* ruta;      // the request's route (by hand, the database alone tells the sender)
        const char* archivo;   // "": the very archive received first; "=<name>": a copy of it
        const char* pais;      // what its row says
        bool inconclusa;       // the reception of 15 did not finish
        Fin fin;
    } casos[] = {
        {"an older number", "14", "SUCURSAL1", "0002-SUCURSAL1", "b.rar", "Chile", false, Anterior},
        {"the very package under another archive's name", "15", "SUCURSAL1", "0002-SUCURSAL1", "=b.rar", "", false, YaRecibido},
        {"the same number and name, other rows", "15", "SUCURSAL1", "0002-SUCURSAL1", "a.rar", "Uruguay", false, Anterior},
        {"the same number, other letter case and blanks", "15", " sucursal1 ", " 0002-sucursal1", "b.rar", "Chile", false, Anterior},
        {"the very package again", "15", "SUCURSAL1", "0002-SUCURSAL1", "", "", false, YaRecibido},
        {"a newer number", "16", "SUCURSAL1", "0002-SUCURSAL1", "b.rar", "Chile", false, Aplicado},
        {"another database's numbers", "3", "SUCURSAL2", "0002-SUCURSAL2", "b.rar", "Chile", false, Aplicado},
        {"another point of sale of the same database", "3", "SUCURSAL1", "0003-SUCURSAL1", "a.rar", "Chile", false, Aplicado},
        {"after a reception that did not finish", "14", "SUCURSAL1", "0002-SUCURSAL1", "b.rar", "Chile", true, Aplicado},
    };
    const QString archivoLog = EnCarpeta(CarpetaTemporal(), "QLERR.LOG");
    for (const bool manual : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (manual ? ", by hand" : ", a request"));
            // By hand only the database names the sender.
            if (manual && QString(c.ruta).startsWith("0003"))
                continue;
            TearDown();
            SetUp();
            Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
            vista.maestros = {"TA_PAISES"};
            const auto paquete = [&](const QString& archivo, const QString& nro, const QString& base, const QString& pais) {
                return PaqueteDeSucursal(home.filePath(archivo),
                                         {{"Control.dat", Control(nro, base).toLatin1()},
                                          {"Log.dat", (nro + ",T,TA_PAISES,,,0,0\r\n").toLatin1()},
                                          {"TA_PAISES.dat", ("  1\t" + pais + "\t" + nro + "\t\r\n").toLatin1()}});
            };
            gParametroAdicional = manual ? "" : "AUTO";
            estado.EsManual = manual;
            if (!manual)
                Mensajes::FijarModo(Mensajes::Modo::Desatendido);
            // Outside a request the origin is asked against the last reception: the same here.
            estado.ProcesandoSolicitud = !manual;
            estado.RutaSolicitud = manual ? "" : "0002-SUCURSAL1";
            const QString primero = paquete("a.rar", "15", "SUCURSAL1", "Argentina");
            Recibir(primero);
            ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
            const QString recepcion = resultado.recepcion;
            estado.RutaSolicitud = manual ? "" : c.ruta;
            if (c.inconclusa) {
                Ejecutar("CENTRAL", "UPDATE MV_TRANSMISIONES SET ANULADO = 1, FECHAFIN = NULL");
                Ejecutar("CENTRAL", "DELETE FROM QL_RECEPCIONES");
            }
            if (manual && QString(c.base).trimmed() == "SUCURSAL2")
                Mensajes::Responder(vbYes);   // the origin question
            llamadas.clear();
            estado.ErrorEnProceso = false;
            vista.FijarTextoCampo("Transmision", "7");
            const size_t cabeceras = Cabeceras().size();
            const size_t planillas = PlanillasMostradas().size();
            const qsizetype logAntes = QFileInfo::exists(archivoLog) ? LeerLineas(archivoLog).size() : 0;
            QString segundo = primero;
            if (c.archivo[0] == '=') {
                segundo = home.filePath(c.archivo + 1);
                QFile::remove(segundo);
                ASSERT_TRUE(QFile::copy(primero, segundo));
            } else if (*c.archivo) {
                segundo = paquete(c.archivo, c.nro, c.base, c.pais);
            }
            if (manual && c.fin != Aplicado)
                Mensajes::Responder(vbOK);
            Recibir(segundo);

            EXPECT_EQ(estado.ErrorEnProceso, c.fin == Anterior) << estado.MotivoFallo.toStdString();
            EXPECT_EQ((resultado.fin == ResultadoRecepcion::Fin::Anterior), c.fin == Anterior);
            EXPECT_EQ(resultado.fin == ResultadoRecepcion::Fin::YaRecibida, c.fin == YaRecibido);
            if (c.fin == YaRecibido) {
                EXPECT_EQ(resultado.recepcion, recepcion);
            }
            EXPECT_EQ(llamadas.isEmpty(), c.fin != Aplicado);
            EXPECT_EQ(Cabeceras().size(), cabeceras + (c.fin == Aplicado ? 1 : 0));
            const QStringList log = QFileInfo::exists(archivoLog) ? LeerLineas(archivoLog).mid(logAntes) : QStringList();
            if (c.fin == Aplicado)
                continue;
            if (c.fin == YaRecibido) {
                EXPECT_TRUE(log.filter("no se aplica").isEmpty()) << log.join('\n').toStdString();
                if (manual) {
                    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
                    EXPECT_EQ(Mensajes::Preguntas()[0].texto,
                              "El paquete " + segundo + " ya se recibi\u00f3 entero en la recepci\u00f3n " + recepcion +
                                  ", de la base de datos SUCURSAL1: no se recibe de nuevo.");
                }
                continue;
            }
            const QString linea = LineaAnterior(segundo,
                                                manual ? "la base de datos " + QString(c.base).trimmed()
                                                       : "la sucursal " + QString(c.ruta).trimmed(),
                                                c.nro, "15");
            EXPECT_EQ(estado.MotivoFallo, linea);
            // Within a request its caller tells it; by hand the run does, in the log and a box.
            EXPECT_EQ(log.filter("no se aplica").size(), manual ? 1 : 0) << log.join('\n').toStdString();
            if (manual) {
                ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
                EXPECT_EQ(Mensajes::Preguntas()[0].texto, linea);
                EXPECT_EQ(PlanillasMostradas().size(), planillas);
            }
        }
}

// A package file received by hand names only its database. The one point of sale that has it
// is its sender; of several, the person chooses one in the list lookup over them, or declines
// and nothing is written; unattended, nothing is applied and the line names them. A package
// whose order cannot be checked (no number) is received by hand only when the person says so
// (No is the default); unattended it is not applied. The same package again is only told.
TEST_F(Recepcion, APackageByHandIsItsPointOfSalesOrTheOneAPersonChooses)
{
    enum Fin { Aplicado, Anterior, SinRemitente, YaRecibido };
    const struct {
        const char* caso;
        const char* base;
        const char* nro;
        bool desatendido;
        std::optional<int> caja;           // the answer to the box that asks
        std::optional<QString> elegido;    // the code the list lookup gives back ("": cancelled)
        Fin fin;
        const char* ruta;                  // the route its reception records
    } casos[] = {
        {"one point of sale: its memory decides", "UNICA", "3", false, {}, {}, Anterior, ""},
        {"one point of sale, newer", "UNICA", "6", false, {}, {}, Aplicado, "0004-UNICA"},
        {"several: the one chosen, nothing received from it yet", " caja", "3", false, vbOK, QString("0003"), Aplicado, "0003-CAJA"},
        {"several: the one chosen received later ones", "CAJA", "4", false, vbOK, QString("0002"), Anterior, ""},
        {"several: declined at the box", "CAJA", "9", false, vbCancel, {}, SinRemitente, ""},
        {"several: the lookup cancelled", "CAJA", "9", false, vbOK, QString(""), SinRemitente, ""},
        {"several, unattended", "CAJA", "9", true, {}, {}, SinRemitente, ""},
        {"no number, received all the same", "UNICA", "sin", false, vbYes, {}, Aplicado, "0004-UNICA"},
        {"no number, declined", "UNICA", "sin", false, vbNo, {}, SinRemitente, ""},
        {"no number, unattended", "UNICA", "sin", true, {}, {}, SinRemitente, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        Ejecutar("CENTRAL", "INSERT INTO V_TA_TPV (CODIGO, SUCURSAL, DBNAME) VALUES ('0002', '0002', 'CAJA'), "
                            "('0003', '0003', 'CAJA'), ('0004', '0004', 'UNICA')");
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        vista.maestros = {"TA_PAISES"};
        const auto paquete = [&](const QString& archivo, const QString& nro, const QString& base) {
            return PaqueteDeSucursal(home.filePath(archivo), {{"Control.dat", Control(nro, base).toLatin1()},
                                                              {"Log.dat", "5,T,TA_PAISES,,,0,0\r\n"},
                                                              {"TA_PAISES.dat", "  1\tArgentina\t5\t\r\n"}});
        };
        // The cycle received number 5 of 0002-CAJA and of 0004-UNICA, the case's database last (by
        // hand the origin is asked against the last reception).
        gParametroAdicional = "AUTO";
        estado.EsManual = false;
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        estado.ProcesandoSolicitud = true;
        const bool unica = QString(c.base).trimmed().toUpper() == "UNICA";
        for (const char* ruta : {unica ? "0002-CAJA" : "0004-UNICA", unica ? "0004-UNICA" : "0002-CAJA"}) {
            estado.RutaSolicitud = ruta;
            Recibir(paquete(QString(ruta) + ".rar", "5", QString(ruta).mid(5)));
            ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        }
        estado.ProcesandoSolicitud = false;
        estado.RutaSolicitud.clear();
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        gParametroAdicional = c.desatendido ? "AUTO" : "";
        estado.EsManual = !c.desatendido;
        if (c.desatendido)
            Mensajes::FijarModo(Mensajes::Modo::Desatendido);
        if (c.caja)
            Mensajes::Responder(*c.caja);
        std::vector<PedidoConsulta> pedidos;
        const MotorConsultas antes = InstalarMotorConsultas([&](const PedidoConsulta& p) {
            pedidos.push_back(p);
            return c.elegido.value_or("");
        });
        if ((c.fin == Anterior || c.fin == SinRemitente) && !c.desatendido)
            Mensajes::Responder(vbOK);   // the box that says why nothing was received
        llamadas.clear();
        const size_t cabeceras = Cabeceras().size();
        const QString segundo = paquete("a mano.rar", c.nro, c.base);
        Recibir(segundo);
        InstalarMotorConsultas(antes);

        EXPECT_EQ(estado.ErrorEnProceso, c.fin == Anterior || c.fin == SinRemitente) << estado.MotivoFallo.toStdString();
        EXPECT_EQ((resultado.fin == ResultadoRecepcion::Fin::Anterior), c.fin == Anterior);
        EXPECT_EQ((resultado.fin == ResultadoRecepcion::Fin::SinRemitente), c.fin == SinRemitente);
        EXPECT_EQ(Cabeceras().size(), cabeceras + (c.fin == Aplicado ? 1 : 0));
        EXPECT_EQ(llamadas.isEmpty(), c.fin != Aplicado);
        // The list offers exactly the points of sale of that database, and only when asked.
        ASSERT_EQ(pedidos.size(), c.elegido ? 1u : 0u);
        if (c.elegido) {
            EXPECT_EQ(gConsulta->CampoDevuelto, "CODIGO");
            EXPECT_TRUE(pedidos[0].sql.contains("CODIGO IN ('0002','0003')")) << pedidos[0].sql.toStdString();
        }
        if (c.fin == Aplicado) {
            EXPECT_EQ(Filas("CENTRAL", "SELECT RUTA, TRANSMISION FROM QL_RECEPCIONES ORDER BY RECEPCION DESC")[0],
                      QStringList({c.ruta, QString(c.nro) == "sin" ? "" : c.nro}));
        }
        if (c.fin == Anterior) {
            EXPECT_TRUE(estado.MotivoFallo.contains(unica ? "de la sucursal 0004-UNICA es la" : "de la sucursal 0002-CAJA es la"))
                << estado.MotivoFallo.toStdString();
        }
        // A person who declined, or chose none, reads why nothing was received and what to do.
        if (c.fin == SinRemitente && !c.desatendido) {
            ASSERT_FALSE(Mensajes::Preguntas().empty());
            const QString caja = Mensajes::Preguntas().back().texto;
            EXPECT_TRUE(caja.startsWith("No se recibi\u00f3 nada: el paquete " + segundo)) << caja.toStdString();
            EXPECT_TRUE(caja.contains("pulse GRABAR de nuevo")) << caja.toStdString();
        }
        if (c.fin == SinRemitente && c.desatendido) {
            EXPECT_TRUE(estado.MotivoFallo.contains(QString(c.nro) == "sin" ? "no declara su n\u00famero de transmisi\u00f3n"
                                                                             : "(0002-CAJA, 0003-CAJA)"))
                << estado.MotivoFallo.toStdString();
        }
        if (c.fin != Aplicado || QString(c.nro) != "sin")
            continue;
        // Received without its number: the same file again is only told, with no question.
        Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
        Mensajes::Responder(vbOK);
        const QString recepcion = resultado.recepcion;
        Recibir(segundo);
        EXPECT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        EXPECT_EQ(resultado.fin, ResultadoRecepcion::Fin::YaRecibida);
        EXPECT_EQ(resultado.recepcion, recepcion);
        EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    }
}

// A reception finished before senders were recorded kept no content: the very package it
// received, brought again (a request that version received and never closed, the file received by
// hand again), is known by its database, its number and its archive's name, and is told as
// received before, not refused as older, while that reception counts for the route: its
// database is that of the route's one point of sale, and the route has no reception of its own yet.
TEST_F(Recepcion, ThePackageAReceptionBeforeSendersWereKnownReceivedIsReceivedBefore)
{
    enum Fin { Aplicado, Anterior, YaRecibido };
    const char* uno = "('0002', '0002', 'SUCURSAL1')";
    const struct {
        const char* caso;
        const char* puntos;    // V_TA_TPV rows
        bool manual;
        const char* archivo;   // the archive that brings number 15 again ("a.rar": the one received)
        bool propia;           // the route received number 16 under this version meanwhile
        Fin fin;
    } casos[] = {
        {"a request of its one point of sale", uno, false, "a.rar", false, YaRecibido},
        {"by hand, the name in other letter case", uno, true, "otra/A.RAR", false, YaRecibido},
        {"the same number in another archive", uno, false, "b.rar", false, Anterior},
        {"after the route's own first reception", uno, false, "a.rar", true, Anterior},
        {"two points of sale share the database", "('0002', '0002', 'SUCURSAL1'), ('0003', '0003', 'SUCURSAL1')", false,
         "a.rar", false, Aplicado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        DeNuevoConSolicitudDe0002(c.puntos);
        const QString primero = PaqueteNormal(home.filePath("a.rar"));
        Recibir(primero);
        ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        const QString recepcion = resultado.recepcion;
        // As an earlier version left it: the reception and its log rows, no sender.
        Ejecutar("CENTRAL", "DELETE FROM QL_RECEPCIONES");
        if (c.propia) {
            Recibir(PaqueteDeSucursal(home.filePath("c.rar"), {{"Control.dat", Control("16", "SUCURSAL1").toLatin1()},
                                                               {"Log.dat", "16,T,TA_PAISES,,,0,0\r\n"},
                                                               {"TA_PAISES.dat", "  1\tChile\t16\t\r\n"}}));
            ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        }
        QString segundo = primero;
        if (QString(c.archivo) != "a.rar") {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(home.filePath(c.archivo)).path()));
            segundo = PaqueteNormal(home.filePath(c.archivo));
        }
        if (c.manual) {
            Mensajes::IniciarPrueba([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
            gParametroAdicional.clear();
            estado.EsManual = true;
            estado.ProcesandoSolicitud = false;
            estado.RutaSolicitud.clear();
            Mensajes::Responder(vbOK);
        }
        llamadas.clear();
        const size_t cabeceras = Cabeceras().size();
        Recibir(segundo);

        EXPECT_EQ(estado.ErrorEnProceso, c.fin == Anterior) << estado.MotivoFallo.toStdString();
        EXPECT_EQ(resultado.fin == ResultadoRecepcion::Fin::Anterior, c.fin == Anterior);
        EXPECT_EQ(resultado.fin == ResultadoRecepcion::Fin::YaRecibida, c.fin == YaRecibido);
        if (c.fin == YaRecibido) {
            EXPECT_EQ(resultado.recepcion, recepcion);
        }
        EXPECT_EQ(llamadas.isEmpty(), c.fin != Aplicado);
        EXPECT_EQ(Cabeceras().size(), cabeceras + (c.fin == Aplicado ? 1 : 0));
        if (c.manual) {
            ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
            EXPECT_EQ(Mensajes::Preguntas()[0].texto, "El paquete " + segundo + " ya se recibi\u00f3 entero en la recepci\u00f3n " +
                                                          recepcion + ", de la sucursal 0002-SUCURSAL1: no se recibe de nuevo.");
        }
    }
}

// Receptions finished before senders were recorded carry no route: they count for a route only
// while its database is that of exactly one point of sale, and that one is the route; otherwise
// the route starts from its own first reception.
TEST_F(Recepcion, ReceptionsRecordedBeforeSendersWereKnownCountOnlyForTheirOnePointOfSale)
{
    const struct {
        const char* caso;
        const char* puntos;   // V_TA_TPV rows
        const char* ruta;     // the request that brings number 14
        bool aplicado;
    } casos[] = {
        {"its one point of sale", "('0002', '0002', 'SUCURSAL1')", "0002-SUCURSAL1", false},
        {"two points of sale share the database", "('0002', '0002', 'SUCURSAL1'), ('0003', '0003', 'SUCURSAL1')",
         "0002-SUCURSAL1", true},
        {"the one point of sale is another route", "('0002', '0002', 'SUCURSAL1')", "0009-SUCURSAL1", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        DeNuevoConSolicitudDe0002(c.puntos);
        Recibir(PaqueteNormal(home.filePath("a.rar")));
        ASSERT_FALSE(estado.ErrorEnProceso) << estado.MotivoFallo.toStdString();
        // As an earlier version left it: the reception and its log rows, no sender.
        Ejecutar("CENTRAL", "DELETE FROM QL_RECEPCIONES");
        estado.RutaSolicitud = c.ruta;
        llamadas.clear();
        Recibir(PaqueteDeSucursal(home.filePath("b.rar"), {{"Control.dat", Control("14", "SUCURSAL1").toLatin1()},
                                                           {"Log.dat", "14,T,TA_PAISES,,,0,0\r\n"},
                                                           {"TA_PAISES.dat", "  1\tChile\t14\t\r\n"}}));
        EXPECT_EQ((resultado.fin == ResultadoRecepcion::Fin::Anterior), !c.aplicado) << estado.MotivoFallo.toStdString();
        EXPECT_EQ(llamadas.isEmpty(), !c.aplicado);
    }
}
