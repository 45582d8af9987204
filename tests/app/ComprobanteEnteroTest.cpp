// A voucher written at the branch while its send runs, or added to after its send, through the
// real executables: the test build stops the send at a point of its run, the test writes as a
// till would, and lets the send go on (or kills it). Whatever the send carried then, a line goes
// with its header or after the head office received the header's package, and the head office
// ends with every row of the branch's movements once, whole, and every request closed.
#include "InstalacionDemo.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");

// The movement tables of a sale and of its accounting, as the head office must hold them.
const QStringList kMovimientos = {"V_MV_CPTE",        "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",    "V_MV_CPTEENCOMISION",
                                  "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",  "V_MV_CPTETERCEROS", "V_MV_STOCK",
                                  "MV_ASIENTOS",      "MV_APLICACION"};

// A sale as the till writes it, in one transaction: its header, one line of each of the three
// tables whose lines the head office takes only under their header, and its stock line; codes
// fitted to their width, as the suite stores them.
QString Venta(const QString& comprobante)
{
    const QString tc = QStringLiteral("(SELECT TC FROM V_MV_CPTE ORDER BY ID LIMIT 1)");
    return QStringLiteral(
               "BEGIN; "
               "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, "
               "RAZON_SOCIAL, UNEGOCIO, NETO, IVA, IMPORTE, OBSERVACION, TRANSMISION) SELECT TC, '%1', 0, SUCURSAL, "
               "substr('%1', 5, 8), LETRA, '2026-11-15 00:00:00', CUENTA, RAZON_SOCIAL, UNEGOCIO, NETO, IVA, IMPORTE, "
               "'Venta durante el envío', 0 FROM V_MV_CPTE ORDER BY ID LIMIT 1; "
               "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, "
               "CANTIDAD, PRECIO, TOTAL, TRANSMISION) VALUES (%2, '%1', 0, 1, '%3', 'Tornillo', 3, 10, 30, 0); "
               "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, TIPO_OBS, OBSERVACION, "
               "TRANSMISION) VALUES (%2, '%1', 0, 1, 'E', 'Retira el cliente', 0); "
               "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, SECUENCIA, DETALLE, HORAS, "
               "TRANSMISION) VALUES (%2, '%1', 0, '  01', 1, 'Armado', 1.5, 0); "
               "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, FECHA, UNEGOCIO, "
               "IDDEPOSITO, IdMotivoStock, CANTIDAD, COSTO, TRANSMISION) SELECT %2, '%1', 0, 1, '%3', "
               "'2026-11-15 00:00:00', UNEGOCIO, IDDEPOSITO, IdMotivoStock, -3, 7, 0 FROM V_MV_STOCK ORDER BY ID LIMIT 1; "
               "COMMIT;")
        .arg(comprobante, tc, QStringLiteral("ART-1").rightJustified(25));
}

// A line added at the branch to the first voucher of `cabeceras` (V_MV_CPTE, C_MV_CPTE), with an
// article none of the voucher's lines has (the head office keeps a purchase line by its article).
QString LineaAgregada(const QString& cabeceras)
{
    const QString articulo = QStringLiteral("(SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO NOT IN "
                                            "(SELECT IDARTICULO FROM %1INSUMOS WHERE IDCOMPROBANTE = c.IDCOMPROBANTE) "
                                            "ORDER BY IDARTICULO LIMIT 1)")
                                 .arg(cabeceras);
    if (cabeceras == QLatin1String("C_MV_CPTE"))
        return QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, SECUENCIA, IDARTICULO, DESCRIPCION, "
                              "CANTIDAD, PRECIO, TOTAL, TRANSMISION) SELECT TC, IDCOMPROBANTE, CUENTA, 9, %1, 'Agregada', "
                              "7, 5, 35, 0 FROM C_MV_CPTE c ORDER BY ID LIMIT 1")
            .arg(articulo);
    return QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, "
                          "DESCRIPCION, CANTIDAD, PRECIO, TOTAL, TRANSMISION) SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, 99, "
                          "%1, 'Agregada', 7, 5, 35, 0 FROM V_MV_CPTE c ORDER BY ID LIMIT 1")
        .arg(articulo);
}

