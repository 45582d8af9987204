/*
 * Tests the message-box layer that stands in for VB's MsgBox and InputBox in its three modes.
 * Unattended mode answers each question from its style or from a given unattended answer and
 * writes one CRLF-ended line per question to QLERR.LOG in the TEMP folder. Scripted mode takes
 * queued answers in order, records every question, writes no log, and reports a missing,
 * mismatched or unused answer as a test failure. Interactive mode shows real Qt boxes, which each
 * test drives from a zero-delay timer that fires once the box's modal loop is running. Other tests
 * check the Spanish wording of Qt's own dialogs, the file dialog's layout and the conversion of VB
 * filters to Qt.
 */
#include "Mensajes.h"
#include "CajasQt.h"
#include "Ingles.h"
#include "Regional.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <map>

namespace {

// Reads the log back as lines and returns nothing if the file is missing. It checks that the file
// ends in CRLF, splits on LF, drops the CR and decodes each line as Latin-1.
QStringList LineasLog()
{
    QFile f(QDir(qEnvironmentVariable("TEMP")).filePath(QStringLiteral("QLERR.LOG")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // A log that is not empty must end with a CRLF, so every line written is complete.
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    QStringList lineas;
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.isEmpty())
            lineas << QString::fromLatin1(l.chopped(l.endsWith('\r') ? 1 : 0));
    return lineas;
}

TEST(MensajesDesatendido, AnswerAndLogLinePerStyle)
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    // With no unattended answer, the default button decides, and a default beyond the box's
    // buttons falls back to the first. A given unattended answer replaces it, except Retry, which
    // gives Cancel. The word is what the log records for the answer; an OK-only box logs none.
    const struct {
        int estilo;
        Mensajes::OpcionesCaja opciones;
        int respuesta;
        const char* palabra;
    } casos[] = {
        {vbOKOnly, {}, vbOK, ""},
        {vbOKCancel + vbQuestion, {}, vbCancel, "Cancelar"},
        {vbAbortRetryIgnore + vbCritical, {}, vbIgnore, "Ignorar"},
        {vbYesNoCancel, {}, vbYes, "S\xed"},
        {vbYesNoCancel + vbDefaultButton3, {}, vbCancel, "Cancelar"},
        {vbYesNo, {}, vbYes, "S\xed"},
        {vbYesNo + vbDefaultButton2, {}, vbNo, "No"},
        {vbYesNo + vbDefaultButton3, {}, vbYes, "S\xed"},           // no third button: the first
        {vbYesNo, {.respuestaDesatendida = vbNo}, vbNo, "No"},     // Yes would mean "try again"
        {vbRetryCancel, {}, vbCancel, "Cancelar"},
        {vbRetryCancel, {.respuestaDesatendida = vbRetry}, vbCancel, "Cancelar"},   // never Retry
        {vbAbortRetryIgnore, {.respuestaDesatendida = vbAbort}, vbAbort, "Abortar"},
    };
    // Numbering each text lets every log line be matched to its case below, which also proves the
    // lines are written in call order.
    int i = 0;
    for (const auto& c : casos)
        EXPECT_EQ(MsgBox(QStringLiteral("Texto %1 ").arg(i++), c.estilo, QStringLiteral("Rutina X"), c.opciones),
                  c.respuesta) << "estilo " << c.estilo;

    const QStringList lineas = LineasLog();
    // This count holds only if the log contains nothing but this test's lines.
    ASSERT_EQ(lineas.size(), std::size(casos));
    // Each line holds the date and time, the routine after " - ", the message text and the word
    // answered.
    static const QRegularExpression forma(
        QStringLiteral("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - Rutina X Mensaje Texto (\\d+) Respondi\xf3 : (.*)$"));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const auto m = forma.match(lineas[n]);
        ASSERT_TRUE(m.hasMatch()) << lineas[n].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), n);
        EXPECT_EQ(m.captured(2), QString::fromLatin1(casos[n].palabra)) << lineas[n].toStdString();
    }
    // The first 19 characters are parsed as month-day-year, so the order of the date fields is
    // checked and not only the shape.
    EXPECT_EQ(QDateTime::fromString(lineas[0].left(19), QStringLiteral("MM-dd-yyyy HH:mm:ss")).date(),
              QDate::currentDate());
}

