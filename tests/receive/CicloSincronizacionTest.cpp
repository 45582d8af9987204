// The unattended cycle over the request queue: which requests are processed, closed unfetched
// or skipped, the host's queued request, and the control rows copied at the end.
#include "BasesDePrueba.h"
#include "EntornoCiclo.h"

#include "Conexiones.h"
#include "ValoresGlobales.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

class Ciclo : public EntornoCiclo {
protected:
    void SetUp() override
    {
        EntornoCiclo::SetUp();
        Sql("SUCURSAL1", "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, DBNAME, UNEGOCIO, Franquicia, intervalo) VALUES "
                         "('  10', 'Cero', '0010', 'A', '  10', 'NO', ' 0 '),"
                         "('  11', 'Vacio', '0011', 'B', '  11', NULL, ''),"
                         "('  12', 'Doble cero', '0012', 'C', '  12', 'NO', '00'),"
                         "('  13', 'Cinco', '0013', 'D', '  13', 'NO', '5'),"
                         "('  14', 'Franquicia', '0014', 'E', '  14', 'SI', '0'),"
                         "('  15', 'Se va', '0015', 'F', '  15', 'NO', '5')");
        Arrancar("1");
        Desatendido();
        Grabadora("sp_ActualizaControl", 10);
        trabajo = QDir(home).filePath("TMPSINCROAUTOMATICA");
        QDir().mkpath(trabajo);
    }

    // The cycle as Load runs it; the download delivers the archives named in `llegan` (a
    // package of SUCURSAL1), no other, and records the routes and the archives asked.
    void Correr(FrmRecepcionC5& f)
    {
        f.RutaTrabajo = trabajo;
        f.CodigoCtaFtp = "C0042";
        f.Descargar = [&](const QString& carpeta, const QString& archivo, const QString& ruta) {
            if (!descargadas.contains(ruta))
                descargadas << ruta;
            if (bajadas.isEmpty() || bajadas.back() != archivo)
                bajadas << archivo;
            if (alDescargar)
                alDescargar(archivo);
            return llegan.contains(archivo) && QFile::copy(PaqueteNormal(QDir(home).filePath("origen.rar")), carpeta + archivo);
        };
        f.CicloSincronizacion();
    }

    QString trabajo;
    QStringList descargadas, bajadas, llegan;
    std::function<void(const QString& archivo)> alDescargar;
};

TEST_F(Ciclo, EveryLineIsProcessedClosedUnfetchedOrSkipped)
{
    const long cero = Solicitud("0010-A", "a.rar", "2026-12-01 01:00:00");
    const long vacio = Solicitud("0011-B", "b.rar", "2026-12-01 02:00:00");
    Solicitud("0012-C", "c.rar", "2026-12-01 03:00:00");
    Solicitud("0013-D", "d.rar", "2026-12-01 04:00:00");
    Solicitud("0014-E", "e.rar", "2026-12-01 05:00:00");
    const long seVa = Solicitud("0015-F", "f.rar", "2026-12-01 06:00:00");
    Solicitud("9999-DESCONOCIDA", "g.rar", "2026-12-01 07:00:00");
    // The first download takes a later request off the queue: its line is passed over.
    alDescargar = [&](const QString&) { Sql("CONTROL", "DELETE FROM CONTROL_ENVIO WHERE ID = " + QString::number(seVa)); };
    FrmRecepcionC5 f;
    f.jPC = "0002-SUCURSAL1";   // the list was not empty: nothing is queued for the host
    Correr(f);
    EXPECT_EQ(terminado, -1);
    EXPECT_EQ(descargadas, QStringList({"0012-C", "0013-D", "0014-E", "9999-DESCONOCIDA"}));
    EXPECT_EQ(Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE Pendiente = 0 ORDER BY ID"),
              QStringList({QString::number(cero), QString::number(vacio)}));
    EXPECT_EQ(Filas("CONTROL", "SELECT COUNT(*) FROM CONTROL_ENVIO WHERE Archivo = ''"), QStringList({"0"}));
    // The list at the end shows what is still pending: the four failed downloads.
    EXPECT_EQ(f.LstPendientes->count(), 4);
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_TRUE(f.isHidden());
    EXPECT_TRUE(f.Estado().Franquicia == false);   // the last request's branch is unknown
}

