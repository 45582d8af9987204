/*
 * Builds the "Sincronizando..." window: fourteen data labels in two columns, each with a state
 * picture to its left, all hidden at first. Each ActualizarInfo call shows one item with the
 * picture its state names, and index 0 first hides every item, starting a new round. Every call
 * also restarts a one-minute timer; its tick slides the window out through UbicarNotificacion.
 * estados_ runs parallel to LblDato and records the picture each item shows, for EstadoMostrado.
 */
#include "FrmSplashDatos.h"

#include "FrmNotificacionRecepcioon.h"
#include "GeometriaVB.h"
#include "Utilidades.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

ObjetoGlobal<FrmSplashDatos> gFrmSplashDatos;

QPixmap PinturaEstado(int numero, const QSize& tamano)
{
    static const QColor colores[] = {QColor(160, 160, 160), QColor(240, 200, 0), QColor(0, 170, 60),
                                     QColor(210, 30, 30)};
    QPixmap dibujo(tamano);
    dibujo.fill(Qt::transparent);
    QPainter p(&dibujo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Out-of-range numbers are pulled to the nearest picture: 0 draws grey (1), 9 draws red (4).
    p.setBrush(colores[std::clamp(numero, 1, 4) - 1]);
    p.drawEllipse(QRectF(QPointF(0, 0), tamano).adjusted(1, 1, -1, -1));
    return dibujo;
}

namespace {

struct Dato {
    const char* texto;
    int izquierda, arriba;
};
// Each left and top is in twips. An item's picture sits 360 twips to the left of its label: at 0
// for the first column and at 1560 for the second.
constexpr Dato Datos[] = {
    {"Articulos", 360, 600},   {"Precios", 360, 840},       {"Listas", 360, 1080},     {"Cuentas", 360, 1320},
    {"CuentasAdic", 360, 1560}, {"Rubros", 360, 1800},      {"Cajas", 360, 2040},      {"U. Negocio", 1920, 600},
    {"Ejercicios", 1920, 840}, {"Unidades", 1920, 1080},    {"Marcas", 1920, 1320},    {"Familias", 1920, 1560},
    {"Monedas", 1920, 1800},   {"Vendedores", 1920, 2040},
};

} // namespace

FrmSplashDatos::FrmSplashDatos(QWidget* padre)
    : QWidget(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmSplashDatos"));
    setWindowTitle(QStringLiteral("Sincronizando..."));
    TamanoTwips(*this, 2910, 2580);

    QFont chica(QStringLiteral("Calibri"));
    chica.setPointSizeF(8.25);
    LblTitulo = new QLabel(QStringLiteral("Enviando Datos"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setAlignment(Qt::AlignCenter);
    LblTitulo->setFont(chica);
    UbicarTwips(*LblTitulo, 0, 120, 2895, 255);

    QFont letra(QStringLiteral("Calibri"));
    letra.setPointSize(9);
    for (int n = 1; n <= 4; ++n)
        ImageList1.push_back(PinturaEstado(n, QSize(TwipsAPixeles(240), TwipsAPixeles(240))));
    for (int i = 0; i < int(std::size(Datos)); ++i) {
        auto* etiqueta = new QLabel(QString::fromUtf8(Datos[i].texto), this);
        MarcarEnArreglo(*etiqueta, QStringLiteral("LblDato"), i);
        etiqueta->setFont(letra);
        etiqueta->move(TwipsAPixeles(Datos[i].izquierda), TwipsAPixeles(Datos[i].arriba));
        // The label is sized to its text, because only its corner was placed.
        etiqueta->adjustSize();
        etiqueta->hide();
        LblDato.push_back(etiqueta);

        auto* imagen = new QLabel(this);
        MarcarEnArreglo(*imagen, QStringLiteral("ImgDato"), i);
        UbicarTwips(*imagen, Datos[i].izquierda - 360, Datos[i].arriba, 240, 240);
        imagen->hide();
        ImgDato.push_back(imagen);
    }
    // 0 for every item: no picture shown yet.
    estados_.assign(LblDato.size(), 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

Valor FrmSplashDatos::ActualizarInfo(qint16 indice, const QString& texto, const QString& titulo,
                                     const QString& estado)
{
    if (!titulo.isEmpty())
        LblTitulo->setText(titulo);
    // Index 0 opens a new round, so the items of the last round disappear before the first one
    // shows.
    if (indice == 0) {
        for (size_t i = 0; i < LblDato.size(); ++i) {
            LblDato[i]->hide();
            ImgDato[i]->hide();
        }
    }
    // An index outside the list changes nothing of it, as a failed statement passed over.
    if (indice >= 0 && indice < qint16(LblDato.size())) {
        QLabel* etiqueta = LblDato[indice];
        etiqueta->show();
        etiqueta->setText(texto.trimmed());
        etiqueta->adjustSize();
        etiqueta->repaint();
        // The state text is turned into a whole number. With "3", item indice shows green and
        // records 3. A number outside 1..4 leaves the item's earlier picture and recorded state as
        // they were, but the picture label is still shown.
        const qint64 numero = Valor(gUtil->ANumero(estado)).Entero();
        if (numero >= 1 && numero <= qint64(ImageList1.size())) {
            ImgDato[indice]->setPixmap(ImageList1[numero - 1]);
            estados_[indice] = int(numero);
        }
        ImgDato[indice]->show();
    }
    // Every call starts the minute again, so the window goes one minute after its last update.
    Timer1->setInterval(60000);
    Timer1->start();
    return {};
}

int FrmSplashDatos::EstadoMostrado(int indice) const
{
    return indice >= 0 && indice < int(estados_.size()) ? estados_[indice] : 0;
}

void FrmSplashDatos::Timer1_Timer()
{
    // Stopped first, so the slide-out runs only once.
    Timer1->stop();
    // Only the program-wide instance is unloaded after sliding out, through its ObjetoGlobal. Any
    // other instance is only hidden. Either way it uses opacity 200, 5-twip steps and a
    // 3000×2910-twip size.
    if (gFrmSplashDatos.Existe() && &*gFrmSplashDatos == this)
        UbicarNotificacion(gFrmSplashDatos, 1, 200, 5, 3000, 2910);
    else
        UbicarNotificacion(*this, 1, 200, 5, 3000, 2910, {});
}
