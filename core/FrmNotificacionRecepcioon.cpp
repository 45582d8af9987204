#include "FrmNotificacionRecepcioon.h"

#include "ControlesVB.h"
#include "GeometriaVB.h"
#include "Mensajes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>

ObjetoGlobal<FrmNotificacionRecepcioon> gFrmNotificacionRecepcioon;

FrmNotificacionRecepcioon::FrmNotificacionRecepcioon(QWidget* padre)
    : QWidget(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmNotificacionRecepcioon"));
    setWindowTitle(QStringLiteral("Recepcionando..."));
    TamanoTwips(*this, 6285, 1830);

    LblTitulo = new QLabel(QStringLiteral("Recepcionando información de Puntos de Venta"), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setAlignment(Qt::AlignCenter);
    UbicarTwips(*LblTitulo, 0, 120, 6255, 255);

    LblInfo = new QLabel(QStringLiteral("..."), this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setAlignment(Qt::AlignCenter);
    LblInfo->setWordWrap(true);
    UbicarTwips(*LblInfo, 0, 360, 6255, 735);

    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    UbicarTwips(*pb, 0, 1200, 6255, 615);
}

std::optional<RectanguloPx> FranjaBarraTareas(const QRect& pantalla, const QRect& disponible)
{
    const int ancho = pantalla.width();
    const int alto = pantalla.height();
    // The available area relative to the screen's corner, right and bottom one past the end.
    const int izq = disponible.x() - pantalla.x();
    const int arr = disponible.y() - pantalla.y();
    const int der = izq + disponible.width();
    const int aba = arr + disponible.height();
    if (aba < alto)
        return RectanguloPx{0, aba, ancho, alto};
    if (izq > 0)
        return RectanguloPx{0, 0, izq, alto};
    if (der < ancho)
        return RectanguloPx{der, 0, ancho, alto};
    if (arr > 0)
        return RectanguloPx{0, 0, ancho, arr};
    return std::nullopt;
}

std::optional<RectanguloPx> FranjaBarraTareas(const QScreen& pantalla)
{
    return FranjaBarraTareas(pantalla.geometry(), pantalla.availableGeometry());
}

UbicacionBarra UbicacionPorBarra(const std::optional<RectanguloPx>& barra)
{
    if (!barra)
        return {BordeBarra::Abajo, 0};
    const RectanguloPx& r = *barra;
    const int alto = (r.bottom - r.top) * TwipsPorPixel;
    if (r.left <= 0 && r.top > 0)
        return {BordeBarra::Abajo, alto};
    if (r.left > 0 && r.top <= 0)
        return {BordeBarra::Derecha, (r.right - r.left) * TwipsPorPixel};
    if (r.left <= 0 && r.top <= 0 && r.right < 600)
        return {BordeBarra::Izquierda, r.right * TwipsPorPixel};
    if (r.left <= 0 && r.top <= 0 && r.right > 600)
        return {BordeBarra::Arriba, alto};
    return {BordeBarra::Ninguno, 0};
}

std::optional<QPoint> PosicionNotificacion(const UbicacionBarra& u, const QSize& pantalla, const QSize& ventana)
{
    switch (u.borde) {
    case BordeBarra::Abajo:
        return QPoint(pantalla.width() - ventana.width(), pantalla.height() - ventana.height() - u.desplazamiento);
    case BordeBarra::Derecha:
        return QPoint(pantalla.width() - ventana.width() - u.desplazamiento, pantalla.height() - ventana.height());
    case BordeBarra::Izquierda:
        return QPoint(u.desplazamiento, pantalla.height() - ventana.height());
    case BordeBarra::Arriba:
        return QPoint(pantalla.width() - ventana.width(), u.desplazamiento);
    case BordeBarra::Ninguno:
        break;
    }
    return std::nullopt;
}

int DeslizarNotificacion(QWidget& ventana, bool cerrar, BordeBarra borde, int paso, int altoTwips)
{
    // Client coordinates throughout: the frame's position differs from the client area's by
    // the border, and mixing the two would move the window a border's width every pass.
    const QRect inicio = ventana.geometry();
    const int pie = inicio.y() + inicio.height();   // the lower edge that stays put
    // Where no screen can show the window (an unattended run on the offscreen platform), every
    // step would still paint it whole, for nobody: it moves step by step all the same, with the
    // events still served, and is painted once, where it ends.
    struct PintarAlFinal {
        QWidget& w;
        const bool activo;
        PintarAlFinal(QWidget& v, bool a) : w(v), activo(a)
        {
            if (activo)
                w.setUpdatesEnabled(false);
        }
        ~PintarAlFinal()
        {
            if (activo)
                w.setUpdatesEnabled(true);
        }
    } pintarAlFinal(ventana, !Mensajes::HayPantalla() && ventana.updatesEnabled());
    int pasadas = 0;
    for (int i = 0; i <= 1000; ++i) {
        if (cerrar ? altoTwips < 520 : altoTwips > 1515)
            break;
        QCoreApplication::processEvents();
        altoTwips += cerrar ? -paso : paso;
        const int alto = std::max(0, TwipsAPixeles(altoTwips));
        if (borde == BordeBarra::Arriba)
            ventana.resize(inicio.width(), alto);
        else
            ventana.setGeometry(inicio.x(), pie - alto, inicio.width(), alto);
        ++pasadas;
    }
    return pasadas;
}

namespace {

// Where a frame of this place and size goes to lie inside the screen: moved back over the edges
// it crosses (the top left ones first, when it is larger than the screen).
QPoint LugarDentro(const QRect& marco, const QRect& area)
{
    QPoint lugar = marco.topLeft();
    if (marco.right() > area.right())
        lugar.rx() -= marco.right() - area.right();
    if (marco.bottom() > area.bottom())
        lugar.ry() -= marco.bottom() - area.bottom();
    if (lugar.x() < area.left())
        lugar.setX(area.left());
    if (lugar.y() < area.top())
        lugar.setY(area.top());
    return lugar;
}

// The window system draws its frame around the client area the placing went by: the frame
// (title bar and borders) is brought back inside the screen.
void DentroDePantalla(QWidget& ventana, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QRect marco = ventana.frameGeometry();
    const QPoint lugar = LugarDentro(marco, area);
    if (lugar != marco.topLeft())
        ventana.move(ventana.pos() + (lugar - marco.topLeft()));
}

// Whether the frame the window system reports is one drawn around the client area. While a
// window manager takes a window into its frame, it reports for a moment a frame of one pixel, or
// the window's place relative to that frame.
bool MarcoConocido(const QWidget& ventana)
{
    const QRect marco = ventana.frameGeometry(), cliente = ventana.geometry();
    return marco.size() != cliente.size() && marco.width() >= cliente.width() && marco.height() >= cliente.height();
}

// A window manager reports the frame it drew some time after the window shows, often once the
// placing (and a slide, or none when the window keeps its size) has ended: until then the frame
// reads as the client area. This watcher brings the frame inside the screen once its size is
// known, at the place the placing asked for: the place reported meanwhile may be relative to the
// frame. A window reads at once as being where it was asked to go, before the window manager has
// even seen the request, and the window manager may then take the place as the frame's or as the
// client area's: so the frame is judged only once it has stood still for a while, and the next
// request is corrected by what the last one gave, a few times at most. Once the frame stands
// where it goes for a while more, the watcher ends. A window system that draws no frame reports
// none: the watcher gives up after a few seconds, or when the window hides.
class MarcoDentroDePantalla : public QObject {
public:
    MarcoDentroDePantalla(QWidget& ventana, const QRect& area)
        : QObject(&ventana), ventana_(ventana), area_(area), pedido_(ventana.pos())
    {
        setObjectName(QStringLiteral("MarcoDentroDePantalla"));
        ventana.installEventFilter(this);
        reloj_.setInterval(kIntervalo);
        connect(&reloj_, &QTimer::timeout, this, [this] {
            if (++vueltas_ > kVueltas)
                Terminar();
            else
                Revisar();
        });
        reloj_.start();
    }

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide)
            Terminar();
        return false;
    }

private:
    static constexpr int kIntervalo = 20;       // ms between looks
    static constexpr int kVueltas = 250;        // looks before giving up
    static constexpr int kQuieto = 5;           // looks a frame stands still before it is judged
    static constexpr int kQuietoEnSuLugar = 50; // looks it stands where it goes before the end

    void Revisar()
    {
        if (hecho_)
            return;
        if (area_.isEmpty()) {
            Terminar();
            return;
        }
        const QRect marco = ventana_.frameGeometry();
        if (!MarcoConocido(ventana_) || marco != visto_) {
            visto_ = marco;
            quieto_ = 0;
            return;
        }
        ++quieto_;
        const QPoint destino = LugarDentro(QRect(pedido_, marco.size()), area_);
        if (marco.topLeft() == destino) {
            if (quieto_ >= kQuietoEnSuLugar)
                Terminar();
            return;
        }
        if (quieto_ < kQuieto)
            return;
        if (++movidas_ > 5) {
            Terminar();
            return;
        }
        solicitado_ = movidas_ == 1 ? destino : solicitado_ + destino - marco.topLeft();
        quieto_ = 0;
        ventana_.move(solicitado_);
    }

    void Terminar()
    {
        if (hecho_)
            return;
        hecho_ = true;
        reloj_.stop();
        setObjectName(QString());   // a placing that comes before the deletion gets a watcher of its own
        ventana_.removeEventFilter(this);
        deleteLater();
    }

    QWidget& ventana_;
    QRect area_;
    QPoint pedido_;       // the frame's place the placing asked for
    QPoint solicitado_;   // the place this watcher asked for last
    QRect visto_;         // the frame as last seen
    QTimer reloj_;
    int vueltas_ = 0;
    int quieto_ = 0;      // looks the frame has stood as last seen
    int movidas_ = 0;
    bool hecho_ = false;
};

} // namespace

