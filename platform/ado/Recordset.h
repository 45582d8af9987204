#pragma once

#include "Field.h"
#include "Tipos.h"
#include "Valor.h"

#include <QString>

#include <memory>
#include <vector>

namespace ado {

class Connection;

namespace detalle {
class Cursor;
}

// A recordset handle. Copies share the same cursor, like references to one COM object: a
// recordset handed to a routine and opened there is open for the caller too.
//
// Opened forward-only and read-only it streams rows from the database one at a time, so a
// scan keeps flat memory; RecordCount or a move backwards then reads the rest into memory.
// Any other cursor or lock reads the whole result at once and can move back, count and update.
class Recordset {
public:
    Recordset();

    // Cursor and lock as ADO codes; adOpenUnspecified / adLockUnspecified keep the values
    // already set on the recordset (CursorType / LockType, forward-only read-only by default).
    void Open(const QString& sql, Connection& cn, int cursorType = adOpenUnspecified,
              int lockType = adLockUnspecified);
    void Open(const QString& sql, Connection& cn, const std::vector<Valor>& parametros,
              int cursorType = adOpenUnspecified, int lockType = adLockUnspecified);
    void Close();                     // error 3704 when closed; 3219 while an edit is pending
    int State() const;                // adStateClosed / adStateOpen

    int CursorType() const;
    void SetCursorType(int t);        // error 3705 while open
    int LockType() const;
    void SetLockType(int t);

    bool BOF_() const;
    bool EOF_() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long n);
    long RecordCount();               // rows of the result
    long AbsolutePosition() const;    // 1-based; -2 at BOF, -3 at EOF (ADO's adPosBOF/adPosEOF)

    ado::Fields& Fields();
    Field& Fields(const QString& nombre) { return Fields().Item(nombre); }
    Field& Fields(const char* nombre) { return Fields().Item(QString::fromUtf8(nombre)); }
    Field& Fields(long i) { return Fields().Item(i); }
    Field& Fields(int i) { return Fields().Item(long(i)); }

    // Editing, on a result that comes from one table and was not opened read-only.
    void AddNew();
    void Update();
    void CancelUpdate();
    int EditMode() const;             // adEditNone / adEditInProgress / adEditAdd

    // Both handles refer to the same cursor.
    bool operator==(const Recordset& o) const { return c_ == o.c_; }

private:
    friend class Connection;
    friend class Command;
    explicit Recordset(std::shared_ptr<detalle::Cursor> c) : c_(std::move(c)) {}
    std::shared_ptr<detalle::Cursor> c_;
};

} // namespace ado
