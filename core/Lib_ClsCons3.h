#pragma once

#include "ObjetoGlobal.h"

#include <QString>
#include <QStringList>

// The lookup engine. The start-up sets the first three members; a caller sets CampoDevuelto,
// calls ConsultaSearch and reads ValorDevuelto ("" when the operator cancelled).
class Lib_ClsCons3 {
public:
    QString gConnString;                  // the business connection's string; never logged
    bool gUsarMascarasConsultas = false;  // a bare table name takes its mask from the file
    QString gRutaMascaraConsultas;        // full path of consultas.qrx
    QString CampoDevuelto;                // the column whose value the caller wants back
    QString ValorDevuelto;                // the picked row's value of that column

    // Shows the lookup over `sql` (a full SELECT or a bare table name) through the installed
    // engine (MotorConsultas.h) and sets ValorDevuelto; "" when cancelled or when no engine is
    // installed yet.
    void ConsultaSearch(const QString& sql, const QStringList* CmpsDevueltos = nullptr, const QString& Clave = {},
                        const QString& CampoBusqueda = {}, const QString& Where = {},
                        const QString& SentenciaOpcional = {}, bool TreeView = false,
                        const QStringList& ValoresDefault = {});
};

// Program-wide, made on first use, never released before the end.
extern ObjetoGlobal<Lib_ClsCons3> gConsulta;
