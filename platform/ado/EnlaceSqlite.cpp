#include "EnlaceSqlite.h"

#include "LogError.h"

#include "ArchivoApartado.h"
#include "Carpetas.h"
#include "Esperas.h"
#include "FormaSinLiterales.h"
#include "Sesion.h"
#include "TiposSql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#if INTERCAMBIO_CON_TSQL
#include "FuncionesSqlite.h"
#endif

namespace ado::detalle {

namespace {

const QString kFuente = QStringLiteral("SQLite");

QString Texto16(const void* p)
{
    return p ? QString::fromUtf16(static_cast<const char16_t*>(p)) : QString();
}

Error ErrorDe(sqlite3* db, int rc)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const char* archivo = db ? sqlite3_db_filename(db, "main") : nullptr;
    return ErrorDeSqlite(ext, msg, kFuente, archivo && *archivo ? QFileInfo(QString::fromUtf8(archivo)).completeBaseName() : QString());
}

// Prepared statements kept for reuse, keyed by their text. The import runs the same few
// statement texts once or twice per line; preparing each afresh cost more than running it.
// A statement stays in the cache while in use, marked so: two open results never share one,
// and taking and giving it back costs no more than a look-up.
class CacheSentencias {
public:
    static constexpr int kMaximo = 64;

    struct Entrada {
        sqlite3_stmt* st = nullptr;
        int versionEsquema = 0;                   // when the columns were read
        std::shared_ptr<const Columnas> campos;   // null: not read yet
    };

    explicit CacheSentencias(sqlite3* db) : db_(db) {}
    ~CacheSentencias() { Vaciar(); }

    // The kept statement of this text, reset and unbound, or none. A statement with columns is
    // kept only while the schema is the one its columns were read under: another connection may
    // have added a column that "SELECT *" must now give.
    Entrada Tomar(const QString& sql)
    {
        const auto it = guardadas_.find(sql);
        if (it == guardadas_.end() || it->enUso)
            return {};
        if (it->entrada.campos && it->entrada.versionEsquema != VersionEsquema()) {
            sqlite3_finalize(it->entrada.st);
            guardadas_.erase(it);
            return {};
        }
        it->enUso = true;
        it->uso = ++reloj_;
        return it->entrada;
    }

    // Takes the statement back for reuse, or finalizes it when it cannot be kept.
    void Devolver(const QString& sql, Entrada e)
    {
        if (!e.st)
            return;
        sqlite3_reset(e.st);
        sqlite3_clear_bindings(e.st);
        if (!db_ || sqlite3_db_handle(e.st) != db_) {
            sqlite3_finalize(e.st);
            return;
        }
        const auto it = guardadas_.find(sql);
        if (it != guardadas_.end()) {
            if (it->entrada.st != e.st) {   // a second statement of a text whose first was in use
                sqlite3_finalize(e.st);
                return;
            }
            it->entrada = std::move(e);
            it->enUso = false;
            return;
        }
        if (guardadas_.size() >= kMaximo) {
            auto viejo = guardadas_.end();
            for (auto g = guardadas_.begin(); g != guardadas_.end(); ++g)
                if (!g->enUso && (viejo == guardadas_.end() || g->uso < viejo->uso))
                    viejo = g;
            if (viejo == guardadas_.end()) {
                sqlite3_finalize(e.st);
                return;
            }
            sqlite3_finalize(viejo->entrada.st);
            guardadas_.erase(viejo);
        }
        guardadas_.insert(sql, {std::move(e), false, ++reloj_});
    }

    // A statement that failed goes for good, out of the cache when it was kept there.
    void Descartar(const QString& sql, sqlite3_stmt* st)
    {
        const auto it = guardadas_.find(sql);
        if (it != guardadas_.end() && it->entrada.st == st)
            guardadas_.erase(it);
        sqlite3_finalize(st);
    }

    int VersionEsquema()
    {
        if (!version_ && sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &version_, nullptr) != SQLITE_OK)
            return -1;
        int v = -1;
        if (sqlite3_step(version_) == SQLITE_ROW)
            v = sqlite3_column_int(version_, 0);
        sqlite3_reset(version_);
        return v;
    }

