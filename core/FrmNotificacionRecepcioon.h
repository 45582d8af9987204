#pragma once

#include "ObjetoGlobal.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QScreen;

// The progress pop-up of unattended work, placed beside the taskbar by UbicarNotificacion.
class FrmNotificacionRecepcioon : public QWidget {
    Q_OBJECT
public:
    explicit FrmNotificacionRecepcioon(QWidget* padre = nullptr);

    QLabel* LblTitulo = nullptr;
    QLabel* LblInfo = nullptr;
    QProgressBar* pb = nullptr;
};

extern ObjetoGlobal<FrmNotificacionRecepcioon> gFrmNotificacionRecepcioon;

// A rectangle as the window system gives one: right and bottom one past the last pixel.
struct RectanguloPx {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RectanguloPx&) const = default;
};

// The taskbar: the strip of the screen outside its available area (bottom, left, right, top,
// the first found), relative to the screen's own top left corner; none when the available
// area is the whole screen.
std::optional<RectanguloPx> FranjaBarraTareas(const QRect& pantalla, const QRect& disponible);
std::optional<RectanguloPx> FranjaBarraTareas(const QScreen& pantalla);

enum class BordeBarra { Ninguno, Abajo, Derecha, Izquierda, Arriba };

struct UbicacionBarra {
    BordeBarra borde = BordeBarra::Abajo;
    int desplazamiento = 0;     // twips
};

// The edge and the offset by the taskbar's rectangle; no taskbar is the bottom edge with no
// offset.
UbicacionBarra UbicacionPorBarra(const std::optional<RectanguloPx>& barra);

// Where the opening window goes, in twips from the screen's corner; none for no edge.
std::optional<QPoint> PosicionNotificacion(const UbicacionBarra& ubicacion, const QSize& pantallaTwips,
                                           const QSize& ventanaTwips);

// The slide: at most 1001 passes, each one resize (and move) and one round of pending window
// events. Opening grows the window until its height passes 1515 twips, closing shrinks it
// until it is below 520; except at the top edge the lower edge stays put. The height is
// carried in twips between passes, so steps smaller than a pixel add up. Returns the passes
// that changed the window.
int DeslizarNotificacion(QWidget& ventana, bool cerrar, BordeBarra borde, int paso, int altoTwips);

// Places, shows and slides in the window (cerrar 0), or slides it out and unloads it (cerrar 1)
// through `descargar`. `barra` replaces the taskbar of the window's screen (tests).
void UbicarNotificacion(QWidget& ventana, qint32 cerrar, quint8 opacidad, qint16 paso, qint16 ancho,
                        qint16 alto, const std::function<void()>& descargar,
                        const std::optional<std::optional<RectanguloPx>>& barra = std::nullopt);

// The same for a program-wide window, released when it is unloaded.
template <class T>
void UbicarNotificacion(ObjetoGlobal<T>& ventana, qint32 cerrar, quint8 opacidad, qint16 paso, qint16 ancho,
                        qint16 alto)
{
    UbicarNotificacion(*ventana, cerrar, opacidad, paso, ancho, alto, [&ventana] { ventana.Liberar(); });
}