void UbicarNotificacion(QWidget& ventana, qint32 cerrar, quint8 opacidad, qint16 paso, qint16 ancho, qint16 alto,
                        const std::function<void()>& descargar,
                        const std::optional<std::optional<RectanguloPx>>& barra)
{
    const QScreen* pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    std::optional<RectanguloPx> franja;
    if (barra)
        franja = *barra;
    else if (pantalla)
        franja = FranjaBarraTareas(*pantalla);

    UbicacionBarra ubicacion;
    QSize tamano(PixelesATwips(ventana.width()), PixelesATwips(ventana.height()));
    if (franja) {
        tamano = QSize(ancho, alto);
        ventana.resize(TwipsAPixeles(ancho), TwipsAPixeles(alto));
        ubicacion = UbicacionPorBarra(franja);
    }
    ventana.setWindowOpacity(opacidad / 255.0);

    if (cerrar != 0) {
        DeslizarNotificacion(ventana, true, ubicacion.borde, paso, tamano.height());
        ventana.hide();
        if (descargar)
            descargar();
        return;
    }

    const QRect area = pantalla ? pantalla->geometry() : QRect();
    const QSize areaTwips(PixelesATwips(area.width()), PixelesATwips(area.height()));
    if (const auto lugar = PosicionNotificacion(ubicacion, areaTwips, tamano))
        ventana.move(area.x() + TwipsAPixeles(lugar->x()), area.y() + TwipsAPixeles(lugar->y()));
    ventana.setAttribute(Qt::WA_ShowWithoutActivating);
    if (!(ventana.windowFlags() & Qt::WindowStaysOnTopHint))
        ventana.setWindowFlag(Qt::WindowStaysOnTopHint);
    ventana.show();
    if (MarcoConocido(ventana))
        DentroDePantalla(ventana, area);
    DeslizarNotificacion(ventana, false, ubicacion.borde, paso, tamano.height());
    // A frame the window system made known only while the window slid in, or one it makes
    // known later (where no screen shows the window, there is none to wait for).
    if (MarcoConocido(ventana))
        DentroDePantalla(ventana, area);
    else if (Mensajes::HayPantalla() &&
             !ventana.findChild<QObject*>(QStringLiteral("MarcoDentroDePantalla"), Qt::FindDirectChildrenOnly))
        new MarcoDentroDePantalla(ventana, area);
}
