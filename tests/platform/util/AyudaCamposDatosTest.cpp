/*
 * Checks, against a real SQLite file reached through a Jet-style connection string, how the field
 * helper fits text boxes marked as a control array to a table's columns and fills them from a
 * record. Each box names its column through the DataField set by MarcarEnArreglo. PrepararCampos
 * is called first and sets length limits and key filtering, then MostrarRegistro writes each
 * column's value in the regional form.
 */
#include "AyudaCampos.h"
#include "Carpetas.h"
#include "Connection.h"
#include "ControlesVB.h"
#include "Regional.h"

#include "BasesPrueba.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

namespace {

// A Jet-style connection to a small SQLite file with one article row.
QString BaseDePrueba()
{
    const QString archivo = EnCarpeta(CarpetaPruebaActual(), "articulos.db");
    BaseSqlite(archivo).Correr("CREATE TABLE ARTICULOS (CODIGO varchar(25), DESCRIPCION varchar(50), PRECIO money, "
                               "FECHA_ALTA datetime, NOTA varchar(10));"
                               "INSERT INTO ARTICULOS VALUES ('   A1', 'Yerba', 12.5, '2021-02-23 00:00:00', NULL);");
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + archivo;
}

} // namespace

TEST(AyudaCampos, PrepararCamposYMostrarRegistro)
{
    // Argentine Spanish gives a decimal comma and day/month/year dates, which the expected texts
    // below rely on.
    FijarLocalRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QString cadena = BaseDePrueba();
    QWidget ventana;
    std::vector<QLineEdit*> txtFields;
    // Lower-case "codigo" still gets CODIGO's length, so column names match regardless of case;
    // NO_EXISTE has no column at all.
    const char* campos[] = {"codigo", "PRECIO", "FECHA_ALTA", "NOTA", "NO_EXISTE"};
    for (int i = 0; i < 5; ++i) {
        txtFields.push_back(new QLineEdit(&ventana));
        MarcarEnArreglo(*txtFields.back(), "txtFields", i, campos[i]);
        // Every box starts as "viejo" so the test can see which ones the record overwrote.
        txtFields.back()->setText("viejo");
    }

    gCampos->PrepararCampos(txtFields, "ARTICULOS", cadena);
    EXPECT_EQ(txtFields[0]->maxLength(), 25);
    EXPECT_EQ(txtFields[3]->maxLength(), 10);
    // The key is passed by reference and set to 0 when refused.
    int tecla = 'a';
    gCampos->FiltrarTecla(txtFields[1], tecla);  // a money column takes no letters
    EXPECT_EQ(tecla, 0);

    ado::Connection cn;
    cn.Open(cadena);
    ado::Recordset rs = cn.Execute("SELECT * FROM ARTICULOS");
    gCampos->MostrarRegistro(txtFields, rs);
    // Leading blanks in the stored value are kept as they are.
    EXPECT_EQ(txtFields[0]->text().toStdString(), "   A1");
    EXPECT_EQ(txtFields[1]->text().toStdString(), "12,5");    // a number in the regional form
    EXPECT_EQ(txtFields[2]->text().toStdString(), "23/02/2021");
    EXPECT_EQ(txtFields[3]->text().toStdString(), "");       // Null shows as empty
    EXPECT_EQ(txtFields[4]->text().toStdString(), "viejo");  // no such column: left alone
}