TEST(MensajesDesatendido, ReporterWithItsOwnLineAndUntitledMultilineBox)
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    // sinLineaLog keeps the first box out of the log, so only the untitled box writes a line. Its
    // routine field is empty and its CRLF shows as a single space.
    EXPECT_EQ(MsgBox(QStringLiteral("propia"), vbAbortRetryIgnore, QStringLiteral("R"), {.sinLineaLog = true}), vbIgnore);
    EXPECT_EQ(MsgBox(QStringLiteral("uno\r\ndos"), vbOKOnly), vbOK);
    const QStringList lineas = LineasLog();
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].endsWith(QStringLiteral(" Rutina:  Mensaje uno dos Respondi\xf3 : "))) << lineas[0].toStdString();
}

TEST(MensajesDesatendido, InputsDialogsAndWindowsAreCancelled)
{
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    // Each of these four kinds of prompt returns its empty or cancel result without showing
    // anything and writes one log line, which is why four lines are expected.
    EXPECT_EQ(InputBox(QStringLiteral("Clave"), QStringLiteral("T"), QStringLiteral("x")), QString());
    EXPECT_EQ(Mensajes::ElegirArchivo({.titulo = QStringLiteral("Abrir"), .filtro = QStringLiteral("Bases|*.MDB")}), QString());
    EXPECT_FALSE(Mensajes::ElegirFecha(QStringLiteral("Fecha"), QDate(2021, 3, 25)).isValid());
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("frmAcceso"));
    EXPECT_EQ(Mensajes::MostrarModal(ventana), int(QDialog::Rejected));
    // The window is rejected without ever being shown.
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_EQ(LineasLog().size(), 4);
}

TEST(MensajesModo, NoDisplayMeansUnattended)
{
    // Without a display, the start-up mode is unattended whatever flag is passed.
    EXPECT_FALSE(Mensajes::HayPantalla());   // the tests run on the offscreen platform
    EXPECT_EQ(Mensajes::ModoParaArranque(false), Mensajes::Modo::Desatendido);
    EXPECT_EQ(Mensajes::ModoParaArranque(true), Mensajes::Modo::Desatendido);
}

TEST(MensajesGuion, AnswersInOrderAndQuestionsRecorded)
{
    // Answers are queued by kind (button, text, path, date, window), and each question takes the
    // next one, which must be of its own kind.
    Mensajes::Responder(vbNo);
    Mensajes::ResponderTexto(QStringLiteral("1234"));
    Mensajes::ResponderRuta(QStringLiteral("/tmp/a.mdb"));
    Mensajes::ResponderFecha(QDate(2021, 2, 23));
    // A window answer is a callback given the dialog. Here it fills the user box found by object
    // name and accepts, so MostrarModal returns Accepted with no one at the screen.
    Mensajes::ResponderVentana([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("ana"));
        d.accept();
    });

    EXPECT_EQ(MsgBox(QStringLiteral("¿Seguir?"), vbYesNo + vbQuestion, QStringLiteral("Envío")), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Clave")), QStringLiteral("1234"));
    EXPECT_EQ(Mensajes::ElegirArchivo({.filtro = QStringLiteral("Bases|*.MDB")}), QStringLiteral("/tmp/a.mdb"));
    EXPECT_EQ(Mensajes::ElegirFecha(), QDate(2021, 2, 23));
    QDialog ventana;
    ventana.setObjectName(QStringLiteral("frmAcceso"));
    ventana.setWindowTitle(QStringLiteral("Acceso"));
    auto* usuario = new QLineEdit(&ventana);
    usuario->setObjectName(QStringLiteral("txtUsuario"));
    EXPECT_EQ(Mensajes::MostrarModal(ventana), int(QDialog::Accepted));
    EXPECT_EQ(usuario->text(), QStringLiteral("ana"));

    // Every question is recorded with its kind. For a file choice the text is the filter; for a
    // window the text is its object name and the title is its window title.
    const auto& p = Mensajes::Preguntas();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].clase, Mensajes::ClasePregunta::Caja);
    EXPECT_EQ(p[0].texto, QStringLiteral("¿Seguir?"));
    EXPECT_EQ(p[0].estilo, vbYesNo + vbQuestion);
    EXPECT_EQ(p[0].titulo, QStringLiteral("Envío"));
    EXPECT_EQ(p[1].clase, Mensajes::ClasePregunta::Entrada);
    EXPECT_EQ(p[2].texto, QStringLiteral("Bases|*.MDB"));
    EXPECT_EQ(p[4].texto, QStringLiteral("frmAcceso"));
    EXPECT_EQ(p[4].titulo, QStringLiteral("Acceso"));
    EXPECT_TRUE(LineasLog().isEmpty());   // scripted boxes write no log
}

