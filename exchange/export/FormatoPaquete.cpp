#include "FormatoPaquete.h"

#include "ArchivosTexto.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

QString NombreArchivoTabla(const QString& tabla)
{
    return tabla + QStringLiteral(".dat");
}

QByteArray BytesLinea(const QString& linea)
{
    return ACp1252(linea) + QByteArrayLiteral("\r\n");
}

QByteArray BytesPaquete(const QStringList& lineas)
{
    QByteArray bytes;
    for (const QString& l : lineas)
        bytes += BytesLinea(l);
    return bytes;
}

bool ColumnaOmitida(const QString& nombre)
{
    return nombre.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 ||
           nombre.compare(QStringLiteral("IMAGEN"), Qt::CaseInsensitive) == 0;
}

QString ListaColumnas(const QStringList& columnas)
{
    QString lista;
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        const QString& nombre = columnas[i];
        if (ColumnaOmitida(nombre))
            continue;
        if (i == columnas.size() - 1) {
            lista += nombre;
        } else if (nombre.compare(QStringLiteral("NUMERO ASIENTO"), Qt::CaseInsensitive) == 0 ||
                   nombre.compare(QStringLiteral("DEBE-HABER"), Qt::CaseInsensitive) == 0) {
            lista += QLatin1Char('[') + nombre + QStringLiteral("] | ");
        } else {
            lista += nombre + QStringLiteral(" | ");
        }
    }
    return lista;
}

QString TextoValor(const Valor& valor, int tipoAdo)
{
    if (valor.EsNulo())
        return QStringLiteral("NULL");
    if (tipoAdo == tipos_ado::Booleano)
        return TextoABooleano(valor.Texto(), true) ? QStringLiteral("1") : QStringLiteral("0");
    if (tipoAdo == tipos_ado::Binario || tipoAdo == tipos_ado::BinarioVariable ||
        tipoAdo == tipos_ado::BinarioLargo)
        return {};
    return Utilidades().LimpiarTexto(Valor::Texto(valor.Texto()));
}

QString LineaDatos(const std::vector<ColumnaPaquete>& columnas, const std::vector<Valor>& valores)
{
    QString linea;
    for (size_t i = 0; i < columnas.size() && i < valores.size(); ++i) {
        if (ColumnaOmitida(columnas[i].nombre))
            continue;
        linea += TextoValor(valores[i], columnas[i].tipo) + QLatin1Char('\t');
    }
    return linea;
}

QStringList LineasCabeceraControl(const CabeceraControl& c)
{
    return {QStringLiteral("Trasmision"),
            c.transmision.trimmed(),
            c.responsable.trimmed(),
            c.fechaDesde.trimmed(),
            c.fechaHasta.trimmed(),
            Utilidades().ConBarra(c.carpetaPaquete) + NombreControl,
            c.baseDatos.trimmed()};
}

QStringList SeccionControl(const QString& tabla, const QString& listaColumnas)
{
    return {tabla, listaColumnas, QString()};
}

QString LineaLog(const std::vector<Valor>& campos)
{
    QStringList textos;
    for (const Valor& v : campos)
        textos << (v.EsNulo() ? QString() : v.Texto());
    return textos.join(QLatin1Char(','));
}

QString NombreArchivoPaquete(const QString& rutaDada, const QString& parametroAdicional,
                             const std::function<QDateTime()>& fechaOperacion)
{
    if (!rutaDada.isEmpty()) {
        const qsizetype corte = std::max(rutaDada.lastIndexOf(QLatin1Char('\\')),
                                         rutaDada.lastIndexOf(QLatin1Char('/')));
        return rutaDada.mid(corte + 1);
    }
    // Second before minute, as peers have always named it; each part is read from a fresh call.
    QString nombre = QStringLiteral("Archivos_");
    nombre += QString::number(fechaOperacion().date().year());
    nombre += QString::number(fechaOperacion().date().month());
    nombre += QString::number(fechaOperacion().date().day());
    nombre += QString::number(fechaOperacion().time().hour());
    nombre += QString::number(fechaOperacion().time().second());
    nombre += QString::number(fechaOperacion().time().minute());
    return nombre + (parametroAdicional.trimmed().isEmpty() ? QStringLiteral(".zip") : QStringLiteral(".Rar"));
}
