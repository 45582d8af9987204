#include "Plantillas.h"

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
        const QString buscado = QLatin1Char('|') + lista.item(i)->text() + QLatin1Char('|');
        lista.item(i)->setCheckState(texto.contains(buscado, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

int ValorCasilla(const Valor& v)
{
    if (v.EsNuloOVacio())
        return 0;
    if (v.EsNumero())
        return v.Doble() != 0.0 ? 1 : 0;
    bool numero = false;
    const double d = v.Texto().trimmed().toDouble(&numero);
    return numero && d != 0.0 ? 1 : 0;
}
