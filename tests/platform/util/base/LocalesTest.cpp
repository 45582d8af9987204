#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <locale.h>

// The locales the suite runs under outlive an update of the `locales` package: on a system that
// keeps its list in /etc/locale.gen, every update runs locale-gen, which rebuilds the archive
// from that list alone. So each one is made and listed there, as the package writes its own lines
// (scripts/lib.sh does both).
TEST(LocalesDePrueba, ListedForLocaleGen)
{
    QFile lista("/etc/locale.gen");
    if (!QFile::exists("/usr/sbin/locale-gen") || !lista.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no locale-gen here: nothing rebuilds the archive";
    const QString texto = QString::fromUtf8(lista.readAll());
    for (const char* local : {"es_AR", "de_DE", "tr_TR"}) {
        SCOPED_TRACE(local);
        const QString nombre = QString::fromLatin1(local) + ".UTF-8";
        const locale_t hecho = newlocale(LC_ALL_MASK, nombre.toLatin1().constData(), locale_t(nullptr));
        EXPECT_NE(hecho, locale_t(nullptr)) << "locale missing";
        if (hecho)
            freelocale(hecho);
        const QRegularExpression linea("^" + QRegularExpression::escape(nombre + " UTF-8") + " *$",
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(linea.match(texto).hasMatch()) << "not in /etc/locale.gen: the next update of locales drops it";
    }
}
