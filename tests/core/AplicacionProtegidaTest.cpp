#include "AplicacionProtegida.h"
#include "ErrorVB.h"
#include "Mensajes.h"
#include "Terminar.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <vector>

namespace {

// A box whose key handler lets an error through, as a window's fault would.
class CajaQueFalla : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> falla;

protected:
    void keyPressEvent(QKeyEvent*) override { falla(); }
};

TEST(AplicacionProtegida, UnErrorQueSaleDeUnEventoSeMuestraYElProgramaSigue)
{
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmPrueba"));
    auto* caja = new CajaQueFalla(&ventana);
    const struct {
        const char* nombre;
        std::function<void()> falla;
        const char* texto;   // what the box says
    } casos[] = {
        {"ErrorVB", [] { throw ErrorVB(6, QStringLiteral("Desbordamiento"), QStringLiteral("Utilidades")); },
         "Ha ocurrido el Siguiente Error (6) Desbordamiento"},
        // What the C++ library says of itself is English: the box names the kind of fault.
        {"otra excepcion", [] { (void)std::vector<int>().at(1); },
         "Ha ocurrido el Siguiente Error (51) Error interno (std::out_of_range)"},
        {"cualquier cosa", [] { throw 3; }, "Ha ocurrido el Siguiente Error (51) Error interno desconocido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        caja->falla = c.falla;
        Mensajes::Responder(vbOK);
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        // The event goes through Qt's own delivery, as the application object hands it on.
        EXPECT_FALSE(EntregarProtegido(caja, [&] { return qApp->QApplication::notify(caja, &tecla); }));
        ASSERT_FALSE(Mensajes::Preguntas().empty());
        EXPECT_EQ(Mensajes::Preguntas().back().texto, QString::fromLatin1(c.texto));
        EXPECT_TRUE(Mensajes::Preguntas().back().titulo.contains(QStringLiteral("FrmPrueba")))
            << Mensajes::Preguntas().back().titulo.toStdString();
    }
    // A delivery that works answers as Qt does; the end of the program is no fault to show.
    EXPECT_TRUE(EntregarProtegido(caja, [] { return true; }));
    const auto terminar = ReemplazarTerminarPrograma([](int) {});
    EXPECT_THROW(EntregarProtegido(caja, []() -> bool { TerminarPrograma(2); }), ProgramaTerminado);
    ReemplazarTerminarPrograma(terminar);
}

// Unattended, nobody reads the box: the run ends with status 1, the error's line written to
// standard error and the log first.
TEST(AplicacionProtegida, UnaCorridaDesatendidaTerminaConEstadoUno)
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("FrmPrueba"));
    int estado = -1;
    const auto terminar = ReemplazarTerminarPrograma([&](int codigo) { estado = codigo; });
    testing::internal::CaptureStderr();
    EXPECT_THROW(EntregarProtegido(&ventana, []() -> bool { throw ErrorVB(6, QStringLiteral("Desbordamiento")); }),
                 ProgramaTerminado);
    const std::string errores = testing::internal::GetCapturedStderr();
    ReemplazarTerminarPrograma(terminar);
    EXPECT_EQ(estado, 1);
    EXPECT_NE(errores.find("FrmPrueba"), std::string::npos) << errores;
    EXPECT_NE(errores.find("(6) Desbordamiento"), std::string::npos) << errores;
}

} // namespace
