#pragma once

#include "Valor.h"

#include <QString>

#include <memory>
#include <vector>

namespace ado {

namespace detalle {
class Cursor;
struct Forma;
}

// What a column is, as the layer learned it from the statement and the schema.
struct DescripcionCampo {
    QString nombre;
    int tipo = 0;             // DataTypeEnum
    long tamano = 0;          // DefinedSize
    int precision = 0;
    int escala = 0;
    QString tabla;            // base table of the column, empty for an expression
    QString columnaBase;      // base column name
    bool clave = false;       // part of the base table's primary key
    bool desdeValor = false;  // no declared type: the type follows the first value read
};

// One column of a recordset. Value() is the current row's value; it raises 3021 when the
// recordset is at BOF or EOF.
class Field {
public:
    const QString& Name() const { return d_->nombre; }
    int Type() const { return d_->tipo; }
    long DefinedSize() const { return d_->tamano; }
    int Precision() const { return d_->precision; }
    int NumericScale() const { return d_->escala; }

    const Valor& Value() const;
    // Changes the current row's value in the edit buffer (starting an edit when none is in
    // progress); Update writes it. Error 3251 on a recordset that cannot be updated.
    void SetValue(const Valor& v);
    Field& operator=(const Valor& v) { SetValue(v); return *this; }

    const DescripcionCampo& Descripcion() const { return *d_; }

private:
    friend class detalle::Cursor;
    // d lives in the recordset's Forma, which the Fields holding this field keep.
    Field(detalle::Cursor* cursor, int indice, const DescripcionCampo* d)
        : cursor_(cursor), indice_(indice), d_(d) {}

    detalle::Cursor* cursor_ = nullptr;
    int indice_ = 0;
    const DescripcionCampo* d_ = nullptr;
};

// The columns of a recordset, by ordinal (from 0) or by name without regard to case.
// Error 3265 when there is no such column.
class Fields {
public:
    long Count() const { return long(campos_.size()); }
    Field& Item(long i);
    Field& Item(const QString& nombre);
    Field& operator[](long i) { return Item(i); }
    Field& operator[](const QString& nombre) { return Item(nombre); }
    Field& operator[](const char* nombre) { return Item(QString::fromUtf8(nombre)); }
    bool Existe(const QString& nombre) const { return Indice(nombre) >= 0; }
    int Indice(const QString& nombre) const;   // -1 when missing

    auto begin() { return campos_.begin(); }
    auto end() { return campos_.end(); }

private:
    friend class detalle::Cursor;
    std::vector<Field> campos_;
    std::shared_ptr<const detalle::Forma> forma_;   // descriptions and the index by name
};

} // namespace ado
