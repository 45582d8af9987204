#pragma once

#include <QString>

// What the program says about itself on its command line: --help (-h) and --version.

// The help text, naming the program as it was called (intercambio, corvexa4, ...).
QString TextoAyuda(const QString& programa);

// "<programa> <version> (commit <commit>)".
QString TextoVersionPrograma(const QString& programa);

// Whether the arguments ask for the help text or the version: exactly one argument, "--help",
// "-h" or "--version".
bool PideAyuda(int argc, char** argv);
bool PideVersion(int argc, char** argv);