TEST(MensajesGuion, QuestionWithoutFittingAnswerFailsAtOnce)
{
    int r = 0;
    // With no answer queued, the failure is reported at once and Cancel is returned, so a retry
    // loop in the code under test comes to an end.
    EXPECT_NONFATAL_FAILURE(r = MsgBox(QStringLiteral("¿Reintentar?"), vbRetryCancel), "sin respuesta");
    EXPECT_EQ(r, vbCancel);   // never "try again", so the code under test cannot loop

    Mensajes::ResponderTexto(QStringLiteral("x"));
    // A queued answer of another kind is also a failure, and it is used up, which leaves the queue
    // empty.
    EXPECT_NONFATAL_FAILURE(r = MsgBox(QStringLiteral("a"), vbOKOnly), "otra clase");
    EXPECT_EQ(Mensajes::RespuestasPendientes(), 0);

    Mensajes::Responder(vbYes);
    // Yes is not one of an OK/Cancel box's buttons, so that answer is rejected.
    EXPECT_NONFATAL_FAILURE(MsgBox(QStringLiteral("b"), vbOKCancel), "no es un bot");
}

TEST(MensajesGuion, UnusedAnswersAreReportedAtTheEnd)
{
    Mensajes::Responder(vbOK);
    Mensajes::ResponderTexto(QStringLiteral("sobra"));
    EXPECT_EQ(MsgBox(QStringLiteral("a")), vbOK);
    // TerminarPrueba returns one message per unused answer, naming it, and empties the queue.
    const QStringList fallos = Mensajes::TerminarPrueba();
    ASSERT_EQ(fallos.size(), 1);
    EXPECT_TRUE(fallos[0].contains(QStringLiteral("sobra")));
    EXPECT_EQ(Mensajes::RespuestasPendientes(), 0);
}

TEST(MensajesInteractivo, SpanishButtonsDefaultAndAnswer)
{
    Mensajes::FijarModo(Mensajes::Modo::Interactivo);
    QStringList leyendas;
    QString predeterminado;
    QString titulo;
    // The zero-delay timer fires only once MsgBox's modal loop runs, so the lambda finds the
    // visible box, records it and closes it with Cancelar. An ASSERT inside the lambda returns
    // only from the lambda.
    QTimer::singleShot(0, [&] {
        QMessageBox* caja = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible())
                caja = m;
        ASSERT_NE(caja, nullptr);   // cannot hang: exec() only runs this while the box is up
        titulo = caja->windowTitle();
        for (QAbstractButton* b : caja->buttons())
            leyendas << b->text();
        // vbDefaultButton2 on a Yes/No/Cancel box makes No the default.
        predeterminado = caja->defaultButton()->text();
        for (QAbstractButton* b : caja->buttons())
            if (b->text() == QStringLiteral("Cancelar"))
                b->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("¿Grabar?"), vbYesNoCancel + vbDefaultButton2, QStringLiteral("Aviso")), vbCancel);
    // The captions are sorted so the check does not depend on the order in which the box lays out
    // its buttons.
    leyendas.sort();
    EXPECT_EQ(leyendas, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("No"), QStringLiteral("Sí")}));
    EXPECT_EQ(predeterminado, QStringLiteral("No"));
    EXPECT_EQ(titulo, QStringLiteral("Aviso"));
}

