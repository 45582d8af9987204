// An amount typed in the article window is read in the regional form and saved as read, or
// refused with a line.
#include "BaseArticulos.h"
#include "FrmArtAlta.h"
#include "PreciosArticulo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void Tecla(QWidget* w, Qt::Key tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

class ImporteEscrito : public BaseArticulos {
protected:
    QStringList Extra() const override
    {
        return {
            "INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION) VALUES ('  UN', 'Unidad')",
            "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'Lista Uno')",
        };
    }
    // The article costs 1850.4 and sells at 2683.08 (a margin of 45).
    void Articulo()
    {
        Sql("DELETE FROM V_MA_ARTICULOS; DELETE FROM V_MA_PRECIOS; INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, "
            "CODIGOBARRA, IDUNIDAD, COSTO, PRECIO1, TASAIVA) VALUES (printf('%25s', '10'), 'Cafe', printf('%25s', '7790020'), "
            "'  UN', 1850.4, 2683.08, 21)");
    }
    void Mostrar(FrmArtAlta& f)
    {
        f.show();
        f.txtFields[8]->setText(QStringLiteral("7790020"));
        f.CampoValida(f.txtFields[8]);
        ASSERT_TRUE(f.ArticuloExiste);
        ASSERT_EQ(f.Caja("Utl_P1")->text(), "45");
    }
    QString Guardado()
    {
        return Lineas("SELECT a.COSTO, a.PRECIO1, p.COSTO, p.PRECIO1 FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p "
                      "ON p.IDARTICULO = a.IDARTICULO")
            .join(QLatin1Char(';'));
    }
};

TEST_F(ImporteEscrito, TheTypedCostIsReadInTheRegionalFormOrRefused)
{
    // The regional group mark before three digits groups thousands; the regional decimal mark
    // is the decimal mark; the other mark before any other number of digits can only be a
    // decimal mark. A cost read shows as kept, gives the price (45% over it, two decimals, ties
    // to even) and F2 saves both; a cost refused is told on Enter and on F2, and nothing is written.
    const struct {
        const char* texto;
        const char* esAR;   // COSTO|PRECIO1 saved under es-AR, "" when refused
        const char* c;      // the same under C
    } casos[] = {
        {"1.000", "1000|1450", "1|1.45"},
        {"2.500", "2500|3625", "2.5|3.62"},
        {"1.234", "1234|1789.3", "1.234|1.79"},
        {"1,000", "1|1.45", "1000|1450"},
        {"1.234,50", "1234.5|1790.02", "1234.5|1790.02"},
        {"2,5", "2.5|3.62", "2.5|3.62"},
        {"7.5", "7.5|10.88", "7.5|10.88"},
        {"0.500", "", "0.5|0.72"},
        {"12abc", "", ""},
    };
    for (const QLocale& local : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale::c()}) {
        FijarLocalRegional(local);
        const QString coma = local.decimalPoint();
        const bool esAR = coma == ",";
        for (const auto& c : casos) {
            SCOPED_TRACE(local.name().toStdString() + " " + c.texto);
            const QString esperado = QString::fromLatin1(esAR ? c.esAR : c.c);
            Articulo();
            FrmArtAlta f;
            f.pIdLista = QStringLiteral("1");
            ASSERT_NO_FATAL_FAILURE(Mostrar(f));
            QLineEdit* costo = f.Caja("Costo");
            QLineEdit* precio = f.Caja("Precio");
            const size_t antes = Mensajes::Preguntas().size();
            costo->setFocus();
            costo->setText(QString::fromUtf8(c.texto));
            if (esperado.isEmpty()) {
                const QString aviso = AvisoNoEsNumero(QString::fromUtf8(c.texto), "Costo");
                EXPECT_TRUE(aviso.startsWith("Costo: \"" + QString::fromUtf8(c.texto) + "\"")) << S(aviso);
                EXPECT_TRUE(aviso.contains(esAR ? "1.234,50" : "1,234.50")) << S(aviso);
                Mensajes::Responder(vbOK);
                Tecla(costo, Qt::Key_Return);
                EXPECT_TRUE(f.HuboError);
                ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1);
                EXPECT_EQ(Mensajes::Preguntas().back().texto, aviso);
                EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador...");
                EXPECT_EQ(precio->text(), "2683" + coma + "08");   // no price from another cost
                Mensajes::Responder(vbOK);
                Tecla(f.txtFields[1], Qt::Key_F2);
                ASSERT_EQ(Mensajes::Preguntas().size(), antes + 2);
                EXPECT_EQ(Mensajes::Preguntas().back().texto, aviso);
                EXPECT_FALSE(f.Grabado);
                EXPECT_TRUE(f.isVisible());   // the operator corrects the cost and saves again
                EXPECT_EQ(costo->text(), QString::fromUtf8(c.texto));
                EXPECT_EQ(Guardado(), "1850.4|2683.08||");
                continue;
            }
            // F2 straight after typing saves the cost as read too, with the price shown.
            const QString guardadoCosto = esperado.section('|', 0, 0);
            Tecla(f.txtFields[1], Qt::Key_F2);
            EXPECT_TRUE(f.Grabado);
            EXPECT_EQ(Guardado(), guardadoCosto + "|2683.08|" + guardadoCosto + "|2683.08");

            Articulo();
            ASSERT_NO_FATAL_FAILURE(Mostrar(f));
            costo->setFocus();
            costo->setText(QString::fromUtf8(c.texto));
            Tecla(costo, Qt::Key_Return);
            EXPECT_FALSE(f.HuboError);
            EXPECT_EQ(costo->text(), QString(guardadoCosto).replace('.', coma));   // as kept
            const QString guardadoPrecio = esperado.section('|', 1, 1);
            EXPECT_EQ(::ImporteEscrito(precio->text()).Texto(), guardadoPrecio) << S(precio->text());
            Tecla(f.txtFields[1], Qt::Key_F2);
            EXPECT_TRUE(f.Grabado);
            EXPECT_EQ(Guardado(), esperado + "|" + esperado);
            EXPECT_EQ(Mensajes::Preguntas().size(), antes);
        }
    }
}

} // namespace
