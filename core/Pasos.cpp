/*
 * Runs steps with error capture. Pasos::operator() counts, keeps and optionally logs each ErrorVB,
 * and under PasarError5 stops the sequence on any error number other than 5. ConReintento repeats
 * a step while the report answers Retry. ComandoDeVentana runs a window command under a busy flag.
 */
#include "Pasos.h"

#include "LogError.h"
#include "Mensajes.h"
#include "Utilidades.h"

Pasos::Pasos(QString rutina, Regla regla, bool registrar)
    : rutina_(std::move(rutina)), regla_(regla), registrar_(registrar)
{
}

bool Pasos::operator()(const std::function<void()>& paso)
{
    // Once stopped, by Detener or by an error other than 5, each later step is skipped and reports
    // false.
    if (detenido_)
        return false;
    try {
        paso();
        return true;
    } catch (const ErrorVB& e) {
        ++fallidos_;
        ultimo_ = e;
        if (registrar_)
            LineaLogError(ArchivoLogErrores(), rutina_, MensajeError(e.Numero(), e.Descripcion()), 0);
        if (regla_ == Regla::PasarError5 && e.Numero() != 5)
            detenido_ = true;
        return false;
    }
}

Paso ConReintento(const std::function<void()>& paso,
                  const std::function<int(const ErrorVB&)>& reportar)
{
    for (;;) {
        try {
            paso();
            return Paso::Hecho;
        } catch (const ErrorVB& e) {
            const int respuesta = reportar(e);
            if (respuesta == vbRetry)
                continue;
            return respuesta == vbIgnore ? Paso::Ignorado : Paso::Abortado;
        }
    }
}

void ComandoDeVentana(bool& ocupada, const QString& rutina, const std::function<void()>& accion)
{
    if (ocupada)
        return;
    ocupada = true;
    // The guard clears the flag as the function leaves, also when an exception other than ErrorVB
    // passes through, so the window never stays busy.
    struct Libre {
        bool& f;
        ~Libre() { f = false; }
    } libre{ocupada};
    try {
        accion();
    } catch (const ErrorVB& e) {
        gUtil->ReportarError(e, vbCritical, rutina);
    }
}
