#include "ErrorVB.h"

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
    return e.Numero() == kErrorArriendo && e.Fuente() == QLatin1String("Arriendo");
}
