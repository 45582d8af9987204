#pragma once

#include "Valor.h"

#include <QString>

// The texts DB_Dll builds: connection strings, lookup statements, box messages and the error
// log line. Pure text, each with one builder.

// Connection strings as the suite writes them. A value holding ";" (or beginning with a brace or
// a quote, which a reader takes as quoting) is
// written in braces with "}" doubled, so it cannot add a keyword; other values stand as typed.
QString ValorCadena(const QString& valor);
QString CadenaOracle(const QString& base, const QString& usuario, const QString& clave);
QString CadenaSqlServer(const QString& servidor, const QString& base, const QString& usuario,
                        const QString& clave, const QString& extendido);
QString CadenaJet(const QString& proveedor, const QString& archivo, const QString& claveUsuario,
                  const QString& usuario, const QString& claveClave, const QString& clave,
                  const QString& extendido);
// A "#" anywhere in the server selects Oracle, whose string does not hold the server.
QString CadenaServidor(const QString& servidor, const QString& base, const QString& usuario,
                       const QString& clave, const QString& extendido);

// Key lookups. `tipo` is a variant type code: 8 text, 7 date, 3/5/4 number, any other the
// value copied as it is; a text such as "8" counts as its number.
QString SentenciaExisteEnTabla(const QString& tabla, const QString& valor, const QString& campo,
                               const Valor& tipo, const QString& condicion);
QString SentenciaExisteEnTablaST(const QString& tabla, const QString& valor, const QString& campo,
                                 const Valor& tipo, const QString& condicion);
QString SentenciaDatosTabla(const QString& tabla, const QString& valor, const QString& campo,
                            const Valor& tipo, const QString& condicion, bool usaTrim);
QString SentenciaBuscaUltimoCodigo(const QString& tabla, const QString& campo, const QString& condicion);
QString SentenciaBuscaMaximo(const QString& tabla, const QString& campo, const QString& condicion);
QString SentenciaBuscaMinimo(const QString& tabla, const QString& campo, const QString& condicion);

// The condition BuscaMaximo adds to skip codes that begin with "0" on V_MA_ARTICULOS.
QString CondicionSinCeroInicial(const QString& condicion);

// ALTER TABLE of AddField; `valorDefault` is copied as written (a text comes with its quotes).
QString SentenciaAddField(const QString& tabla, const QString& campo, const QString& tipo,
                          bool permiteNulos, const Valor& valorDefault);

// The connection diagnostic and the lost-connection question.
QString MensajeErrorConexion(const QString& estadoSql, long numero, const QString& descripcion,
                             long nativo, const QString& proceso, const QString& servidorPrincipal,
                             const QString& usuarioPrincipal);
QString MensajeConexionPerdida(const QString& basePrincipal, const QString& servidorPrincipal);
// The connection diagnostic of an unattended run, where nobody can answer: one line that states
// what failed and what to check, in place of the question.
QString MensajeErrorConexionDesatendida(const QString& estadoSql, long numero, const QString& descripcion,
                                        long nativo, const QString& base, const QString& servidor);
