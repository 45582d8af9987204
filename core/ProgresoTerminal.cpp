#include "ProgresoTerminal.h"

#include "Corrida.h"
#include "LogError.h"

ProgresoTerminal::ProgresoTerminal(const QString& inicio, qint64 total, qint64 intervaloMs)
    : activo_(CorridaDesatendida()), total_(total), intervaloMs_(intervaloMs)
{
    reloj_.start();
    Linea(inicio);
}

ProgresoTerminal::~ProgresoTerminal()
{
    if (activo_ && fin_)
        Linea(fin_());
}

bool ProgresoTerminal::Toca()
{
    if (!activo_ || (total_ >= 0 && total_ <= kFilasGrandes) || reloj_.elapsed() < intervaloMs_)
        return false;
    reloj_.restart();
    return true;
}

void ProgresoTerminal::Linea(const QString& texto) const
{
    if (activo_)
        LineaTerminal(texto);
}
