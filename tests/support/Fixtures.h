#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Paths the tests need: a fixture file, a built stand-in tool, the schema folder,
// and the per-test program folder (INTERCAMBIO_HOME, fresh for every test).
QString Fixture(const QString& nombre);
QString Herramienta(const QString& nombre);
QString CarpetaEsquema();
QString CarpetaPruebaActual();

// The built tool <nombre> copied into the test's program folder, where the program looks for
// its outside programs first. A tool not built, or not copied, is a fatal failure of the running
// test (wrap the call in ASSERT_NO_FATAL_FAILURE).
void InstalarHerramienta(const QString& nombre);

// The bytes of a file; `siFalta` when it cannot be read (a marker such as "<none>" tells a
// missing file from an empty one).
QByteArray LeerArchivo(const QString& ruta, const QByteArray& siFalta = {});
// A file written whole, its folder made when missing; one that cannot be written fails the
// running test.
void EscribirArchivo(const QString& ruta, const QByteArray& datos);
// The same, made executable by its owner: a script standing in for an outside program.
void EscribirPrograma(const QString& ruta, const QByteArray& texto);

// The settings file intercambio.ini of the test's program folder, written whole.
void EscribirAjustes(const QString& contenido);

// A package as a branch packs it: the files (name -> bytes) in a folder TMPSINCROAUTOMATICA of
// the test's program folder, packed by the built rar into `archivo` (its folder made). A failed
// packing fails the running test. Answers `archivo`.
QString PaqueteDeSucursal(const QString& archivo, const QMap<QString, QByteArray>& archivos);

// An environment variable set for one scope (a null value unsets it) and put back as it was,
// however the test ends.
class VariableEntorno {
public:
    VariableEntorno(const char* nombre, const QByteArray& valor);
    ~VariableEntorno();
    VariableEntorno(const VariableEntorno&) = delete;
    VariableEntorno& operator=(const VariableEntorno&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};