    // The columns a statement of the same result shape was described with before (its column
    // names, declared types and source columns under this schema version), or null. A lookup
    // with the values written into its text is a new statement at every line, but its columns
    // are the same, and so is everything a recordset works out from them.
    std::shared_ptr<const Columnas> ColumnasDeForma(const QByteArray& firma) const
    {
        return formas_.value(firma);
    }
    void GuardarForma(const QByteArray& firma, std::shared_ptr<const Columnas> columnas)
    {
        static constexpr int kMaximoFormas = 256;
        if (formas_.size() >= kMaximoFormas)
            formas_.clear();
        formas_.insert(firma, std::move(columnas));
    }

    // Every kept statement not in use finalized; the connection is closing or changing files.
    // One in use goes when its result gives it back.
    void Vaciar()
    {
        for (const Guardada& g : guardadas_)
            if (!g.enUso)
                sqlite3_finalize(g.entrada.st);
        guardadas_.clear();
        formas_.clear();
        sqlite3_finalize(version_);
        version_ = nullptr;
    }
    void Cerrar()
    {
        Vaciar();
        db_ = nullptr;
    }
    void Cambiar(sqlite3* db)
    {
        Vaciar();
        db_ = db;
    }

private:
    struct Guardada {
        Entrada entrada;
        bool enUso = false;
        quint64 uso = 0;
    };
    sqlite3* db_;
    sqlite3_stmt* version_ = nullptr;
    QHash<QString, Guardada> guardadas_;
    QHash<QByteArray, std::shared_ptr<const Columnas>> formas_;
    quint64 reloj_ = 0;
};

class FilasSqlite final : public Filas {
public:
    FilasSqlite(sqlite3* db, sqlite3_stmt* st, QString sql, std::shared_ptr<CacheSentencias> cache,
                std::shared_ptr<const Columnas> campos, int version)
        : db_(db), st_(st), sql_(std::move(sql)), cache_(std::move(cache)), version_(version)
    {
        if (campos) {
            columnas_ = std::move(campos);
            return;
        }
        version_ = cache_ ? cache_->VersionEsquema() : 0;
        const QByteArray firma = cache_ ? Firma() : QByteArray();
        if (cache_) {
            columnas_ = cache_->ColumnasDeForma(firma);
            if (columnas_)
                return;
        }
        std::vector<DescripcionCampo> leidos;
        Describir(leidos);
        columnas_ = std::make_shared<const Columnas>(std::move(leidos));
        if (cache_)
            cache_->GuardarForma(firma, columnas_);
    }
    ~FilasSqlite() override { Soltar(); }

