/*
 * Declares the table of function pointers that carries ODBC calls from the driver module, which
 * the driver manager loads, to the test process that answers them. A single X-macro, PUENTE_ODBC,
 * lists each bridged call with its typed parameter list and its bare argument list, so every user
 * of the list expands it the same way and the entries cannot drift apart. The test process fills a
 * PuenteOdbc and hands the module its address through a function of type FijarPuenteOdbcFn. From
 * then on, each ODBC entry the module answers calls through the matching member.
 */
#pragma once

// The ODBC driver of the tests' stand-in server (ServidorPrueba.h), in two halves. The driver
// manager loads a small module (ControladorPrueba.cpp) as it loads any driver, from the path its
// connection string names; every call the manager makes of it goes on to the test process, which
// answers it (OdbcPrueba.cpp) with the server's rows and rules. The module reaches the process
// through the one function it exports besides ODBC's, FijarPuenteOdbc, which the test process
// calls once it has loaded the same module itself.
//
// Each call the driver answers, once: its name, its parameters and the names passed on.

#include <sql.h>
#include <sqlext.h>

// PUENTE_ODBC takes a macro F and applies it once per call as F(name, (typed parameters),
// (argument names)); each user defines F to turn the triple into what it needs, such as a member
// declaration from the first two pieces or a forwarding call built from the third. Each
// parenthesized list travels as one macro argument, so the commas inside it do not split it.
// Adding a call means adding one F line whose third list repeats the second list's parameter names
// exactly, because a forwarding expansion pastes them into a call. Statement text comes through
// the W forms as SQLWCHAR, while connection strings, names and diagnostics use SQLCHAR.
#define PUENTE_ODBC(F)                                                                                              \
    F(SQLAllocHandle, (SQLSMALLINT tipo, SQLHANDLE de, SQLHANDLE* h), (tipo, de, h))                               \
    F(SQLFreeHandle, (SQLSMALLINT tipo, SQLHANDLE h), (tipo, h))                                                    \
    F(SQLFreeStmt, (SQLHSTMT h, SQLUSMALLINT opcion), (h, opcion))                                                  \
    F(SQLCloseCursor, (SQLHSTMT h), (h))                                                                            \
    F(SQLSetEnvAttr, (SQLHENV h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER largo),                        \
      (h, atributo, valor, largo))                                                                                  \
    F(SQLSetConnectAttr, (SQLHDBC h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER largo),                    \
      (h, atributo, valor, largo))                                                                                  \
    F(SQLGetConnectAttr,                                                                                            \
      (SQLHDBC h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER tamano, SQLINTEGER * largo),                  \
      (h, atributo, valor, tamano, largo))                                                                          \
    F(SQLDriverConnect,                                                                                             \
      (SQLHDBC h, SQLHWND ventana, SQLCHAR * cadena, SQLSMALLINT largoCadena, SQLCHAR * salida,                   \
       SQLSMALLINT tamanoSalida, SQLSMALLINT * largoSalida, SQLUSMALLINT completar),                               \
      (h, ventana, cadena, largoCadena, salida, tamanoSalida, largoSalida, completar))                              \
    F(SQLDisconnect, (SQLHDBC h), (h))                                                                              \
    F(SQLGetInfo, (SQLHDBC h, SQLUSMALLINT tipo, SQLPOINTER valor, SQLSMALLINT tamano, SQLSMALLINT * largo),     \
      (h, tipo, valor, tamano, largo))                                                                              \
    F(SQLSetStmtAttr, (SQLHSTMT h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER largo),                      \
      (h, atributo, valor, largo))                                                                                  \
    F(SQLGetStmtAttr,                                                                                               \
      (SQLHSTMT h, SQLINTEGER atributo, SQLPOINTER valor, SQLINTEGER tamano, SQLINTEGER * largo),                 \
      (h, atributo, valor, tamano, largo))                                                                          \
    F(SQLPrepareW, (SQLHSTMT h, SQLWCHAR * texto, SQLINTEGER largo), (h, texto, largo))                            \
    F(SQLExecDirectW, (SQLHSTMT h, SQLWCHAR * texto, SQLINTEGER largo), (h, texto, largo))                         \
    F(SQLExecute, (SQLHSTMT h), (h))                                                                                \
    F(SQLBindParameter,                                                                                             \
      (SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT sentido, SQLSMALLINT tipoC, SQLSMALLINT tipoSql, SQLULEN tamano,   \
       SQLSMALLINT decimales, SQLPOINTER valor, SQLLEN tamanoValor, SQLLEN * indicador),                           \
      (h, n, sentido, tipoC, tipoSql, tamano, decimales, valor, tamanoValor, indicador))                           \
    F(SQLNumResultCols, (SQLHSTMT h, SQLSMALLINT * columnas), (h, columnas))                                        \
    F(SQLDescribeCol,                                                                                               \
      (SQLHSTMT h, SQLUSMALLINT n, SQLCHAR * nombre, SQLSMALLINT tamano, SQLSMALLINT * largo, SQLSMALLINT * tipo, \
       SQLULEN * columna, SQLSMALLINT * decimales, SQLSMALLINT * nulo),                                            \
      (h, n, nombre, tamano, largo, tipo, columna, decimales, nulo))                                                \
    F(SQLColAttribute,                                                                                              \
      (SQLHSTMT h, SQLUSMALLINT n, SQLUSMALLINT campo, SQLPOINTER texto, SQLSMALLINT tamano, SQLSMALLINT * largo,  \
       SQLLEN * numero),                                                                                            \
      (h, n, campo, texto, tamano, largo, numero))                                                                  \
    F(SQLFetch, (SQLHSTMT h), (h))                                                                                  \
    F(SQLGetData,                                                                                                   \
      (SQLHSTMT h, SQLUSMALLINT n, SQLSMALLINT tipoC, SQLPOINTER valor, SQLLEN tamano, SQLLEN * indicador),        \
      (h, n, tipoC, valor, tamano, indicador))                                                                      \
    F(SQLRowCount, (SQLHSTMT h, SQLLEN * filas), (h, filas))                                                        \
    F(SQLMoreResults, (SQLHSTMT h), (h))                                                                            \
    F(SQLCancel, (SQLHSTMT h), (h))                                                                                 \
    F(SQLEndTran, (SQLSMALLINT tipo, SQLHANDLE h, SQLSMALLINT como), (tipo, h, como))                               \
    F(SQLPrimaryKeys,                                                                                               \
      (SQLHSTMT h, SQLCHAR * catalogo, SQLSMALLINT largoCatalogo, SQLCHAR * esquema, SQLSMALLINT largoEsquema,     \
       SQLCHAR * tabla, SQLSMALLINT largoTabla),                                                                    \
      (h, catalogo, largoCatalogo, esquema, largoEsquema, tabla, largoTabla))                                       \
    F(SQLGetDiagRec,                                                                                                \
      (SQLSMALLINT tipo, SQLHANDLE h, SQLSMALLINT n, SQLCHAR * estado, SQLINTEGER * nativo, SQLCHAR * mensaje,    \
       SQLSMALLINT tamano, SQLSMALLINT * largo),                                                                    \
      (tipo, h, n, estado, nativo, mensaje, tamano, largo))                                                         \
    F(SQLGetDiagField,                                                                                              \
      (SQLSMALLINT tipo, SQLHANDLE h, SQLSMALLINT n, SQLSMALLINT campo, SQLPOINTER valor, SQLSMALLINT tamano,      \
       SQLSMALLINT * largo),                                                                                        \
      (tipo, h, n, campo, valor, tamano, largo))

// Holds one pointer per listed call, in list order, each returning SQLRETURN and taking the call's
// exact ODBC parameters, so a member can be called with the very arguments the driver manager
// passed. It is a plain aggregate, so it can cross the module boundary as a const pointer.
struct PuenteOdbc {
// Expands each triple into a member declaration and ignores the argument list; for example, the
// SQLCancel line becomes SQLRETURN (*SQLCancel)(SQLHSTMT h);. The macro is undefined right after
// so that its name stays free.
#define PUENTE_ODBC_MIEMBRO(nombre, parametros, argumentos) SQLRETURN(*nombre) parametros;
    // Member order and layout follow the list, so both halves must be built from this same list
    // for the module to read the table the test process fills.
    PUENTE_ODBC(PUENTE_ODBC_MIEMBRO)
#undef PUENTE_ODBC_MIEMBRO
};

// The module's own entry: the calls it passes on from now on; null: none (every call fails).
using FijarPuenteOdbcFn = void (*)(const PuenteOdbc*);
