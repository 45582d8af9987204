#pragma once

// Inside the layer: the cursor behind Recordset handles.

#include "Enlace.h"
#include "Field.h"
#include "Sesion.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace ado::detalle {

class Cursor : public std::enable_shared_from_this<Cursor> {
public:
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    bool abierto = false;
    std::shared_ptr<Sesion> sesion;
    ado::Fields campos;

    // Loads a result: streaming keeps one row at a time, otherwise every row is read now.
    // rowid: the result's first column is the hidden rowid that updates go by.
    void Cargar(std::shared_ptr<Sesion> s, Resultado r, bool enFlujo, bool rowid);
    // What to run again for a streaming recordset that is asked to move back.
    void RecordarConsulta(const QString& sql, const std::vector<Valor>& parametros)
    {
        sql_ = sql;
        parametros_ = parametros;
    }
    void Cerrar();
    void Desconectar();   // the connection closes under a streaming cursor
    bool Pendiente() const { return fuente_ != nullptr; }   // streaming, rows still to read
    // Reads a short rest into memory or sets a long one aside; with `contar`, returns how many
    // rows remain aside.
    long LeerResto(bool contar = false);

    bool Bof() const;
    bool Eof() const;
    void MoverA(long destino);   // absolute 0-based, -1 BOF, >= count EOF
    void Siguiente();
    void Anterior();
    void Primero();
    void Ultimo();
    void Mover(long n);
    long Cuenta();
    long Posicion() const;

    const Valor& ValorCampo(int i) const;
    void FijarValor(int i, const Valor& v);
    void Nuevo();
    void Actualizar();
    void Cancelar();
    int editMode = adEditNone;

    Sesion* S() const { return sesion.get(); }

private:
    bool EnFlujo() const { return fuente_ != nullptr || enFlujo_; }
    bool Traer();              // streaming: the next row into filas_, false at the end
    void Completar();          // reads the rest of a streaming result into memory
    void Rehacer();            // runs the query again and reads it whole
    void ExigirAbierto() const;
    void ExigirFila() const;
    void TerminarEdicion() { if (editMode != adEditNone) Actualizar(); }
    QString Nombre(const QString& id) const;
    // The columns the edit changed, by their base names, with their new values.
    void ColumnasCambiadas(QStringList& columnas, std::vector<Valor>& valores) const;
    void ActualizarPorRowid();
    void ActualizarPorClaves();

    std::unique_ptr<Filas> fuente_;
    bool enFlujo_ = false;
    std::vector<std::vector<Valor>> filas_;
    long base_ = 0;            // rows of the result before filas_[0] (streaming)
    long pos_ = 0;             // absolute 0-based position; -1 is BOF
    std::vector<int> mapa_;    // field -> index in a row
    int oculto_ = -1;          // index of the hidden rowid in a row, -1 without
    QString tabla_;            // the one table the result comes from
    QStringList claves_;
    bool actualizable_ = false;
    QString sql_;
    std::vector<Valor> parametros_;
    std::vector<Valor> edicion_;
    std::vector<bool> cambiado_;
    long posAntes_ = 0;
};

} // namespace ado::detalle
