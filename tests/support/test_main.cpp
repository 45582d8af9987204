// The one main of every test binary. Qt runs offscreen, every test gets its own empty
// program folder (INTERCAMBIO_HOME) and temporary folder (TEMP), so no test sees another's
// leftovers, and the message service is scripted: a box nobody queued an answer for fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include "ObjetoGlobal.h"
#include "Programa.h"

#ifdef INTERCAMBIO_CON_UI
#include "AplicacionVentanas.h"
#include "Mensajes.h"
#endif

namespace {

class CarpetasPorPrueba : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        carpeta_ = std::make_unique<QTemporaryDir>();
        const QString home = carpeta_->filePath(QStringLiteral("programa"));
        const QString temp = carpeta_->filePath(QStringLiteral("temp"));
        QDir().mkpath(home);
        QDir().mkpath(temp);
        qputenv("INTERCAMBIO_HOME", home.toLocal8Bit());
        qputenv("TEMP", temp.toLocal8Bit());
#ifdef INTERCAMBIO_CON_UI
        // A question without a queued answer fails the running test where it is asked.
        Mensajes::IniciarPrueba([](const QString& fallo) { ADD_FAILURE() << fallo.toStdString(); });
#endif
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
#ifdef INTERCAMBIO_CON_UI
        // Answers queued and never used mean the code asked fewer questions than the test said.
        for (const QString& fallo : Mensajes::TerminarPrueba())
            ADD_FAILURE() << fallo.toStdString();
#endif
        carpeta_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> carpeta_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and complains on every start without one (a build
    // machine or CI has no login session); the programs the tests start inherit it.
    QTemporaryDir ejecucion;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && ejecucion.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ejecucion.path()));
#ifdef INTERCAMBIO_CON_UI
    // The windows are measured and driven as the program starts them: same fonts, language, locale.
    const auto app = CrearAplicacionVentanas(argc, argv);
#else
    const auto app = CrearAplicacion<QApplication>(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CarpetasPorPrueba);
    const int estado = RUN_ALL_TESTS();
    LiberarObjetosGlobales();
    return estado;
}
