/*
 * Builds the program's error object, and the helpers that mark and word a refusal because another
 * run holds the job.
 */
#include "ErrorVB.h"

// what_ is built once here as "description (number)", e.g. "El valor cifrado no es válido (5)", so
// what() returns a pointer that lives as long as the object.
ErrorVB::ErrorVB(long numero, QString descripcion, QString fuente, QString estadoSql,
                 long codigoNativo)
    : numero_(numero), descripcion_(std::move(descripcion)), fuente_(std::move(fuente)),
      estadoSql_(std::move(estadoSql)), codigoNativo_(codigoNativo),
      what_(QStringLiteral("%1 (%2)").arg(descripcion_).arg(numero_).toStdString())
{
}

ErrorVB RechazoPorArriendo(const QString& linea)
{
    return ErrorVB(kErrorArriendo, linea, QStringLiteral("Arriendo"));
}

bool EsRechazoPorArriendo(const ErrorVB& e)
{
    // The source is checked as well, since number 5 is also raised with other sources such as
    // "Cifrado".
    return e.Numero() == kErrorArriendo && e.Fuente() == QLatin1String("Arriendo");
}

QString TrabajoDeOtraCorrida(const QString& linea)
{
    if (!linea.contains(QLatin1String(kNadieLoTiene)))
        return QStringLiteral("otra corrida tiene el trabajo: ") + linea;
    // The line stands alone in the middle of a summary line.
    return linea.left(1).toLower() + linea.mid(1);
}
