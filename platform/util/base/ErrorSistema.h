#pragma once

#include <QString>

// A system error (errno) in Spanish: the C library's own texts follow the locale's messages,
// and the tools run under the C locale, so a person would read them in English. The number
// stays at the end ("... (errno 2)") for the log.
QString TextoErrorSistema(int numero);
