#include "CasillaAjustada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace {

// Rows of `imagen` holding any pixel darker than the background, from column `desde` on.
int FilasConTexto(const QImage& imagen, int desde)
{
    int filas = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = desde; x < imagen.width(); ++x)
            if (qGray(imagen.pixel(x, y)) < 128) {
                ++filas;
                break;
            }
    return filas;
}

void Clic(QWidget& w, QPoint donde)
{
    for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent evento(tipo, donde, w.mapToGlobal(donde), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &evento);
    }
}

} // namespace

// A caption wider than its box goes on in a second line inside the box, and the whole box,
// second line included, takes the click.
TEST(CasillaAjustada, TheCaptionWrapsInsideTheBoxAndTheWholeBoxTakesTheClick)
{
    CasillaAjustada casilla(QStringLiteral("&Ver Actividad Actual"));
    casilla.resize(93, 33);
    QPalette blanca = casilla.palette();
    blanca.setColor(QPalette::Window, Qt::white);
    blanca.setColor(QPalette::WindowText, Qt::black);
    casilla.setPalette(blanca);
    casilla.setAutoFillBackground(true);
    ASSERT_GT(casilla.fontMetrics().horizontalAdvance(QStringLiteral("Ver Actividad Actual")), 93);

    const QImage imagen = casilla.grab().toImage();
    const int lineaSola = casilla.fontMetrics().ascent();
    EXPECT_GT(FilasConTexto(imagen, 30), lineaSola + 3) << "one line only";
    EXPECT_EQ(FilasConTexto(imagen.copy(imagen.width() - 2, 0, 2, imagen.height()), 0), 0) << "cut at the right edge";

    Clic(casilla, QPoint(casilla.width() - 3, casilla.height() - 3));
    EXPECT_TRUE(casilla.isChecked());
}
