#pragma once

#include "ErrorVB.h"
#include "ObjetoGlobal.h"
#include "Valor.h"

#include <QString>

class QWidget;

// The suite's utility library: text, number, path and error helpers. Program-wide as gUtil;
// some classes keep a private instance. It holds no state.
class Utilidades {
public:
    // Texts.
    QString Recortar(const QString& texto, int largo) const;       // the first `largo` characters
    // `texto` without any of the one to three characters given.
    QString QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2 = {},
                             const QString& c3 = {}) const;
    int ContarPalabras(const QString& texto) const;                // blank-separated words
    // Every occurrence of `buscar` replaced, letter case ignored; ReemplazarEn leaves `texto`
    // as it is and puts the result in `resultado`.
    QString Reemplazar(const QString& texto, const QString& buscar, const QString& poner) const;
    void ReemplazarEn(const QString& texto, const QString& buscar, const QString& poner,
                      QString& resultado) const;
    // The text after the first `separador` up to the next `fin` (to the end when `fin` is
    // empty or missing); the whole text when there is no `separador`.
    QString TextoDespues(const QString& texto, const QString& separador,
                         const QString& fin = {}) const;
    // The value as one field of a TAB-separated line: CR, LF and TAB removed; Null gives "".
    QString LimpiarTexto(const Valor& valor) const;
    void LimpiarTexto(const Valor& valor, QString& resultado) const;
    // A code fitted to its column: the trimmed text right-aligned with blanks to `ancho`; a
    // longer text whole; without a width the text unchanged.
    QString FormatoCodigo(const QString& texto, int ancho = 0) const;

    // Numbers: the leading number of a text (NumeroInicial), blank or no number giving 0.
    Moneda ANumero(const QString& texto) const;                     // currency, ties to even
    double ADoble(const QString& texto) const;
    void ADoble(const QString& texto, double& valor) const;
    qint16 AEntero(const QString& texto) const;                    // error 6 beyond 16 bits

    // Values.
    QString NuloATexto(const Valor& valor) const;                  // "" for Null and Empty
    // Whether the value is one of a comma-separated list, items trimmed, letter case ignored.
    bool EstaEnLista(const Valor& valor, const QString& lista) const;
    void EstaEnLista(const Valor& valor, const QString& lista, bool& esta) const;

    // Paths: exactly one trailing "/" (trailing "\" replaced); "" stays "".
    QString ConBarra(const QString& carpeta) const;
    // Folder without its trailing separator ("/" for the root), name without extension,
    // extension without dot, and the drive ("C:") of a Windows path, else "".
    void PartesRuta(const QString& ruta, QString& carpeta, QString& nombre, QString& extension,
                    QString& unidad) const;

    // The library's error box: "Ha ocurrido el Siguiente Error (n) desc" titled with the
    // error's source, " - " and the routine; one line in the error log QLERR.LOG.
    // Returns the answer (4 retry, 5 go on, other leave); 0, with nothing shown or written,
    // for error 0. Unattended: Ignore for the default buttons (Abort, Retry, Ignore).
    int ReportarError(const ErrorVB& error, int botones = 18, const QString& rutina = {}) const;

    // Date picker starting at `fecha` (today when it holds no date): `fecha` becomes the
    // picked date as "dd/mm/yyyy", or "" when cancelled. Returns the new `fecha`.
    QString ElegirFecha(QString& fecha) const;
    // The normal mouse pointer again (every override cursor removed).
    void RestaurarPuntero(int = 0, bool = false) const;
    // Final window set-up at load: the windows lay themselves out, nothing is left to do.
    void AjustarFormulario(QWidget* ventana, bool = false) const;
    // Whether the control is one of an indexed control set.
    bool EsArregloControles(const QWidget* control) const;
    void EsArregloControles(const QWidget* control, bool& es) const;

    // Stored secrets (see Cifrado.h).
    QString Cifrar(const QString& texto) const;
    QString Descifrar(const QString& texto) const;
};

extern ObjetoGlobal<Utilidades> gUtil;
