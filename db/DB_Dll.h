#pragma once

#include "Connection.h"
#include "DialogoArchivo.h"
#include "ErrorVB.h"
#include "ObjetoGlobal.h"
#include "Recordset.h"
#include "Valor.h"

#include <QString>

#include <functional>
#include <vector>

// The one class through which the program reaches a database: one connection with the data it
// was opened from, the statements and lookups run on it, SQL literals, the routing of the
// confidential tables, the Oracle translation and the database error box.
//
// Several operations use the main connection gDBPrincipal's data even when they run on
// another instance (the reconnect log-in, the administrator test, the connection hints, the
// lost-connection message, ExisteEnTablaST); this is how the rest of the program expects it.
class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- Data (read and written directly by callers) ----
    DialogoArchivo CmdDlg;            // where OpenLocalADODB asks for a database file
    bool gOpenFlag = false;           // the connection is usable
    Valor gIgnoraPassWord;            // True: a protected Jet file takes gUserPassWord
    ado::Connection gCnn;
    QString gProveedor;               // OLE DB provider name
    QString gServidor;                // "#" anywhere selects Oracle
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;            // False: the confidential tables are read through SS_ views
    QString gUserPassWord;
    QString gConnString;              // the string last used to open; never logged or shown
    QString gExtended;                // appended to the SQL Server and Jet strings
    QString gLogErr;                  // error log file; "" is QLERR.LOG in the program folder
    // Declared for the suite's callers, used by none.
    ado::Recordset glrcs;
    Valor gCursorLocation;
    QString gDsn;
    bool ParametrosSQL = false;
    short gQLTimeOut = 0;

    QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }
    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }

    // ---- Opening ----
    // The connection dialog's four data and the platform chosen (0 "SQL Server", 1 "ORACLE").
    struct DatosConexion {
        QString base, servidor, usuario, clave;
        int plataforma = 0;
    };
    // Set by the start-up to the connection dialog; returns whether the user accepted. Unset,
    // or in an unattended run, the answer is "cancelled".
    static std::function<bool(DatosConexion&)> PedirDatosConexion;

    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void ReintentaConectar();
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = QStringLiteral("User Id"),
                        const QString& CadenaPWD = QStringLiteral("Password"));

    // ---- Recordsets, statements and lookups ----
    // SentenciaSQL comes back routed (without the Oracle translation).
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs, ado::Connection* Conexionactiva = nullptr,
                        long CursorType = 0, long LockType = 1, long Options = -1, bool ConvOracle = true);
    // The same with values bound to the statement's "?" markers instead of written into its text.
    void AbrirRecordset(QString& SentenciaSQL, const std::vector<Valor>& parametros, ado::Recordset& Lrcs,
                        ado::Connection* Conexionactiva = nullptr, long CursorType = 0, long LockType = 1);
    // The same for a caller that keeps no statement text: the recordset opened (closed when the
    // open failed and the operator went on).
    ado::Recordset AbrirRecordset(QString SentenciaSQL, long CursorType = 0, long LockType = 1);
    void CierraRecordset(ado::Recordset& LrcsTemp);

    // Failures are never raised: gCnn.Errors() of this instance tells them (more than 0 entries).
    void EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr, ado::Recordset* Lrcs = nullptr);
    void EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr);
    // Values bound to the statement's "?" markers instead of written into its text.
    void EjecutaConsultaSQL(QString& SentenciaSQL, const std::vector<Valor>& parametros, long* RecordsAffected = nullptr);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr, ado::Recordset* Lrcs = nullptr);
    // A statement run once per row with new values (the marking of exported rows): routed and
    // adapted once by PrepararConsultaSQL, then each run fails as EjecutaConsultaSQL fails.
    struct ConsultaPreparada {
        QString original;              // as given
        QString ruteada;               // routed, as EjecutaConsultaSQL would run it
        ado::SentenciaPreparada sentencia;
        bool lista = false;            // false: each run goes through EjecutaConsultaSQL
    };
    ConsultaPreparada PrepararConsultaSQL(const QString& SentenciaSQL);
    void EjecutaConsultaSQL(const ConsultaPreparada& consulta, const std::vector<Valor>& parametros,
                            long* RecordsAffected = nullptr);

    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                       ado::Recordset* Lrcs = nullptr, const Valor& Tipodato = Valor(8),
                       const QString& Condicion = {}, bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = QStringLiteral("Codigo"),
                         ado::Recordset* Lrcs = nullptr, const Valor& Tipodato = Valor(8),
                         const QString& Condicion = {}, bool SoloLectura = false);
    Valor DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                     const QString& Campo = QStringLiteral("Codigo"), const Valor& Tipodato = Valor(8),
                     const QString& Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);
    // These three raise their failures to the caller.
    Valor BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const Valor& Tipo = Valor(8),
                            const QString& Condicion = {});
    Valor BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const Valor& Tipo = Valor(),
                      QString* Condicion = nullptr);
    Valor BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const Valor& Tipo = Valor(),
                      const QString& Condicion = {});
    void QConsulta(const Valor&, const Valor&, const Valor&, const Valor&, const Valor& = Valor("Codigo"),
                   const Valor& = Valor()) {}
    void QGridConsulta(const Valor&, const Valor&, const Valor&, const Valor& = Valor(), const Valor& = Valor()) {}

    // ---- Schema ----
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const Valor& ValorDefault = Valor());
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const Valor& ValorDefault = Valor());

    // ---- Literals and names ----
    QString SQLValue(const Valor& v, const QString& Tipo = QStringLiteral("'")) const;
    bool adodate(const Valor& Qtype) const;
    bool ADOText(const Valor& Qtype) const;
    bool ADONumeric(const Valor& Qtype) const;
    bool ADOCurrency(const Valor& Qtype) const;
    bool ADOBoolean(const Valor& Qtype) const;
    QString ADOComilla(const Valor& Qtype) const;
    QString stSTF(QString& rsName, short rnPart) const;
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;

    // ---- Oracle and routing ----
    QString ORACLE_Dicc(const QString& Valor);
    QString SS_TSinonimos(const QString& sql);

    // ---- Errors ----
    // The database error box and its log line; 0 (nothing shown or written) for error 0.
    int TratamientoErrores(const ErrorVB& CodErr, const Valor& Botones = Valor(), const Valor& Rutina = Valor());
    Valor ArchivoErrores() const { return Valor(gLogErr); }
    void SetArchivoErrores(const Valor& v) { gLogErr = v.EsNuloOVacio() ? QString() : v.Texto(); }
    QString RutaLogErrores() const;

    // The truncation tolerance after a statement run on gCnn: a cleared error 8152 is logged
    // to QLERR.LOG in the program folder. True when the errors were cleared.
    bool ToleraTruncamiento(const QString& sql);
    // Whether gCnn is open on an Oracle server.
    bool EsOracle();

