#pragma once

// The proportional fit of a width and a height into a box, in single precision as the thumbnails
// and the article window's picture take it. Never enlarges.

// Fits (ancho, alto) into (anchoMaximo, altoMaximo): while a side is too large its excess is
// removed keeping the proportion (both too large: the width when it is at least the height,
// else the height), until both fit.
void AjustarProporcion(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                       float& altoAjustado);

// `lado` loses `reduccion` and `otroLado` follows in proportion.
void ReducirProporcional(float& lado, float& otroLado, float reduccion);
