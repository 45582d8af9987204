// The remote request queue: what is listed and in which order, the queued request, a blank
// account and an unreachable server.
#include "BasesDePrueba.h"
#include "ColaRemota.h"
#include "EntornoCiclo.h"

#include "Mensajes.h"
#include "Oracle.h"

#include <QCheckBox>
#include <QListWidget>

// A fixture name of its own for the queue tests; all set-up and teardown come from EntornoCiclo.
class Cola : public EntornoCiclo {};

TEST(LineaPendiente, LayoutAndRequestNumber)
{
    const QString l = LineaPendiente("13/12/2026 10:00:00", "0002-SUCURSAL1", "p.rar", "42");
    // A line is date, route and archive joined by four blanks, then 100 blanks and the request
    // number, which IdDeLinea reads back from the end: "42" gives 42.
    EXPECT_EQ(l, "13/12/2026 10:00:00    0002-SUCURSAL1    p.rar" + QString(100, ' ') + "42");
    EXPECT_EQ(IdDeLinea(l), 42);
    // Empty date, route and archive still leave a readable number, here ten digits long.
    EXPECT_EQ(IdDeLinea(LineaPendiente("", "", "", "1234567890")), 1234567890);
}

TEST(SolicitudValida, ArchiveAndRouteStayInTheirFolders)
{
    // Only the plain archive name passes; a parent folder, an absolute path, a drive colon, ".."
    // alone, the empty text and a semicolon are all refused.
    const struct { const char* archivo; bool valido; } archivos[] = {
        {"Archivos_2026121.Rar", true}, {"..\\x.rar", false}, {"/etc/x", false}, {"a:b", false},
        {"..", false}, {"", false}, {"a;SERVER=x", false}};
    for (const auto& c : archivos)
        EXPECT_EQ(ArchivoSolicitudValido(c.archivo), c.valido) << c.archivo;
    // Unlike the archive, an empty route is accepted; a slash, a backslash or ".." anywhere in it
    // is refused.
    const struct { const char* ruta; bool valida; } rutas[] = {
        {"0002-SUCURSAL1", true}, {"", true}, {"../x", false}, {"a/b", false}, {"a\\b", false}, {"a..b", false}};
    for (const auto& c : rutas)
        EXPECT_EQ(RutaSolicitudValida(c.ruta), c.valida) << c.ruta;
}

