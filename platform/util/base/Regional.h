#pragma once

#include <QLocale>
#include <QString>

// The one form of the numbers and dates a person reads (the lookup's quantities, the article
// window's amounts, the grid's numbers, the file dialog's dates and sizes): the machine's
// regional setting (QLocale::system(): LC_ALL, LC_NUMERIC, LC_TIME, LANG), or the users' own,
// es-AR, on a machine that names none (C or POSIX, as cron and systemd start programs). The
// words around them (month and day names, Qt's dialogs) are Spanish whatever the machine says.
// Files and statements never take this form: they are written in the C form and read back so.
QLocale LocalRegional();

// Replaces the form for the rest of the run (tests that show one form in every locale).
void FijarLocalRegional(const QLocale& local);

// A number as the program keeps it in text ("3058473.74", "-0.5") in the regional form: the
// regional decimal mark, no grouping, every digit as it stands.
QString NumeroRegional(const QString& textoC, const QLocale& local = LocalRegional());