    bool Siguiente(std::vector<Valor>& fila) override
    {
        if (aparte_)
            return SiguienteApartada(fila);
        if (!st_)
            return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_DONE) {
            Soltar();
            return false;
        }
        if (rc != SQLITE_ROW) {
            const Error e = ErrorDe(db_, rc);
            Soltar();
            throw FalloBD(e);
        }
        const std::vector<DescripcionCampo>& campos = columnas_->campos;
        fila.resize(campos.size());
        for (size_t i = 0; i < campos.size(); ++i) {
            const int c = int(i);
            Valor bruto;
            switch (sqlite3_column_type(st_, c)) {
            case SQLITE_INTEGER: bruto = Valor(qint64(sqlite3_column_int64(st_, c))); break;
            case SQLITE_FLOAT: bruto = Valor(sqlite3_column_double(st_, c)); break;
            case SQLITE_NULL: bruto = Valor::Nulo(); break;
            case SQLITE_BLOB:
                bruto = Valor(QString::fromLatin1(static_cast<const char*>(sqlite3_column_blob(st_, c)),
                                                  sqlite3_column_bytes(st_, c)));
                break;
            default: {
                // The file holds UTF-8: read as it is kept, not translated by SQLite first.
                const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
                bruto = Valor(QString::fromUtf8(texto, sqlite3_column_bytes(st_, c)));
                break;
            }
            }
            Tipar(fila[i], std::move(bruto), campos[i]);
        }
        return true;
    }

    bool Apartar() override
    {
        if (aparte_)
            return true;
        if (!st_)
            return false;
        // The rows go to a file of their own, in the order the scan gives them, each value
        // with the class SQLite gave it: the connection's own schema and transaction stay
        // untouched while they move, and the program's memory holds one buffer of them.
        auto aparte = std::make_unique<ArchivoApartado>(CarpetaTemporal());
        const int n = sqlite3_column_count(st_);
        long copiadas = 0;
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st_, i)) {
                case SQLITE_INTEGER: aparte->Entero(sqlite3_column_int64(st_, i)); break;
                case SQLITE_FLOAT: aparte->Doble(sqlite3_column_double(st_, i)); break;
                case SQLITE_NULL: aparte->Nulo(); break;
                case SQLITE_BLOB: {
                    const void* p = sqlite3_column_blob(st_, i);
                    aparte->Blob(p, p ? sqlite3_column_bytes(st_, i) : 0);
                    break;
                }
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
                    if (!p)
                        throw FalloBD(ErrorDe(db_, SQLITE_NOMEM));
                    aparte->Texto(p, sqlite3_column_bytes(st_, i));
                    break;
                }
                }
            }
            ++copiadas;
        }
        if (rc != SQLITE_DONE)
            throw FalloBD(ErrorDe(db_, rc));
        aparte->Rebobinar();
        Soltar();
        aparte_ = std::move(aparte);
        apartadas_ = copiadas;
        return true;
    }

    bool Apartada() const override { return aparte_ != nullptr; }

    // The rows set aside are the ones read afterwards: their count is the copy's.
    long Restantes() override { return aparte_ ? apartadas_ - leidosApartados_ : 0; }

    void Soltar() override
    {
        aparte_.reset();
        if (!st_)
            return;
        if (cache_)
            cache_->Devolver(sql_, {st_, version_, columnas_});
        else
            sqlite3_finalize(st_);
        st_ = nullptr;
    }

private:
    // A value as the field shows it: converted to the declared type, or as it came.
    static void Tipar(Valor& destino, Valor&& bruto, const DescripcionCampo& campo)
    {
        if (campo.desdeValor)
            destino = std::move(bruto);
        else
            destino = Convertir(bruto, campo.tipo);
    }

    bool SiguienteApartada(std::vector<Valor>& fila)
    {
        if (leidosApartados_ >= apartadas_) {
            Soltar();
            return false;
        }
        const std::vector<DescripcionCampo>& campos = columnas_->campos;
        fila.resize(campos.size());
        Valor bruto;
        for (size_t i = 0; i < campos.size(); ++i) {
            aparte_->Leer(bruto);
            Tipar(fila[i], std::move(bruto), campos[i]);
        }
        ++leidosApartados_;
        return true;
    }

    // What Describir reads of each column, as SQLite gives it, with the schema version: two
    // results with the same text here are described alike.
    QByteArray Firma() const
    {
        // None of these texts holds a NUL; a missing one is told from an empty one.
        const auto agregar = [](QByteArray& f, const char* texto) {
            if (texto)
                f.append(texto);
            else
                f.append('\1');
            f.append('\0');
        };
        QByteArray f = QByteArray::number(version_);
        f.append('\0');
        const int n = sqlite3_column_count(st_);
        for (int i = 0; i < n; ++i) {
            agregar(f, sqlite3_column_name(st_, i));
            agregar(f, sqlite3_column_decltype(st_, i));
            agregar(f, sqlite3_column_database_name(st_, i));
            agregar(f, sqlite3_column_table_name(st_, i));
            agregar(f, sqlite3_column_origin_name(st_, i));
        }
        return f;
    }

    void Describir(std::vector<DescripcionCampo>& campos)
    {
        const int n = sqlite3_column_count(st_);
        campos.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            DescripcionCampo& d = campos[size_t(i)];
            d.nombre = Texto16(sqlite3_column_name16(st_, i));
            const char* decl = sqlite3_column_decltype(st_, i);
            if (!decl || !TipoDeclarado(QString::fromUtf8(decl), d))
                d.desdeValor = true;
            const char* tabla = sqlite3_column_table_name(st_, i);
            const char* origen = sqlite3_column_origin_name(st_, i);
            if (tabla && origen) {
                d.tabla = QString::fromUtf8(tabla);
                d.columnaBase = QString::fromUtf8(origen);
                int pk = 0;
                if (sqlite3_table_column_metadata(db_, sqlite3_column_database_name(st_, i), tabla,
                                                  origen, nullptr, nullptr, nullptr, &pk, nullptr)
                    == SQLITE_OK)
                    d.clave = pk != 0;
            }
        }
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    QString sql_;
    std::shared_ptr<CacheSentencias> cache_;
    int version_ = 0;
    std::unique_ptr<ArchivoApartado> aparte_;   // where the rest was set aside
    long apartadas_ = 0;                        // rows copied there
    long leidosApartados_ = 0;
};

