#pragma once

// The ADO constants the program passes and tests, with their ADO values, so that code written
// against the original numbers (cursor type 2, lock type 3, Type = 200, ...) reads the same.
namespace ado {

// The database behind a connection, as far as SQL dialect goes.
enum class Motor { SqlServer, Oracle, Sqlite };

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum CursorTypeEnum : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CursorLocationEnum : int {
    adUseServer = 2,
    adUseClient = 3,
};

enum ObjectStateEnum : int {
    adStateClosed = 0,
    adStateOpen = 1,
};

enum EditModeEnum : int {
    adEditNone = 0,
    adEditInProgress = 1,
    adEditAdd = 2,
};

enum SchemaEnum : int {
    adSchemaColumns = 4,
    adSchemaTables = 20,
};

enum IsolationLevelEnum : int {
    adXactUnspecified = -1,
    adXactReadUncommitted = 256,
    adXactReadCommitted = 4096,
    adXactRepeatableRead = 65536,
    adXactSerializable = 1048576,
};

enum CommandTypeEnum : int {
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
};

enum ParameterDirectionEnum : int {
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

// Error numbers as the program reads them: ADO's own errors as small numbers, the provider's
// HRESULTs as VB sees them, a signed 32-bit Long (&H80040E14 is -2147217900).
constexpr long Hresult(unsigned int h) { return static_cast<long>(static_cast<int>(h)); }

namespace err {
inline constexpr long SinRegistroActual = 3021;       // BOF or EOF, no current record
inline constexpr long OperacionNoPermitida = 3219;    // not allowed in this context
inline constexpr long ArgumentoInvalido = 3001;       // arguments of the wrong type or out of range
inline constexpr long ElementoNoEncontrado = 3265;    // no field of that name or ordinal
inline constexpr long NoSoportado = 3251;             // the recordset cannot do that (update, move back)
inline constexpr long ObjetoCerrado = 3704;           // operation on a closed object
inline constexpr long ObjetoAbierto = 3705;           // operation on an open object
inline constexpr long ConexionInvalida = 3709;        // the connection cannot be used
inline constexpr long FalloGeneral = Hresult(0x80004005u);         // cannot open, unspecified
inline constexpr long ErroresEnComando = Hresult(0x80040E14u);     // syntax and other statement errors
inline constexpr long TablaNoExiste = Hresult(0x80040E37u);        // no such table
inline constexpr long ViolacionIntegridad = Hresult(0x80040E2Fu);  // key, foreign key, not null
inline constexpr long TiempoAgotado = Hresult(0x80040E31u);        // query time-out
inline constexpr long NoSeAdmiteRetroceso = Hresult(0x80040E24u);  // forward-only cursor moved back
}

// The SQL Server native codes that callers test in Error::NativeError.
namespace nativo {
inline constexpr long ClaveDuplicada = 2627;
inline constexpr long Restriccion = 547;           // foreign key or check
inline constexpr long NuloNoPermitido = 515;
inline constexpr long ObjetoNoExiste = 208;        // invalid object name
inline constexpr long Sintaxis = 102;              // incorrect syntax
inline constexpr long TextoTruncado = 8152;
// A lock another connection held past the wait this connection allows (SET LOCK_TIMEOUT on the
// server; on SQLite, a database still locked when its busy wait ran out).
inline constexpr long BloqueoAgotado = 1222;
inline constexpr long VictimaInterbloqueo = 1205;  // chosen as a deadlock's victim: rolled back
// No room left for the database's files (on SQLite, a disk full): the computer's failure,
// never the statement's content.
inline constexpr long SinEspacio = 1105;
}

} // namespace ado
