/*
 * Converts text to and from Windows-1252 and reads and writes line and field files in that
 * encoding. EnCp1252 is the one encoder: ACp1252 uses it for a whole string and EscritorLineas for
 * each line. DeCp1252 decodes for both LectorLineas and LectorCampos. The writer passes its bytes
 * to EscrituraCompleta and gives that object up in Cerrar, after which Escribir raises error 75.
 * Every file failure goes through ErrorArchivo as an ErrorVB, and ResolverArchivo and
 * BuscarArchivos find names without regard to case.
 */
#include "ArchivosTexto.h"

#include "Carpetas.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace {

// Bytes 0x80-0x9F of Windows-1252; 0 marks the five the code page leaves undefined.
constexpr char16_t kAltos[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Other code points are looked up
// in the table. A slot holding 0 matches the code point equal to its own byte (U+0081 gives 0x81),
// so DeCp1252 round-trips it. U+20AC gives 0x80, and U+0080 gives "?".
char ByteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kAltos[i] == c || (kAltos[i] == 0 && c == 0x80 + i))
            return char(0x80 + i);
    }
    return '?';
}

// Turns a VB error number into an ErrorVB with a Spanish description and the path. Numbers without
// a case of their own, such as 75 or 61, get the generic access text.
[[noreturn]] void ErrorArchivo(long numero, const QString& ruta)
{
    QString descripcion;
    switch (numero) {
    case 53: descripcion = QStringLiteral("No se ha encontrado el archivo"); break;
    case 62: descripcion = QStringLiteral("La entrada ha sobrepasado el final del archivo"); break;
    case 76: descripcion = QStringLiteral("No se ha encontrado la ruta de acceso"); break;
    default: descripcion = QStringLiteral("Error de acceso a la ruta o el archivo"); break;
    }
    throw ErrorVB(numero, descripcion + QStringLiteral(": ") + ruta);
}

void AbrirLectura(QFile& archivo, const QString& ruta)
{
    archivo.setFileName(ruta);
    // A file that exists but cannot be opened (permissions, a folder) is 75; a missing one is 53.
    if (!archivo.open(QIODevice::ReadOnly))
        ErrorArchivo(QFileInfo::exists(ruta) ? 75 : 53, ruta);
}

bool EsBlanco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool EsFinLinea(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

namespace {

// The text in code page 1252 from d on (room for one byte per character); returns the end.
char* EnCp1252(const QString& texto, char* d)
{
    const QChar* c = texto.constData();
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].unicode() < 0x80) {   // most of a package's text: the byte is the character
            *d++ = char(c[i].unicode());
            continue;
        }
        // A surrogate pair becomes a single "?", and a lone surrogate becomes "?" as well, so the
        // output never has more bytes than the input has UTF-16 units.
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            *d++ = '?';   // one character outside the code page, one "?"
            ++i;
            continue;
        }
        *d++ = c[i].isSurrogate() ? '?' : ByteDe(c[i].unicode());
    }
    return d;
}

} // namespace

QByteArray ACp1252(const QString& texto)
{
    // One byte per UTF-16 unit is the most EnCp1252 can write. The truncate trims the array to the
    // real end, which is shorter when surrogate pairs were collapsed.
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    bytes.truncate(EnCp1252(texto, bytes.data()) - bytes.data());
    return bytes;
}

QString DeCp1252(const QByteArray& bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* d = texto.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // A byte whose table slot is 0 falls through to QChar(u), its own code point. Every other
        // byte from 0x80 to 0x9F takes the table's character.
        if (u >= 0x80 && u < 0xA0 && kAltos[u - 0x80] != 0)
            *d++ = QChar(kAltos[u - 0x80]);
        else
            *d++ = QChar(u);
    }
    return texto;
}

EscritorLineas::EscritorLineas(const QString& ruta, ModoEscritura modo)
    : ruta_(ruta),
      anexa_(modo == ModoEscritura::Anexar),
      salida_(std::make_unique<EscrituraCompleta>(ruta, modo == ModoEscritura::Anexar
                                                            ? EscrituraCompleta::Modo::Anexar
                                                            : EscrituraCompleta::Modo::Reemplazar))
{
}

EscritorLineas::~EscritorLineas()
{
    // Destroyed by an exception, a new file is dropped (the old one stays).
    if (!salida_ || (!anexa_ && std::uncaught_exceptions() > 0))
        return;
    try {
        Cerrar();
    } catch (const ErrorVB&) {
        // A destructor cannot report; callers that need to know call Cerrar() themselves.
    }
}

void EscritorLineas::Escribir(const QString& linea)
{
    if (!salida_)
        ErrorArchivo(75, ruta_);
    // The line and its end made in one buffer, kept from line to line.
    linea_.resize(linea.size() + 2);
    char* fin = EnCp1252(linea, linea_.data());
    *fin++ = '\r';
    *fin++ = '\n';
    linea_.truncate(fin - linea_.data());
    salida_->Escribir(linea_);
}

void EscritorLineas::Cerrar()
{
    if (!salida_)
        return;
    // The output is moved out before Confirmar. If Confirmar throws, salida_ is already null, so
    // the destructor does not confirm a second time and a later Escribir raises 75.
    const std::unique_ptr<EscrituraCompleta> salida = std::move(salida_);
    salida->Confirmar();
}