class EnlaceSqlite final : public Enlace {
public:
    EnlaceSqlite(sqlite3* db, DestinoConexion destino)
        : db_(db), destino_(std::move(destino)), cache_(std::make_shared<CacheSentencias>(db))
    {
        base_ = QFileInfo(destino_.archivo).completeBaseName();
    }
    ~EnlaceSqlite() override { Cerrar(); }

    Motor Dialecto() const override { return Motor::Sqlite; }

    Resultado Ejecutar(const QString& sql, const std::vector<Valor>& parametros,
                       size_t& usados) override
    {
        if (reservaPendiente_) {
            reservaPendiente_ = false;
            Simple("BEGIN IMMEDIATE");   // busy: the transaction never began, as TransaccionViva says
        }
        CacheSentencias::Entrada guardada = cache_->Tomar(sql);
        // A text seen for the first time may be one whose values were written in: it runs as
        // its form, kept under the form's text, with the values bound.
        std::optional<FormaSinLiterales> forma;
        if (!guardada.st && (forma = SacarLiterales(sql))) {
            guardada = cache_->Tomar(forma->forma);
            if (!guardada.st)
                guardada.st = PrepararForma(*forma);
            if (!guardada.st)
                forma.reset();
        }
        const QString& clave = forma ? forma->forma : sql;   // what the statement is kept under
        sqlite3_stmt* st = guardada.st;
        if (!st) {
            const void* resto = nullptr;
            const int rc = sqlite3_prepare16_v2(db_, sql.utf16(), int(sql.size() * 2), &st, &resto);
            if (rc != SQLITE_OK)
                throw FalloBD(ErrorDe(db_, rc));
            if (!st)   // nothing but blanks or comments
                return {};
            const QString cola = Texto16(resto).trimmed();
            if (!cola.isEmpty() && cola != QLatin1String(";")) {
                sqlite3_finalize(st);
                Lanzar(err::ErroresEnComando,
                       QStringLiteral("Solo se admite una sentencia por ejecución: %1").arg(cola.left(40)),
                       QStringLiteral("42000"));
            }
        }
        if (forma) {
            // UTF-16 as the statement's text was given, so SQLite turns it into the same bytes.
            int i = 0;
            for (const FormaSinLiterales::Literal& v : forma->valores) {
                if (v.esTexto)
                    sqlite3_bind_text16(st, ++i, v.texto.utf16(), int(v.texto.size() * 2), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_int64(st, ++i, v.entero);
            }
        } else {
            const int n = sqlite3_bind_parameter_count(st);
            for (int i = 1; i <= n; ++i) {
                if (usados >= parametros.size()) {
                    cache_->Descartar(sql, st);
                    Lanzar(Hresult(0x80040E10u),
                           QStringLiteral("No se especificó valor para algún parámetro requerido."),
                           QStringLiteral("07002"));
                }
                Enlazar(st, i, parametros[usados++]);
            }
        }
        Resultado r;
        if (sqlite3_column_count(st) > 0) {
            r.filas = std::make_unique<FilasSqlite>(db_, st, clave, cache_, std::move(guardada.campos),
                                                    guardada.versionEsquema);
            return r;
        }
        int paso;
        while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (paso != SQLITE_DONE) {
            const Error e = ErrorDe(db_, paso);
            cache_->Descartar(clave, st);
            throw FalloBD(e);
        }
        const bool cambia = !sqlite3_stmt_readonly(st);
        r.afectados = cambia ? long(sqlite3_changes(db_)) : -1;
        cache_->Devolver(clave, {st, 0, nullptr});
        return r;
    }

    // A deferred BEGIN takes the write lock only at the first write, and a transaction that read
    // first and then meets another connection's commit cannot take it at all (SQLITE_BUSY_SNAPSHOT,
    // without waiting). A reserved one begins IMMEDIATE, right before its first statement.
    void Comenzar(bool reservada) override
    {
        if (reservada)
            reservaPendiente_ = true;
        else
            Simple("BEGIN");
    }
    void Confirmar() override
    {
        if (!std::exchange(reservaPendiente_, false))
            Simple("COMMIT");
    }
    void Deshacer() override
    {
        reservaPendiente_ = false;
        if (!sqlite3_get_autocommit(db_))
            Simple("ROLLBACK");
    }
    bool TransaccionViva() const override { return reservaPendiente_ || !sqlite3_get_autocommit(db_); }

    qint64 UltimoId() override { return sqlite3_last_insert_rowid(db_); }

    // For a result whose rowid cannot be had (a single-table view): the rows are written to
    // their table by its key.
    QStringList ClavesPrimarias(const QString& tabla) override
    {
        QStringList claves;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", -1, &st,
                               nullptr) != SQLITE_OK)
            return claves;
        sqlite3_bind_text16(st, 1, tabla.utf16(), int(tabla.size() * 2), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            claves << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return claves;
    }

