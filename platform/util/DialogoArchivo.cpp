/*
 * Shows the open dialog and reports cancellation when the chosen name is empty.
 */
#include "DialogoArchivo.h"

#include "Mensajes.h"

void DialogoArchivo::Abrir()
{
    NombreArchivo = Mensajes::ElegirArchivo(
        {.guardar = false, .titulo = Titulo, .filtro = Filtro, .carpeta = CarpetaInicial, .nombre = NombreArchivo});
    Cancelado = NombreArchivo.isEmpty() ? 1 : 0;
}
