#include "Lib_ClsCons3.h"

#include "MotorConsultas.h"

ObjetoGlobal<Lib_ClsCons3> gConsulta;

void Lib_ClsCons3::ConsultaSearch(const QString& sql, const QStringList*, const QString&, const QString&,
                                  const QString& Where, const QString&, bool, const QStringList&)
{
    PedidoConsulta p;
    p.sql = sql;
    p.campoDevuelto = CampoDevuelto;
    p.clausula = Where;
    ValorDevuelto = ResolverConsulta(p);
}