class ComprobanteEntero : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(demo.Lista()); }

    // A send answering `id` that stops right after `tabla` was exported; `escribir` runs then,
    // and the send goes on to its end.
    void EnviarEscribiendo(long id, bool retransmision, const QString& tabla, const QString& escribir)
    {
        const Computadora en{{}, {}, {}, QStringLiteral("exportada:") + tabla};
        auto p = retransmision ? demo.LanzarEnvio(kSucursal, id, en) : demo.LanzarEnvioMarcando(kSucursal, id, {}, en);
        ASSERT_TRUE(p->waitForStarted());
        const bool detenida = Mientras(*p, [&] { return Detenida(*p); });
        if (detenida) {
            demo.Sql(kSucursal, escribir);
            ::kill(pid_t(-p->processId()), SIGCONT);
        }
        const Corrida envio = InstalacionDemo::Esperar(*p);
        ASSERT_TRUE(detenida) << "the send never stopped after " << tabla.toStdString() << "\n" << envio.salida.toStdString();
        ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    }

    void Recibir()
    {
        const Corrida ciclo = demo.Recibir();
        EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
    }

    // The head office's rows of the sale, table by table.
    QStringList EnCentral(const QString& comprobante)
    {
        QStringList filas;
        for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTE_OBSERV", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS"})
            filas << QStringLiteral("%1 %2").arg(QLatin1String(tabla),
                                                 demo.Valor(kCentral, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDCOMPROBANTE = '%2'")
                                                                          .arg(QLatin1String(tabla), comprobante)));
        return filas;
    }

    InstalacionDemo demo;
};

} // namespace

// A sale written after the send exported the headers and before it exported the lines: neither
// its header nor its lines go in that package (the lines wait for their header), the head office
// refuses nothing, and the next answer brings the whole sale; in an ordinary send and in a
// retransmission of the month alike.
TEST_F(ComprobanteEntero, ASaleWrittenBetweenTheHeadersAndTheLinesArrivesWhole)
{
    const struct {
        const char* caso;
        bool retransmision;
        const char* comprobante;
    } casos[] = {{"an ordinary send", false, "0001900000010"}, {"a retransmission", true, "0001900000020"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString comprobante = QString::fromLatin1(c.comprobante);
        EnviarEscribiendo(demo.Solicitud(kSucursal), c.retransmision, QStringLiteral("V_MV_CPTE"), Venta(comprobante));
        Recibir();
        EXPECT_EQ(EnCentral(comprobante), QStringList({"V_MV_CPTE 0", "V_MV_CPTE_OBSERV 0", "V_MV_CPTEINSUMOS 0",
                                                      "V_MV_CPTETAREAS 0"}));

        const long siguiente = demo.Solicitud(kSucursal);
        const Corrida envio = c.retransmision ? demo.Enviar(kSucursal, siguiente) : demo.EnviarMarcando(kSucursal, siguiente);
        ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        Recibir();
        EXPECT_EQ(EnCentral(comprobante), QStringList({"V_MV_CPTE 1", "V_MV_CPTE_OBSERV 1", "V_MV_CPTEINSUMOS 1",
                                                      "V_MV_CPTETAREAS 1"}));
        ExpectFilasUnaVez(demo, kSucursal, kMovimientos);
        if (HasFailure())
            return;
    }
}

// An entry added to an accounting voucher after the send exported the entries: the next answer
// carries the whole voucher, so replacing it at the head office keeps the entries sent before.
TEST_F(ComprobanteEntero, AnEntryAddedToASentVoucherArrivesWithTheWholeVoucher)
{
    const QString voucher = QStringLiteral("(SELECT MIN(ID) FROM MV_ASIENTOS)");
    EnviarEscribiendo(demo.Solicitud(kSucursal), false, QStringLiteral("MV_ASIENTOS"),
                      QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, "
                                     "CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, "
                                     "AJUSTE_HASTA, TRANSMISION) SELECT PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], "
                                     "4, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, 'H', 0.5, 'Redondeo', UNEGOCIO, "
                                     "AJUSTE_HASTA, 0 FROM MV_ASIENTOS WHERE ID = %1")
                          .arg(voucher));
    Recibir();
    const QString entradas = QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS");
    EXPECT_EQ(demo.Valor(kCentral, entradas).toInt(), demo.Valor(kSucursal, entradas).toInt() - 1);

    ASSERT_EQ(demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal)).codigo, 0) << demo.Log().toStdString();
    Recibir();
    EXPECT_EQ(demo.Valor(kCentral, entradas), demo.Valor(kSucursal, entradas));
    ExpectFilasUnaVez(demo, kSucursal, kMovimientos);
    // Every entry of the branch is marked by a delivered send, the one added among them.
    ExpectTodoEntregado(demo, kSucursal, {QStringLiteral("MV_ASIENTOS")});
}

