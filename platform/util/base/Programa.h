#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>

// The program's own name: the base name of argv[0] without folder and extension. It is the
// name the program was started under, not the file it resolves to, so a link named
// "Quintrelo" to the executable runs as the host program it stands in for.
QString NombrePrograma();
// Replaces the name (tests, or a caller that knows better); "" returns to argv[0].
void FijarNombrePrograma(const QString& nombre);

// The start-up line the suite's programs hand over: the one the program's command line gave
// (FijarLineaComando), else the arguments after the program name joined by one blank. It
// carries the password: never log or show it.
QString LineaComando();
// The start-up line read from the command line, its options left out.
void FijarLineaComando(const QString& linea);

// Called before the first date is read or written: the local time zone is taken once for the
// whole run. Without TZ the C library looks at the zone file again at every local time
// conversion, and the exchange converts one or more dates for every row it moves.
void FijarZonaLocal();

// Creating a Qt application sets the C library's locale from the environment, and under a
// decimal-comma locale (the users' es_AR.UTF-8) every printf-style number of the libraries
// below would take a comma: spreadsheet cells, widths and margins, statement texts. The C
// library's numbers go back to the C form; Qt's own formatting does not depend on it.
void NumerosEnFormaC();

// The application object of every entry of the program and its tools, with the C library's
// numbers in the C form.
template <typename Aplicacion = QCoreApplication>
std::unique_ptr<Aplicacion> CrearAplicacion(int& argc, char** argv)
{
    auto aplicacion = std::make_unique<Aplicacion>(argc, argv);
    NumerosEnFormaC();
    return aplicacion;
}

// A point where the tests hold a run, to see what another computer does meanwhile and what
// this run does once it is let go: at a point FijarPausasDePrueba named, the process stops
// itself (SIGSTOP) the first time it gets there, and goes on when it is continued. Elsewhere,
// and in a run that named none, nothing.
void PausaDePrueba(const char* punto);
// The points where this run stops itself, names joined by ",". Only the program's build for
// the tests (intercambio_pruebas, never installed) names any, from INTERCAMBIO_PAUSA at its
// start: the installed program never stops itself, whatever its environment holds.
void FijarPausasDePrueba(const QByteArray& puntos);
