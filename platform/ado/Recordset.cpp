#include "Recordset.h"

#include "Connection.h"
#include "Cursor.h"
#include "TiposSql.h"

#include <ErrorVB.h>

#include <QRegularExpression>

#include <algorithm>

namespace ado {

using detalle::Cursor;
using detalle::Operar;

namespace {

const QString kFuente = QStringLiteral("ADODB.Recordset");

// State errors of a recordset are the object's own, not the provider's: only thrown.
[[noreturn]] void Estado(long numero)
{
    QString texto;
    switch (numero) {
    case err::SinRegistroActual:
        texto = QStringLiteral("BOF o EOF es True, o el registro actual se eliminó. La operación "
                               "solicitada requiere un registro actual.");
        break;
    case err::ObjetoCerrado:
        texto = QStringLiteral("No se permite esta operación si el objeto está cerrado.");
        break;
    case err::ObjetoAbierto:
        texto = QStringLiteral("No se permite esta operación si el objeto está abierto.");
        break;
    case err::OperacionNoPermitida:
        texto = QStringLiteral("No se permite esta operación en este contexto.");
        break;
    case err::NoSoportado:
        texto = QStringLiteral("El conjunto de registros actual no admite esta operación. Puede "
                               "deberse a una limitación del proveedor o del tipo de bloqueo.");
        break;
    default:
        texto = QStringLiteral("No se encontró el elemento en la colección que corresponde con "
                               "el nombre o el ordinal pedido.");
        break;
    }
    throw ErrorVB(numero, texto, kFuente);
}

} // namespace

// ---------------------------------------------------------------- Field and Fields

const Valor& Field::Value() const
{
    return cursor_->ValorCampo(indice_);
}

void Field::SetValue(const Valor& v)
{
    cursor_->FijarValor(indice_, v);
}

int Fields::Indice(const QString& nombre) const
{
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].Name().compare(nombre, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field& Fields::Item(long i)
{
    if (i < 0 || i >= Count())
        Estado(err::ElementoNoEncontrado);
    return campos_[size_t(i)];
}

Field& Fields::Item(const QString& nombre)
{
    const int i = Indice(nombre);
    if (i < 0)
        throw ErrorVB(err::ElementoNoEncontrado,
                      QStringLiteral("No se encontró el elemento en la colección que corresponde "
                                     "con el nombre o el ordinal pedido: %1").arg(nombre),
                      kFuente);
    return campos_[size_t(i)];
}

namespace detalle {

// ---------------------------------------------------------------- Cursor

void Cursor::Cargar(std::shared_ptr<Sesion> s, Resultado r, bool enFlujo, bool rowid)
{
    sesion = std::move(s);
    fuente_ = std::move(r.filas);
    enFlujo_ = enFlujo;
    filas_.clear();
    base_ = 0;
    pos_ = 0;
    editMode = adEditNone;
    std::vector<DescripcionCampo> desc = fuente_->Campos();
    oculto_ = rowid && !desc.empty() ? 0 : -1;

    if (enFlujo) {
        std::vector<Valor> fila;
        if (fuente_->Siguiente(fila))
            filas_.push_back(std::move(fila));
        else
            fuente_.reset();
    } else {
        std::vector<Valor> fila;
        while (fuente_->Siguiente(fila))
            filas_.push_back(fila);
        fuente_.reset();
    }

    // An expression has no declared type: the first value it gave says what it is.
    for (size_t c = 0; c < desc.size(); ++c) {
        if (!desc[c].desdeValor)
            continue;
        Valor muestra;
        for (const auto& f : filas_)
            if (!f[c].EsNuloOVacio()) {
                muestra = f[c];
                break;
            }
        TipoDeValor(muestra, desc[c]);
        if (muestra.SiTexto()) {
            long largo = 1;
            for (const auto& f : filas_)
                if (const QString* t = f[c].SiTexto())
                    largo = std::max<long>(largo, t->size());
            desc[c].tamano = std::max<long>(largo, 255);
        }
    }

    campos.campos_.clear();
    mapa_.clear();
    tabla_.clear();
    bool unaTabla = true;
    for (size_t c = 0; c < desc.size(); ++c) {
        if (int(c) == oculto_) {
            tabla_ = desc[c].tabla;
            continue;
        }
        if (!desc[c].tabla.isEmpty()) {
            if (tabla_.isEmpty())
                tabla_ = desc[c].tabla;
            else if (tabla_.compare(desc[c].tabla, Qt::CaseInsensitive) != 0)
                unaTabla = false;
        }
        mapa_.push_back(int(c));
        campos.campos_.push_back(Field(this, int(campos.campos_.size()), desc[c]));
    }
    actualizable_ = lockType != adLockReadOnly && !enFlujo && unaTabla && !tabla_.isEmpty()
                    && (oculto_ >= 0 || sesion->Dialecto() != Motor::Sqlite);
    if (actualizable_ && oculto_ < 0)
        claves_ = sesion->Vivo().ClavesPrimarias(tabla_);
    abierto = true;
    if (fuente_) {
        auto& vivos = sesion->cursores;
        vivos.erase(std::remove_if(vivos.begin(), vivos.end(),
                                   [](const std::weak_ptr<Cursor>& w) {
                                       const auto c = w.lock();
                                       return !c || !c->Pendiente();
                                   }),
                    vivos.end());
        vivos.push_back(weak_from_this());
    }
}

void Cursor::Cerrar()
{
    if (!abierto)
        Estado(err::ObjetoCerrado);
    if (editMode != adEditNone)
        Estado(err::OperacionNoPermitida);
    Desconectar();
    abierto = false;
    filas_.clear();
    campos.campos_.clear();
    mapa_.clear();
}

void Cursor::Desconectar()
{
    if (fuente_) {
        fuente_->Soltar();
        fuente_.reset();
        // A streaming recordset lives on its statement: without it there is nothing to read.
        abierto = false;
        filas_.clear();
        editMode = adEditNone;
    }
}

void Cursor::ExigirAbierto() const
{
    if (!abierto)
        Estado(err::ObjetoCerrado);
}

void Cursor::ExigirFila() const
{
    ExigirAbierto();
    if (editMode == adEditAdd)
        return;
    if (Bof() || Eof())
        Estado(err::SinRegistroActual);
}

bool Cursor::Bof() const
{
    return pos_ < 0 || (base_ == 0 && filas_.empty() && !fuente_);
}

bool Cursor::Eof() const
{
    return pos_ >= base_ + long(filas_.size());
}

bool Cursor::Traer()
{
    if (!fuente_)
        return false;
    std::vector<Valor> fila;
    bool hay = false;
    Operar(S(), [&] { hay = fuente_->Siguiente(fila); });
    if (!hay) {
        fuente_.reset();
        return false;
    }
    base_ += long(filas_.size());
    filas_.clear();
    filas_.push_back(std::move(fila));
    return true;
}

void Cursor::Completar()
{
    if (!fuente_) {
        enFlujo_ = false;
        return;
    }
    std::vector<Valor> fila;
    Operar(S(), [&] {
        while (fuente_->Siguiente(fila))
            filas_.push_back(fila);
    });
    fuente_.reset();
    enFlujo_ = false;
}

void Cursor::Rehacer()
{
    if (base_ == 0) {
        Completar();
        return;
    }
    if (sql_.isEmpty() || !sesion)
        throw ErrorVB(err::NoSeAdmiteRetroceso,
                      QStringLiteral("El conjunto de filas no admite recuperaciones hacia atrás."),
                      kFuente);
    const long pos = pos_;
    Operar(S(), [&] {
        Resultado r = sesion->EjecutarLote(sql_, parametros_, nullptr);
        std::vector<std::vector<Valor>> todas;
        std::vector<Valor> fila;
        if (r.filas)
            while (r.filas->Siguiente(fila))
                todas.push_back(fila);
        if (fuente_)
            fuente_->Soltar();
        fuente_.reset();
        filas_ = std::move(todas);
        base_ = 0;
        enFlujo_ = false;
    });
    pos_ = std::min<long>(pos, long(filas_.size()));
}

void Cursor::MoverA(long destino)
{
    const long total = base_ + long(filas_.size());
    pos_ = destino < 0 ? -1 : std::min(destino, total);
}

void Cursor::Siguiente()
{
    ExigirAbierto();
    TerminarEdicion();
    if (Eof())
        Estado(err::SinRegistroActual);
    ++pos_;
    if (pos_ >= base_ + long(filas_.size()) && fuente_) {
        if (!Traer()) {
            base_ += long(filas_.size());
            filas_.clear();
        }
        pos_ = base_;
    }
}

void Cursor::Anterior()
{
    ExigirAbierto();
    TerminarEdicion();
    if (Bof())
        Estado(err::SinRegistroActual);
    if (pos_ - 1 < base_ && pos_ - 1 >= 0)
        Rehacer();
    else if (EnFlujo())
        Completar();
    --pos_;
}

void Cursor::Primero()
{
    ExigirAbierto();
    TerminarEdicion();
    if (base_ > 0)
        Rehacer();
    pos_ = 0;
}

void Cursor::Ultimo()
{
    ExigirAbierto();
    TerminarEdicion();
    Completar();
    if (filas_.empty() && base_ == 0)
        Estado(err::SinRegistroActual);
    const long total = base_ + long(filas_.size());
    if (total - 1 < base_)
        Rehacer();
    pos_ = base_ + long(filas_.size()) - 1;
}

void Cursor::Mover(long n)
{
    ExigirAbierto();
    if (n == 0)
        return;
    TerminarEdicion();
    if (n > 0) {
        if (Eof())
            Estado(err::SinRegistroActual);
        for (long i = 0; i < n && !Eof(); ++i)
            Siguiente();
        return;
    }
    if (Bof())
        Estado(err::SinRegistroActual);
    const long destino = pos_ + n;
    if (destino >= 0 && destino < base_)
        Rehacer();
    else
        Completar();
    MoverA(destino);
}

long Cursor::Cuenta()
{
    ExigirAbierto();
    const long restantes = LeerResto(true);
    return base_ + long(filas_.size()) + restantes;
}

long Cursor::LeerResto(bool contar)
{
    // A short rest is read into memory as it always was. A long one (the export of a large
    // table asks for the count first and then marks rows as it reads) is set aside by the back
    // end, off the program's memory, and read from there; the rows already read stay ahead.
    constexpr size_t kEnMemoria = 1000;
    if (!fuente_) {
        enFlujo_ = false;
        return 0;
    }
    // Already aside: nothing more to read now (each later write asks again).
    if (fuente_->Apartada()) {
        long restantes = 0;
        if (contar)
            Operar(S(), [&] { restantes = fuente_->Restantes(); });
        return restantes;
    }
    std::vector<Valor> fila;
    bool fin = false;
    size_t leidas = 0;
    Operar(S(), [&] {
        while (leidas < kEnMemoria) {
            if (!fuente_->Siguiente(fila)) {
                fin = true;
                return;
            }
            filas_.push_back(fila);
            ++leidas;
        }
    });
    if (fin) {
        fuente_.reset();
        enFlujo_ = false;
        return 0;
    }
    bool apartada = false;
    long restantes = 0;
    Operar(S(), [&] {
        apartada = fuente_->Apartar();
        if (apartada && contar)
            restantes = fuente_->Restantes();
    });
    if (apartada)
        return restantes;
    Completar();
    return 0;
}

long Cursor::Posicion() const
{
    if (!abierto)
        Estado(err::ObjetoCerrado);
    if (Bof())
        return -2;
    if (Eof())
        return -3;
    return pos_ + 1;
}

const Valor& Cursor::ValorCampo(int i) const
{
    if (editMode != adEditNone)
        return edicion_[size_t(mapa_[size_t(i)])];
    ExigirFila();
    return filas_[size_t(pos_ - base_)][size_t(mapa_[size_t(i)])];
}

// Number types whose field refuses a text that reads as no number, as the provider does (3421):
// the value is never stored as text, nor as 0.
static bool TipoNumerico(int tipo)
{
    switch (tipo) {
    case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adBigInt:
    case adSingle: case adDouble: case adDecimal: case adNumeric: case adCurrency:
        return true;
    default:
        return false;
    }
}

void Cursor::FijarValor(int i, const Valor& v)
{
    ExigirAbierto();
    if (!actualizable_)
        Estado(err::NoSoportado);
    const Field& campo = campos.campos_[size_t(i)];
    const Valor nuevo = v.EsVacio() ? Valor::Nulo() : Convertir(v, campo.Type());
    if (v.SiTexto() && nuevo.SiTexto() && TipoNumerico(campo.Type()) && !campo.Descripcion().desdeValor)
        throw ErrorVB(3421,
                      QStringLiteral("La aplicación usa un valor de tipo incorrecto para la operación actual "
                                     "(%1: %2).").arg(campo.Name(), *v.SiTexto()),
                      kFuente);
    if (editMode == adEditNone) {
        ExigirFila();
        edicion_ = filas_[size_t(pos_ - base_)];
        cambiado_.assign(edicion_.size(), false);
        editMode = adEditInProgress;
    }
    const size_t c = size_t(mapa_[size_t(i)]);
    edicion_[c] = nuevo;
    cambiado_[c] = true;
}

void Cursor::Nuevo()
{
    ExigirAbierto();
    if (!actualizable_)
        Estado(err::NoSoportado);
    TerminarEdicion();
    const size_t ancho = mapa_.size() + (oculto_ >= 0 ? 1 : 0);
    edicion_.assign(ancho, Valor::Nulo());
    cambiado_.assign(ancho, false);
    posAntes_ = pos_;
    editMode = adEditAdd;
}

void Cursor::Cancelar()
{
    ExigirAbierto();
    if (editMode == adEditAdd)
        pos_ = posAntes_;
    editMode = adEditNone;
    edicion_.clear();
    cambiado_.clear();
}

QString Cursor::Nombre(const QString& id) const
{
    QString n = id;
    if (sesion->Dialecto() == Motor::SqlServer)
        return QLatin1Char('[') + n.replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
    return QLatin1Char('"') + n.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

void Cursor::Actualizar()
{
    ExigirAbierto();
    if (editMode == adEditNone)
        return;
    Operar(S(), [&] {
        sesion->Preparar(false);
        if (oculto_ >= 0)
            ActualizarPorRowid();
        else
            ActualizarPorClaves();
    });
    editMode = adEditNone;
    edicion_.clear();
    cambiado_.clear();
}

void Cursor::ColumnasCambiadas(QStringList& columnas, std::vector<Valor>& valores) const
{
    const auto& desc = campos.campos_;
    for (size_t i = 0; i < mapa_.size(); ++i) {
        const size_t c = size_t(mapa_[i]);
        if (!cambiado_[c])
            continue;
        const DescripcionCampo& d = desc[i].Descripcion();
        columnas << Nombre(d.columnaBase.isEmpty() ? d.nombre : d.columnaBase);
        valores.push_back(edicion_[c]);
    }
}

void Cursor::ActualizarPorRowid()
{
    Enlace& e = sesion->Vivo();
    const auto& desc = campos.campos_;
    QStringList columnas;
    std::vector<Valor> valores;
    ColumnasCambiadas(columnas, valores);
    size_t usados = 0;
    qint64 rowid = 0;
    if (editMode == adEditAdd) {
        QString sql = QStringLiteral("INSERT INTO ") + Nombre(tabla_);
        if (columnas.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i)
                marcas << QStringLiteral("?");
            sql += QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                 + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        e.Ejecutar(sql, valores, usados);
        rowid = e.UltimoId();
    } else {
        rowid = filas_[size_t(pos_ - base_)][size_t(oculto_)].Entero();
        if (!columnas.isEmpty()) {
            valores.emplace_back(rowid);
            const Resultado r = e.Ejecutar(QStringLiteral("UPDATE ") + Nombre(tabla_) + QStringLiteral(" SET ")
                                               + columnas.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?"),
                                           valores, usados);
            if (r.afectados == 0)
                Lanzar(Hresult(0x80040E38u), QStringLiteral("No se encuentra la fila para actualizar."),
                       QStringLiteral("HY000"));
        }
    }
    // Read the row back: defaults and identities filled in by the database show.
    std::vector<Valor> fila = edicion_;
    fila[size_t(oculto_)] = Valor(rowid);
    QStringList leer;
    std::vector<size_t> destino;
    for (size_t i = 0; i < mapa_.size(); ++i) {
        const DescripcionCampo& d = desc[i].Descripcion();
        if (d.columnaBase.isEmpty())
            continue;
        leer << Nombre(d.columnaBase);
        destino.push_back(size_t(mapa_[i]));
    }
    if (!leer.isEmpty()) {
        usados = 0;
        Resultado r = e.Ejecutar(QStringLiteral("SELECT ") + leer.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                     + Nombre(tabla_) + QStringLiteral(" WHERE rowid = ?"),
                                 {Valor(rowid)}, usados);
        std::vector<Valor> leida;
        if (r.filas && r.filas->Siguiente(leida))
            for (size_t k = 0; k < destino.size() && k < leida.size(); ++k)
                fila[destino[k]] = leida[k];
    }
    if (editMode == adEditAdd) {
        filas_.push_back(std::move(fila));
        pos_ = base_ + long(filas_.size()) - 1;
    } else {
        filas_[size_t(pos_ - base_)] = std::move(fila);
    }
}

void Cursor::ActualizarPorClaves()
{
    Enlace& e = sesion->Vivo();
    const auto& desc = campos.campos_;
    QStringList columnas;
    std::vector<Valor> valores;
    ColumnasCambiadas(columnas, valores);
    size_t usados = 0;
    if (editMode == adEditAdd) {
        if (!columnas.isEmpty()) {
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i)
                marcas << QStringLiteral("?");
            e.Ejecutar(QStringLiteral("INSERT INTO ") + Nombre(tabla_) + QStringLiteral(" (")
                           + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                           + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       valores, usados);
        } else {
            e.Ejecutar(QStringLiteral("INSERT INTO ") + Nombre(tabla_) + QStringLiteral(" DEFAULT VALUES"), {}, usados);
        }
        filas_.push_back(edicion_);
        pos_ = base_ + long(filas_.size()) - 1;
        return;
    }
    if (columnas.isEmpty())
        return;
    // The row is found by its key columns, or, without a key, by every comparable column.
    const std::vector<Valor>& original = filas_[size_t(pos_ - base_)];
    QStringList donde;
    for (size_t i = 0; i < mapa_.size(); ++i) {
        const DescripcionCampo& d = desc[i].Descripcion();
        const QString col = d.columnaBase.isEmpty() ? d.nombre : d.columnaBase;
        const bool esClave = claves_.contains(col, Qt::CaseInsensitive);
        if (!claves_.isEmpty() && !esClave)
            continue;
        if (d.tipo == adLongVarChar || d.tipo == adLongVarWChar || d.tipo == adLongVarBinary)
            continue;
        const Valor& v = original[size_t(mapa_[i])];
        if (v.EsNuloOVacio()) {
            donde << Nombre(col) + QStringLiteral(" IS NULL");
        } else {
            donde << Nombre(col) + QStringLiteral(" = ?");
            valores.push_back(v);
        }
    }
    const Resultado r = e.Ejecutar(QStringLiteral("UPDATE ") + Nombre(tabla_) + QStringLiteral(" SET ")
                                       + columnas.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ")
                                       + donde.join(QStringLiteral(" AND ")),
                                   valores, usados);
    if (r.afectados == 0)
        Lanzar(Hresult(0x80040E38u), QStringLiteral("No se encuentra la fila para actualizar."),
               QStringLiteral("HY000"));
    filas_[size_t(pos_ - base_)] = edicion_;
}

} // namespace detalle

// ---------------------------------------------------------------- Recordset

Recordset::Recordset() : c_(std::make_shared<Cursor>()) {}

void Recordset::Open(const QString& sql, Connection& cn, int cursorType, int lockType)
{
    Open(sql, cn, {}, cursorType, lockType);
}

// A one-table query opened for writing brings the rowid along, hidden, so that updates find
// their row whatever the table's key. The rowid goes right after SELECT [TOP n].
static QString ConRowid(const QString& sql)
{
    static const QRegularExpression inicio(
        QStringLiteral(R"(^\s*SELECT\s+(TOP\s*(?:\(\s*\d+\s*\)|\d+)\s+)?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noSirve(
        QStringLiteral(R"(\b(DISTINCT|GROUP\s+BY|UNION|JOIN|INTERSECT|EXCEPT)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = inicio.match(sql);
    if (!m.hasMatch() || noSirve.match(sql).hasMatch())
        return {};
    return sql.left(m.capturedEnd()) + QStringLiteral("rowid AS __rowid__, ") + sql.mid(m.capturedEnd());
}

void Recordset::Open(const QString& sql, Connection& cn, const std::vector<Valor>& parametros,
                     int cursorType, int lockType)
{
    if (c_->abierto)
        Estado(err::ObjetoAbierto);
    auto s = cn.SesionAbierta();
    if (cursorType != adOpenUnspecified)
        c_->cursorType = cursorType;
    if (lockType != adLockUnspecified)
        c_->lockType = lockType;
    const bool enFlujo = c_->cursorType == adOpenForwardOnly && c_->lockType == adLockReadOnly;
    Operar(s.get(), [&] {
        detalle::Resultado r;
        bool rowid = false;
        const QString conRowid = !enFlujo && c_->lockType != adLockReadOnly && s->Adapta() ? ConRowid(sql) : QString();
        if (!conRowid.isEmpty()) {
            try {
                r = s->EjecutarLote(conRowid, parametros, nullptr);
                rowid = r.filas && !r.filas->Campos().empty()
                        && r.filas->Campos().front().nombre.compare(QLatin1String("__rowid__"), Qt::CaseInsensitive) == 0;
            } catch (const detalle::FalloBD&) {
                // A view or a query the rowid does not fit: opened as it is, read-only.
                r = {};
            }
        }
        if (!r.filas)
            r = s->EjecutarLote(sql, parametros, nullptr);
        if (!r.filas)
            return;   // a statement without rows leaves the recordset closed
        c_->RecordarConsulta(sql, parametros);
        c_->Cargar(s, std::move(r), enFlujo, rowid);
    });
}

void Recordset::Close() { c_->Cerrar(); }
int Recordset::State() const { return c_->abierto ? adStateOpen : adStateClosed; }
int Recordset::CursorType() const { return c_->cursorType; }
int Recordset::LockType() const { return c_->lockType; }

void Recordset::SetCursorType(int t)
{
    if (c_->abierto)
        Estado(err::ObjetoAbierto);
    c_->cursorType = t;
}

void Recordset::SetLockType(int t)
{
    if (c_->abierto)
        Estado(err::ObjetoAbierto);
    c_->lockType = t;
}

bool Recordset::BOF_() const
{
    if (!c_->abierto)
        Estado(err::ObjetoCerrado);
    return c_->Bof();
}

bool Recordset::EOF_() const
{
    if (!c_->abierto)
        Estado(err::ObjetoCerrado);
    return c_->Eof();
}

void Recordset::MoveFirst() { c_->Primero(); }
void Recordset::MoveNext() { c_->Siguiente(); }
void Recordset::MovePrevious() { c_->Anterior(); }
void Recordset::MoveLast() { c_->Ultimo(); }
void Recordset::Move(long n) { c_->Mover(n); }
long Recordset::RecordCount() { return c_->Cuenta(); }
long Recordset::AbsolutePosition() const { return c_->Posicion(); }

Fields& Recordset::Fields()
{
    if (!c_->abierto)
        Estado(err::ObjetoCerrado);
    return c_->campos;
}

void Recordset::AddNew() { c_->Nuevo(); }
void Recordset::Update() { c_->Actualizar(); }
void Recordset::CancelUpdate() { c_->Cancelar(); }
int Recordset::EditMode() const
{
    if (!c_->abierto)
        Estado(err::ObjetoCerrado);
    return c_->editMode;
}

} // namespace ado
