#pragma once

// Inside the layer: the cursor behind Recordset handles.

#include "Enlace.h"
#include "Field.h"
#include "Sesion.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ado::detalle {

// How a result's columns show as a recordset's fields, worked out once per described result
// (see Columnas in Enlace.h): which columns are fields, the one table they come from, the
// fields by name, and the statements that write a row back. Those statements are kept per set
// of fields they involve, so a run of rows edited alike builds each text once.
struct Forma {
    std::vector<DescripcionCampo> campos;   // the fields, in order; the hidden rowid left out
    std::vector<int> mapa;                  // field -> column of a row
    int oculto = -1;                        // column of the hidden rowid, -1 without
    QString tabla;                          // the table the fields come from, empty when none
    bool unaTabla = true;                   // no two fields from different tables
    Motor motor = Motor::Sqlite;
    QString tablaSql;                       // tabla, quoted for the motor
    QStringList nombresSql;                 // per field: its base column (or its name), quoted
    QString relectura;                      // SELECT of the base columns by rowid (with rowid)
    std::vector<size_t> destinoRelectura;   // for each column read back, its column of a row

    // The first field of that name without regard to case; -1 when none.
    int Indice(const QString& nombre) const;

    enum class Texto { Insercion, PorRowid, PorClaves, PorRowidSiDifiere };
    // The text of one kind for one set of flags over the fields, built by `armar` on first use.
    template <typename F>
    QString Guardado(Texto clase, const std::vector<bool>& banderas, F&& armar) const
    {
        auto& textos = textos_[int(clase)];
        const std::lock_guard<std::mutex> l(cerrojo_);
        const auto it = textos.find(banderas);
        if (it != textos.end())
            return it->second;
        // Rows edited in ever new ways (a wide table, a few fields each) must not grow this
        // without end: when full it starts again.
        if (textos.size() >= 64)
            textos.clear();
        return textos.emplace(banderas, armar()).first->second;
    }

private:
    friend std::shared_ptr<Forma> ArmarForma(std::vector<DescripcionCampo> columnas, bool rowid, Motor motor);
    QHash<QString, int> porNombre_;    // each name as the fields spell it -> the first field so spelt
    QHash<QString, int> porPlegado_;   // case-folded names -> the first field
    std::vector<int> primero_;         // per field: the first field of its name without regard to case
    mutable std::atomic<int> ultimo_{-1};     // the field last asked for by its spelling
    mutable std::mutex cerrojo_;
    mutable std::unordered_map<std::vector<bool>, QString> textos_[4];
};

// The Forma of a result with these columns; with `rowid` the first column is the hidden rowid.
std::shared_ptr<Forma> ArmarForma(std::vector<DescripcionCampo> columnas, bool rowid, Motor motor);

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
    // Which fields the edit changed (one flag per field), with their new values in order.
    std::vector<bool> Cambiados(std::vector<Valor>& valores) const;
    void ActualizarPorRowid();
    void PonerFilaEscrita(qint64 rowid, bool leer, bool debeEstar);
    bool AltaEntera() const;
    void ActualizarPorClaves();

    std::unique_ptr<Filas> fuente_;
    bool enFlujo_ = false;
    std::vector<std::vector<Valor>> filas_;
    std::vector<Valor> libre_;   // streaming: where the next row is read, a row's buffer reused
    long base_ = 0;            // rows of the result before filas_[0] (streaming)
    long pos_ = 0;             // absolute 0-based position; -1 is BOF
    std::shared_ptr<const Forma> forma_;   // fields of the result; null before the first open
    QStringList claves_;
    bool actualizable_ = false;
    QString sql_;
    std::vector<Valor> parametros_;
    std::vector<Valor> edicion_;
    std::vector<bool> cambiado_;
    long posAntes_ = 0;
};

} // namespace ado::detalle
