// The field-list routines of the table import and the accounting INSERT's value list.
#include "BasesPrueba.h"
#include "CamposImportacion.h"

#include "Connection.h"
#include "ErrorVB.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The TAB separator used by every case below.
const QString T = QStringLiteral("\t");

} // namespace

TEST(CamposImportacion, RutinasDeListas)
{
    // Every result is kept as text, so one table holds routines that return counts, positions and
    // strings.
    struct Caso {
        const char* rutina;
        QString lista;
        QString argumento;
        QString separador;
        QString esperado;
    };
    // The cases show that ExtraeTotPos counts an empty list as one column, counts an empty middle
    // field, and adds no column for a trailing TAB even when blanks follow it. ExtraePosicion
    // ignores case, blanks and square brackets on either side, and gives 0 when the name is
    // missing. ExtraeCadena3 returns the field untrimmed and "" past the end or for an empty
    // field.
    const Caso casos[] = {
        {"ExtraeTotPos", "", "", T, "1"},
        {"ExtraeTotPos", " A \t B \t C ", "", T, "3"},
        {"ExtraeTotPos", "A\tB\tC\t", "", T, "3"},
        {"ExtraeTotPos", "A\tB\tC\t  ", "", T, "3"},
        {"ExtraeTotPos", "A\t\tC", "", T, "3"},
        {"ExtraePosicion", " A \t B \t C ", "b", T, "2"},
        {"ExtraePosicion", " A \t B \t C ", "C", T, "3"},
        {"ExtraePosicion", "A", "A", T, "1"},
        {"ExtraePosicion", "A\tB\tC", "D", T, "0"},                       // missing: never another column
        {"ExtraePosicion", "CUENTA\t[NUMERO ASIENTO]\tFECHA", "NUMERO ASIENTO", T, "2"},
        {"ExtraePosicion", "CUENTA\tNUMERO ASIENTO", "[NUMERO ASIENTO]", T, "2"},   // last: sent bare
        {"ExtraeCadena3", "   1\tx", "1", T, "   1"},
        {"ExtraeCadena3", "a\tb\t", "3", T, "b"},
        {"ExtraeCadena3", "a\tb", "3", T, ""},
        {"ExtraeCadena3", "a\t\tc", "2", T, ""},
        {"ExtraeCadena3", "a\t b \tc", "2", T, " b "},
        {"PosicionCampo", "TC , CUENTA , IMPORTE) VALUES ('x'", "CUENTA", ",", "2"},
        {"PosicionCampo", "[TC],[CUENTA],[IMPORTE]", "cuenta", ",", "2"},
        {"PosicionCampo", "TC,IMPORTE,FECHA", "CUENTA", ",", "3"},        // the last is never compared
        {"PosicionCampo", "", "CUENTA", ",", "0"},
    };
    for (const Caso& c : casos) {
        const QString rutina = QString::fromLatin1(c.rutina);
        QString obtenido;
        // Any rutina other than the first three goes to PosicionCampo; ExtraeCadena3's index is
        // parsed from the argument text.
        if (rutina == "ExtraeTotPos")
            obtenido = QString::number(ExtraeTotPos(c.lista, c.separador));
        else if (rutina == "ExtraePosicion")
            obtenido = QString::number(ExtraePosicion(c.lista, c.argumento, c.separador));
        else if (rutina == "ExtraeCadena3")
            obtenido = ExtraeCadena3(c.lista, c.argumento.toLong(), c.separador);
        else
            obtenido = QString::number(PosicionCampo(c.lista, c.argumento, c.separador));
        EXPECT_EQ(obtenido, c.esperado) << c.rutina << " [" << c.lista.toStdString() << "] "
                                        << c.argumento.toStdString();
    }
}

// A line's trimmed values come from the split that keeps blanks: every line of blanks, letters
// and separators, every position, gives what the trimming token reader gives (null or not).
TEST(CamposImportacion, ValoresRecortadosComoLosTokens)
{
    const QString piezas[] = {"a", " ", "\t", "b c"};
    std::vector<QString> lineas = {QString()};
    // Each round appends every piece to every line so far and keeps the old lines: 1, 5, 25, 125,
    // 625, then 3125, which passes 3000 and stops the loop, so lines hold up to five pieces.
    for (int largo = 0; largo < 6; ++largo) {
        std::vector<QString> mas;
        for (const QString& l : lineas)
            for (const QString& p : piezas)
                mas.push_back(l + p);
        lineas.insert(lineas.end(), mas.begin(), mas.end());
        if (lineas.size() > 3000)
            break;
    }
    for (const QString& linea : lineas)
        for (int n = 0; n <= 8; ++n) {
            const QString esperado = ExtraerToken(linea, n, T);
            const QString obtenido = ExtraeRecortado(linea, n, T);
            // == treats a null and an empty QString as equal, so their nullness is compared
            // separately.
            EXPECT_TRUE(obtenido == esperado && obtenido.isNull() == esperado.isNull())
                << "[" << linea.toStdString() << "] " << n;
        }
}

