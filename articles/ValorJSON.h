#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// An exact base-10 number as JSON numbers are read: a 96-bit integer mantissa with a scale of
// 0 to 28 decimal places (the value is mantisa / 10^escala).
struct DecimalJSON {
    __int128 mantisa = 0;
    int escala = 0;

    // The number a JSON text writes ("-12.50", "1e3", "+0.5E-2"), "." being the decimal point
    // whatever the locale; none when the text is no number or does not fit in 96 bits.
    static std::optional<DecimalJSON> Leer(const QString& texto);
    // "." decimal point, no trailing zeros, no exponent.
    QString Texto() const;
    bool operator==(const DecimalJSON& o) const;
};

class ValorJSON;
class MapaJSON;
class ListaJSON;

// One value read from JSON. Maps and lists are held by shared pointer: a copy refers to the same
// map or list, so a command script that adds a missing field adds it for every holder.
class ValorJSON {
public:
    enum class Tipo { Nada, Vacio, Nulo, Texto, Decimal, Booleano, Mapa, Lista };

    ValorJSON() = default;                                       // none: nothing was read
    static ValorJSON Vacio() { ValorJSON v; v.v_ = VacioT{}; return v; }
    static ValorJSON Nulo() { ValorJSON v; v.v_ = NuloT{}; return v; }
    static ValorJSON Texto(const QString& t) { ValorJSON v; v.v_ = t; return v; }
    static ValorJSON Decimal(DecimalJSON d) { ValorJSON v; v.v_ = d; return v; }
    static ValorJSON Booleano(bool b) { ValorJSON v; v.v_ = b; return v; }
    static ValorJSON NuevoMapa();
    static ValorJSON NuevaLista();

    Tipo tipo() const { return Tipo(v_.index()); }
    bool EsNada() const { return tipo() == Tipo::Nada; }
    bool EsMapa() const { return tipo() == Tipo::Mapa; }
    bool EsLista() const { return tipo() == Tipo::Lista; }

    // The alternatives as they are; null when the value holds another kind.
    const QString* SiTexto() const { return std::get_if<QString>(&v_); }
    const DecimalJSON* SiDecimal() const { return std::get_if<DecimalJSON>(&v_); }
    const bool* SiBooleano() const { return std::get_if<bool>(&v_); }
    MapaJSON* SiMapa() const;
    ListaJSON* SiLista() const;

    // The value as text the way the program's conversions give it: a text as it is, a number
    // with "." as decimal point, "True"/"False", "" for the empty value. Null, none, a map or
    // a list raise ErrorVB 94 or 13.
    QString ComoTexto() const;

private:
    friend class MapaJSON;
    friend class ListaJSON;
    // A tree as deep as a hostile reply can make would exhaust the stack if each map or list
    // freed its children by nesting destructors: a map or list being freed hands its values
    // to Desarmar, which frees them one at a time, moving each one's own values out first.
    static void Desarmar(std::vector<ValorJSON>&& pendientes);
    // This value's own values, moved to `destino` when no other holder shares its map or list.
    void SoltarHijos(std::vector<ValorJSON>& destino);

    struct NadaT { };
    struct VacioT { };
    struct NuloT { };
    std::variant<NadaT, VacioT, NuloT, QString, DecimalJSON, bool, std::shared_ptr<MapaJSON>,
                 std::shared_ptr<ListaJSON>>
        v_;
};

// Keys compared exactly (letter case counts), entries kept in reading order, a key at most once.
class MapaJSON {
public:
    MapaJSON() = default;
    MapaJSON(const MapaJSON&) = default;
    MapaJSON& operator=(const MapaJSON&) = default;
    ~MapaJSON();

    int Count() const { return int(entradas_.size()); }
    bool Exists(const QString& clave) const { return Buscar(clave) >= 0; }
    // Error 457 when the key is already there.
    void Add(const QString& clave, const ValorJSON& valor);
    // The value of a key; none when missing.
    ValorJSON Item(const QString& clave) const;
    // Adds the key with `siFalta` when missing; the held value.
    ValorJSON& Campo(const QString& clave, const ValorJSON& siFalta);
    const std::vector<std::pair<QString, ValorJSON>>& Entradas() const { return entradas_; }

private:
    friend class ValorJSON;
    int Buscar(const QString& clave) const;
    std::vector<std::pair<QString, ValorJSON>> entradas_;
};

// Positions count from 1.
class ListaJSON {
public:
    ListaJSON() = default;
    ListaJSON(const ListaJSON&) = default;
    ListaJSON& operator=(const ListaJSON&) = default;
    ~ListaJSON();

    int Count() const { return int(elementos_.size()); }
    void Add(const ValorJSON& v) { elementos_.push_back(v); }
    // Error 9 outside 1..Count.
    const ValorJSON& Item(int posicion) const;

private:
    friend class ValorJSON;
    std::vector<ValorJSON> elementos_;
};