TEST(MensajesInteractivo, ABoxIsAtLeastAsWideAsItsTitle)
{
    const QString titulo = QStringLiteral("Intercambio de Información - Recepción de Paquetes");
    // CajaDeMensaje builds the box without running it, so its width can be read after show(). Each
    // button carries its VB answer in the codigo property.
    const auto caja = Mensajes::CajaDeMensaje(QStringLiteral("Finalizado"), vbOKOnly, titulo);
    caja->show();
    EXPECT_GT(caja->width(), QFontMetrics(QApplication::font()).horizontalAdvance(titulo));
    EXPECT_EQ(caja->buttons().size(), 1);
    EXPECT_EQ(caja->buttons().value(0)->property("codigo").toInt(), vbOK);
}

// A box with more lines than the screen holds (the end of a run that lists every request)
// stays within the screen's available area: its text scrolls, its buttons are on the screen
// and answer. A box that fits is left as it was, its text unscrolled.
TEST(MensajesInteractivo, ABoxNeverReachesPastTheScreen)
{
    Mensajes::FijarModo(Mensajes::Modo::Interactivo);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList lineas;
    // Twice the screen height in text lines is sure to overflow: a 1000-pixel area with a 16-pixel
    // line height gives 125 lines.
    const int n = 2 * area.height() / QFontMetrics(QApplication::font()).height();
    for (int i = 1; i <= n; ++i)
        lineas << QStringLiteral("Solicitud %1: recibida, 12 tablas, 3456 registros").arg(i);
    const struct {
        const char* caso;
        QString texto;
        bool desplaza;
    } casos[] = {{"many lines", lineas.join(QStringLiteral("\r\n")), true}, {"a few lines", lineas.mid(0, 3).join('\n'), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QRect marco;
        std::vector<QRect> botones;
        QScrollBar* barra = nullptr;
        QTimer::singleShot(0, [&] {
            QMessageBox* caja = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible())
                    caja = m;
            ASSERT_NE(caja, nullptr);
            // Processing events here lets pending layout and resize events run before the geometry
            // is read.
            QCoreApplication::processEvents();   // the box's layout settles as a person would see it
            marco = caja->frameGeometry();
            for (QAbstractButton* b : caja->buttons())
                botones.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
            // The scroll area is found by type, and its presence is what shows that the text had
            // to scroll.
            if (auto* d = caja->findChild<QScrollArea*>())
                barra = d->verticalScrollBar();
            if (barra) {
                // When scrolling is used, the bar must have some range to move through and be
                // visible.
                EXPECT_GT(barra->maximum(), 0);
                EXPECT_TRUE(barra->isVisible());
            }
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == QStringLiteral("Aceptar"))
                    b->click();
        });
        EXPECT_EQ(MsgBox(c.texto, vbOKCancel + vbInformation, QStringLiteral("Recepción")), vbOK);
        // The lambda fills marco, botones and barra while MsgBox is running, so they are read only
        // after it returns.
        EXPECT_TRUE(area.contains(marco)) << marco.y() << "+" << marco.height() << " on " << area.height();
        EXPECT_EQ(botones.size(), 2u);
        for (const QRect& b : botones)
            EXPECT_TRUE(area.contains(b)) << b.y() << " on " << area.height();
        EXPECT_EQ(barra != nullptr, c.desplaza);
    }
}

