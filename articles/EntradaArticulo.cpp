/*
 * Parses the command line for the article window and runs that window once, the way a caller of
 * the suite opens it. A start-up line without a run parameter and a display are both required. The
 * system is then initialised, the dialog is shown modally with the preset barcode and price list,
 * and the saved article's id is written out before shutdown.
 */
#include "EntradaArticulo.h"

#include "FrmArtAlta.h"
#include "Inicio.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "Mensajes.h"

// Options may come before or after the single positional start-up line. A second positional, an
// unknown "--" option or an option without its value rejects the whole command line. Example:
// --codigo 779123 "line" gives codigo 779123 and that line.
std::optional<OrdenArticulo> LeerOrdenArticulo(const QStringList& argumentos)
{
    OrdenArticulo orden;
    bool conLinea = false;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--codigo") || a == QLatin1String("--lista")) {
            if (i + 1 >= argumentos.size())
                return std::nullopt;
            (a == QLatin1String("--codigo") ? orden.codigo : orden.lista) = argumentos[++i];
        } else if (a.startsWith(QLatin1String("--")) || conLinea) {
            return std::nullopt;
        } else {
            orden.linea = a;
            conLinea = true;
        }
    }
    if (!conLinea)
        return std::nullopt;
    return orden;
}

QString UsoArticulo()
{
    return QStringLiteral("uso: intercambio --articulo [--codigo <codigo de barras>] [--lista <lista de precios>] \"<linea de inicio>\"");
}

int AltaDirectaArticulo(const OrdenArticulo& orden, QTextStream& salida, QTextStream& errores)
{
    // Checked before anything starts, so a call that cannot show the window costs no
    // initialisation.
    if (!LeerLineaSesion(orden.linea).parametroAdicional.trimmed().isEmpty()) {
        errores << "intercambio: --articulo: la ventana de articulos necesita un operador, no un parametro de corrida" << Qt::endl;
        return 2;
    }
    if (Mensajes::ModoActual() == Mensajes::Modo::Desatendido) {
        errores << "intercambio: --articulo: no hay pantalla donde mostrar la ventana de articulos" << Qt::endl;
        return 2;
    }
    QString cadena;
    if (!InicializarSistema(false, orden.linea, cadena, 3)) {
        errores << "intercambio: --articulo: fallo el inicio (" << DondeVerErrores() << ")" << Qt::endl;
        return 1;
    }
    int estado = 1;
    {
        // The window lives in its own block, so it is destroyed before FinalizarSistema runs.
        FrmArtAlta ventana(false);
        ventana.pIdLista = orden.lista;
        ventana.CodArtNuevo = orden.codigo;
        ventana.PonerCodigo();
        Mensajes::MostrarModal(ventana);
        // F2 alone is no save: an empty description or a refused statement writes nothing.
        if (ventana.pAceptar && ventana.Grabado && !ventana.CodArtNuevo.trimmed().isEmpty()) {
            salida << ventana.CodArtNuevo.trimmed() << Qt::endl;
            estado = 0;
        } else if (ventana.pAceptar) {
            errores << QString::fromUtf8("intercambio: --articulo: no se grabó ningún artículo") << Qt::endl;
        }
    }
    FinalizarSistema();
    return estado;
}