    bool EscrituraDirecta(const QString& tabla) override
    {
        // Asked at every row written: answered from what was found under this schema.
        const int version = cache_->VersionEsquema();
        if (version != versionDirectas_) {
            directas_.clear();
            versionDirectas_ = version;
        }
        const QString clave = tabla.toCaseFolded();
        if (const auto it = directas_.constFind(clave); it != directas_.constEnd())
            return *it;
        static const char* const kSql =
            "SELECT (SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE)"
            " + (SELECT COUNT(*) FROM sqlite_temp_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE)"
            " + (SELECT COUNT(*) FROM pragma_foreign_key_list(?1) WHERE \"table\" = ?1 COLLATE NOCASE)";
        bool directa = false;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, kSql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text16(st, 1, tabla.utf16(), int(tabla.size() * 2), SQLITE_TRANSIENT);
            directa = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
        }
        sqlite3_finalize(st);
        directas_.insert(clave, directa);
        return directa;
    }

    // Commits go to the write-ahead log, which is synced only when it is copied into the
    // database (synchronous=NORMAL): until then a power failure can take the latest commits.
    // Syncing the log keeps them all.
    void AsegurarEnDisco() override
    {
        sqlite3_file* registro = nullptr;
        int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &registro);
        if (rc == SQLITE_OK && registro && registro->pMethods)
            rc = registro->pMethods->xSync(registro, SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK)
            throw FalloBD(ErrorDe(nullptr, rc));
    }

    void FijarTiempo(long segundos) override
    {
        tiempo_ = segundos;
        espera_ = EsperaBloqueo(destino_.archivo, segundos);
        sqlite3_busy_handler(db_, &EsperaBloqueo::Reintentar, &espera_);
    }
    void FijarAislamiento(long) override {}   // one writer, readers see committed data

    // A server text "sqlite:<folder>" names a folder of databases, so another database of
    // the same folder can be chosen as on a server; a single file cannot change.
    void FijarBase(const QString& base) override
    {
        if (base.compare(base_, Qt::CaseInsensitive) == 0 || base.trimmed().isEmpty())
            return;
        if (destino_.carpeta.isEmpty())
            Lanzar(err::FalloGeneral,
                   QStringLiteral("No se puede cambiar la base de datos de un archivo."),
                   QStringLiteral("42000"), 4060);
        DestinoConexion otro = destino_;
        otro.archivo = ArchivoEnCarpeta(destino_.carpeta, base);
        sqlite3* nuevo = AbrirArchivo(otro, tiempo_);
        cache_->Cambiar(nuevo);
        sqlite3_close_v2(db_);
        db_ = nuevo;
        destino_ = otro;
        base_ = base;
        directas_.clear();
        FijarTiempo(tiempo_);
    }
    QString Base() const override { return base_; }

    void Cerrar() override
    {
        reservaPendiente_ = false;
        if (db_) {
            cache_->Cerrar();
            sqlite3_close_v2(db_);   // statements still held close it when they go
            db_ = nullptr;
        }
    }

    static sqlite3* AbrirArchivo(const DestinoConexion& d, long tiempo);

    // A statement waits for another connection's write as Esperas.h says: at most the
    // command's time-out and never more than kEsperaMaxima, not at all once a wait on the same
    // file gave up in this run; a wait of some seconds is told once, naming the database.
    class EsperaBloqueo {
    public:
        EsperaBloqueo() = default;
        EsperaBloqueo(const QString& archivo, long segundos)
            : clave_(QFileInfo(archivo).canonicalFilePath()), base_(QFileInfo(archivo).completeBaseName()),
              segundos_(segundos)
        {
            if (clave_.isEmpty())
                clave_ = QFileInfo(archivo).absoluteFilePath();
        }

        // One wait across several statements (the open's), from now.
        void Empezar()
        {
            limiteMs_ = PlazoEspera(clave_, segundos_);
            desde_.start();
            dicha_ = false;
            continua_ = true;
        }

        // After a busy answer, the `veces`-th of the statement: whether to try again, once a
        // short sleep passed.
        bool Seguir(int veces)
        {
            if (veces == 0 && !continua_) {
                limiteMs_ = PlazoEspera(clave_, segundos_);
                desde_.start();
                dicha_ = false;
            }
            const qint64 pasado = desde_.elapsed();
            if (pasado >= limiteMs_) {
                EsperaVencida(clave_, QStringLiteral("la base de datos %1 sigue bloqueada por una escritura de otra "
                                                     "conexi\u00f3n (se esperaron %2 s)")
                                          .arg(base_)
                                          .arg((pasado + 500) / 1000));
                return false;
            }
            if (!dicha_ && pasado >= kAvisoEspera * 1000) {
                dicha_ = true;
                LineaTerminal(LineaEspera(base_, QStringLiteral("otra conexi\u00f3n tiene una escritura en curso"), limiteMs_));
            }
            sqlite3_sleep(int(std::min<qint64>(veces < 10 ? 5 : 50, limiteMs_ - pasado)));
            return true;
        }

        static int Reintentar(void* datos, int veces) { return static_cast<EsperaBloqueo*>(datos)->Seguir(veces) ? 1 : 0; }

    private:
        QString clave_, base_;
        long segundos_ = 0;
        qint64 limiteMs_ = 0;
        QElapsedTimer desde_;
        bool dicha_ = false;
        bool continua_ = false;
    };

