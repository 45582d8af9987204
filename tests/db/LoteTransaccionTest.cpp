#include "LoteTransaccion.h"

#include "BasesPrueba.h"
#include "Fixtures.h"

#include <Connection.h>
#include <ErrorVB.h>
#include <Mensajes.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

// A table on a file database, written through the layer and counted from a second connection,
// which sees only what was committed.
class Lote : public ::testing::Test {
protected:
    void SetUp() override
    {
        BaseSqlite(CarpetaPruebaActual() + "/LOTE.db")
            .Correr("CREATE TABLE T (X varchar(20));"
                    "CREATE TRIGGER DESHACER BEFORE INSERT ON T WHEN NEW.X = 'deshacer' "
                    "BEGIN SELECT RAISE(ROLLBACK, 'deshecha'); END;");
        cn.Open("Provider=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() + ";Database=LOTE;UId=sa;Pwd=;");
    }

    void Escribir(const QString& x) { cn.Execute("INSERT INTO T (X) VALUES (?)", {Valor(x)}); }
    QString Confirmadas() { return BaseSqlite(CarpetaPruebaActual() + "/LOTE.db").Valor("SELECT COUNT(*) FROM T"); }

    ado::Connection cn;
};

TEST_F(Lote, ConfirmaPorGruposYAlTerminar)
{
    {
        LoteTransaccion lote(cn, 3, 60000);
        for (const char* x : {"a", "b"}) {
            Escribir(x);
            lote.Escritura();
        }
        EXPECT_EQ(Confirmadas(), "0");
        Escribir("c");
        lote.Escritura();
        EXPECT_EQ(Confirmadas(), "3");
        Escribir("d");
        lote.Escritura();
        lote.Terminar();
        EXPECT_EQ(Confirmadas(), "4");
        EXPECT_EQ(cn.NivelTransaccion(), 0);
    }
    {
        // Left without Terminar (the caller is leaving on a failure): what was written stays.
        LoteTransaccion lote(cn, 100, 60000);
        Escribir("e");
        lote.Escritura();
    }
    EXPECT_EQ(Confirmadas(), "5");
    EXPECT_EQ(cn.NivelTransaccion(), 0);
}

TEST_F(Lote, UnaCajaEsperaConElGrupoYaConfirmado)
{
    LoteTransaccion lote(cn, 100, 60000);
    Escribir("a");
    lote.Escritura();
    Mensajes::Responder(vbOK);
    MsgBox("Error en la fila");
    // Nobody else waits for the database while the box is read; the grouping goes on after it.
    EXPECT_EQ(Confirmadas(), "1");
    Escribir("b");
    lote.Escritura();
    EXPECT_EQ(Confirmadas(), "1");
    lote.Terminar();
    EXPECT_EQ(Confirmadas(), "2");
}

TEST_F(Lote, BajoLaTransaccionDelLlamadorNoHaceNada)
{
    cn.BeginTrans();
    {
        LoteTransaccion lote(cn, 1, 60000);
        Escribir("a");
        lote.Escritura();
        lote.Terminar();
    }
    EXPECT_EQ(cn.NivelTransaccion(), 1);
    cn.RollbackTrans();
    EXPECT_EQ(Confirmadas(), "0");
}

TEST_F(Lote, UnaTransaccionDeshechaPorElMotorSeInforma)
{
    LoteTransaccion lote(cn, 100, 60000);
    Escribir("a");
    lote.Escritura();
    EXPECT_THROW(Escribir("deshacer"), ErrorVB);
    try {
        lote.Escritura();
        ADD_FAILURE() << "the lost group was not reported";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero(), 3246);
    }
    // The next group is open and keeps what follows.
    Escribir("b");
    lote.Escritura();
    lote.Terminar();
    EXPECT_EQ(BaseSqlite(CarpetaPruebaActual() + "/LOTE.db").Filas("SELECT X FROM T"),
              std::vector<QStringList>{{"b"}});
}

TEST_F(Lote, LoRetenidoSeEscribeAntesDeCadaConfirmacion)
{
    // Writes held back by the caller join the group they belong to, at every kind of commit;
    // one that makes the engine roll the group back is reported like any other loss.
    QStringList retenidas;
    const auto escribirRetenidas = [&] {
        for (const QString& x : std::exchange(retenidas, {}))
            try {
                Escribir(x);
            } catch (const ErrorVB&) {
            }
    };
    {
        LoteTransaccion lote(cn, 2, 60000);
        lote.AntesDeConfirmar(escribirRetenidas);
        retenidas = {"a", "b"};
        lote.Escritura();
        EXPECT_EQ(Confirmadas(), "0");
        lote.Escritura();   // the group is full: its commit takes them
        EXPECT_EQ(Confirmadas(), "2");

        retenidas = {"c"};
        Mensajes::Responder(vbOK);
        MsgBox("Error en la fila");
        EXPECT_EQ(Confirmadas(), "3");

        retenidas = {"d", "deshacer"};
        lote.Escritura();
        try {
            lote.Escritura();
            ADD_FAILURE() << "the group the held-back writes lost was not reported";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero(), 3246);
        }
        retenidas = {"e"};
        lote.Terminar();
        EXPECT_EQ(Confirmadas(), "4");
    }
    // Left without Terminar: what was held back goes in before the last commit.
    {
        LoteTransaccion lote(cn, 100, 60000);
        lote.AntesDeConfirmar(escribirRetenidas);
        retenidas = {"g"};
        lote.Escritura();
    }
    EXPECT_EQ(BaseSqlite(CarpetaPruebaActual() + "/LOTE.db").Filas("SELECT X FROM T ORDER BY X"),
              (std::vector<QStringList>{{"a"}, {"b"}, {"c"}, {"e"}, {"g"}}));
    EXPECT_EQ(cn.NivelTransaccion(), 0);
}

} // namespace