// With nothing pending the cycle queues the host's request and copies the control rows, both on
// the control server, beyond the fence of the head office's transactions: a cycle whose lease
// another computer took over (here right after this one took it) writes neither.
TEST_F(Ciclo, EmptyQueueQueuesTheHostRequestAndStillCopiesControlRows)
{
    const struct {
        const char* caso;
        bool tomado;
        QStringList solicitudes, sincronizado, locales;
    } casos[] = {
        {"the cycle's own lease", false, {"0002-SUCURSAL1||1|2050-01-01"}, {"1"}, {"1105|60|2|   2"}},
        {"its lease taken over by another computer", true, {}, {"0"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Sql("CONTROL", "DELETE FROM CONTROL_ENVIO; DELETE FROM MV_TRANSMISIONESCTROL");
        Sql("SUCURSAL1", "DELETE FROM MV_TRANSMISIONESCTROL");
        Sql("CONTROL", "INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, TIPO, TRANSMISION, UNEGOCIO, TABLA, FECHA, CODIGO, SUCURSAL, "
                       "IMPORTE, IMPORTETPV, REGISTROS, REGISTROSTPV, TPV, PDV_ORG, SINCRONIZADO) VALUES "
                       "('C0042', 'T', 15, '   2', 'Asientos', '2026-12-01 00:00:00', '1105', '0002', 60, 60, 2, 2, '2', '   2', 0)");
        if (c.tomado)
            Sql("SUCURSAL1", "CREATE TRIGGER tomado AFTER INSERT ON QL_ARRIENDOS WHEN NEW.NOMBRE = 'CICLO' BEGIN "
                             "UPDATE QL_ARRIENDOS SET DUENO = 'caja-2|b|n|1|1|1' WHERE NOMBRE = 'CICLO'; END");
        FrmRecepcionC5 f;
        f.jPC = "0002-SUCURSAL1";
        f.fhd = "01/12/2026";
        Correr(f);
        EXPECT_EQ(f.FHH, c.tomado ? "" : "01/01/2050");
        EXPECT_TRUE(descargadas.isEmpty());
        EXPECT_EQ(Filas("CONTROL", "SELECT Ruta, Archivo, Pendiente, substr(FhHasta, 1, 10) FROM CONTROL_ENVIO"), c.solicitudes);
        EXPECT_EQ(Filas("CONTROL", "SELECT SINCRONIZADO FROM MV_TRANSMISIONESCTROL"), c.sincronizado);
        EXPECT_EQ(Filas("SUCURSAL1", "SELECT CODIGO, IMPORTE, REGISTROS, TPV FROM MV_TRANSMISIONESCTROL"), c.locales);
        EXPECT_EQ(f.OtraCorridaEnCurso, c.tomado);
        EXPECT_EQ(f.MotivoOtraCorrida.contains("pedir la solicitud del programa anfitrion"), c.tomado)
            << f.MotivoOtraCorrida.toStdString();
        EXPECT_FALSE(f.HuboFallo);
    }
}

// A branch's packages are received in the order of its requests. A request waits, told, while
// an earlier answered request of its branch is open, whatever the list's order; requests not
// answered yet (no archive, NULL or empty) hold nothing; other branches go on; and once the
// earlier one is received the later ones follow in the same cycle. Waiting is no failure.
TEST_F(Ciclo, ALaterRequestWaitsWhileAnEarlierAnsweredOneOfItsBranchIsOpen)
{
    const QString ruta = "0002-SUCURSAL1";
    Solicitud(ruta, "", "2026-12-01 00:10:00");
    const long nula = Solicitud(ruta, "", "2026-12-01 00:20:00");
    Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = NULL WHERE ID = " + QString::number(nula));
    const long primera = Solicitud(ruta, "uno.rar", "2026-12-01 03:00:00");
    const long segunda = Solicitud(ruta, "dos.rar", "2026-12-01 02:00:00");   // listed before the first
    const long tercera = Solicitud(ruta, "tres.rar", "2026-12-01 04:00:00");
    const long otra = Solicitud("0013-D", "d.rar", "2026-12-01 05:00:00");
    long cuarta = 0, quinta = 0;
    const auto espera = [&](long id, const char* archivo, long anterior) {
        return QString("Solicitud %1 0002-SUCURSAL1: %2: espera la solicitud %3 de la sucursal 0002-SUCURSAL1, que sigue "
                       "pendiente; se recibe despues de ella")
            .arg(id)
            .arg(archivo)
            .arg(anterior);
    };
    const auto correr = [&](FrmRecepcionC5& f) {
        bajadas.clear();
        testing::internal::CaptureStdout();
        Correr(f);
        return QString::fromLocal8Bit(testing::internal::GetCapturedStdout()).split('\n').filter("espera la solicitud");
    };
    {
        SCOPED_TRACE("the earlier one is not received");
        FrmRecepcionC5 f;
        const QStringList esperan = correr(f);
        EXPECT_EQ(bajadas, QStringList({"uno.rar", "d.rar"}));
        // Each names the oldest request it waits for; the run's failures are the downloads'.
        EXPECT_EQ(esperan, QStringList({espera(segunda, "dos.rar", primera), espera(tercera, "tres.rar", primera)}));
        EXPECT_EQ(f.SolicitudesPendientes, 4);
        EXPECT_EQ(f.SolicitudesCerradas, 0);
    }
    {
        SCOPED_TRACE("the earlier one is received");
        llegan = QStringList({"uno.rar", "dos.rar", "tres.rar"});
        FrmRecepcionC5 f;
        EXPECT_EQ(correr(f), QStringList());
        EXPECT_EQ(bajadas, QStringList({"uno.rar", "d.rar", "dos.rar", "tres.rar"}));
        EXPECT_EQ(f.SolicitudesCerradas, 3);
        EXPECT_EQ(f.SolicitudesPendientes, 1);
    }
    {
        // The earlier request is answered while the cycle runs, after it listed the queue: the
        // later one waits for the next cycle, and the run did not fail.
        SCOPED_TRACE("the earlier one answered after the listing");
        Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Pendiente = 0 WHERE ID = " + QString::number(otra));
        Solicitud("0099-SUCURSAL1", "otra.rar", "2026-12-01 00:00:00");
        cuarta = Solicitud(ruta, "", "2026-12-01 06:00:00");
        quinta = Solicitud(ruta, "cinco.rar", "2026-12-01 07:00:00");
        llegan = QStringList({"otra.rar", "cinco.rar"});
        alDescargar = [&](const QString& archivo) {
            if (archivo == "otra.rar")
                Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = 'cuatro.rar' WHERE ID = " + QString::number(cuarta));
        };
        FrmRecepcionC5 f;
        EXPECT_EQ(correr(f), QStringList({espera(quinta, "cinco.rar", cuarta)}));
        EXPECT_EQ(bajadas, QStringList({"otra.rar"}));
        EXPECT_EQ(f.SolicitudesCerradas, 1);
        EXPECT_EQ(f.SolicitudesPendientes, 1);
        EXPECT_FALSE(f.HuboFallo);
    }
    EXPECT_EQ(Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE Pendiente = 1 AND Archivo <> '' ORDER BY ID"),
              QStringList({QString::number(cuarta), QString::number(quinta)}));
}
