/*
 * Tests for the JSON reader and for the cStringBuilder text buffer. Arbol flattens a ValorJSON
 * tree into one comparable line, so each reader case pairs a text with its expected tree and with
 * the error text JSON::ErroresJSON holds after that read. Random texts and 100,000-level nestings
 * check that reading returns, stops at 256 levels and frees deep trees. cStringBuilder cases check
 * that out-of-range indices raise ErrorVB number 9 without changing the content, and that capacity
 * grows and shrinks in whole chunk-size steps.
 */
#include "JSON.h"
#include "cStringBuilder.h"

#include "ErrorVB.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

namespace {

// The value tree in one line: maps {k:v,...}, lists [..], texts quoted, <vacio> for the empty
// value, <nada> when nothing was read.
QString Arbol(const ValorJSON& v)
{
    // Nada marks nothing read, while Vacio is an empty value inside a tree, so a failed read and a
    // missing element print differently.
    switch (v.tipo()) {
    case ValorJSON::Tipo::Nada: return QStringLiteral("<nada>");
    case ValorJSON::Tipo::Vacio: return QStringLiteral("<vacio>");
    case ValorJSON::Tipo::Nulo: return QStringLiteral("null");
    case ValorJSON::Tipo::Texto: return QLatin1Char('\'') + *v.SiTexto() + QLatin1Char('\'');
    case ValorJSON::Tipo::Decimal: return v.SiDecimal()->Texto();
    case ValorJSON::Tipo::Booleano: return *v.SiBooleano() ? QStringLiteral("true") : QStringLiteral("false");
    case ValorJSON::Tipo::Mapa: {
        QStringList partes;
        for (const auto& [k, e] : v.SiMapa()->Entradas())
            partes << k + QLatin1Char(':') + Arbol(e);
        return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case ValorJSON::Tipo::Lista: {
        QStringList partes;
        // Lists are indexed from 1 to Count.
        for (int i = 1; i <= v.SiLista()->Count(); ++i)
            partes << Arbol(v.SiLista()->Item(i));
        return QLatin1Char('[') + partes.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    }
    return {};
}

TEST(LeerJSON, ArbolYErrores)
{
    const QString crlf = QStringLiteral("\r\n");
    // Errors in the reader's lists end with "\r\n", except "Invalid JSON" for an unreadable text;
    // a repeated key keeps its first value; a blank inside a key is dropped; an unknown escape
    // such as \q keeps its letter.
    const struct {
        const char* texto;
        const char* arbol;
        QString errores;
    } casos[] = {
        {"{}", "{}", {}},
        {"[]", "[]", {}},
        {"/* note */ {'a': 'x', b:2}", "{a:'x',b:2}", {}},
        {"{'a': 1 // rest\n}", "{a:1}", {}},
        {"[1 2]", "[1,2]", {}},
        {"{\"n\": -12.50e1, \"t\": true, \"f\": false, \"z\": null, \"l\": [\"s\", {}]}",
         "{n:-125,t:true,f:false,z:null,l:['s',{}]}", {}},
        {"{'a':1,'a':2}", "{a:1}",
         QStringLiteral("Esta clave ya está asociada con un elemento de esta colección: a") + crlf},
        {"{'a':1,}", "{a:1,}:<vacio>}", QStringLiteral("Missing '}': {'a':1,}") + crlf},
        {"x", "<nada>", QStringLiteral("Invalid JSON")},
        {"", "<nada>", QStringLiteral("Invalid JSON")},
        {"{'k':'caf\\u00e9'}", "{k:'café'}", {}},
        {"{'k':'\\q'}", "{k:'q'}", {}},
        {"{'k':'a\\\"b\\'c\\n'}", "{k:'a\"b'c\n'}", {}},
        {"{'k':\"it's\"}", "{k:'it's'}", {}},
        {"{'first name':1}", "{firstname:1}", {}},
        {"{a:1}", "{a:1}", {}},
        {"[12", "[<vacio>]", QStringLiteral("Missing ']': [12") + crlf},
        {"[\"no cierra", "['no cierra']", QStringLiteral("Missing ']': [\"no cierra") + crlf},
        // An invalid literal is reported once and ends the list or map, never read again.
        {"[tru]", "[]", QStringLiteral("Invalid Boolean at position 2 : tru]") + crlf},
        {"[nul, 1]", "[]", QStringLiteral("Invalid null value at position 2 : nul, 1]") + crlf},
        {"{a:tru}", "{}", QStringLiteral("Invalid Boolean at position 4 : tru}") + crlf},
        {"[1, x]", "[1]", QStringLiteral("No coinciden los tipos: x]") + crlf},
        {"{'a' 1}", "{a:1}", QStringLiteral("Invalid Key at position 6 : a") + crlf},
        // A number in any locale reads "." as its decimal point.
        {"[0.5, 1e-30, 79228162514264337593543950335]", "[0.5,0,79228162514264337593543950335]", {}},
        {"[79228162514264337593543950336]", "[]", QStringLiteral("No coinciden los tipos: ]") + crlf},
    };
    // ErroresJSON is read straight after each LeerJSON, so it shows only that read's errors.
    for (const auto& c : casos) {
        const ValorJSON v = JSON::LeerJSON(QString::fromUtf8(c.texto));
        EXPECT_EQ(Arbol(v), QString::fromUtf8(c.arbol)) << c.texto;
        EXPECT_EQ(JSON::ErroresJSON(), c.errores) << c.texto;
    }
}

TEST(LeerJSON, TextosAlAzarSiempreTerminan)
{
    // Texts made of the characters the readers act on: every one returns, whatever it holds.
    const QString alfabeto = QStringLiteral("{}[]()'\":,/*\\ \r\ntrufalsen0123456789.-+eEux");
    // A fixed seed makes the 3000 texts the same on every run, so a hang can be reproduced.
    QRandomGenerator azar(20261214);
    for (int i = 0; i < 3000; ++i) {
        QString texto;
        const int largo = int(azar.bounded(1, 40));
        for (int j = 0; j < largo; ++j)
            texto += alfabeto.at(int(azar.bounded(int(alfabeto.size()))));
        (void)JSON::LeerJSON(texto);
    }
    // The test passes by reaching this line, that is, every read returned.
    SUCCEED();
}

TEST(LeerJSON, UnAnidamientoSinFinSeCortaYSeLibera)
{
    // 100,000 levels: read down to the fixed depth, the rest told in the error text; freeing the
    // result (and a deeper tree built by hand) uses no stack per level either.
    const int n = 100000;
    const struct {
        QString texto;
        bool mapa;
    } casos[] = {
        {QString(n, QLatin1Char('[')) + QString(n, QLatin1Char(']')), false},
        {QStringLiteral("{a:").repeated(n) + QString(n, QLatin1Char('}')), true},
    };
    for (const auto& c : casos) {
        ValorJSON v = JSON::LeerJSON(c.texto);
        EXPECT_TRUE(JSON::ErroresJSON().startsWith(QStringLiteral("Anidamiento de más de 256 niveles en la posición ")))
            << JSON::ErroresJSON().left(200).toStdString();
        EXPECT_EQ(JSON::ErroresJSON().count(QStringLiteral("\r\n")), 1);
        int niveles = 0;
        // Walks down the first child at each level, counting containers until a leaf or empty
        // value is reached.
        for (ValorJSON w = v; w.EsMapa() || w.EsLista(); ++niveles) {
            if (c.mapa)
                w = w.SiMapa()->Count() ? w.SiMapa()->Item(QStringLiteral("a")) : ValorJSON();
            else
                w = w.SiLista()->Count() ? w.SiLista()->Item(1) : ValorJSON();
        }
        // Exactly the 256 levels the reader allows were kept; the one error line was counted
        // above.
        EXPECT_EQ(niveles, 256);
    }
    // The same reader reads a normal text afterwards.
    EXPECT_EQ(Arbol(JSON::LeerJSON(QStringLiteral("[[1]]"))), QStringLiteral("[[1]]"));
    // The next read replaces the error text, so an error does not carry over.
    EXPECT_EQ(JSON::ErroresJSON(), QString());

    // 200,000 levels built by hand, alternating list and map, deeper than the reader would ever
    // build.
    ValorJSON raiz = ValorJSON::NuevaLista();
    ValorJSON hoja = raiz;
    for (int i = 0; i < 200000; ++i) {
        ValorJSON otra = i % 2 ? ValorJSON::NuevaLista() : ValorJSON::NuevoMapa();
        if (ListaJSON* l = hoja.SiLista())
            l->Add(otra);
        else
            hoja.SiMapa()->Add(QStringLiteral("k"), otra);
        hoja = otra;
    }
    hoja = ValorJSON();
    // Passing here shows the tree is torn down without one stack frame per level.
    raiz = ValorJSON();   // 200,000 nested destructors would end the process here
    SUCCEED();
}

// Insert accepts 0 to Length; a negative or larger index, or a removal running past the end,
// raises error 9. Find returns a 1-based position and 0 when not found: "b" in "abcd" gives 2, and
// a start of 3 in "abcb" skips the first 'b' and gives 4.
TEST(cStringBuilder, InsertarQuitarBuscar)
{
    enum class Op { Insertar, Quitar, Buscar };
    const struct {
        const char* contenido;
        Op op;
        int indice;
        int largo;
        const char* texto;
        const char* despues;   // nullptr: error 9 and the content unchanged
        int hallado;
    } casos[] = {
        {"cd", Op::Insertar, 0, 0, "ab", "abcd", 0},
        {"cd", Op::Insertar, 2, 0, "x", "cdx", 0},
        {"cd", Op::Insertar, 3, 0, "x", nullptr, 0},
        {"cd", Op::Insertar, -1, 0, "x", nullptr, 0},
        {"abcd", Op::Quitar, 1, 1, "", "acd", 0},
        {"abcd", Op::Quitar, 0, 4, "", "", 0},
        {"abcd", Op::Quitar, 2, 3, "", nullptr, 0},
        {"abcd", Op::Quitar, -1, 1, "", nullptr, 0},
        {"abcd", Op::Quitar, 1, -1, "", nullptr, 0},
        {"abcd", Op::Buscar, 0, 0, "d", "abcd", 4},
        {"abcd", Op::Buscar, 0, 0, "b", "abcd", 2},
        {"abcd", Op::Buscar, 0, 0, "cde", "abcd", 0},
        {"abcb", Op::Buscar, 3, 0, "b", "abcb", 4},
    };
    for (const auto& c : casos) {
        cStringBuilder sb;
        sb.TheString(QString::fromUtf8(c.contenido));
        int hallado = 0;
        bool error9 = false;
        try {
            if (c.op == Op::Insertar)
                sb.Insert(c.indice, QString::fromUtf8(c.texto));
            else if (c.op == Op::Quitar)
                sb.Remove(c.indice, c.largo);
            else
                hallado = sb.Find(QString::fromUtf8(c.texto), c.indice);
        } catch (const ErrorVB& e) {
            // Only error number 9 counts; any other ErrorVB leaves error9 false and fails the
            // check below.
            error9 = e.Numero() == 9;
        }
        const QString caso = QStringLiteral("%1 %2 %3").arg(c.contenido).arg(int(c.op)).arg(c.indice);
        EXPECT_EQ(error9, c.despues == nullptr) << caso.toStdString();
        EXPECT_EQ(sb.toString(), QString::fromUtf8(c.despues ? c.despues : c.contenido)) << caso.toStdString();
        // The kept length must match the content after every operation, including failed ones.
        EXPECT_EQ(sb.Length(), sb.toString().size()) << caso.toStdString();
        EXPECT_EQ(hallado, c.hallado) << caso.toStdString();
    }
}

TEST(cStringBuilder, CreceEnBloquesYDevuelveSobrante)
{
    cStringBuilder sb;
    EXPECT_EQ(sb.Capacity(), 0);
    sb.Append(QString(300, QLatin1Char('x')));
    EXPECT_EQ(sb.Length(), 300);
    // The first growth goes straight to one whole chunk of the default 8192.
    EXPECT_EQ(sb.Capacity(), 8192);

    sb.ChunkSize(0);   // ignored: a zero step could never grow
    EXPECT_EQ(sb.ChunkSize(), 8192);
    sb.ChunkSize(100);
    sb.Append(QString(8000, QLatin1Char('y')));
    // 300 + 8000 = 8300 characters need 108 past 8192, which takes two steps of 100: 8392.
    EXPECT_EQ(sb.Capacity(), 8392);   // two steps of 100 past 8192
    sb.Remove(0, 8000);
    sb.HeapMinimize();                // spare room of one step or less stays
    EXPECT_EQ(sb.Length(), 300);
    // 300 characters remain; trimming 8392 down in steps of 100 stops at 392, where the spare 92
    // is one step or less.
    EXPECT_EQ(sb.Capacity(), 392);
    EXPECT_EQ(sb.toString(), QString(300, QLatin1Char('y')));
    sb.AppendNL(QStringLiteral("z"));
    // AppendNL adds the text followed by "\r\n".
    EXPECT_TRUE(sb.toString().endsWith(QStringLiteral("yz\r\n")));
    sb.Clear();
    EXPECT_EQ(sb.toString(), QString());
    // Clear gives back all of the capacity, not just the content.
    EXPECT_EQ(sb.Capacity(), 0);
}

} // namespace
