/*
 * Keeps a template row's table lists and check boxes in a stored form and writes that row back.
 * Ticked list entries become one text with each name between bars. Reading that text ticks an
 * entry exactly when its barred name occurs in it. GrabarPlantilla hands each column to
 * AgregarCampoValor, then ArmarSentencia builds the statements, and they run as one script on
 * gDBPrincipal.
 */
#include "Plantillas.h"

#include "DB_Dll.h"
#include "GeneradorSentencias.h"

#include <QListWidget>

QString ListaEnBarras(const QListWidget& lista)
{
    QString texto;
    for (int i = 0; i < lista.count(); ++i)
        if (lista.item(i)->checkState() == Qt::Checked)
            texto += QLatin1Char('|') + lista.item(i)->text() + QLatin1Char('|');
    return texto;
}

void MarcarListaDesdeBarras(QListWidget& lista, const Valor& barras)
{
    const QString texto = barras.EsNuloOVacio() ? QString() : barras.Texto();
    for (int i = 0; i < lista.count(); ++i) {
        // Matching the barred form keeps entry "A" from matching inside "|AB|".
        const QString buscado = QLatin1Char('|') + lista.item(i)->text() + QLatin1Char('|');
        lista.item(i)->setCheckState(texto.contains(buscado, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

int ValorCasilla(const Valor& v)
{
    if (v.EsNuloOVacio())
        return 0;
    // A numeric Valor is judged by value, so 0.0 gives 0 and -1 gives 1.
    if (v.EsNumero())
        return v.Doble() != 0.0 ? 1 : 0;
    bool numero = false;
    // A text is parsed after trimming: " 2 " gives 1, while "0" and "yes" give 0.
    const double d = v.Texto().trimmed().toDouble(&numero);
    return numero && d != 0.0 ? 1 : 0;
}

QString GrabarPlantilla(const QString& nombre, const QString& tipo, bool existe,
                        const std::vector<CampoPlantilla>& campos)
{
    // `primero` is true only for the first pair passed to AgregarCampoValor.
    bool primero = true;
    const auto agregar = [&](const QString& campo, const QString& valor, const char* formato) {
        AgregarCampoValor(campo, valor, QString::fromLatin1(formato), primero);
        primero = false;
    };
    // Nombre goes only into an insert; an update finds its row through `condicion`.
    if (!existe)
        agregar(QStringLiteral("Nombre"), nombre, "'");
    for (const CampoPlantilla& c : campos)
        agregar(QString::fromLatin1(c.campo), c.valor, c.formato);
    agregar(QStringLiteral("Tipo"), tipo, "'");

    QStringList sentencias;
    // Both names reach the condition only through SQLValue.
    QString condicion = QStringLiteral("Nombre = ") + gDBPrincipal->SQLValue(Valor(nombre)) +
                        QStringLiteral(" AND Tipo = ") + gDBPrincipal->SQLValue(Valor(tipo));
    ArmarSentencia(gCamposValores, sentencias, QStringLiteral("MV_TRANSMISIONESCFG"), existe, condicion);
    QString script;
    // All statements are joined with CRLF and run in one call, so the error check below covers the
    // whole script.
    for (const QString& s : sentencias)
        script += s + QStringLiteral("\r\n");
    gDBPrincipal->EjecutaConsultaSQL(script);
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    // Only the first error of the connection is returned; an empty text means success.
    return errores.Count() > 0 ? errores.Item(0).Description : QString();
}
