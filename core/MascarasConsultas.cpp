/*
 * Writes and reads the fixed-length records of the lookup mask file. RegistroMascara and
 * LeerRegistroMascara mirror each other for the four fields, except that reading keeps the padding
 * blanks. CrearMascarasConsultas appends the eleven built-in masks. BuscarMascaraConsulta scans
 * records from the start for a table name. Both reach the file through RutaReal, so a name
 * differing only in letter case is found.
 */
#include "MascarasConsultas.h"

#include "ArchivosTexto.h"
#include "ErrorVB.h"
#include "Lib_ClsCons3.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The fields add up as 100 + 100 + 500 + 500, and CR LF brings the record to the 1202 bytes of
// LargoMascaraConsulta.
constexpr int LargoTitulo = 100;
constexpr int LargoTabla = 100;
constexpr int LargoLista = 500;
constexpr int LargoFiltro = 500;

// Padding and cutting count bytes after encoding, so a character outside ASCII never moves
// the fields that follow it.
QByteArray CampoFijo(const QString& texto, int largo)
{
    QByteArray bytes = ACp1252(texto).left(largo);
    // A shorter text gets blanks up to exactly `largo` bytes; a longer one was already cut, so
    // nothing is appended.
    bytes.append(largo - bytes.size(), ' ');
    return bytes;
}

QString RutaReal(const QString& ruta)
{
    const QFileInfo info(ruta);
    // The path is split so that ResolverArchivo can look up the file name within its folder.
    return ResolverArchivo(info.path(), info.fileName());
}

} // namespace

QByteArray RegistroMascara(const MascaraConsulta& m)
{
    QByteArray r;
    r.reserve(LargoMascaraConsulta);
    r += CampoFijo(m.Titulo, LargoTitulo);
    r += CampoFijo(m.Tabla, LargoTabla);
    r += CampoFijo(m.ListaCampos, LargoLista);
    r += CampoFijo(m.Filtro, LargoFiltro);
    r += "\r\n";
    return r;
}

MascaraConsulta LeerRegistroMascara(const QByteArray& registro)
{
    MascaraConsulta m;
    int pos = 0;
    // Each call reads the next field and moves pos past it; a short record gives shorter or empty
    // fields instead of failing.
    auto campo = [&](int largo) {
        const QString texto = DeCp1252(registro.mid(pos, largo));
        pos += largo;
        return texto;
    };
    m.Titulo = campo(LargoTitulo);
    m.Tabla = campo(LargoTabla);
    m.ListaCampos = campo(LargoLista);
    m.Filtro = campo(LargoFiltro);
    return m;
}

std::vector<MascaraConsulta> MascarasPorDefecto()
{
    return {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", {}},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|", {}},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", {}},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|", {}},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", {}},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|", {}},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|", {}},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", {}},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|", {}},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|", {}},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", {}},
    };
}

void CrearMascarasConsultas()
{
    QFile archivo(RutaReal(gConsulta->gRutaMascaraConsultas));
    // ReadWrite opens an existing file without truncating it and creates a missing one.
    if (!archivo.open(QIODevice::ReadWrite))
        throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.fileName());
    // Each record goes after the last whole one, as fixed-length record access places it.
    const qint64 inicio = archivo.size() / LargoMascaraConsulta * LargoMascaraConsulta;
    if (!archivo.seek(inicio))
        throw ErrorVB(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + archivo.fileName());
    qint64 escritos = 0;
    // Each mask is a copy, so trimming leaves the default list untouched. Every call appends all
    // eleven masks again, and after a repeat the search returns the first copy.
    for (MascaraConsulta m : MascarasPorDefecto()) {
        m.Titulo = m.Titulo.trimmed();
        m.ListaCampos = m.ListaCampos.trimmed();
        const QByteArray registro = RegistroMascara(m);
        if (archivo.write(registro) != registro.size())
            throw ErrorVB(61, QStringLiteral("Disco lleno: ") + archivo.fileName());
        // The eleven records come to 13222 bytes, which the size check below expects beyond
        // inicio.
        escritos += registro.size();
    }
    // The last records may still be in the buffer: on disk only once flushed, and all of them.
    if (!archivo.flush() || archivo.size() < inicio + escritos)
        throw ErrorVB(61, QStringLiteral("Disco lleno: ") + archivo.fileName());
    archivo.close();
}

std::optional<MascaraConsulta> BuscarMascaraConsulta(const QString& ruta, const QString& tabla)
{
    QFile archivo(RutaReal(ruta));
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (;;) {
        // A final record of at least 1200 bytes counts even without its CR LF. An empty read at
        // the end, or a shorter tail, ends the search with no match.
        const QByteArray registro = archivo.read(LargoMascaraConsulta);
        if (registro.size() < LargoMascaraConsulta - 2)
            return std::nullopt;
        MascaraConsulta m = LeerRegistroMascara(registro);
        // The returned mask keeps its padding blanks; only the comparison trims Tabla.
        if (m.Tabla.trimmed().compare(tabla, Qt::CaseInsensitive) == 0)
            return m;
    }
}
