#pragma once

#include <QString>

class QFileDevice;

// A system error (errno) in Spanish: the C library's own texts follow the locale's messages,
// and the tools run under the C locale, so a person would read them in English. The number
// stays at the end ("... (errno 2)") for the log.
QString TextoErrorSistema(int numero);

// The failure of a file (QFile, QSaveFile, QTemporaryFile) in Spanish, the same way. Qt keeps
// no number, only its text: the system's text of the number, in English for the commonest
// ones whatever the locale ("Permission denied"). The number is found back from that text; a
// failure Qt words itself is told by its kind, with Qt's code kept ("(QFileDevice 5)").
QString TextoErrorArchivo(const QFileDevice& archivo);
