/*
 * Checks AvisoError, which shows an error in a box through Mensajes and appends a line to
 * QLERR.LOG in the temporary folder. Each line holds the time, the routine, the message and the
 * answer given. In unattended mode no box is shown: the tests expect Cancel for a Retry/Cancel
 * style and Ignore otherwise, and the line is still written. It also checks Pasos, which runs
 * steps under a rule that decides which failures stop later steps, and ConAviso, which repeats a
 * step while the box answers Retry.
 */
#include "AvisoError.h"
#include "Carpetas.h"
#include "Mensajes.h"
#include "Pasos.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

QByteArray LogErrores()
{
    QFile f(EnCarpeta(CarpetaTemporal(), QStringLiteral("QLERR.LOG")));
    // Returns a marker text when the file is absent, so a missing log never compares equal to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// The log line without its date and time.
QByteArray SinMomento(const QByteArray& linea)
{
    // The anchored pattern removes only the leading date and time, e.g. "01-02-2024 10:11:12 ",
    // after checking that it is present.
    static const QRegularExpression momento(QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d "));
    const QString texto = QString::fromLatin1(linea);
    EXPECT_TRUE(momento.match(texto).hasMatch()) << linea.toStdString();
    return QString(texto).remove(momento).toLatin1();
}

TEST(AvisoError, CajaYLineaDelLog)
{
    Mensajes::Responder(vbIgnore);
    // Style 18 is passed through to the box unchanged. The message is trimmed in both box and log,
    // while the title keeps the routine's trailing spaces. The answer Ignore is logged as
    // "Ignorar", in Latin-1.
    EXPECT_EQ(AvisoError(ErrorVB(13, QStringLiteral("  No coinciden los tipos  "), QStringLiteral("Modulo")), 18,
                         QStringLiteral("Cfg  ")),
              vbIgnore);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    const Mensajes::Pregunta& p = Mensajes::Preguntas().front();
    EXPECT_EQ(p.titulo, "Modulo - Cfg   Aviso al operador!!! - 2 ");
    EXPECT_EQ(p.texto, "Ha ocurrido el Siguiente Error (13) No coinciden los tipos");
    EXPECT_EQ(p.estilo, 18);
    EXPECT_EQ(SinMomento(LogErrores()),
              QByteArray("Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (13) No coinciden los tipos "
                         "Respondi\xF3 : Ignorar\r\n"));
}

TEST(AvisoError, SinRutinaYConOk)
{
    Mensajes::Responder(vbOK);
    // With no routine the title is just the source, and an OK answer leaves the answer text in the
    // log empty.
    EXPECT_EQ(AvisoError(ErrorVB(5, QStringLiteral("x"), QStringLiteral("Fuente")), vbOKOnly), vbOK);
    EXPECT_EQ(Mensajes::Preguntas().front().titulo, "Fuente Aviso al operador!!! - 2 ");
    EXPECT_EQ(SinMomento(LogErrores()),
              QByteArray("Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) x Respondi\xF3 : \r\n"));
}

TEST(AvisoError, ErrorCeroSoloCreaElLog)
{
    // Error number 0 shows no box but leaves an empty log file behind, as opposed to the marker
    // for a missing one.
    EXPECT_EQ(AvisoError(ErrorVB()), 0);
    EXPECT_TRUE(Mensajes::Preguntas().empty());
    EXPECT_EQ(LogErrores(), QByteArray());
}

TEST(AvisoError, DesatendidoEscribeUnaLinea)
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    EXPECT_EQ(AvisoError(ErrorVB(3704, QStringLiteral("cerrado")), vbRetryCancel, QStringLiteral("Conexion Base Remota")),
              vbCancel);
    // With no style given, the unattended answer is Ignore.
    EXPECT_EQ(AvisoError(ErrorVB(94, QStringLiteral("nulo"))), vbIgnore);
    const QList<QByteArray> lineas = LogErrores().split('\n');
    ASSERT_EQ(lineas.size(), 3);   // two lines and the empty rest after the last line end
    EXPECT_TRUE(lineas[0].contains("Rutina: - Conexion Base Remota Mensaje Ha ocurrido el Siguiente Error (3704) "
                                   "cerrado Respondi\xF3 : Cancelar"));
    EXPECT_TRUE(lineas[1].contains("(94) nulo Respondi\xF3 : Ignorar"));
}

TEST(Pasos, ReglasDeLosPasos)
{
    int corridos = 0;
    Pasos omitir(QStringLiteral("Form_Load"), Pasos::Regla::OmitirFallidos);
    // Under OmitirFallidos a failing step returns false and is counted, yet the next step still
    // runs.
    EXPECT_FALSE(omitir([] { throw ErrorVB(3021, QStringLiteral("sin fila")); }));
    EXPECT_TRUE(omitir([&] { ++corridos; }));
    EXPECT_EQ(omitir.Fallidos(), 1);

    Pasos inicio(QStringLiteral("InicializarSistema"), Pasos::Regla::PasarError5);
    // Under PasarError5, error 5 fails only its own step, while 91 stops the run, so the step
    // after it never runs.
    EXPECT_FALSE(inicio([] { throw ErrorVB(5, QStringLiteral("argumento")); }));
    EXPECT_TRUE(inicio([&] { ++corridos; }));
    EXPECT_FALSE(inicio([] { throw ErrorVB(91, QStringLiteral("objeto")); }));
    EXPECT_TRUE(inicio.Detenido());
    EXPECT_FALSE(inicio([&] { ++corridos; }));   // later steps do not run
    EXPECT_EQ(corridos, 2);
    ASSERT_TRUE(inicio.UltimoError());
    EXPECT_EQ(inicio.UltimoError()->Numero(), 91);

    const QByteArray log = LogErrores();
    // Each of the three failed steps wrote a line, including the error 5 step that did not stop
    // the run.
    EXPECT_EQ(log.count('\n'), 3);
    EXPECT_TRUE(log.contains("Rutina: - InicializarSistema Mensaje Ha ocurrido el Siguiente Error (91) objeto"));
}

TEST(Pasos, ConAvisoReintentaIgnoraOAborta)
{
    int intentos = 0;
    auto fallaDosVeces = [&] {
        if (++intentos <= 2)
            throw ErrorVB(3704, QStringLiteral("cerrado"));
    };
    // Two Retry answers mean the step runs three times, and the third run succeeds.
    Mensajes::Responder(vbRetry);
    Mensajes::Responder(vbRetry);
    EXPECT_EQ(ConAviso(QStringLiteral("Cfg"), fallaDosVeces), Paso::Hecho);
    EXPECT_EQ(intentos, 3);

    Mensajes::Responder(vbIgnore);
    EXPECT_EQ(ConAviso(QStringLiteral("Cfg"), [] { throw ErrorVB(1, QStringLiteral("x")); }), Paso::Ignorado);
    Mensajes::Responder(vbAbort);
    EXPECT_EQ(ConAviso(QStringLiteral("Cfg"), [] { throw ErrorVB(1, QStringLiteral("x")); }), Paso::Abortado);
}

} // namespace
