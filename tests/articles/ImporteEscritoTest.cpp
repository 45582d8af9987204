// An amount typed in the article window is saved as it was typed, or refused with a line.
#include "BaseArticulos.h"
#include "FrmArtAlta.h"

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
    QString Guardado()
    {
        return Lineas("SELECT a.COSTO, a.PRECIO1, p.COSTO, p.PRECIO1 FROM V_MA_ARTICULOS a LEFT JOIN V_MA_PRECIOS p "
                      "ON p.IDARTICULO = a.IDARTICULO")
            .join(QLatin1Char(';'));
    }
};

TEST_F(ImporteEscrito, TheTypedCostIsSavedWholeOrRefused)
{
    // The article costs 1850.4 and sells at 2683.08 (a margin of 45). A cost typed with a
    // thousands mark gives the price from 1234.5 and F2 saves 1234.5; a cost that is no number
    // is refused on Enter and on F2, and nothing is written.
    for (const QLocale& local : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale::c()}) {
        SCOPED_TRACE(local.name().toStdString());
        FijarLocalRegional(local);
        const QString coma = local.decimalPoint();
        Sql("DELETE FROM V_MA_ARTICULOS; DELETE FROM V_MA_PRECIOS; INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, "
            "CODIGOBARRA, IDUNIDAD, COSTO, PRECIO1, TASAIVA) VALUES (printf('%25s', '10'), 'Cafe', printf('%25s', '7790020'), "
            "'  UN', 1850.4, 2683.08, 21)");
        FrmArtAlta f;
        f.pIdLista = QStringLiteral("1");
        f.show();
        auto mostrar = [&] {
            f.txtFields[8]->setText(QStringLiteral("7790020"));
            f.CampoValida(f.txtFields[8]);
            ASSERT_TRUE(f.ArticuloExiste);
            ASSERT_EQ(f.Caja("Utl_P1")->text(), "45");
        };
        QLineEdit* costo = f.Caja("Costo");
        QLineEdit* precio = f.Caja("Precio");
        const size_t antes = Mensajes::Preguntas().size();

        mostrar();
        costo->setFocus();
        costo->setText(QStringLiteral("1.234,50"));
        Tecla(costo, Qt::Key_Return);
        EXPECT_FALSE(f.HuboError);
        EXPECT_EQ(precio->text(), "1790" + coma + "02");   // 1234.5 + 45%, two decimals, ties to even
        Tecla(f.txtFields[1], Qt::Key_F2);
        EXPECT_TRUE(f.Grabado);
        EXPECT_EQ(Guardado(), "1234.5|1790.02|1234.5|1790.02");
        EXPECT_EQ(Mensajes::Preguntas().size(), antes);

        f.show();
        mostrar();
        EXPECT_EQ(costo->text(), "1234" + coma + "5");
        const QString aviso = QString::fromUtf8("Costo: \"12abc\" no es un número válido.");
        costo->setFocus();
        costo->setText(QStringLiteral("12abc"));
        Mensajes::Responder(vbOK);
        Tecla(costo, Qt::Key_Return);
        EXPECT_TRUE(f.HuboError);
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1);
        EXPECT_EQ(Mensajes::Preguntas().back().texto, aviso);
        EXPECT_EQ(Mensajes::Preguntas().back().titulo, "Aviso al operador...");
        EXPECT_EQ(precio->text(), "1790" + coma + "02");   // no price from 12
        f.Grabado = false;
        Mensajes::Responder(vbOK);
        Tecla(f.txtFields[1], Qt::Key_F2);
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + 2);
        EXPECT_EQ(Mensajes::Preguntas().back().texto, aviso);
        EXPECT_FALSE(f.Grabado);
        EXPECT_TRUE(f.isVisible());   // the operator corrects the cost and saves again
        EXPECT_EQ(costo->text(), "12abc");
        EXPECT_EQ(Guardado(), "1234.5|1790.02|1234.5|1790.02");
        f.hide();
    }
}

} // namespace
