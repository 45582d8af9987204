#include "AplicacionProtegida.h"

#include "AvisoError.h"
#include "ErrorVB.h"
#include "Mensajes.h"
#include "Terminar.h"

#include <QScopeGuard>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

// Deliveries of events under way in this thread, nested ones included.
thread_local int gEntregas = 0;

// The routine the error box names: the window that received the event, else the object.
QString Rutina(QObject* receptor)
{
    for (QObject* o = receptor; o; o = o->parent())
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    return receptor ? QString::fromLatin1(receptor->metaObject()->className()) : QString();
}

// The exception's type, as the code of a fault of the program: what it says of itself
// (what()) is the C++ library's English, as "vector::at".
QString TipoExcepcion(const std::exception& e)
{
    int estado = 0;
    char* nombre = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &estado);
    const QString r = QString::fromLatin1(estado == 0 && nombre ? nombre : typeid(e).name());
    std::free(nombre);
    return r;
}

// The report writes the error's line to the log and to standard error. A person is told and
// keeps the window. An unattended run ends there with status 1: Qt's event delivery is built
// without exception support, so after an error crossed it nothing of the run can be trusted,
// and nobody would see a run that went on half-broken.
void Avisar(QObject* receptor, const ErrorVB& error)
{
    AvisoError(error, vbOKOnly + vbCritical, Rutina(receptor));
    if (Mensajes::ModoActual() == Mensajes::Modo::Desatendido)
        TerminarPrograma(1);
}

} // namespace

AplicacionProtegida::AplicacionProtegida(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool AplicacionProtegida::notify(QObject* receptor, QEvent* evento)
{
    return EntregarProtegido(receptor, [&] { return QApplication::notify(receptor, evento); });
}

bool EntregarProtegido(QObject* receptor, const std::function<bool()>& entregar)
{
    // The report below counts too: it may end the program from inside the delivery.
    ++gEntregas;
    const auto fin = qScopeGuard([] { --gEntregas; });
    try {
        return entregar();
    } catch (const ProgramaTerminado&) {
        throw;
    } catch (const ErrorVB& e) {
        Avisar(receptor, e);
    } catch (const std::exception& e) {
        Avisar(receptor, ErrorVB(51, QStringLiteral("Error interno (%1)").arg(TipoExcepcion(e))));
    } catch (...) {
        Avisar(receptor, ErrorVB(51, QStringLiteral("Error interno desconocido")));
    }
    return false;
}

bool EntregandoEvento()
{
    return gEntregas > 0;
}
