#include "Stuff10.h"

void ReducirProporcional(float& lado, float& otroLado, float reduccion)
{
    const float porcentaje = lado > 0 ? otroLado * 100.0f / lado : 0.0f;
    lado = lado - reduccion;
    otroLado = lado * porcentaje / 100.0f;
}

void AjustarProporcion(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                       float& altoAjustado)
{
    // Each round fits one side exactly; a few rounds always do, the bound only guards against
    // values that never compare (NaN).
    for (int ronda = 0; ronda < 64; ++ronda) {
        const bool anchoExcede = ancho > anchoMaximo;
        const bool altoExcede = alto > altoMaximo;
        if (!anchoExcede && !altoExcede)
            break;
        if (anchoExcede && (!altoExcede || ancho >= alto))
            ReducirProporcional(ancho, alto, ancho - anchoMaximo);
        else
            ReducirProporcional(alto, ancho, alto - altoMaximo);
    }
    anchoAjustado = ancho;
    altoAjustado = alto;
}