private:
    // The form prepared, or none when SQLite does not take it as one statement with a parameter
    // for each value: the text then runs as it was given, and fails as it fails.
    sqlite3_stmt* PrepararForma(const FormaSinLiterales& forma)
    {
        sqlite3_stmt* st = nullptr;
        const void* resto = nullptr;
        const QString& t = forma.forma;
        if (sqlite3_prepare16_v2(db_, t.utf16(), int(t.size() * 2), &st, &resto) != SQLITE_OK || !st ||
            !Texto16(resto).trimmed().isEmpty() ||
            size_t(sqlite3_bind_parameter_count(st)) != forma.valores.size()) {
            sqlite3_finalize(st);
            return nullptr;
        }
        return st;
    }

    void Simple(const char* sql)
    {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK)
            throw FalloBD(ErrorDe(db_, rc));
    }

    static void Enlazar(sqlite3_stmt* st, int i, const Valor& v)
    {
        switch (v.tipo()) {
        case Valor::Tipo::Vacio:
        case Valor::Tipo::Nulo: sqlite3_bind_null(st, i); break;
        case Valor::Tipo::Entero: sqlite3_bind_int64(st, i, v.Entero()); break;
        case Valor::Tipo::Doble: sqlite3_bind_double(st, i, v.Doble()); break;
        case Valor::Tipo::Moneda: sqlite3_bind_double(st, i, v.AMoneda().ADoble()); break;
        case Valor::Tipo::Booleano: sqlite3_bind_int(st, i, v.Booleano() ? 1 : 0); break;
        // Text goes in as UTF-8, as the file keeps it, so SQLite does not translate it again.
        case Valor::Tipo::Fecha: {
            const QByteArray t = TextoIsoFecha(v.Fecha()).toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case Valor::Tipo::Texto: {
            const QByteArray t = v.SiTexto()->toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }

    sqlite3* db_;
    DestinoConexion destino_;
    QString base_;
    std::shared_ptr<CacheSentencias> cache_;
    long tiempo_ = 0;
    bool reservaPendiente_ = false;   // a reserved transaction whose BEGIN IMMEDIATE awaits its first statement
    EsperaBloqueo espera_;
    int versionDirectas_ = -1;
    QHash<QString, bool> directas_;   // EscrituraDirecta's answers, by folded table name
};

// SQLite keeps figures of the memory it uses, under a lock taken at every allocation of every
// statement; nothing here reads them. They can only be turned off before SQLite starts, so
// this runs as the program loads.
const bool kSinCuentasDeMemoria = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

sqlite3* EnlaceSqlite::AbrirArchivo(const DestinoConexion& d, long tiempo)
{
    const QFileInfo info(d.archivo);
    if (!info.exists()) {
        if (d.esJet)
            Lanzar(err::FalloGeneral,
                   QStringLiteral("No se pudo encontrar el archivo '%1'.").arg(d.archivo),
                   QStringLiteral("3024"));
        if (!d.carpeta.isEmpty() && !QFileInfo(d.carpeta).isDir())
            Lanzar(err::FalloGeneral,
                   QStringLiteral("[SQLite]El servidor no existe o se ha denegado el acceso."),
                   QStringLiteral("08001"), 17);
        Lanzar(err::FalloGeneral,
               QStringLiteral("No se puede abrir la base de datos \"%1\" solicitada por el inicio "
                              "de sesión. Error de inicio de sesión.")
                   .arg(info.completeBaseName()),
               QStringLiteral("42000"), 4060);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(d.archivo).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // journal_mode reads the file: a file that is no database fails here, not later. Another
    // program's write or checkpoint can hold the file for a moment, so the wait is set first:
    // without it an open beside a running send or reception failed at once as "busy".
    // A database still in rollback-journal mode, whose file another program is writing, refuses
    // the change to WAL at once, without the busy wait: it is tried again. All of it is one
    // wait, bounded and told as a statement's.
    if (rc == SQLITE_OK) {
        EnlaceSqlite::EsperaBloqueo espera(d.archivo, tiempo);
        espera.Empezar();
        sqlite3_busy_handler(db, &EnlaceSqlite::EsperaBloqueo::Reintentar, &espera);
        for (int veces = 0;
             (rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
                                nullptr, nullptr, nullptr)) == SQLITE_BUSY && espera.Seguir(veces);
             ++veces) {
        }
        sqlite3_busy_handler(db, nullptr, nullptr);   // the link sets its own
    }
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        // Another program's write held the file past the wait: a lock, told as a statement's.
        if (!d.esJet && ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED))
            Lanzar(err::FalloGeneral,
                   QStringLiteral("La base de datos %1 sigue bloqueada por una escritura de otra conexi\u00f3n (%2)")
                       .arg(info.completeBaseName(), msg),
                   QStringLiteral("08004"), nativo::BloqueoAgotado);
        Lanzar(err::FalloGeneral,
               d.esJet ? QStringLiteral("No se puede abrir el archivo '%1': %2").arg(d.archivo, msg)
                       : QStringLiteral("No se puede abrir la base de datos: %1").arg(msg),
               d.esJet ? QStringLiteral("3051") : QStringLiteral("08004"));
    }
    // A double-quoted name is a name, as on the server: SQLite would otherwise read an unknown
    // column "[X]" as the text 'X' and answer with wrong data instead of an error.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
#if INTERCAMBIO_CON_TSQL
    ado::tsql::RegistrarFuncionesTSql(db);
#endif
    return db;
}

} // namespace