private:
    void AbrirConValores(QString& SentenciaSQL, const std::vector<Valor>& parametros, ado::Recordset& Lrcs,
                         ado::Connection* Conexionactiva, long CursorType, long LockType, bool ConvOracle);
    QString FiltraSentenciaOracle(QString& sentencia);
    QString EjecutaScriptOracle(QString& SentenciaSQL, long& RecordsAffected);

    QString CadenaDeMiembros() const;
    bool PedirConexion();
    void EjecutarSentencia(QString& sql, long* registros, ado::Recordset* Lrcs,
                           const std::vector<Valor>* parametros, bool remota);
    void RecuperarConexion(const ErrorVB& error);
    bool BuscarFila(const QString& sql, ado::Connection& cn, ado::Recordset* Lrcs, bool soloLectura, bool traducir);
};

// The program-wide instances: business, statistics, remote control, and the lookup dialogs'
// one, which this program never opens.
extern ObjetoGlobal<DB_Dll> gDBPrincipal;
extern ObjetoGlobal<DB_Dll> gDBEstadisticas;
extern ObjetoGlobal<DB_Dll> gDBRemota;
extern ObjetoGlobal<DB_Dll> gDBConsultas;

// The truncation tolerance: a statement whose error list is one or two entries, the first with
// native code 8152, and whose text does not hold "TRANS" counts as run.
bool EsTruncamientoTolerado(long entradas, long nativoPrimera, const QString& sql);
