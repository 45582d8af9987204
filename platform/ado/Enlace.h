#pragma once

// The layer's inside: what one back end (SQLite's C API, an ODBC driver) must do. The
// Connection runs batches, transactions and the T-SQL adaptation over it; the Cursor reads
// rows from it. Not for callers of the layer.

#include "Errors.h"
#include "Field.h"
#include "Tipos.h"
#include "Valor.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace ado::detalle {

struct Forma;   // Cursor.h

// A failure of the back end with all its entries, first one first.
struct FalloBD : std::exception {
    std::vector<Error> errores;
    explicit FalloBD(std::vector<Error> e) : errores(std::move(e)) {}
    explicit FalloBD(Error e) { errores.push_back(std::move(e)); }
    const char* what() const noexcept override { return "database error"; }
};

// A result's columns as the back end described them. A kept statement hands the same object to
// every result it gives, so what a recordset works out from the columns (its Forma: fields,
// names, the texts that write rows back) is worked out once per statement, not at every open.
class Columnas {
public:
    explicit Columnas(std::vector<DescripcionCampo> c) : campos(std::move(c)) {}
    const std::vector<DescripcionCampo> campos;

    // With `rowid`, the first column is the hidden rowid that updates go by. Built on first
    // use (Recordset.cpp); the motor decides how names are quoted.
    std::shared_ptr<const Forma> FormaDe(bool rowid, Motor motor) const;

private:
    mutable std::mutex cerrojo_;
    mutable std::shared_ptr<const Forma> formas_[2];
};

// The rows of one executed statement, read one at a time.
class Filas {
public:
    virtual ~Filas() = default;
    const std::vector<DescripcionCampo>& Campos() const { return columnas_->campos; }
    const std::shared_ptr<const Columnas>& Descripcion() const { return columnas_; }
    // Reads the next row (values already in the program's types); false at the end.
    virtual bool Siguiente(std::vector<Valor>& fila) = 0;
    // Lets the statement go (the connection is closing); Siguiente then reports the end.
    virtual void Soltar() = 0;
    // Sets the rows still to read aside, off the program's memory and off the tables they came
    // from, so that the connection can write while they are read; false when the back end
    // cannot (the caller then reads them into memory).
    virtual bool Apartar() { return false; }
    virtual bool Apartada() const { return false; }   // Apartar has set the rest aside
    // After Apartar: how many rows are still to read.
    virtual long Restantes() { return 0; }

protected:
    std::shared_ptr<const Columnas> columnas_;   // set by the back end, never null
};

struct Resultado {
    std::unique_ptr<Filas> filas;   // null when the statement gives no columns
    long afectados = -1;            // rows touched, -1 when not known
};

class Enlace {
public:
    virtual ~Enlace() = default;
    virtual Motor Dialecto() const = 0;
    // One statement in the back end's own SQL with values for its "?" markers, taken from
    // parametros starting at usados (which moves past those used).
    virtual Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros,
                               size_t& usados) = 0;
    // Begins a transaction. `reservada`: one whose writes carry a proof (Connection::FijarCerca).
    // On SQLite it takes the database's write lock with its first statement, waiting for it as
    // a write does: no other connection commits between what it reads and what it writes, which
    // would make its first write fail at once as "locked" instead of letting the proof decide.
    // Until its first statement it holds nothing, so a transaction left open while nothing runs
    // (a group waiting for a person) keeps no one waiting.
    virtual void Comenzar(bool reservada) = 0;
    virtual void Confirmar() = 0;
    virtual void Deshacer() = 0;
    // Whether a transaction is still open (a failure may have ended it on its own).
    virtual bool TransaccionViva() const { return true; }
    // The primary key columns of a table, for updating rows of a recordset.
    virtual QStringList ClavesPrimarias(const QString& tabla) { return {}; }
    // Whether writing a row of the table does only what the statement says: no trigger fires
    // on it and no foreign key action can come back to the row. Then a value rewritten
    // unchanged may be left out: no one could tell.
    virtual bool EscrituraDirecta(const QString& tabla) { return false; }
    // Everything committed on this connection is on disk when it returns. A server's commit
    // already is; an embedded file may hold recent commits only in the system's cache.
    virtual void AsegurarEnDisco() {}
    virtual qint64 UltimoId() = 0;
    virtual void FijarTiempo(long segundos) = 0;
    virtual void FijarAislamiento(long nivel) = 0;
    virtual void FijarBase(const QString& base) = 0;
    virtual QString Base() const = 0;
    virtual void Cerrar() = 0;
};

// Error entries the layer raises itself.
Error ErrorAdo(long numero, const QString& descripcion, const QString& estado = {},
               long nativo = 0);

} // namespace ado::detalle
