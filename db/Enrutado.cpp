#include "Enrutado.h"

#include "Ajustes.h"

#include <QStringMatcher>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

bool ParteDeNombre(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Replaces `tabla` by `vista` where it stands as a whole identifier: no letter, digit or "_"
// on either side (so "@Admin_T", "SS_T" and "T_X" never match), not a bracketed name, and never
// inside quoted text: a value such as TABLA = 'MA_CUENTAS' names the table, it does not read it.
QString ReemplazarIdentificador(const QString& sql, const QString& tabla, const QString& vista)
{
    QString salida;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        if (sql[i] == QLatin1Char('\'')) {
            // The literal up to its closing quote; a doubled quote stays inside it.
            int fin = i + 1;
            while (fin < n) {
                if (sql[fin] == QLatin1Char('\'')) {
                    if (fin + 1 < n && sql[fin + 1] == QLatin1Char('\'')) {
                        fin += 2;
                        continue;
                    }
                    ++fin;
                    break;
                }
                ++fin;
            }
            salida += sql.mid(i, fin - i);
            i = fin;
            continue;
        }
        const int fin = i + int(tabla.size());
        if (fin <= n && QStringView(sql).mid(i, tabla.size()).compare(tabla, CI) == 0) {
            const bool libreAntes = i == 0 || (!ParteDeNombre(sql[i - 1]) && sql[i - 1] != QLatin1Char('['));
            const bool libreDespues = fin >= n || !ParteDeNombre(sql[fin]);
            if (libreAntes && libreDespues) {
                salida += vista;
                i = fin;
                continue;
            }
        }
        salida += sql[i];
        ++i;
    }
    return salida;
}

QStringList LeerLista(const QString& clave)
{
    QStringList lista;
    for (const QString& nombre : Ajustes::Leer(QStringLiteral("Enrutado"), clave).split(QLatin1Char(',')))
        if (!nombre.trimmed().isEmpty())
            lista << nombre.trimmed();
    return lista;
}

} // namespace

QString QuitarMarcaAdmin(QString sql)
{
    // Every statement passes here: most have no "@" at all.
    if (!sql.contains(QLatin1Char('@')))
        return sql;
    return sql.replace(QLatin1String("@Admin_"), QString(), CI);
}

QString RutearTablas(const QString& sql, const OpcionesEnrutado& opciones)
{
    if (opciones.esAdmin)
        return QuitarMarcaAdmin(sql);
    if (sql.contains(QLatin1String("MV_ASIENTOS"), CI) && !opciones.confidencialidad)
        return QuitarMarcaAdmin(sql);

    struct Ruta { const char* tabla; const char* vista; bool aplica; };
    const Ruta rutas[] = {
        {"MA_CUENTAS", "SS_MA_CUENTAS", true},
        {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", !opciones.excepcionDeposito},
        {"MV_ASIENTOS", "SS_MV_ASIENTOS", true},
        {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", !opciones.excepcionFamilias},
        {"V_TA_CAJAS", "SS_V_TA_CAJAS", true},
        {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", true},
        {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", true},
    };
    QString salida = sql;
    for (const Ruta& r : rutas)
        if (r.aplica)
            salida = ReemplazarIdentificador(salida, QLatin1String(r.tabla), QLatin1String(r.vista));
    return QuitarMarcaAdmin(salida);
}

bool RuteaAlEjecutar(const QString& sql)
{
    // Every statement the program runs is asked this first, and hardly any holds a DROP: the
    // matcher's skip table passes over most of the text instead of comparing at every place.
    // A run of lines asks it of the same statement again and again: the last answer is kept
    // with its text, which an equal text (mostly the very same string) answers at once.
    static const QStringMatcher drop(QStringLiteral("DROP"), CI);
    thread_local QString ultima;
    thread_local bool respuesta = false;
    if (!ultima.isNull() && ultima == sql)
        return respuesta;
    respuesta = drop.indexIn(sql) >= 0 && sql.contains(QLatin1String("CREATE"), CI) &&
                !sql.contains(QLatin1String("DELETE"), CI) && !sql.contains(QLatin1String("@ADMIN_"), CI);
    ultima = sql;
    return respuesta;
}

QStringList ExcepcionesDeposito() { return LeerLista(QStringLiteral("ExcepcionesDeposito")); }
QStringList ExcepcionesFamilias() { return LeerLista(QStringLiteral("ExcepcionesFamilias")); }

bool ProgramaEnLista(const QString& programa, const QStringList& lista)
{
    return lista.contains(programa.trimmed(), CI);
}
