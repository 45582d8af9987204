#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class EscrituraCompleta;

// Files that a Windows peer or the suite reads or writes (package files, logs, BASES.TXT,
// cfgMail.txt, ...) are Windows-1252 with CR LF after every line; readers also accept LF.

// Windows-1252 both ways. A character the code page cannot hold becomes "?". The five bytes
// the code page leaves undefined map to the control characters of the same number, so any
// byte string survives a round trip.
QByteArray ACp1252(const QString& texto);
QString DeCp1252(const QByteArray& bytes);

enum class ModoEscritura { Sobrescribir, Anexar };

// Writes lines, each followed by CR LF, through EscrituraCompleta: overwriting replaces the old
// file at Cerrar() (or at scope end) only when the new one is whole, so a failure leaves the
// old file or none; when the writer is destroyed by an exception the new content is discarded.
// Appending creates the file when missing and keeps, even then, the lines it took (a step
// skipped after an error leaves the package lines written before it). Errors raise ErrorVB (61 disk full, 75 path or file
// access, 76 path not found).
class EscritorLineas {
public:
    explicit EscritorLineas(const QString& ruta, ModoEscritura modo = ModoEscritura::Sobrescribir);
    ~EscritorLineas();
    EscritorLineas(const EscritorLineas&) = delete;
    EscritorLineas& operator=(const EscritorLineas&) = delete;

    void Escribir(const QString& linea);        // the line and CR LF
    void Cerrar();

private:
    QString ruta_;
    bool anexa_ = false;
    std::unique_ptr<EscrituraCompleta> salida_;
    QByteArray linea_;   // the bytes of the line being written
};

// Whole-file forms of the writer.
void EscribirLineas(const QString& ruta, const QStringList& lineas,
                    ModoEscritura modo = ModoEscritura::Sobrescribir);

// Reads lines ended by CR LF or LF; a last line without an end counts, an empty file has no
// lines. A missing file raises ErrorVB 53.
class LectorLineas {
public:
    explicit LectorLineas(const QString& ruta);
    bool Fin() const;                           // VB's EOF
    bool LeerLinea(QString& linea);             // false at the end of the file
    QString LeerLinea();                        // error 62 past the end

private:
    QFile archivo_;
};

QStringList LeerLineas(const QString& ruta);

// The fields of a comma-separated text file as VB's Input # reads them: leading blanks and
// tabs skipped; a field ends at "," or a line end; a field in double quotes is taken without
// them (commas inside kept) and what follows the closing quote up to the delimiter is dropped;
// trailing blanks of an unquoted field are dropped. A missing file raises ErrorVB 53; reading
// past the end raises 62.
class LectorCampos {
public:
    explicit LectorCampos(const QString& ruta);
    bool Fin() const;
    QString LeerCampo();

private:
    QString texto_;
    qsizetype pos_ = 0;
};

// The path of a file named `nombre` in `carpeta`: the exact name when it exists, else the one
// file whose name matches without regard to case; when no file matches, the path with the name
// as given (so the caller can test for it or create it). Two or more case-insensitive matches
// raise ErrorVB 53 naming them: never a guess.
QString ResolverArchivo(const QString& carpeta, const QString& nombre);

// The full paths of the files in `carpeta` whose names match the wildcard pattern (* and ?)
// without regard to case, sorted by name. A missing folder gives none.
QStringList BuscarArchivos(const QString& carpeta, const QString& patron);