void EscribirLineas(const QString& ruta, const QStringList& lineas, ModoEscritura modo)
{
    EscritorLineas escritor(ruta, modo);
    for (const QString& linea : lineas)
        escritor.Escribir(linea);
    // Cerrar is called here explicitly so that a confirm failure reaches the caller, rather than
    // being swallowed by the destructor.
    escritor.Cerrar();
}

LectorLineas::LectorLineas(const QString& ruta)
{
    AbrirLectura(archivo_, ruta);
}

bool LectorLineas::Fin() const
{
    return archivo_.atEnd();
}

bool LectorLineas::LeerLinea(QString& linea)
{
    if (archivo_.atEnd())
        return false;
    // readLine keeps the '\n'. Only a CR directly before it is dropped, so a lone CR inside a line
    // stays in the text.
    QByteArray bytes = archivo_.readLine();
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    }
    linea = DeCp1252(bytes);
    return true;
}

QString LectorLineas::LeerLinea()
{
    QString linea;
    // Past the end this raises error 62, the way VB's Line Input does.
    if (!LeerLinea(linea))
        ErrorArchivo(62, archivo_.fileName());
    return linea;
}

QStringList LeerLineas(const QString& ruta)
{
    LectorLineas lector(ruta);
    QStringList lineas;
    QString linea;
    while (lector.LeerLinea(linea))
        lineas.append(linea);
    return lineas;
}

LectorCampos::LectorCampos(const QString& ruta)
{
    QFile archivo;
    AbrirLectura(archivo, ruta);
    // The whole file is decoded once here; pos_ then walks through texto_ one field at a time.
    texto_ = DeCp1252(archivo.readAll());
}

bool LectorCampos::Fin() const
{
    return pos_ >= texto_.size();
}

QString LectorCampos::LeerCampo()
{
    // The path is not kept after the constructor, so error 62 names none.
    if (Fin())
        ErrorArchivo(62, QString());
    const qsizetype n = texto_.size();
    while (pos_ < n && EsBlanco(texto_.at(pos_)))
        ++pos_;
    QString campo;
    // A quoted field ends at its closing quote or at a line end, so an unclosed quote stops at the
    // line's end. For `"a,b" x ,c` the field is `a,b`, and ` x ` is skipped up to the comma.
    if (pos_ < n && texto_.at(pos_) == QLatin1Char('"')) {
        const qsizetype inicio = ++pos_;
        while (pos_ < n && texto_.at(pos_) != QLatin1Char('"') && !EsFinLinea(texto_.at(pos_)))
            ++pos_;
        campo = texto_.mid(inicio, pos_ - inicio);
        if (pos_ < n && texto_.at(pos_) == QLatin1Char('"'))
            ++pos_;
        while (pos_ < n && texto_.at(pos_) != QLatin1Char(',') && !EsFinLinea(texto_.at(pos_)))
            ++pos_;
    } else {
        const qsizetype inicio = pos_;
        while (pos_ < n && texto_.at(pos_) != QLatin1Char(',') && !EsFinLinea(texto_.at(pos_)))
            ++pos_;
        campo = texto_.mid(inicio, pos_ - inicio);
        // Leading blanks were already skipped above, so `  12  ,` gives `12`.
        while (!campo.isEmpty() && EsBlanco(campo.back()))
            campo.chop(1);
    }
    // The delimiter: a comma, or a line end (CR LF, LF or a lone CR).
    if (pos_ < n && texto_.at(pos_) == QLatin1Char(',')) {
        ++pos_;
    } else if (pos_ < n && texto_.at(pos_) == QLatin1Char('\r')) {
        ++pos_;
        if (pos_ < n && texto_.at(pos_) == QLatin1Char('\n'))
            ++pos_;
    } else if (pos_ < n && texto_.at(pos_) == QLatin1Char('\n')) {
        ++pos_;
    }
    return campo;
}

QString ResolverArchivo(const QString& carpeta, const QString& nombre)
{
    const QString exacta = EnCarpeta(carpeta, nombre);
    if (QFileInfo::exists(exacta))
        return exacta;
    // An empty folder means the current folder, which matches EnCarpeta returning the bare name.
    const QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    QStringList candidatos;
    for (const QString& entrada : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot)) {
        if (entrada.compare(nombre, Qt::CaseInsensitive) == 0)
            candidatos.append(entrada);
    }
    // No match gives the path as given, so the caller can test for it or create it.
    if (candidatos.isEmpty())
        return exacta;
    if (candidatos.size() == 1)
        return EnCarpeta(carpeta, candidatos.front());
    // The names are sorted so that the error message lists them in the same order on every run.
    candidatos.sort();
    throw ErrorVB(53, QStringLiteral("Hay más de un archivo de nombre %1 en %2: %3")
                          .arg(nombre, carpeta, candidatos.join(QStringLiteral(", "))));
}

QStringList BuscarArchivos(const QString& carpeta, const QString& patron)
{
    // The wildcard pattern must match the whole name, and case is ignored. A folder that cannot be
    // listed yields an empty entryList and so no paths.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(patron),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList rutas;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase)) {
        if (re.match(nombre).hasMatch())
            rutas.append(EnCarpeta(carpeta, nombre));
    }
    return rutas;
}
