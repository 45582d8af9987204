/*
 * Tests the gUtil error reporter and nearby dialogs with no user present. Mensajes is given
 * answers ahead of time and records each question, so a test can check the box's text, title and
 * style. ReportarError is checked for its box and its single log line, for error 0, and for
 * unattended mode. ElegirFecha, DialogoArchivo and RestaurarPuntero are checked with canned
 * answers.
 */
#include "Carpetas.h"
#include "DialogoArchivo.h"
#include "ErrorVB.h"
#include "Mensajes.h"
#include "Utilidades.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

namespace {

// Reads the error log in the temporary folder as Latin-1 lines split on CR LF. A log that cannot
// be opened gives an empty list.
QStringList LineasLog()
{
    QFile f(EnCarpeta(CarpetaTemporal(), "QLERR.LOG"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lineas = QString::fromLatin1(f.readAll()).split("\r\n");
    lineas.removeLast();  // after the last CR LF
    return lineas;
}

} // namespace

TEST(ReportarError, CajaTituloYLineaDeLog)
{
    // Queues Retry as the answer to the next question, so ReportarError returns it.
    Mensajes::Responder(vbRetry);
    EXPECT_EQ(gUtil->ReportarError(ErrorVB(3021, " Sin registro actual ", "ADODB.Recordset"), 18, "Cargar"),
              vbRetry);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    const Mensajes::Pregunta& p = Mensajes::Preguntas()[0];
    // The description's blanks are trimmed and the error number goes in parentheses before it. The
    // title joins the source and the routine with a dash.
    EXPECT_EQ(p.texto.toStdString(), "Ha ocurrido el Siguiente Error (3021) Sin registro actual");
    EXPECT_EQ(p.titulo.toStdString(), "ADODB.Recordset - Cargar");
    EXPECT_EQ(p.estilo, 18);
    const QStringList log = LineasLog();
    ASSERT_EQ(log.size(), 1);
    // The log line ends with the routine, the same message and the answer word for Retry.
    EXPECT_TRUE(log[0].endsWith(QLatin1String(" Rutina: - Cargar Mensaje Ha ocurrido el Siguiente Error "
                                              "(3021) Sin registro actual Respondi\xF3 : Reintentar")))
        << log[0].toStdString();
}

TEST(ReportarError, ErrorCeroYDesatendido)
{
    // Error number 0 is not reported: nothing is asked and no log file is made.
    EXPECT_EQ(gUtil->ReportarError(ErrorVB(0, "nada")), 0);
    EXPECT_TRUE(Mensajes::Preguntas().empty());
    EXPECT_FALSE(QFile::exists(EnCarpeta(CarpetaTemporal(), "QLERR.LOG")));

    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    // Unattended mode answers Ignore without asking, and that answer is logged.
    EXPECT_EQ(gUtil->ReportarError(ErrorVB(13, "No coinciden los tipos", "Intercambio")), vbIgnore);
    const QStringList log = LineasLog();
    ASSERT_EQ(log.size(), 1);  // the reporter's own line, none from the message service
    EXPECT_TRUE(log[0].contains(" Rutina:  Mensaje Ha ocurrido el Siguiente Error (13) "))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("Ignorar"));
}

TEST(Utilidades, ElegirFechaYDialogoArchivo)
{
    // ElegirFecha writes the chosen date back into its argument, day first. An invalid date, as
    // from a dismissed picker, leaves the argument and the result unchanged.
    QString fecha = "05/03/2021";
    Mensajes::ResponderFecha(QDate(2021, 3, 9));
    EXPECT_EQ(gUtil->ElegirFecha(fecha), "09/03/2021");
    EXPECT_EQ(fecha, "09/03/2021");
    Mensajes::ResponderFecha(QDate());
    EXPECT_EQ(gUtil->ElegirFecha(fecha), "09/03/2021");
    EXPECT_EQ(fecha, "09/03/2021");

    DialogoArchivo dlg;
    dlg.Titulo = "Buscar Base de Datos";
    dlg.Filtro = "Base de Datos de Microsoft Access |*.MDB";
    Mensajes::ResponderRuta("/datos/x.mdb");
    dlg.Abrir();
    EXPECT_EQ(dlg.NombreArchivo, "/datos/x.mdb");
    EXPECT_EQ(dlg.Cancelado, 0);
    // An empty path counts as a cancel: the name is cleared and Cancelado is set. The last
    // question recorded carries the filter text.
    Mensajes::ResponderRuta("");
    dlg.Abrir();
    EXPECT_EQ(dlg.NombreArchivo, "");
    EXPECT_NE(dlg.Cancelado, 0);
    EXPECT_EQ(Mensajes::Preguntas().back().texto, dlg.Filtro);

    // Two nested wait cursors; RestaurarPuntero must clear both levels, not just one.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    gUtil->RestaurarPuntero(0, false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
