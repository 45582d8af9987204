/*
 * Implements the program-wide lookup object. The constructor reads its settings from the
 * configuration. Each public method packs its arguments into a PedidoConsulta and hands it to the
 * installed engine. Through the consulta pointer the engine can reach back into this instance.
 * Through the other pointers it rewrites the caller's variables.
 */
#include "Lib_ClsCons3.h"

#include "ConfiguracionTabla.h"
#include "ErrorVB.h"
#include "MotorConsultas.h"

#include <functional>
#include <utility>

ObjetoGlobal<Lib_ClsCons3> gConsulta;

namespace {

// Each step of the creation on its own: one that fails leaves its member as it was.
void Paso(const std::function<void()>& paso)
{
    // Only ErrorVB is swallowed; any other exception still leaves the constructor.
    try {
        paso();
    } catch (const ErrorVB&) {
    }
}

Valor Nivel(const QString& clave)
{
    const QString valor = Cfg(clave);
    // An empty setting becomes the number 0; any other text is kept as text, so "5" stays the
    // string "5".
    return valor.isEmpty() ? Valor(0) : Valor(valor);
}

} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    Paso([&] { MuestraStock = Cfg(QStringLiteral("MostrarStockenConsultas")); });
    Paso([&] { StkNivel1 = Nivel(QStringLiteral("Stk_Nivel1")); });
    Paso([&] { StkNivel2 = Nivel(QStringLiteral("Stk_Nivel2")); });
    Paso([&] { StkNivel3 = Nivel(QStringLiteral("Stk_Nivel3")); });
    Paso([&] { StkNivel4 = Nivel(QStringLiteral("Stk_Nivel4")); });
    // "SI" in any letter case turns LIKE on; any other value, or a failed read, leaves it off.
    Paso([&] { usaLike_ = Cfg(QStringLiteral("UsaConsultaLike")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; });
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

void Lib_ClsCons3::ConsultaSearch(const QString& sql, Coleccion& cmps, const QString& Clave, QString& CampoBusqueda,
                                  QString& Where, const QString& SentenciaOpcional, bool TreeView,
                                  const QString& ValoresDefault)
{
    PedidoConsulta p;
    p.sql = sql;
    // CampoDevuelto is read here, before the engine runs, so it must be set before the call.
    p.campoDevuelto = CampoDevuelto;
    p.clausula = Where;
    p.consulta = this;
    p.cmpsDevueltos = &cmps;
    p.clave = Clave;
    p.campoBusqueda = &CampoBusqueda;
    // Where travels twice: as its current text and as a pointer the engine may rewrite.
    p.where = &Where;
    p.sentenciaOpcional = SentenciaOpcional;
    p.treeView = TreeView;
    p.valoresDefault = ValoresDefault;
    // The title is taken and cleared before the engine check, so it applies to this lookup alone,
    // even when no engine is installed.
    p.titulo = std::exchange(TituloLista, QString());
    if (!HayMotorConsultas()) {
        // Nobody to show a window: the lookup ends as the operator's cancel would end it.
        ValorDevuelto.clear();
        Valores = nullptr;
        Checks = false;
        CampoDevuelto.clear();
        if (cmps)
            cmps->clear();
        cmps = nullptr;
        return;
    }
    ValorDevuelto = ResolverConsulta(p);
}

void Lib_ClsCons3::ConsultaSearch(const QString& sql)
{
    Coleccion cmps;
    QString campoBusqueda, where;
    // The rewrites land in local dummies, so anything the engine puts in them is dropped.
    ConsultaSearch(sql, cmps, {}, campoBusqueda, where, {}, false, {});
}

QString Lib_ClsCons3::CheckOpciones(const QString& Titulo, Coleccion, const QStringList& Opc)
{
    PedidoConsulta p;
    p.clase = PedidoConsulta::Clase::CheckOpciones;
    p.consulta = this;
    p.titulo = Titulo;
    p.opciones = Opc;
    // The engine's answer is discarded: this method always returns "", and the choice travels
    // through the instance.
    ResolverConsulta(p);
    return {};
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QStringList& Opc)
{
    PedidoConsulta p;
    p.clase = PedidoConsulta::Clase::MenuOpciones;
    p.consulta = this;
    p.titulo = Titulo;
    p.opciones = Opc;
    return ResolverConsulta(p);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador)
{
    PedidoConsulta p;
    p.clase = PedidoConsulta::Clase::ConsultaDesdeArchivo;
    p.consulta = this;
    p.titulo = Titulo;
    p.archivo = QueArchivo;
    p.separador = Separador;
    return ResolverConsulta(p);
}
