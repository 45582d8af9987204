#pragma once

#include "ControlesVB.h"

#include <QWidget>

// Places and sizes written in twips, applied at the widget edge.
inline void UbicarTwips(QWidget& control, double izquierda, double arriba, double ancho, double alto)
{
    control.setGeometry(TwipsAPixeles(izquierda), TwipsAPixeles(arriba), TwipsAPixeles(ancho),
                        TwipsAPixeles(alto));
}

inline void TamanoTwips(QWidget& control, double ancho, double alto)
{
    control.resize(TwipsAPixeles(ancho), TwipsAPixeles(alto));
}

// A window's own client size fixed in twips (a window the user cannot resize).
inline void TamanoFijoTwips(QWidget& ventana, double ancho, double alto)
{
    ventana.setFixedSize(TwipsAPixeles(ancho), TwipsAPixeles(alto));
}