Error ErrorDeSqlite(int ext, const QString& mensaje, const QString& fuente, const QString& base)
{
    Error e;
    e.Description = mensaje;
    e.Source = fuente;
    const QString m = mensaje.toLower();
    const int primario = ext & 0xff;
    if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE
        || m.contains(QLatin1String("unique constraint failed"))
        || m.contains(QLatin1String("primary key must be unique"))
        || m.contains(QLatin1String("is not unique"))) {
        e.Number = err::ViolacionIntegridad;
        e.NativeError = nativo::ClaveDuplicada;
        e.SQLState = QStringLiteral("23000");
    } else if (ext == SQLITE_CONSTRAINT_FOREIGNKEY || ext == SQLITE_CONSTRAINT_CHECK
               || m.contains(QLatin1String("foreign key constraint failed"))
               || m.contains(QLatin1String("check constraint failed"))) {
        e.Number = err::ViolacionIntegridad;
        e.NativeError = nativo::Restriccion;
        e.SQLState = QStringLiteral("23000");
    } else if (ext == SQLITE_CONSTRAINT_NOTNULL || m.contains(QLatin1String("not null constraint failed"))
               || m.contains(QLatin1String("may not be null"))) {
        e.Number = err::ViolacionIntegridad;
        e.NativeError = nativo::NuloNoPermitido;
        e.SQLState = QStringLiteral("23000");
    } else if (primario == SQLITE_CONSTRAINT) {
        e.Number = err::ViolacionIntegridad;
        e.NativeError = nativo::Restriccion;
        e.SQLState = QStringLiteral("23000");
    } else if (m.contains(QLatin1String("no such table")) || m.contains(QLatin1String("no such view"))) {
        e.Number = err::TablaNoExiste;
        e.NativeError = nativo::ObjetoNoExiste;
        e.SQLState = QStringLiteral("42S02");
    } else if (m.contains(QLatin1String("syntax error")) || m.contains(QLatin1String("incomplete input"))
               || m.contains(QLatin1String("unrecognized token"))) {
        e.Number = err::ErroresEnComando;
        e.NativeError = nativo::Sintaxis;
        e.SQLState = QStringLiteral("42000");
    } else if (m.contains(QLatin1String("no such column"))) {
        e.Number = err::ErroresEnComando;
        e.NativeError = 207;
        e.SQLState = QStringLiteral("42S22");
    } else if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED
               || m.contains(QLatin1String("database is locked"))
               || m.contains(QLatin1String("database table is locked"))) {
        // A lock held past the wait, as the server's lock time-out is told: not a statement that
        // ran past the command's time-out.
        e.Number = err::TiempoAgotado;
        e.SQLState = QStringLiteral("HYT00");
        e.NativeError = nativo::BloqueoAgotado;
        e.Description = QStringLiteral("La base de datos ") + (base.isEmpty() ? QString() : base + QLatin1Char(' ')) +
                        QStringLiteral("sigue bloqueada por una escritura de otra conexi\u00f3n (") + mensaje + QLatin1Char(')');
    } else if (primario == SQLITE_FULL || m.contains(QLatin1String("database or disk is full"))) {
        // The statement was fine: the disk it writes to is not.
        e.Number = err::ErroresEnComando;
        e.SQLState = QStringLiteral("HY000");
        e.NativeError = nativo::SinEspacio;
        e.Description = QStringLiteral("No queda espacio en el disco para la base de datos ") +
                        (base.isEmpty() ? QString() : base + QLatin1Char(' ')) + QLatin1Char('(') + mensaje + QLatin1Char(')');
    } else if (primario == SQLITE_CANTOPEN || primario == SQLITE_NOTADB || primario == SQLITE_IOERR) {
        e.Number = err::FalloGeneral;
        e.SQLState = QStringLiteral("08S01");
    } else {
        e.Number = err::ErroresEnComando;
        e.SQLState = QStringLiteral("42000");
    }
    return e;
}

std::unique_ptr<Enlace> AbrirSqlite(const DestinoConexion& destino, long tiempo)
{
    auto e = std::make_unique<EnlaceSqlite>(EnlaceSqlite::AbrirArchivo(destino, tiempo), destino);
    e->FijarTiempo(tiempo);
    return e;
}

} // namespace ado::detalle
