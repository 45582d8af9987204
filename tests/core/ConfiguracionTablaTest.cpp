/*
 * Tests Cfg, GrabaDfg and CargarConfiguracion on TA_CONFIGURACION of a started SUCURSAL1 database.
 * SetUp starts a run with bases::Arrancar and four extra configuration rows. Fila reads a single
 * row straight from the file, not through the functions under test. TearDown clears the start-up
 * state so that each test starts afresh.
 */
#include "BasesDePrueba.h"
#include "Carpetas.h"
#include "Configuracion.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "Mensajes.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class TablaConfiguracion : public ::testing::Test {
protected:
    void SetUp() override
    {
        bases::Arrancar({
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES ('DATOS', 'CLAVE1', 'valor 1', 'aux 1')",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'NULA', NULL)",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'THEME', '   ')",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CERO', '0')",
        });
    }
    void TearDown() override { bases::Reiniciar(); }

    static QStringList Fila(const QString& clave)
    {
        const auto filas = bases::Filas("SUCURSAL1", "select Grupo, Clave, Valor, PoliticaNegocio, ifnull(ValorAux, '<null>') "
                                                     "from TA_CONFIGURACION where Clave = '" + clave + "'");
        // Any count other than one is returned as "N filas", so a missing or doubled key shows in
        // the comparison.
        return filas.size() == 1 ? filas.front() : QStringList{QString::number(filas.size()) + " filas"};
    }
};

TEST_F(TablaConfiguracion, Lectura)
{
    // aux starts as "previo" in every case and is always overwritten: it becomes empty where the
    // row has no ValorAux or there is no row at all.
    const struct { const char* clave; const char* valor; const char* aux; } casos[] = {
        {"CLAVE1", "valor 1", "aux 1"},
        {"  clave1  ", "valor 1", "aux 1"},   // trimmed; the database ignores letter case
        {"NO_ESTA", " ", ""},
        {"NULA", "", ""},
        {"theme", "1", ""},                   // blank value of THEME
        {"CERO", "0", ""},
    };
    for (const auto& c : casos) {
        QString aux = QStringLiteral("previo");
        EXPECT_EQ(Cfg(QString::fromUtf8(c.clave), aux), QString::fromUtf8(c.valor)) << c.clave;
        EXPECT_EQ(aux, QString::fromUtf8(c.aux)) << c.clave;
    }
    bases::Ejecutar("SUCURSAL1", "DELETE FROM TA_CONFIGURACION WHERE Clave = 'THEME'");
    // Even with the THEME row deleted, Cfg gives 1, the same as for a blank value.
    EXPECT_EQ(Cfg(QStringLiteral("Theme")), "1");
    // The key is trimmed and upper-cased before it is placed between quotes in the query.
    EXPECT_EQ(SentenciaLecturaConfiguracion(QStringLiteral(" [fecha desde] ")),
              "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK) WHERE CLAVE = '[FECHA DESDE]'");

    // With the open flag cleared, Cfg returns empty, leaves aux as it was and shows no message.
    gDBPrincipal->gOpenFlag = false;
    QString aux = QStringLiteral("intacto");
    EXPECT_EQ(Cfg(QStringLiteral("CLAVE1"), aux), "");
    EXPECT_EQ(aux, "intacto");
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(TablaConfiguracion, Escritura)
{
    // A new key is stored upper-cased, with group DATOS, PoliticaNegocio 0 and a NULL ValorAux.
    EXPECT_TRUE(GrabaDfg(QStringLiteral("Corv4_MA_CUENTAS"), Valor("1")));
    EXPECT_EQ(Fila("CORV4_MA_CUENTAS"), (QStringList{"DATOS", "CORV4_MA_CUENTAS", "1", "0", "<null>"}));
    EXPECT_TRUE(GrabaDfg(QStringLiteral("CORV4_MA_CUENTAS"), Valor("0")));
    EXPECT_EQ(Fila("CORV4_MA_CUENTAS")[2], "0");   // updated, not added

    // By default the value is trimmed; passing false as the sixth argument stores it with its
    // blanks.
    EXPECT_TRUE(GrabaDfg(QStringLiteral("S1"), Valor("  SI  ")));
    EXPECT_TRUE(GrabaDfg(QStringLiteral("S2"), Valor("  SI  "), {}, false, QStringLiteral("DATOS"), false));
    EXPECT_EQ(Fila("S1")[2], "SI");
    EXPECT_EQ(Fila("S2")[2], "  SI  ");

    EXPECT_TRUE(GrabaDfg(QStringLiteral("CLAVE1"), Valor("nuevo")));   // empty aux keeps the row's
    EXPECT_EQ(Fila("CLAVE1")[4], "aux 1");
    // A non-empty aux is trimmed to "aux 2", and the fifth argument replaces the row's group.
    EXPECT_TRUE(GrabaDfg(QStringLiteral("CLAVE1"), Valor("nuevo"), QStringLiteral(" aux 2 "), false,
                         QStringLiteral("OTRO")));
    EXPECT_EQ(Fila("CLAVE1"), (QStringList{"OTRO", "CLAVE1", "nuevo", "0", "aux 2"}));
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(TablaConfiguracion, EscrituraRechazadaDejaUnaLinea)
{
    // The trigger aborts every insert, so saving a new key fails.
    bases::Ejecutar("SUCURSAL1", "CREATE TRIGGER solo_lectura BEFORE INSERT ON TA_CONFIGURACION "
                                 "BEGIN SELECT RAISE(ABORT, 'solo lectura'); END");
    EXPECT_FALSE(GrabaDfg(QStringLiteral("NUEVA"), Valor("1")));
    EXPECT_EQ(Fila("NUEVA"), QStringList{"0 filas"});
    QFile log(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")));
    // The failure is written to QLERR.LOG in the temporary folder as a single CRLF-ended line that
    // names the routine and the key.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_EQ(texto.count("\r\n"), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Rutina: - GrabaDfg")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("NUEVA"));
    EXPECT_TRUE(Mensajes::Preguntas().empty());
}

TEST_F(TablaConfiguracion, CargaConLaFilaDelUsuario)
{
    bases::Ejecutar("SUCURSAL1", "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'USAFACTURAPROFORMA', 'si')");
    CargarConfiguracion(QStringLiteral("/prog/"));
    EXPECT_FALSE(gUsaFacturaProforma);   // the user's verproforma 0 narrows the key
    EXPECT_EQ(gUNegocio, "   2");
    // With verproforma set to 1, the "si" row turns gUsaFacturaProforma on at the next load.
    bases::Ejecutar("SUCURSAL1", "UPDATE TA_USUARIOS SET verproforma = 1");
    CargarConfiguracion(QStringLiteral("/prog/"));
    EXPECT_TRUE(gUsaFacturaProforma);
}

} // namespace