TEST_F(Cola, ListsAnsweredRequestsOfTheAccountOldestFirst)
{
    Arrancar();
    // The newer request is queued first, so its ID is lower although its date is later.
    const long nuevo = Solicitud("0002-SUCURSAL1", "b.rar", "2027-01-02 09:00:00");
    const long viejo = Solicitud("0002-SUCURSAL1", "a.rar", "2026-12-13 10:00:00");
    // A NULL Tipo still lets the request be listed: the count below includes it.
    Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Tipo = NULL WHERE ID = " + QString::number(nuevo));
    // Each inserted row fails one condition (another account, closed, empty archive, type B), so
    // none of them is listed.
    Sql("CONTROL",
        "INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, Tipo) VALUES "
        "('C0099', 'otra.rar', 'x', '2026-12-01', 1, 'A'), ('C0042', 'cerrada.rar', 'x', '2026-12-01', 0, 'A'),"
        "('C0042', '', 'x', '2026-12-01', 1, 'A'), ('C0042', 'b.rar', 'x', '2026-12-01', 1, 'B')");
    FrmRecepcionC5 f;
    f.CodigoCtaFtp = "C0042";
    // Ticked beforehand so the check below shows that a listing that reached the server clears it.
    f.ChkSoloAltas->setChecked(true);
    f.CargarListPendientes();
    EXPECT_TRUE(f.ConectadoRemoto);
    EXPECT_FALSE(f.ChkSoloAltas->isChecked());
    ASSERT_EQ(f.LstPendientes->count(), 2);
    // 13/12/2026 before 02/01/2027, although its text sorts after it.
    EXPECT_EQ(f.LstPendientes->item(0)->text(),
              LineaPendiente("13/12/2026 10:00:00", "0002-SUCURSAL1", "a.rar", QString::number(viejo)));
    EXPECT_EQ(IdDeLinea(f.LstPendientes->item(1)->text()), nuevo);
    // Listed requests start unticked.
    EXPECT_EQ(f.LstPendientes->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(Cola, QueuedRequestGetsTheRangeDefaultsOnce)
{
    Arrancar();
    FrmRecepcionC5 f;
    QString desde = "01/12/2026", hasta;
    // The empty end of the range is filled in the caller's string: hasta becomes 01/01/2050 here,
    // desde 01/01/1980 in the second call.
    f.InsertaSolicitudSincroj(desde, hasta, "0002-SUCURSAL1", true);
    EXPECT_EQ(hasta, "01/01/2050");
    QString desde2, hasta2 = "31/12/2026";
    f.InsertaSolicitudSincroj(desde2, hasta2, "0003-SUCURSAL2", false);
    EXPECT_EQ(desde2, "01/01/1980");
    // The same open, unanswered request is not queued twice.
    f.InsertaSolicitudSincroj(desde, hasta, "0002-SUCURSAL1", true);
    // Two rows for three calls; the archive is empty and Retransmitir follows the last argument, 1
    // then 0.
    EXPECT_EQ(Filas("CONTROL", "SELECT IDCliente, Archivo, Ruta, Pendiente, substr(FhDesde, 1, 10), substr(FhHasta, 1, 10), "
                               "Retransmitir, Tipo, FechaHora IS NOT NULL FROM CONTROL_ENVIO ORDER BY ID"),
              QStringList({"C0042||0002-SUCURSAL1|1|2026-12-01|2050-01-01|1|A|1",
                           "C0042||0003-SUCURSAL2|1|1980-01-01|2026-12-31|0|A|1"}));
}

// A request without archive holds NULL or the empty text, and Oracle keeps the empty text as
// NULL and reads the literal '' as NULL. Either way an open request without archive keeps a
// second one from being queued and is not listed; and the conditions select on Oracle what they
// select elsewhere, sent as written or through the Oracle translation.
TEST_F(Cola, NullAndEmptyArchiveReadAlikeOnEveryEngine)
{
    Arrancar();
    FrmRecepcionC5 f;
    f.CodigoCtaFtp = "C0042";
    QString desde = "01/12/2026", hasta = "31/12/2026";
    f.InsertaSolicitudSincroj(desde, hasta, "0002-SUCURSAL1", true);
    // With the archive now NULL instead of empty, the second call below still finds the open
    // request and queues nothing.
    Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = NULL");
    f.InsertaSolicitudSincroj(desde, hasta, "0002-SUCURSAL1", true);
    ASSERT_EQ(Filas("CONTROL", "SELECT COUNT(*) FROM CONTROL_ENVIO"), QStringList({"1"}));
    // Three requests now exist: the NULL archive, the empty archive and the answered one; only the
    // answered one is listed.
    const QString nula = Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO").value(0);
    const QString vacia = QString::number(Solicitud("0002-SUCURSAL1", ""));
    const QString respondida = QString::number(Solicitud("0002-SUCURSAL1", "p.rar"));
    f.CargarListPendientes();
    ASSERT_EQ(f.LstPendientes->count(), 1);
    EXPECT_EQ(QString::number(IdDeLinea(f.LstPendientes->item(0)->text())), respondida);

    const auto ids = [&](const QString& condicion) {
        return Filas("CONTROL", "SELECT ID FROM CONTROL_ENVIO WHERE " + condicion + " ORDER BY ID");
    };
    EXPECT_EQ(ids(CondicionRespondida()), QStringList({respondida}));
    EXPECT_EQ(ids(CondicionSinResponder()), QStringList({nula, vacia}));
    // From here on the data looks as Oracle would store it: no empty text, only NULL.
    Sql("CONTROL", "UPDATE CONTROL_ENVIO SET Archivo = NULL WHERE Archivo = ''");
    // Stands in for Oracle's reading by turning each '' literal into NULL, after the optional
    // translation.
    const auto comoOracle = [](const QString& condicion, bool traducida) {
        QString sql = "SELECT ID FROM CONTROL_ENVIO WHERE " + condicion + " ORDER BY ID";
        if (traducida)
            sql = TraducirOracle(sql);
        return sql.replace("''", "NULL");
    };
    for (const bool traducida : {false, true}) {
        SCOPED_TRACE(traducida ? "through the Oracle translation" : "as written");
        EXPECT_EQ(Filas("CONTROL", comoOracle(CondicionRespondida(), traducida)), QStringList({respondida}));
        EXPECT_EQ(Filas("CONTROL", comoOracle(CondicionSinResponder(), traducida)), QStringList({nula, vacia}));
    }
}

TEST_F(Cola, BlankAccountQueuesAndReadsNothing)
{
    // A blank account in the configuration, and a matching answered row that must not be listed.
    Sql("QL_ESTADISTICAS", "UPDATE TA_CONFIGURACION SET Valor = ' ' WHERE Clave = 'FTP_CODIGOCTA'");
    Sql("CONTROL", "INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, Tipo) "
                   "VALUES (' ', 'p.rar', 'x', '2026-12-01', 1, 'A')");
    Arrancar();
    FrmRecepcionC5 f;
    f.CodigoCtaFtp = " ";
    QString desde = "01/12/2026", hasta;
    f.InsertaSolicitudSincroj(desde, hasta, "0002-SUCURSAL1", true);
    f.CargarListPendientes();
    EXPECT_EQ(f.LstPendientes->count(), 0);
    // Still only the inserted row: a blank account queues no request.
    EXPECT_EQ(Filas("CONTROL", "SELECT COUNT(*) FROM CONTROL_ENVIO"), QStringList({"1"}));
}

TEST_F(Cola, UnreachableServerListsNothingAndAsksNobody)
{
    // The server setting points at an SQLite file that does not exist, so the listing cannot
    // connect.
    Sql("QL_ESTADISTICAS", "UPDATE TA_CONFIGURACION SET Valor = 'sqlite:" + home + "/no/hay' WHERE Clave = 'GRSERVER'");
    Arrancar("1");   // a run parameter: unattended, so a box would only be logged
    ASSERT_EQ(Mensajes::ModoActual(), Mensajes::Modo::Desatendido);
    FrmRecepcionC5 f;
    f.CodigoCtaFtp = "C0042";
    f.ChkSoloAltas->setChecked(true);
    f.CargarListPendientes();
    EXPECT_FALSE(f.ConectadoRemoto);
    EXPECT_EQ(f.LstPendientes->count(), 0);
    // The tick stays as it was, since no listing reached the server.
    EXPECT_TRUE(f.ChkSoloAltas->isChecked());
    f.CicloSincronizacion();
    // terminado stays at -1, so the program is not ended; the failure is only flagged and the
    // window hidden.
    EXPECT_EQ(terminado, -1);
    EXPECT_TRUE(f.HuboFallo);
    EXPECT_TRUE(f.isHidden());
}
