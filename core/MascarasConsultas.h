#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// consultas.qrx: fixed records of 1202 bytes, no header, Windows-1252. Each text is left
// aligned and filled with blanks to its field, or cut to it, counted in bytes.
struct MascaraConsulta {
    QString Titulo;        // 100 bytes
    QString Tabla;         // 100: the record's key
    QString ListaCampos;   // 500: "|COL1|COL2|", the first column searched and ordered by
    QString Filtro;        // 500: condition without WHERE
};

inline constexpr int LargoMascaraConsulta = 1202;   // the four fields and CR LF

QByteArray RegistroMascara(const MascaraConsulta& mascara);
MascaraConsulta LeerRegistroMascara(const QByteArray& registro);

// The default masks, in file order.
std::vector<MascaraConsulta> MascarasPorDefecto();

// Appends the default masks after the last whole record of the file named by
// gConsulta->gRutaMascaraConsultas (created when missing; name matched without regard to
// case). Errors raise ErrorVB.
void CrearMascarasConsultas();

// The first record whose Tabla, without surrounding blanks, is `tabla` (letter case ignored).
std::optional<MascaraConsulta> BuscarMascaraConsulta(const QString& ruta, const QString& tabla);
