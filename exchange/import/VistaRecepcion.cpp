/*
 * Keeps the reception window's state in memory: ticked tables of the "Ma" and "Mov" lists, field
 * texts, status and notification texts with their full history, progress bounds and the selection
 * lock. Table and field names are stored upper-case, so lookups ignore letter case.
 */
#include "VistaRecepcion.h"

// A list other than "Ma" or "Mov" (either case) ticks nothing.
void VistaEnMemoria::Marcar(const QString& tabla, const QString& lista)
{
    if (lista.compare(QLatin1String("Ma"), Qt::CaseInsensitive) == 0)
        maestros.insert(tabla.toUpper());
    else if (lista.compare(QLatin1String("Mov"), Qt::CaseInsensitive) == 0)
        movimientos.insert(tabla.toUpper());
}

QString VistaEnMemoria::TextoCampo(const QString& campo) const
{
    // The import asks for the same few fields at every line: their upper-case keys are kept.
    thread_local QString ultimo, clave;
    // The key is rebuilt only when the name changes: "nro" twice upper-cases once. Each thread
    // keeps its own pair.
    if (campo.isNull() || campo != ultimo) {
        ultimo = campo;
        clave = campo.toUpper();
    }
    return campos.value(clave);
}

void VistaEnMemoria::FijarTextoCampo(const QString& campo, const QString& texto)
{
    campos.insert(campo.toUpper(), texto);
}

// An unknown list answers false.
bool VistaEnMemoria::TablaSeleccionada(const QString& tabla, const QString& lista) const
{
    if (lista.compare(QLatin1String("Ma"), Qt::CaseInsensitive) == 0)
        return maestros.contains(tabla.toUpper());
    if (lista.compare(QLatin1String("Mov"), Qt::CaseInsensitive) == 0)
        return movimientos.contains(tabla.toUpper());
    return false;
}

void VistaEnMemoria::FijarActualizando(const QString& texto)
{
    actualizando = texto;
    historialActualizando << texto;
}

void VistaEnMemoria::FijarInfoNotificacion(const QString& texto)
{
    infoNotificacion = texto;
    historialNotificacion << texto;
}

void VistaEnMemoria::FijarProgreso(int min, int max, int val)
{
    minimo = min;
    maximo = max;
    valor = val;
}

void VistaEnMemoria::BloquearSeleccion(bool bloquear)
{
    seleccionBloqueada = bloquear;
    // Only locks are counted, never releases.
    if (bloquear)
        ++bloqueos;
}
