/*
 * Interprets a JSON list as a script and builds its text output. Eval parses the text with the
 * JSON reader and walks the top-level list. Nested values go through ExecCommand, which renders
 * scalars and hands maps to Comandos, where each key is a command whose object argument is read
 * field by field through Salida. Salida evaluates each field again through ExecCommand, so a field
 * can hold further commands. anidamiento_ bounds that recursion, and variables_ keeps set/get
 * values across calls to Eval.
 */
#include "cJSONScript.h"

#include "ErrorVB.h"
#include "JSON.h"
#include "Mensajes.h"
#include "cStringBuilder.h"

namespace {

[[noreturn]] void NoCoinciden()
{
    throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
}

[[noreturn]] void FaltaObjeto()
{
    throw ErrorVB(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
}

} // namespace

QString cJSONScript::Eval(const QString& sJSON)
{
    ValorJSON guion = JSON::LeerJSON(sJSON);
    const QString errores = JSON::ErroresJSON();
    // Any reader error, or nothing read, shows the errors in a box and yields an empty result.
    if (!errores.isEmpty() || guion.EsNada()) {
        MsgBox(errores, vbOKOnly + vbExclamation, QStringLiteral("Parser Error"));
        return {};
    }
    // A top-level object has no positions to walk; it is no script.
    ListaJSON* lista = guion.SiLista();
    if (!lista)
        return {};
    cStringBuilder sb;
    for (int i = 1; i <= lista->Count(); ++i) {
        // The copy shares the element's map or list with the parsed script.
        ValorJSON elemento = lista->Item(i);
        switch (elemento.tipo()) {
        case ValorJSON::Tipo::Nulo:
            sb.Append(QStringLiteral("null"));
            break;
        case ValorJSON::Tipo::Texto:
            sb.Append(*elemento.SiTexto());
            break;
        case ValorJSON::Tipo::Mapa:
        case ValorJSON::Tipo::Lista:
            sb.Append(ExecCommand(elemento));
            break;
        // At the top level, numbers, booleans and empty values are a type mismatch, although
        // nested ones render as text.
        default:
            NoCoinciden();
        }
    }
    return sb.toString();
}

QString cJSONScript::ExecCommand(ValorJSON& obj)
{
    // The check comes before the counter rises, so calls that see 0 to 40 run. That lets 41 levels
    // nest, and the 42nd call returns this text instead of raising.
    if (anidamiento_ > 40)
        return QStringLiteral("ERROR: Nesting level exceeded.");
    // Lowered on every way out, a failure included, so a failed Eval does not leave later
    // calls closer to the limit.
    struct Nivel {
        int& n;
        explicit Nivel(int& c) : n(c) { ++n; }
        ~Nivel() { --n; }
    } nivel(anidamiento_);

    switch (obj.tipo()) {
    case ValorJSON::Tipo::Nulo:
        return QStringLiteral("null");
    case ValorJSON::Tipo::Booleano:
        return *obj.SiBooleano() ? QStringLiteral("true") : QStringLiteral("false");
    case ValorJSON::Tipo::Texto:
        return *obj.SiTexto();
    case ValorJSON::Tipo::Mapa:
        // A map is a set of commands, run in entry order.
        return Comandos(*obj.SiMapa());
    case ValorJSON::Tipo::Lista: {
        cStringBuilder sb;
        ListaJSON& lista = *obj.SiLista();
        for (int i = 1; i <= lista.Count(); ++i) {
            ValorJSON elemento = lista.Item(i);
            sb.Append(ExecCommand(elemento));
        }
        return sb.toString();
    }
    case ValorJSON::Tipo::Vacio:
        return {};
    case ValorJSON::Tipo::Decimal:
        return obj.SiDecimal()->Texto().replace(QLatin1Char(','), QLatin1Char('.'));
    case ValorJSON::Tipo::Nada:
        break;
    }
    return {};
}

QString cJSONScript::Salida(const ValorJSON& objeto, const QString& campo)
{
    // Fields are read only from a map. None means no object was given yet (error 91); any other
    // kind is a type mismatch.
    MapaJSON* mapa = objeto.SiMapa();
    if (!mapa) {
        if (objeto.EsNada())
            FaltaObjeto();
        NoCoinciden();
    }
    // A missing field is added to the shared map as empty, which renders as "".
    ValorJSON valor = mapa->Campo(campo, ValorJSON::Vacio());
    return ExecCommand(valor);
}

QString cJSONScript::Comandos(MapaJSON& mapa)
{
    cStringBuilder sb;
    ValorJSON objeto;   // the last object argument of this map; none at first
    // The map may grow while its commands run (a missing field is added as empty): walk a copy.
    const auto entradas = mapa.Entradas();
    for (const auto& [clave, argumento] : entradas) {
        QString texto;
        // Only texts, maps and lists are arguments. A map or list becomes the object that later
        // text-argument commands in this map read their fields from; a command with no object yet
        // fails in Salida with error 91.
        if (const QString* t = argumento.SiTexto())
            texto = *t;
        else if (argumento.EsMapa() || argumento.EsLista())
            objeto = argumento;
        else
            throw ErrorVB(424, QStringLiteral("Se requiere un objeto"));

        // Command names match whatever their letter case.
        const QString comando = clave.toLower();
        if (comando == QLatin1String("alert")) {
            MsgBox(Salida(objeto, QStringLiteral("message")), vbOKOnly + vbInformation,
                   Salida(objeto, QStringLiteral("title")));
        } else if (comando == QLatin1String("input")) {
            const QString prompt = Salida(objeto, QStringLiteral("prompt"));
            const QString titulo = Salida(objeto, QStringLiteral("title"));
            const QString defecto = Salida(objeto, QStringLiteral("default"));
            sb.Append(InputBox(prompt, titulo, defecto));
        } else if (comando == QLatin1String("switch")) {
            const QString d = Salida(objeto, QStringLiteral("default"));
            const QString c = Salida(objeto, QStringLiteral("case")).toLower();
            // The default is evaluated even when a case matches. items must be a list, and each
            // item a map, or a type error is raised.
            const ValorJSON items = objeto.SiMapa()->Campo(QStringLiteral("items"), ValorJSON::Vacio());
            ListaJSON* lista = items.SiLista();
            if (!lista)
                NoCoinciden();
            QString salida = d;
            for (int i = 1; i <= lista->Count(); ++i) {
                const ValorJSON item = lista->Item(i);
                // Cases compare without regard to letter case, and the first matching item's
                // return wins.
                if (Salida(item, QStringLiteral("case")).toLower() == c) {
                    salida = Salida(item, QStringLiteral("return"));
                    break;
                }
            }
            sb.Append(salida);
        } else if (comando == QLatin1String("set")) {
            const QString nombre = Salida(objeto, QStringLiteral("name"));
            const QString valor = Salida(objeto, QStringLiteral("value"));
            // The value is stored as text and replaces any earlier one; Campo adds the name first
            // when it is new.
            variables_.SiMapa()->Campo(nombre, ValorJSON::Texto({})) = ValorJSON::Texto(valor);
        } else if (comando == QLatin1String("get")) {
            const QString nombre = Salida(objeto, QStringLiteral("name"));
            // Reading an unknown name adds it as empty text, and an empty value falls back to the
            // object's default field.
            const QString valor = variables_.SiMapa()->Campo(nombre, ValorJSON::Texto({})).ComoTexto();
            sb.Append(!valor.isEmpty() ? valor : Salida(objeto, QStringLiteral("default")));
        } else if (comando == QLatin1String("if")) {
            const QString izquierda = Salida(objeto, QStringLiteral("value1"));
            const QString derecha = Salida(objeto, QStringLiteral("value2"));
            const QString tipo = Salida(objeto, QStringLiteral("type")).toLower();
            // Texts compare character by character, so "10" is not greater than "9".
            const int orden = izquierda.compare(derecha, Qt::CaseSensitive);
            bool cierto = false;
            // Only eq ignores letter case; an unknown type leaves the condition false.
            if (tipo == QLatin1String("eq"))
                cierto = izquierda.compare(derecha, Qt::CaseInsensitive) == 0;
            else if (tipo == QLatin1String("gt"))
                cierto = orden > 0;
            else if (tipo == QLatin1String("lt"))
                cierto = orden < 0;
            else if (tipo == QLatin1String("gte"))
                cierto = orden >= 0;
            else if (tipo == QLatin1String("lte"))
                cierto = orden <= 0;
            // The branch taken is the object's "true" or "false" field, itself evaluated, so it
            // can be a further command.
            sb.Append(Salida(objeto, cierto ? QStringLiteral("true") : QStringLiteral("false")));
        } else if (comando == QLatin1String("return")) {
            // return takes only a text argument and copies it as it is.
            if (!argumento.SiTexto())
                NoCoinciden();
            sb.Append(texto);
        } else {
            // Any other name becomes a placeholder holding its text argument, then every value of
            // the current object as text. For example, {"Fecha": "dd"} with no object gives
            // "<%FECHA(dd)%>". A map or list among the values raises a type mismatch.
            QStringList partes;
            if (!texto.isEmpty())
                partes << texto;
            if (MapaJSON* m = objeto.SiMapa())
                for (const auto& [k, v] : m->Entradas())
                    partes << v.ComoTexto();
            sb.Append(QStringLiteral("<%") + clave.toUpper() + QLatin1Char('(') + partes.join(QLatin1Char(',')) +
                      QStringLiteral(")%>"));
        }
    }
    return sb.toString();
}
