#pragma once

#include "Valor.h"

#include <QString>

// SQL literals, ADO type classes and name routines: pure text, no connection. DB_Dll's
// methods of the same names forward here.

// The literal of a value: "'" quoted text (apostrophes doubled, Null is NULL), "@" a number
// with "." as decimal mark and at most four decimals (Null is 0), any other form the value's
// text as it is (Null is NULL). The form is compared without regard to case.
QString LiteralSql(const Valor& valor, const QString& tipo = QStringLiteral("'"));

// ADO DataTypeEnum classes.
bool EsTipoFechaAdo(long codigo);       // 7, 64, 133, 134, 135, 137
bool EsTipoTextoAdo(long codigo);       // 8, 129, 130, 200, 201, 202, 203
bool EsTipoNumericoAdo(long codigo);    // whole, floating and decimal codes; not currency
bool EsTipoMonedaAdo(long codigo);      // 6
bool EsTipoBooleanoAdo(long codigo);    // 11
QString ComillaTipoAdo(long codigo);    // "'" for dates and texts, "" otherwise

// A type code given as any value (a field's Type, or the text "8"); Null, Empty or a text
// that is no number count as no code, which no class holds.
bool CodigoTipoAdo(const Valor& qtype, long& codigo);

// Table, owner and file name routines.
QString PartesNombre(QString& nombre, int parte);      // stSTF
QString ConCorchetes(const QString& nombre);           // AddBrackets
QString SinConexion(const QString& nombre);            // StripConnect
QString SinCorchetes(const QString& nombre);           // StripBrackets
QString SinPropietario(QString& nombre);               // StripOwner
QString CarpetaDeRuta(const QString& ruta);            // StripFileName