// A number is trimmed and its decimal comma turned into a point, and a leading minus is kept; the
// empty string, letters, exponents, a leading point, hex and two points are all refused, with the
// column and the value as received in the message.
TEST(CamposImportacion, NumeroRecibidoEsEstricto)
{
    EXPECT_EQ(NumeroRecibido(" 12.50 ", "IMPORTE"), "12.50");
    EXPECT_EQ(NumeroRecibido("1,5", "IMPORTE"), "1.5");
    EXPECT_EQ(NumeroRecibido("-3", "IMPORTE"), "-3");
    for (const char* malo : {"1 OR 1=1", "5; DELETE FROM MA_CUENTAS", "", "x", "1e5", ".5", "0x10", "1.2.3"}) {
        try {
            NumeroRecibido(QString::fromUtf8(malo), "SECUENCIA");
            ADD_FAILURE() << malo << " was taken for a number";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Descripcion(), QString("Valor no numérico en la columna SECUENCIA: ") + QString::fromUtf8(malo));
        }
    }
}

// Each test gets an ASIENTOS table in N.db with text, money, date, int and char columns, and the
// recordset opened on it is the one Normaliza receives.
class Normalizar : public ::testing::Test {
protected:
    void SetUp() override
    {
        BaseSqlite(QDir(CarpetaPruebaActual()).filePath("N.db"))
            .Correr("CREATE TABLE ASIENTOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, TC varchar(30) COLLATE SQLSERVER, "
                    "IMPORTE money, FECHA datetime, RECEPCION int, PERIODO int, [DEBE-HABER] char(1))");
        cn.Open("Provider=SQLOLEDB;Server=sqlite:" + CarpetaPruebaActual() + ";Database=N;UId=sa;Pwd=;");
        rs.Open("SELECT * FROM ASIENTOS", cn);
    }

    QString Valores(const QString& campos, const QString& linea)
    {
        return Normaliza(estado, campos, linea, rs, true, "3", "77", T);
    }

    ado::Connection cn;
    ado::Recordset rs;
    EstadoNormaliza estado;
};

// The names carry blanks around them once " | " becomes TAB. Text and dates are quoted with
// apostrophes doubled, money is left bare with its comma turned into a point, null in any case
// becomes NULL, and the empty RECEPCION gets 77 while PERIODO's 5 becomes 3.
TEST_F(Normalizar, CitaPorTipoYPoneRecepcionYPeriodo)
{
    const QString campos = "TC | IMPORTE | FECHA | RECEPCION | PERIODO";
    QString lista = campos;
    lista.replace('|', '\t');
    EXPECT_EQ(Valores(lista, "FC\t12.50\t01/02/2021\t\t5\t"), "'FC'\t12.50\t'01/02/2021'\t77\t3");
    EXPECT_EQ(Valores(lista, "O'Brien\tnull\tNULL\t\t5\t"), "'O''Brien'\tNULL\tNULL\t77\t3");
    EXPECT_EQ(Valores(lista, "Pérez, Juan\t1,5\t01/02/2021\t\t5\t"), "'Pérez, Juan'\t1.5\t'01/02/2021'\t77\t3");
    EXPECT_THROW(Valores(lista, "FC\t5; DELETE FROM MA_CUENTAS\t01/02/2021\t\t5\t"), ErrorVB);
    EXPECT_THROW(Valores(lista, "FC\t5\t01/02/2021\t\t"), ErrorVB);   // a value short
}

// estado.Nombres keeps the names of the last list, brackets removed, so a package with a new
// column order quotes by its own list.
TEST_F(Normalizar, OtraListaOtroMapa)
{
    EXPECT_EQ(Valores("TC\tIMPORTE\t[DEBE-HABER]", "FC\t10\tD\t"), "'FC'\t10\t'D'");
    EXPECT_EQ(estado.Nombres, QStringList({"TC", "IMPORTE", "DEBE-HABER"}));
    // The next package lists the columns in another order: quoted by its own list, not the first.
    EXPECT_EQ(Valores("IMPORTE\tTC\tDEBE-HABER", "10\tFC\tD\t"), "10\t'FC'\t'D'");
    EXPECT_EQ(estado.Nombres, QStringList({"IMPORTE", "TC", "DEBE-HABER"}));
}

// A name the table lacks throws and leaves estado.Preparado false.
TEST_F(Normalizar, UnNombreQueLaTablaNoTieneNoLlegaALaSentencia)
{
    EXPECT_THROW(Valores("TC\tCUENTA) VALUES (1);--", "FC\t1\t"), ErrorVB);
    EXPECT_FALSE(estado.Preparado);
}
