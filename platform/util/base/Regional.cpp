/*
 * Picks the displayed locale: one fixed by FijarLocalRegional wins over the system's for the rest
 * of the run.
 */
#include "Regional.h"

#include <optional>

namespace {

std::optional<QLocale>& Fijado()
{
    static std::optional<QLocale> local;
    return local;
}

} // namespace

QLocale LocalRegional()
{
    if (Fijado())
        return *Fijado();
    QLocale sistema = QLocale::system();
    if (sistema.language() == QLocale::C)
        sistema = QLocale(QLocale::Spanish, QLocale::Argentina);
    return sistema;
}

void FijarLocalRegional(const QLocale& local)
{
    Fijado() = local;
}

QString NumeroRegional(const QString& textoC, const QLocale& local)
{
    QString t = textoC;
    // Every dot is swapped, so "-0.5" becomes "-0,5" under es-AR.
    return t.replace(QLatin1Char('.'), local.decimalPoint());
}