TEST(MensajesInteractivo, TheFileDialogOpensInItsFolderWithColumnsWhole)
{
    QTemporaryDir carpeta;
    QFile archivo(carpeta.filePath(QStringLiteral("Archivos_SUC01-SUCURSAL1_20261214_235959.zip")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    // DialogoDeArchivo returns the dialog unshown, opened in the given folder and with the VB
    // filter converted.
    const auto dialogo = Mensajes::DialogoDeArchivo({.filtro = QStringLiteral("Archivos comprimidos|*.zip"),
                                                     .carpeta = carpeta.path()});
    // Both sides are compared as canonical paths, so different spellings of the same folder still
    // match.
    EXPECT_EQ(QDir(dialogo->directory()).canonicalPath(), QDir(carpeta.path()).canonicalPath());
    auto* detalle = dialogo->findChild<QTreeView*>();
    ASSERT_NE(detalle, nullptr);
    dialogo->setViewMode(QFileDialog::Detail);
    // The folder is read on another thread: wait for it, bounded.
    QEventLoop espera;
    auto* modelo = dialogo->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    QObject::connect(modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
    QTimer::singleShot(5000, &espera, &QEventLoop::quit);
    dialogo->show();
    // The wait runs only if the row is not there yet, and the 5-second timer ends it if
    // directoryLoaded never arrives.
    if (detalle->model()->rowCount(detalle->rootIndex()) == 0)
        espera.exec();
    QCoreApplication::processEvents();
    // Exactly the one file created above must be listed.
    ASSERT_EQ(detalle->model()->rowCount(detalle->rootIndex()), 1);
    const QHeaderView* columnas = detalle->header();
    const QFontMetrics medida(detalle->font());
    for (int c = 0; c < columnas->count(); ++c) {
        if (columnas->isSectionHidden(c))
            continue;
        const QString encabezado = detalle->model()->headerData(c, Qt::Horizontal).toString();
        const QString valor = detalle->model()->index(0, c, detalle->rootIndex()).data().toString();
        // Each column must fit both its header and the file's value in the view's font, so the
        // long file name is not cut short.
        const int necesita = std::max(medida.horizontalAdvance(encabezado), medida.horizontalAdvance(valor));
        EXPECT_GE(columnas->sectionSize(c), necesita) << encabezado.toStdString() << ": " << valor.toStdString();
    }
    // Taken together, the columns must also fit within the viewport.
    EXPECT_LE(columnas->length(), detalle->viewport()->width());
}

TEST(MensajesInteractivo, TheWindowsSpeakSpanishWhateverTheMachinesLocale)
{
    // The tests start Qt as the program does, under the C locale of a bare machine.
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    // Month 3 is March, so the default locale must be Spanish for this to read "marzo".
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("marzo"));
    QCalendarWidget calendario;
    EXPECT_EQ(calendario.locale().dayName(1), QStringLiteral("lunes"));
    QFileDialog dialogo;
    // The Qt-drawn dialog is used because it has Qt buttons whose captions can be read.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    QStringList leyendas;
    for (const QAbstractButton* b : dialogo.findChildren<QAbstractButton*>())
        leyendas << b->text();
    // The caption may carry the & mnemonic marker or not.
    EXPECT_TRUE(leyendas.contains(QStringLiteral("&Abrir")) || leyendas.contains(QStringLiteral("Abrir")))
        << leyendas.join(QLatin1Char('|')).toStdString();
}

// What a person reads in Qt's own dialogs: Spanish words, and the file dialog's sizes and dates
// in the regional form (Regional.h) with the year whole, its folders of type "Carpeta".
TEST(MensajesInteractivo, QtsOwnDialogsSpeakSpanishAndShowTheRegionalForm)
{
    QTemporaryDir carpeta;
    QFile archivo(carpeta.filePath(QStringLiteral("Archivos_SUC01.zip")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(QByteArray(1500, 'x'));
    archivo.close();
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("TMPSINCROAUTOMATICA")));
    const auto dialogo = Mensajes::DialogoDeArchivo({.filtro = QStringLiteral("Archivos comprimidos|*.zip"),
                                                     .carpeta = carpeta.path()});
    dialogo->setViewMode(QFileDialog::Detail);
    auto* detalle = dialogo->findChild<QTreeView*>();
    ASSERT_NE(detalle, nullptr);
    auto* modelo = dialogo->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    // The folder is read on another thread: wait for it, bounded.
    QEventLoop espera;
    QObject::connect(modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
    QTimer::singleShot(5000, &espera, &QEventLoop::quit);
    dialogo->show();
    if (detalle->model()->rowCount(detalle->rootIndex()) < 2)
        espera.exec();
    QCoreApplication::processEvents();
    const QAbstractItemModel* vista = detalle->model();
    // One file and one subfolder: both rows must be listed before anything is read.
    ASSERT_EQ(vista->rowCount(detalle->rootIndex()), 2);

    QStringList textos;
    for (const QAbstractButton* b : dialogo->findChildren<QAbstractButton*>())
        textos << b->text() << b->toolTip();
    for (const QLabel* l : dialogo->findChildren<QLabel*>())
        textos << l->text();
    for (int c = 0; c < vista->columnCount(detalle->rootIndex()); ++c)
        textos << vista->headerData(c, Qt::Horizontal).toString();
    std::map<QString, QStringList> filas;
    // Columns 0 to 3 are name, size, type and date. Rows are kept by name so the checks do not
    // depend on row order, and every column except the name goes through the English check.
    for (int f = 0; f < 2; ++f) {
        QStringList columnas;
        for (int c = 0; c < 4; ++c)
            columnas << vista->index(f, c, detalle->rootIndex()).data().toString();
        textos << columnas.mid(1);
        filas[columnas[0]] = columnas;
    }
    QMessageBox caja;
    // A box with every standard button is added so that their captions are checked too.
    caja.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No |
                            QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    for (const QAbstractButton* b : caja.buttons())
        textos << b->text();
    for (const QString& t : textos)
        EXPECT_FALSE(EsIngles(t)) << t.toStdString();

    const QStringList zip = filas[QStringLiteral("Archivos_SUC01.zip")];
    const QStringList sub = filas[QStringLiteral("TMPSINCROAUTOMATICA")];
    ASSERT_EQ(zip.size(), 4);
    ASSERT_EQ(sub.size(), 4);
    EXPECT_EQ(sub[2], QStringLiteral("Carpeta"));
    EXPECT_EQ(zip[2], QStringLiteral("Archivo zip"));
    // 1500 bytes divided by 1024 is about 1.46, so the size must start with 1, the regional
    // decimal point and 46.
    EXPECT_TRUE(zip[1].startsWith(QStringLiteral("1") + LocalRegional().decimalPoint() + QStringLiteral("46"))) << zip[1].toStdString();
    const QDateTime cambio = QFileInfo(archivo.fileName()).lastModified();
    // The date column must show the four-digit year and the modification time in the regional
    // short format.
    EXPECT_TRUE(zip[3].contains(QString::number(cambio.date().year()))) << zip[3].toStdString();
    EXPECT_TRUE(zip[3].contains(LocalRegional().toString(cambio.time(), QLocale::ShortFormat))) << zip[3].toStdString();
}

TEST(MensajesFiltro, VbFilterToQt)
{
    // Description|pattern pairs become "description (patterns)" joined by ";;", with the ";"
    // between patterns turned into a space. A description that already shows its pattern in
    // brackets is left as it is, and an empty filter stays empty.
    const struct { const char* vb; const char* qt; } casos[] = {
        {"Bases Access|*.MDB", "Bases Access (*.MDB)"},
        {"Textos|*.txt;*.dat|Todos|*.*", "Textos (*.txt *.dat);;Todos (*.*)"},
        {"Paquetes (*.rar)|*.rar", "Paquetes (*.rar)"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Mensajes::FiltroQt(QString::fromUtf8(c.vb)), QString::fromUtf8(c.qt)) << c.vb;
}

} // namespace
