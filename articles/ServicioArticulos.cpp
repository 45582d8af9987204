#include "ServicioArticulos.h"

#include "ClienteHttp.h"
#include "ConfiguracionTabla.h"
#include "JSON.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Utilidades.h"

using namespace ServicioArticulos;

namespace {

const QString kRutina = QStringLiteral("AltaArticulos");
const QString kFuente = QStringLiteral("WSArticulos");

int Reportar(const ErrorVB& e)
{
    return gUtil->ReportarError(e, 18, kRutina);
}

// The reply's object: the top-level map, or the first element of a top-level list when that is
// a map (the service may wrap its object in a list). None otherwise.
ValorJSON ObjetoRespuesta(const QString& texto)
{
    const ValorJSON v = JSON::LeerJSON(texto);
    if (v.EsMapa())
        return v;
    if (const ListaJSON* lista = v.SiLista(); lista && lista->Count() >= 1 && lista->Item(1).EsMapa())
        return lista->Item(1);
    return {};
}

} // namespace

QString ServicioArticulos::DireccionConsulta(const QString& base, const QString& codigo)
{
    return base.trimmed() + http::SegmentoRuta(codigo.trimmed());
}

QString ObtenerDescMaestra(VentanaArticulo& ventana, const QString& Codigo, bool& pError, QString& Mensaje)
{
    ventana.MostrarProceso(QStringLiteral("Consultando Base Maestra..."));
    ventana.ColorProceso(kAmarillo);

    const QString base = Cfg(QStringLiteral("WSArticulos")).trimmed();
    if (base.isEmpty()) {
        ventana.MostrarProceso(kNoConfigurado);
        pError = false;
        return {};
    }
    if (Codigo.trimmed().isEmpty()) {
        Mensaje = QStringLiteral("Debe informar el codigo.");
        MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), vbCritical,
               QStringLiteral("Aviso al Operador"));
        pError = true;
        return {};
    }
    ventana.MostrarProceso(kNoConecta);

    // Only a 2xx reply holding a JSON object is an answer: an error page read as the master's
    // reply, or a silent server holding the window, would fill the article with nonsense.
    const QString direccion = DireccionConsulta(base, Codigo);
    QString texto;
    ValorJSON objeto;
    const Paso consulta = ConReintento(
        [&] {
            const http::Respuesta r = http::Get(direccion);
            if (!r.Correcta())
                throw ErrorVB(r.realizada ? r.estado : 12029,
                              QStringLiteral("No se pudo consultar %1: %2")
                                  .arg(http::DireccionVisible(direccion), r.Falla()),
                              kFuente);
            texto = r.cuerpo;
            if (texto.trimmed().isEmpty())
                return;
            objeto = ObjetoRespuesta(texto);
            if (!objeto.EsMapa())
                throw ErrorVB(ErroresVB::TiposNoCoinciden,
                              QStringLiteral("La respuesta de %1 no es un objeto JSON")
                                  .arg(http::DireccionVisible(direccion)),
                              kFuente);
        },
        Reportar);
    if (consulta != Paso::Hecho) {
        pError = true;
        return {};
    }

    // A missing member reads as ""; one that cannot be read as text takes the error box, and
    // Ignore reads it as "".
    bool abandonado = false;
    auto miembro = [&](const QString& clave) {
        QString valor;
        if (abandonado)
            return valor;
        // An empty reply leaves no object: every member reads as "".
        if (ConReintento(
                [&] {
                    const MapaJSON* mapa = objeto.SiMapa();
                    valor = mapa && mapa->Exists(clave) ? mapa->Item(clave).ComoTexto() : QString();
                },
                Reportar) == Paso::Abortado)
            abandonado = true;
        return valor;
    };
    const QString descripcion = miembro(QStringLiteral("descripcion"));
    if (abandonado) {
        pError = true;
        return {};
    }
    if (texto.trimmed().isEmpty() || descripcion.trimmed().isEmpty()) {
        pError = true;
        Mensaje = kNoExiste;
        ventana.MostrarProceso(kNoExiste);
        ventana.ColorProceso(kBlanco);
        return {};
    }
    QString descRubro = miembro(QStringLiteral("descRubro"));
    QString descMarca = miembro(QStringLiteral("descMarca"));
    const QString descFamilia = miembro(QStringLiteral("descFamilia"));   // nothing takes a family
    (void)descFamilia;
    QString descUnidad = miembro(QStringLiteral("descUnidad"));
    if (abandonado)
        return descripcion;

    // Each remaining step under the error box: Ignore goes on with the next one, any other
    // answer but Retry leaves with the outputs as they stand.
    QString rubro, marca, unidad;
    const std::function<void()> pasos[] = {
        [&] { rubro = ventana.ElCodigo(QStringLiteral("v_ta_rubros"), descRubro); },
        [&] { marca = ventana.ElCodigo(QStringLiteral("V_TA_TipoArticulo"), descMarca); },
        [&] { unidad = ventana.ElCodigo(QStringLiteral("v_ta_unidad"), descUnidad); },
        [&] { ventana.PonerCampo(QStringLiteral("idRubro"), rubro); },
        [&] { ventana.PonerCampo(QStringLiteral("idTipo"), marca); },
        [&] { ventana.PonerCampo(QStringLiteral("idUnidad"), unidad); },
        [&] { ventana.PonerDescripcionOculta(QStringLiteral("idRubro"), descRubro); },
        [&] { ventana.PonerDescripcionOculta(QStringLiteral("idTipo"), descMarca); },
        [&] { ventana.PonerDescripcionOculta(QStringLiteral("idUnidad"), descUnidad); },
        [&] {
            ventana.ColorProceso(kVerde);
            ventana.MostrarProceso(QStringLiteral("Encontrado..."));
        },
    };
    for (const auto& paso : pasos)
        if (ConReintento(paso, Reportar) == Paso::Abortado)
            break;
    return descripcion;
}

void CmdMaestro_Click(VentanaArticulo& ventana)
{
    // Every step is guarded: a failing one is skipped.
    Pasos pasos(QStringLiteral("CmdMaestro_Click"), Pasos::Regla::OmitirFallidos);
    bool pError = false;
    QString Mensaje;
    QString descripcion;
    pasos([&] { descripcion = ObtenerDescMaestra(ventana, ventana.TextoCampo(QStringLiteral("Codigo")), pError, Mensaje); });
    if (pError) {
        pasos([&] { ventana.PonerCampo(QStringLiteral("Descripcion"), {}); });
        pasos([&] { ventana.Enfocar(QStringLiteral("Descripcion")); });
        return;
    }
    pasos([&] {
        if (ventana.TextoProceso() != kNoConfigurado)
            ventana.MostrarProceso(QStringLiteral("Correcto."));
    });
    pasos([&] { ventana.PonerCampo(QStringLiteral("Descripcion"), descripcion); });
    pasos([&] { ventana.Enfocar(QStringLiteral("Precio")); });
}
