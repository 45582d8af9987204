/*
 * Exercises cJSONScript::Eval, which runs a script written as JSON with single quotes. A top-level
 * list joins the text of its items, while objects name commands such as set, get, if, switch,
 * total, fecha, return, alert and input. Variables set by set persist within one script for later
 * get. Alert and input boxes and parser errors go through the Mensajes service, so queued answers
 * stand in for the user. Nesting is capped at 40 lists inside the top-level one. Commands that
 * fail throw ErrorVB without leaving the depth count raised.
 */
#include "cJSONScript.h"

#include "ErrorVB.h"
#include "Mensajes.h"

#include <gtest/gtest.h>

namespace {

TEST(cJSONScript, Guiones)
{
    const struct {
        const char* guion;
        const char* salida;
    } casos[] = {
        {"['a', null, 'b']", "anullb"},
        {"[{'set': {'name': 'x', 'value': '5'}}, {'get': {'name': 'x', 'default': '0'}}]", "5"},
        {"[{'get': {'name': 'y', 'default': '0'}}]", "0"},
        {"[{'if': {'value1': 'ABC', 'value2': 'abc', 'type': 'eq', 'true': 'same', 'false': 'different'}}]", "same"},
        {"[{'if': {'value1': 'ABC', 'value2': 'abc', 'type': 'gt', 'true': 'same', 'false': 'different'}}]",
         "different"},
        {"[{'if': {'value1': '10', 'value2': '9', 'type': 'GT', 'true': 't', 'false': 'f'}}]", "f"},
        {"[{'if': {'value1': 'b', 'value2': 'b', 'type': 'lte', 'true': 't', 'false': 'f'}}]", "t"},
        {"[{'switch': {'default': 'none', 'case': 'B', 'items': [{'case': 'a', 'return': '1'}, "
         "{'case': 'b', 'return': '2'}]}}]",
         "2"},
        {"[{'switch': {'default': 'none', 'case': 'z', 'items': [{'case': 'a', 'return': '1'}]}}]", "none"},
        {"[{'total': '12'}]", "<%TOTAL(12)%>"},
        {"[{'fecha': {'a': '1', 'b': '2'}}]", "<%FECHA(1,2)%>"},
        {"[{'return': 'fijo'}, [true, 1.50, 'x']]", "fijotrue1.5x"},
        {"[{'set': {'name': 'n', 'value': {'if': {'value1': 'a', 'value2': 'A', 'type': 'eq', 'true': 'si'}}}}, "
         "'=', {'get': {'name': 'n'}}]",
         "=si"},
        {"{'alert': {'message': 'nunca'}}", ""},   // a top-level object runs nothing
    };
    for (const auto& c : casos) {
        cJSONScript s;
        EXPECT_EQ(s.Eval(QString::fromUtf8(c.guion)), QString::fromUtf8(c.salida)) << c.guion;
    }
}

TEST(cJSONScript, CajasDelServicioDeMensajes)
{
    cJSONScript s;
    Mensajes::Responder(vbOK);
    EXPECT_EQ(s.Eval(QStringLiteral("[{'ALERT': {'message': 'hi', 'title': 't'}}]")), QString());
    Mensajes::ResponderTexto(QStringLiteral("Ana"));
    EXPECT_EQ(s.Eval(QStringLiteral("['Hola ', {'input': {'prompt': 'Nombre', 'title': 'T', 'default': 'x'}}]")),
              QStringLiteral("Hola Ana"));
    Mensajes::Responder(vbOK);
    EXPECT_EQ(s.Eval(QStringLiteral("{")), QString());

    const auto& p = Mensajes::Preguntas();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].texto, QStringLiteral("hi"));
    EXPECT_EQ(p[0].titulo, QStringLiteral("t"));
    EXPECT_EQ(p[0].estilo, vbOKOnly + vbInformation);
    EXPECT_EQ(p[1].clase, Mensajes::ClasePregunta::Entrada);
    EXPECT_EQ(p[1].texto, QStringLiteral("Nombre"));
    EXPECT_EQ(p[2].texto, QStringLiteral("Missing '}': {\r\n"));
    EXPECT_EQ(p[2].titulo, QStringLiteral("Parser Error"));
    EXPECT_EQ(p[2].estilo, vbOKOnly + vbExclamation);
}

// Lists nested `niveles` deep inside the top-level list, holding "x" at the bottom: the text is
// the call at depth niveles + 1.
QString Anidado(int niveles)
{
    return QLatin1Char('[') + QString(niveles, QLatin1Char('[')) + QStringLiteral("'x'") +
           QString(niveles, QLatin1Char(']')) + QLatin1Char(']');
}

TEST(cJSONScript, LimiteDeAnidamiento)
{
    cJSONScript s;
    // 40 inner levels run; at 41 the result is the error text, not a thrown exception.
    EXPECT_EQ(s.Eval(Anidado(40)), QStringLiteral("x"));
    EXPECT_EQ(s.Eval(Anidado(41)), QStringLiteral("ERROR: Nesting level exceeded."));

    // A script nested past what the reader takes is a parser error, never the end of the program.
    Mensajes::Responder(vbOK);
    // A script too deep for the reader shows a box whose text starts with "Anidamiento", and Eval
    // returns an empty result.
    EXPECT_EQ(s.Eval(QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'))), QString());
    ASSERT_FALSE(Mensajes::Preguntas().empty());
    EXPECT_EQ(Mensajes::Preguntas().back().titulo, QStringLiteral("Parser Error"));
    EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith(QStringLiteral("Anidamiento")));

    // Failing commands deep inside: the count goes back down, so 41 levels still run after.
    for (const char* malo : {"[[[{'return': {'a': '1'}}]]]", "[[{'alert': 5}]]", "[[{'switch': {'case': 'a'}}]]",
                             "[[{'alert': 'sin objeto'}]]", "[1]"}) {
        EXPECT_THROW(s.Eval(QString::fromUtf8(malo)), ErrorVB) << malo;
        EXPECT_EQ(s.Eval(Anidado(40)), QStringLiteral("x")) << malo;
    }
}

} // namespace
