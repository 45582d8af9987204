#include "Recordset.h"

#include "Connection.h"
#include "Cursor.h"
#include "TiposSql.h"

#include <ErrorVB.h>


#include <algorithm>
#include <utility>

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
    return forma_ ? forma_->Indice(nombre) : -1;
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

// ---------------------------------------------------------------- Forma

namespace {

QString Citar(const QString& id, Motor motor)
{
    QString n = id;
    if (motor == Motor::SqlServer)
        return QLatin1Char('[') + n.replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
    return QLatin1Char('"') + n.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

std::shared_ptr<Forma> ArmarForma(std::vector<DescripcionCampo> columnas, bool rowid, Motor motor)
{
    auto f = std::make_shared<Forma>();
    f->motor = motor;
    f->oculto = rowid && !columnas.empty() ? 0 : -1;
    for (size_t c = 0; c < columnas.size(); ++c) {
        DescripcionCampo& d = columnas[c];
        if (int(c) == f->oculto) {
            f->tabla = d.tabla;
            continue;
        }
        if (!d.tabla.isEmpty()) {
            if (f->tabla.isEmpty())
                f->tabla = d.tabla;
            else if (f->tabla.compare(d.tabla, Qt::CaseInsensitive) != 0)
                f->unaTabla = false;
        }
        f->mapa.push_back(int(c));
        f->nombresSql << Citar(d.columnaBase.isEmpty() ? d.nombre : d.columnaBase, motor);
        f->campos.push_back(std::move(d));
    }
    f->tablaSql = Citar(f->tabla, motor);

    // The index by name answers as a walk through the fields would: the first field whose
    // name matches without regard to case. Callers mostly spell names as the fields do, so
    // that spelling is looked up as it stands; any other is folded first.
    for (size_t i = 0; i < f->campos.size(); ++i) {
        const QString plegado = f->campos[i].nombre.toCaseFolded();
        if (!f->porPlegado_.contains(plegado))
            f->porPlegado_.insert(plegado, int(i));
    }
    for (size_t i = 0; i < f->campos.size(); ++i) {
        const QString& nombre = f->campos[i].nombre;
        f->primero_.push_back(f->porPlegado_.value(nombre.toCaseFolded()));
        if (!f->porNombre_.contains(nombre))
            f->porNombre_.insert(nombre, int(i));
    }

    // Reading a written row back: defaults and identities filled in by the database show.
    if (f->oculto >= 0) {
        QStringList leer;
        for (size_t i = 0; i < f->campos.size(); ++i) {
            if (f->campos[i].columnaBase.isEmpty())
                continue;
            leer << f->nombresSql[qsizetype(i)];
            f->destinoRelectura.push_back(size_t(f->mapa[i]));
        }
        if (!leer.isEmpty())
            f->relectura = QStringLiteral("SELECT ") + leer.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                           + f->tablaSql + QStringLiteral(" WHERE rowid = ?");
    }
    return f;
}

int Forma::Indice(const QString& nombre) const
{
    // A row is mostly read or written field after field, each field asked for a few times in
    // a row: the last field asked for and the one after it are tried first, then the index.
    const int ultimo = ultimo_.load(std::memory_order_relaxed);
    int i = -1;
    if (ultimo >= 0 && ultimo < int(campos.size()) && campos[size_t(ultimo)].nombre == nombre) {
        i = ultimo;
    } else if (ultimo + 1 < int(campos.size()) && campos[size_t(ultimo + 1)].nombre == nombre) {
        i = ultimo + 1;
    } else {
        const auto it = porNombre_.constFind(nombre);
        if (it == porNombre_.constEnd())
            return porPlegado_.value(nombre.toCaseFolded(), -1);
        i = *it;
    }
    ultimo_.store(i, std::memory_order_relaxed);
    return primero_[size_t(i)];
}

std::shared_ptr<const Forma> Columnas::FormaDe(bool rowid, Motor motor) const
{
    const std::lock_guard<std::mutex> l(cerrojo_);
    auto& f = formas_[rowid ? 1 : 0];
    if (!f || f->motor != motor)
        f = ArmarForma(campos, rowid, motor);
    return f;
}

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
    // Held here: the rows' source may go before the fields are set up.
    const std::shared_ptr<const Columnas> columnas = fuente_->Descripcion();

    if (enFlujo) {
        std::vector<Valor> fila;
        if (fuente_->Siguiente(fila))
            filas_.push_back(std::move(fila));
        else
            fuente_.reset();
    } else {
        std::vector<Valor> fila;
        while (fuente_->Siguiente(fila))
            filas_.push_back(std::exchange(fila, {}));
        fuente_.reset();
    }

    const Motor motor = sesion->Dialecto();
    const std::vector<DescripcionCampo>& desc = columnas->campos;
    const bool porValor = std::any_of(desc.begin(), desc.end(), [](const DescripcionCampo& d) { return d.desdeValor; });
    if (!porValor) {
        forma_ = columnas->FormaDe(rowid, motor);
    } else {
        // An expression has no declared type: the first value it gave says what it is. Such
        // a result's fields are its own, not the statement's.
        std::vector<DescripcionCampo> tipos = desc;
        for (size_t c = 0; c < tipos.size(); ++c) {
            if (!tipos[c].desdeValor)
                continue;
            Valor muestra;
            for (const auto& f : filas_)
                if (!f[c].EsNuloOVacio()) {
                    muestra = f[c];
                    break;
                }
            TipoDeValor(muestra, tipos[c]);
            if (muestra.SiTexto()) {
                long largo = 1;
                for (const auto& f : filas_)
                    if (const QString* t = f[c].SiTexto())
                        largo = std::max<long>(largo, t->size());
                tipos[c].tamano = std::max<long>(largo, 255);
            }
        }
        forma_ = ArmarForma(std::move(tipos), rowid, motor);
    }

    const Forma& forma = *forma_;
    campos.forma_ = forma_;
    campos.campos_.clear();
    campos.campos_.reserve(forma.campos.size());
    for (size_t i = 0; i < forma.campos.size(); ++i)
        campos.campos_.push_back(Field(this, int(i), &forma.campos[i]));
    actualizable_ = lockType != adLockReadOnly && !enFlujo && forma.unaTabla && !forma.tabla.isEmpty();
    if (actualizable_ && forma.oculto < 0) {
        claves_ = sesion->Vivo().ClavesPrimarias(forma.tabla);
        // On SQLite a result without the rowid (one read through a view) is written by its
        // table's key, and only when it holds the whole key: otherwise it stays read-only.
        if (motor == Motor::Sqlite) {
            const auto tieneColumna = [&](const QString& columna) {
                for (const DescripcionCampo& d : forma.campos)
                    if (d.columnaBase.compare(columna, Qt::CaseInsensitive) == 0)
                        return true;
                return false;
            };
            actualizable_ = !claves_.isEmpty() && std::all_of(claves_.begin(), claves_.end(), tieneColumna);
        }
    }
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
    campos.forma_.reset();
    forma_.reset();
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
    bool hay = false;
    Operar(S(), [&] { hay = fuente_->Siguiente(libre_); });
    if (!hay) {
        fuente_.reset();
        return false;
    }
    base_ += long(filas_.size());
    // The row left behind keeps its buffer for the row after this one.
    if (filas_.size() == 1) {
        filas_.front().swap(libre_);
        return true;
    }
    filas_.clear();
    filas_.push_back(std::exchange(libre_, {}));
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
            filas_.push_back(std::exchange(fila, {}));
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
            filas_.push_back(std::exchange(fila, {}));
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
    const size_t c = size_t(forma_->mapa[size_t(i)]);
    if (editMode != adEditNone)
        return edicion_[c];
    ExigirFila();
    return filas_[size_t(pos_ - base_)][c];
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
    const size_t c = size_t(forma_->mapa[size_t(i)]);
    edicion_[c] = nuevo;
    cambiado_[c] = true;
}

void Cursor::Nuevo()
{
    ExigirAbierto();
    if (!actualizable_)
        Estado(err::NoSoportado);
    TerminarEdicion();
    const size_t ancho = forma_->mapa.size() + (forma_->oculto >= 0 ? 1 : 0);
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

void Cursor::Actualizar()
{
    ExigirAbierto();
    if (editMode == adEditNone)
        return;
    Operar(S(), [&] {
        sesion->Preparar(false);
        sesion->Cercado(true, [&] {
            if (forma_->oculto >= 0)
                ActualizarPorRowid();
            else
                ActualizarPorClaves();
            return Resultado{};
        });
    });
    editMode = adEditNone;
    edicion_.clear();
    cambiado_.clear();
}

std::vector<bool> Cursor::Cambiados(std::vector<Valor>& valores) const
{
    const std::vector<int>& mapa = forma_->mapa;
    std::vector<bool> cambiados(mapa.size(), false);
    for (size_t i = 0; i < mapa.size(); ++i) {
        const size_t c = size_t(mapa[i]);
        if (!cambiado_[c])
            continue;
        cambiados[i] = true;
        valores.push_back(edicion_[c]);
    }
    return cambiados;
}

namespace {

// "INSERT INTO t (a, b) VALUES (?, ?)" for the changed fields, or DEFAULT VALUES.
QString TextoInsercion(const Forma& f, const std::vector<bool>& cambiados)
{
    QString sql = QStringLiteral("INSERT INTO ") + f.tablaSql;
    QString columnas, marcas;
    for (size_t i = 0; i < cambiados.size(); ++i) {
        if (!cambiados[i])
            continue;
        if (!columnas.isEmpty()) {
            columnas += QStringLiteral(", ");
            marcas += QStringLiteral(", ");
        }
        columnas += f.nombresSql[qsizetype(i)];
        marcas += QLatin1Char('?');
    }
    if (columnas.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    return sql + QStringLiteral(" (") + columnas + QStringLiteral(") VALUES (") + marcas + QLatin1Char(')');
}

// "UPDATE t SET a = ?, b = ?" for the flagged fields.
QString TextoActualizacion(const Forma& f, const std::vector<bool>& cambiados)
{
    QString sql = QStringLiteral("UPDATE ") + f.tablaSql + QStringLiteral(" SET ");
    bool primera = true;
    for (size_t i = 0; i < f.campos.size(); ++i) {
        if (!cambiados[i])
            continue;
        if (!primera)
            sql += QStringLiteral(", ");
        primera = false;
        sql += f.nombresSql[qsizetype(i)] + QStringLiteral(" = ?");
    }
    return sql;
}

} // namespace

[[noreturn]] static void FilaNoEncontrada()
{
    Lanzar(Hresult(0x80040E38u), QStringLiteral("No se encuentra la fila para actualizar."), QStringLiteral("HY000"));
}

// Whether a value's stored form is the value itself, so that an equal value read from a row is
// what writing it would store. A date, a real or an amount may be kept in another form than the
// one it is written in (a date without its time, an integral real as an integer).
static bool FormaExacta(const Valor& v)
{
    switch (v.tipo()) {
    case Valor::Tipo::Nulo: case Valor::Tipo::Texto: case Valor::Tipo::Entero: case Valor::Tipo::Booleano:
        return true;
    default:
        return false;
    }
}

void Cursor::ActualizarPorRowid()
{
    Enlace& e = sesion->Vivo();
    const Forma& forma = *forma_;
    size_t usados = 0;
    if (editMode == adEditAdd) {
        std::vector<Valor> valores;
        const std::vector<bool> cambiados = Cambiados(valores);
        e.Ejecutar(forma.Guardado(Forma::Texto::Insercion, cambiados, [&] { return TextoInsercion(forma, cambiados); }),
                   valores, usados);
        // Every column read back was written, each with a value stored as it stands, into a
        // table where a write does only what it says: the row as stored is the row as written.
        const bool leer = !AltaEntera() || !e.EscrituraDirecta(forma.tabla);
        PonerFilaEscrita(e.UltimoId(), leer, false);
        return;
    }
    // Where writing a row does only what its statement says, a value set to what the row holds
    // is left out: that spares the write, and the upkeep of any index on it. A value equal to the
    // stored one but of a kind stored in more than one form is written only when the database
    // finds its stored form different. Whether the row is still there is then told by its
    // read-back.
    const bool sinIguales = !forma.relectura.isEmpty() && e.EscrituraDirecta(forma.tabla);
    const std::vector<Valor>& guardada = filas_[size_t(pos_ - base_)];
    const size_t n = forma.mapa.size();
    std::vector<bool> escribir(n, false), dudosos(n, false);
    std::vector<Valor> valores;
    for (size_t i = 0; i < n; ++i) {
        const size_t c = size_t(forma.mapa[i]);
        if (!cambiado_[c])
            continue;
        if (!sinIguales || !(guardada[c] == edicion_[c]))
            escribir[i] = true;
        else if (!FormaExacta(edicion_[c]) && !forma.campos[i].desdeValor)
            dudosos[i] = true;
    }
    const bool alguno = std::find(escribir.begin(), escribir.end(), true) != escribir.end();
    const bool hayDudosos = std::find(dudosos.begin(), dudosos.end(), true) != dudosos.end();
    const qint64 rowid = guardada[size_t(forma.oculto)].Entero();
    if (alguno) {
        for (size_t i = 0; i < n; ++i) {
            escribir[i] = escribir[i] || dudosos[i];
            if (escribir[i])
                valores.push_back(edicion_[size_t(forma.mapa[i])]);
        }
        valores.emplace_back(rowid);
        const Resultado r = e.Ejecutar(forma.Guardado(Forma::Texto::PorRowid, escribir, [&] {
                                           return TextoActualizacion(forma, escribir) + QStringLiteral(" WHERE rowid = ?");
                                       }),
                                       valores, usados);
        if (r.afectados == 0)
            FilaNoEncontrada();
    } else if (hayDudosos) {
        // Each value twice: once to be written, once to be compared byte for byte (as SQLite
        // compares a column with a value: in the column's affinity).
        for (int vez = 0; vez < 2; ++vez) {
            for (size_t i = 0; i < n; ++i)
                if (dudosos[i])
                    valores.push_back(edicion_[size_t(forma.mapa[i])]);
            if (vez == 0)
                valores.emplace_back(rowid);
        }
        e.Ejecutar(forma.Guardado(Forma::Texto::PorRowidSiDifiere, dudosos, [&] {
                       QStringList distinto;
                       for (size_t i = 0; i < n; ++i)
                           if (dudosos[i])
                               distinto << forma.nombresSql[qsizetype(i)] + QStringLiteral(" IS NOT ? COLLATE BINARY");
                       return TextoActualizacion(forma, dudosos) + QStringLiteral(" WHERE rowid = ? AND (") +
                              distinto.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                   }),
                   valores, usados);
    }
    PonerFilaEscrita(rowid, true, !alguno && sinIguales);
}

// Whether a new row's read-back would give back what was written: every column it reads was
// given a value, and every value reads back as it was given (a text of whole characters, a whole
// number, a truth value in a typed column, a null outside the key, where it would draw a number).
bool Cursor::AltaEntera() const
{
    const Forma& forma = *forma_;
    for (size_t i = 0; i < forma.campos.size(); ++i) {
        const DescripcionCampo& d = forma.campos[i];
        if (d.columnaBase.isEmpty())
            continue;
        const size_t c = size_t(forma.mapa[i]);
        const Valor& v = edicion_[c];
        if (!cambiado_[c] || !FormaExacta(v) || (v.EsNulo() && d.clave) ||
            (d.desdeValor && v.tipo() == Valor::Tipo::Booleano))
            return false;
        if (const QString* t = v.SiTexto(); t && !t->isValidUtf16())
            return false;
    }
    return true;
}

// The row just written becomes the current one, with `leer` read back: defaults and identities
// filled in by the database show. `debeEstar`: the row was not written for certain, and its
// absence means that it is gone.
void Cursor::PonerFilaEscrita(qint64 rowid, bool leer, bool debeEstar)
{
    const Forma& forma = *forma_;
    std::vector<Valor> fila = edicion_;
    fila[size_t(forma.oculto)] = Valor(rowid);
    if (leer && !forma.relectura.isEmpty()) {
        size_t usados = 0;
        Resultado r = sesion->Vivo().Ejecutar(forma.relectura, {Valor(rowid)}, usados);
        std::vector<Valor> leida;
        if (r.filas && r.filas->Siguiente(leida))
            for (size_t k = 0; k < forma.destinoRelectura.size() && k < leida.size(); ++k)
                fila[forma.destinoRelectura[k]] = std::move(leida[k]);
        else if (debeEstar)
            FilaNoEncontrada();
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
    const Forma& forma = *forma_;
    std::vector<Valor> valores;
    const std::vector<bool> cambiados = Cambiados(valores);
    const bool alguno = std::find(cambiados.begin(), cambiados.end(), true) != cambiados.end();
    size_t usados = 0;
    if (editMode == adEditAdd) {
        e.Ejecutar(forma.Guardado(Forma::Texto::Insercion, cambiados, [&] { return TextoInsercion(forma, cambiados); }),
                   valores, usados);
        filas_.push_back(edicion_);
        pos_ = base_ + long(filas_.size()) - 1;
        return;
    }
    if (!alguno)
        return;
    // The row is found by its key columns, or, without a key, by every comparable column.
    // The text follows which fields are changed, which find the row and which of those are
    // null: three flags per field.
    const std::vector<Valor>& original = filas_[size_t(pos_ - base_)];
    const size_t n = forma.campos.size();
    std::vector<bool> banderas = cambiados;
    banderas.resize(3 * n, false);
    for (size_t i = 0; i < n; ++i) {
        const DescripcionCampo& d = forma.campos[i];
        const QString& col = d.columnaBase.isEmpty() ? d.nombre : d.columnaBase;
        const bool esClave = claves_.contains(col, Qt::CaseInsensitive);
        if (!claves_.isEmpty() && !esClave)
            continue;
        if (d.tipo == adLongVarChar || d.tipo == adLongVarWChar || d.tipo == adLongVarBinary)
            continue;
        banderas[n + i] = true;
        const Valor& v = original[size_t(forma.mapa[i])];
        if (v.EsNuloOVacio())
            banderas[2 * n + i] = true;
        else
            valores.push_back(v);
    }
    const QString sql = forma.Guardado(Forma::Texto::PorClaves, banderas, [&] {
        QStringList donde;
        for (size_t i = 0; i < n; ++i)
            if (banderas[n + i])
                donde << forma.nombresSql[qsizetype(i)] + (banderas[2 * n + i] ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        return TextoActualizacion(forma, cambiados) + QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND "));
    });
    const Resultado r = e.Ejecutar(sql, valores, usados);
    if (r.afectados == 0)
        FilaNoEncontrada();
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
// their row whatever the table's key. The rowid goes right after SELECT [TOP n]. A query that
// joins, groups or combines results has no one row behind each of its own; the words that say
// so count outside text literals only, as a value such as 'Union' says nothing of the query.
// A plain scan, as every keyed lookup of an import opens through here.
static QString ConRowid(const QString& sql)
{
    using detalle::BlancoSql;
    using detalle::LetraSql;
    const qsizetype n = sql.size();
    const auto blancos = [&](qsizetype i) {
        while (i < n && BlancoSql(sql[i]))
            ++i;
        return i;
    };
    const auto digitos = [&](qsizetype i) {
        while (i < n && sql[i] >= QLatin1Char('0') && sql[i] <= QLatin1Char('9'))
            ++i;
        return i;
    };
    const auto es = [&](qsizetype i, QStringView palabra) {
        return QStringView(sql).mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) == 0;
    };
    qsizetype i = blancos(0);
    if (!es(i, u"SELECT"))
        return {};
    const qsizetype trasSelect = i + 6;
    i = blancos(trasSelect);
    if (i == trasSelect)
        return {};
    qsizetype punto = i;
    if (es(i, u"TOP")) {
        // TOP n or TOP (n), then at least one blank.
        qsizetype j = blancos(i + 3);
        qsizetype fin = -1;
        if (j < n && sql[j] == QLatin1Char('(')) {
            const qsizetype d = blancos(j + 1);
            j = digitos(d);
            if (j > d) {
                j = blancos(j);
                if (j < n && sql[j] == QLatin1Char(')'))
                    fin = j + 1;
            }
        } else {
            const qsizetype d = j;
            j = digitos(d);
            if (j > d)
                fin = j;
        }
        if (fin >= 0 && blancos(fin) > fin)
            punto = blancos(fin);
    }

    QStringView anterior;   // the word before, with only blanks between
    for (qsizetype k = 0; k < n;) {
        const QChar c = sql[k];
        if (c == QLatin1Char('\'')) {
            const qsizetype cierre = sql.indexOf(QLatin1Char('\''), k + 1);
            k = cierre < 0 ? n : cierre + 1;
            anterior = {};
            continue;
        }
        if (!LetraSql(c)) {
            if (!BlancoSql(c))
                anterior = {};
            ++k;
            continue;
        }
        qsizetype fin = k;
        while (fin < n && LetraSql(sql[fin]))
            ++fin;
        const QStringView palabra = QStringView(sql).mid(k, fin - k);
        const auto igual = [&](QStringView otra) { return palabra.compare(otra, Qt::CaseInsensitive) == 0; };
        switch (palabra.size()) {   // most words are none of these: their length says so
        case 2: if (igual(u"BY") && anterior.compare(u"GROUP", Qt::CaseInsensitive) == 0) return {}; break;
        case 4: if (igual(u"JOIN")) return {}; break;
        case 5: if (igual(u"UNION")) return {}; break;
        case 6: if (igual(u"EXCEPT")) return {}; break;
        case 8: if (igual(u"DISTINCT")) return {}; break;
        case 9: if (igual(u"INTERSECT")) return {}; break;
        default: break;
        }
        anterior = palabra;
        k = fin;
    }
    return sql.left(punto) + QStringLiteral("rowid AS __rowid__, ") + sql.mid(punto);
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
        // A keyed lookup is opened once per line with the same text: its rowid form is kept.
        thread_local QString ultimaSql, ultimaConRowid;
        QString conRowid;
        if (!enFlujo && c_->lockType != adLockReadOnly && s->Adapta()) {
            if (ultimaSql.isNull() || ultimaSql != sql) {
                ultimaConRowid = ConRowid(sql);
                ultimaSql = sql;
            }
            conRowid = ultimaConRowid;
        }
        if (!conRowid.isEmpty()) {
            try {
                r = s->EjecutarLote(conRowid, parametros, nullptr);
                rowid = r.filas && !r.filas->Campos().empty()
                        && r.filas->Campos().front().nombre.compare(QLatin1String("__rowid__"), Qt::CaseInsensitive) == 0;
                // A view answers for a rowid with nulls of no table: it is opened as it is.
                if (rowid && r.filas->Campos().front().tabla.isEmpty()) {
                    rowid = false;
                    r = {};
                }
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