// A send killed once its package was announced, before it closed its row, and closed as it
// stood by a person (its marks kept, the row flagged): a line added to one of its vouchers waits
// while the head office has not received that package, and says so; once the request is closed
// the next answer carries it.
TEST_F(ComprobanteEntero, ALineAddedToAVoucherOfASendClosedAsItStoodArrivesAfterTheNextAnswer)
{
    const long primera = demo.Solicitud(kSucursal);
    auto p = demo.LanzarEnvioMarcando(kSucursal, primera, {}, {{}, {}, {}, QStringLiteral("cerrar-envio")});
    ASSERT_TRUE(p->waitForStarted());
    ASSERT_TRUE(Mientras(*p, [&] { return Detenida(*p); }))
        << "the send ended before closing its row: " << InstalacionDemo::Esperar(*p).salida.toStdString();
    ::kill(-pid_t(p->processId()), SIGKILL);
    InstalacionDemo::Esperar(*p);
    const QString cerrada = demo.Valor(kSucursal, "SELECT MAX(TRANSMISION) FROM MV_TRANSMISIONES");
    ASSERT_EQ(demo.Valor(kSucursal, "SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE FECHAFIN IS NULL"), "1");
    demo.Sql(kSucursal, "UPDATE MV_TRANSMISIONES SET FECHAFIN = '2026-12-01 00:00:00', ANULADO = 1 WHERE TIPO = 'T' "
                        "AND TRANSMISION = " + cerrada);
    demo.Sql(kSucursal, LineaAgregada(QStringLiteral("V_MV_CPTE")));
    const QString agregada = "SELECT TRANSMISION FROM V_MV_CPTEINSUMOS WHERE DESCRIPCION = 'Agregada'";

    // Answered before the head office received the package: the line waits, told.
    const Corrida antes = demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal));
    ASSERT_EQ(antes.codigo, 0) << antes.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(antes.salida.contains("  V_MV_CPTEINSUMOS: 1 linea espera que la casa central reciba la transmision " +
                                      cerrada + "\n"))
        << antes.salida.toStdString();
    EXPECT_EQ(demo.Valor(kSucursal, agregada), "0");
    Recibir();
    EXPECT_EQ(demo.Valor("CONTROL", QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(primera)), "0");

    const Corrida despues = demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal));
    ASSERT_EQ(despues.codigo, 0) << despues.salida.toStdString() << demo.Log().toStdString();
    EXPECT_FALSE(despues.salida.contains(" espera")) << despues.salida.toStdString();
    EXPECT_NE(demo.Valor(kSucursal, agregada), "0");
    Recibir();
    ExpectFilasUnaVez(demo, kSucursal, kMovimientos);
}

// A line added to a purchase voucher the head office received already goes with the next
// answer, on its own mark, as a sale's line does.
TEST_F(ComprobanteEntero, APurchaseLineAddedToADeliveredPurchaseVoucherArrivesWithTheNextAnswer)
{
    const QStringList compras = {"C_MV_CPTE", "C_MV_CPTE_OBSERV", "C_MV_CPTEINSUMOS", "C_MV_CPTETAREAS"};
    // The built-in templates send and receive no purchases; after a first round, both do here.
    ASSERT_EQ(demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal)).codigo, 0) << demo.Log().toStdString();
    Recibir();
    for (const QString& base : {kSucursal, kCentral})
        demo.Sql(base, "UPDATE MV_TRANSMISIONESCFG SET TMovimientos = TMovimientos || '|C_MV_CPTE|' WHERE Nombre IN "
                       "('ESINCRONIZACION', 'SINCRONIZACION')");
    const Corrida compra = demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal));
    ASSERT_EQ(compra.codigo, 0) << compra.salida.toStdString() << demo.Log().toStdString();
    Recibir();
    ExpectFilasUnaVez(demo, kSucursal, kMovimientos + compras);

    demo.Sql(kSucursal, LineaAgregada(QStringLiteral("C_MV_CPTE")));
    const Corrida envio = demo.EnviarMarcando(kSucursal, demo.Solicitud(kSucursal));
    ASSERT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
    EXPECT_TRUE(envio.salida.contains("  C_MV_CPTEINSUMOS: 1 registros")) << envio.salida.toStdString();
    Recibir();
    ExpectFilasUnaVez(demo, kSucursal, kMovimientos + compras);
    ExpectTodoEntregado(demo, kSucursal, compras);
}
