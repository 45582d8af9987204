/*
 * Builds the access dialog, lists the registered connections read from BASES.TXT in the program's
 * folder, and copies a picked entry's database, server and port into the boxes. Registering joins
 * the typed database and server into a key, refuses a key already in the file, tests a log-in on
 * the shared connection, records the connection, may launch ODBC.exe, and reloads the list.
 * PedirDatosConexionConDialogo seeds the boxes, shows the dialog modally and copies the boxes back
 * only after Aceptar. Hints are kept as the boxes' own text, so every check compares against
 * HintDeCaja, and enHint_ stops hint writes from re-entering MensajeInicial through textChanged.
 */
#include "frmAcceso.h"

#include "ArchivosTexto.h"
#include "AvisoError.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "ErrorVB.h"
#include "EscrituraCompleta.h"
#include "GeometriaVB.h"
#include "LBM_Common.h"
#include "LineaSesion.h"
#include "Mensajes.h"
#include "Proceso.h"
#include "RutinasComunes.h"
#include "Sentencias.h"
#include "Utilidades.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <functional>
#include <memory>

// Matched by object name, so a box's hint follows the name set in Caja; TxtUserPassword and
// TxtPuerto get the empty string, and MensajeInicial then writes nothing visible into them.
QString HintDeCaja(const QString& nombreCaja)
{
    if (nombreCaja == QLatin1String("TxtUserId"))
        return QStringLiteral("Ingrese el usuario");
    if (nombreCaja == QLatin1String("TxtDbName"))
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombreCaja == QLatin1String("TxtServidor"))
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

namespace {

QString AntesDeDosPuntos(const QString& texto)
{
    const qsizetype i = texto.indexOf(QLatin1Char(':'));
    // With no ":" the whole text comes back, e.g. "SRV1\INST:1433" gives "SRV1\INST" and "SRV1"
    // stays "SRV1".
    return i < 0 ? texto : texto.left(i);
}

// A value of a desktop entry's Exec key: quoted when it holds a reserved character.
QString ArgumentoExec(const QString& valor)
{
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool citar = false;
    for (const QChar c : valor)
        citar = citar || reservados.contains(c);
    // A value with none of these characters is written bare.
    if (!citar)
        return valor;
    QString v;
    for (const QChar c : valor) {
        // Inside double quotes only these four keep a meaning, so each gets a backslash: "/opt/mi
        // prog/app" becomes "\"/opt/mi prog/app\"", and "/a$b" becomes "\"/a\\$b\"".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            v += QLatin1Char('\\');
        v += c;
    }
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QLineEdit* Caja(QWidget* padre, const char* nombre, const char* tip)
{
    // Parented to the group box, so Qt deletes it with the dialog; the object name set next is the
    // key HintDeCaja looks up.
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(QString::fromLatin1(nombre));
    caja->setToolTip(QString::fromUtf8(tip));
    return caja;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto, bool negrita)
{
    auto* boton = new QPushButton(QString::fromUtf8(texto), padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    // No button becomes the default when it gets focus, so Enter typed in a box presses nothing;
    // eventFilter hands Enter to the focused button instead.
    boton->setAutoDefault(false);
    if (negrita) {
        QFont letra = boton->font();
        letra.setBold(true);
        boton->setFont(letra);
    }
    return boton;
}

// A key that chooses in the list: one that moves through it, Enter, or a typed character (the
// list goes to the entry it begins). Tab and the keys held with Ctrl or Alt only take the focus
// elsewhere, and leave what was typed in the boxes alone.
bool EligeEnLista(const QKeyEvent& tecla)
{
    // Any key held with Ctrl, Alt or Meta leaves the boxes as they are.
    if (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (tecla.key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Return: case Qt::Key_Enter:
        return true;
    default:
        // A space counts too, being printable; keys with no text, such as Tab or function keys,
        // return false.
        return !tecla.text().isEmpty() && tecla.text().at(0).isPrint();
    }
}

} // namespace

// Both parts are upper-cased and trimmed before the port is cut, e.g. base " ventas " and server
// "srv1:1433" give "VENTAS / SRV1".
QString ClaveRegistro(const QString& base, const QString& servidor)
{
    return base.toUpper().trimmed() + QStringLiteral(" / ") + AntesDeDosPuntos(servidor.toUpper().trimmed());
}

QString CrearAccesoDirecto(const QString& carpetaEscritorio, const QString& programa)
{
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // raises.
    if (!QDir().mkpath(carpetaEscritorio))
        throw ErrorVB(76, QStringLiteral("No se encontró la ruta de acceso ") + carpetaEscritorio);
    const QString ruta = EnCarpeta(carpetaEscritorio, QStringLiteral("Vigilia Tareas.desktop"));
    const QString contenido = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vigilia Tareas\nExec=") +
                              ArgumentoExec(programa) + QStringLiteral("\nIcon=") + programa + QStringLiteral("\n");
    EscribirArchivoCompleto(ruta, contenido.toUtf8());
    // Owner read, write and execute, group and others read and execute: the launcher file is
    // marked executable.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return ruta;
}

frmAcceso::frmAcceso(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // Without autoFillBackground the white Window color set next would not be painted.
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    // 240 twips wider than the layout was made: the hints ("ingrese el nombre del servidor e
    // instancia") show whole in the font drawn here, a little wider than the layout's.
    TamanoFijoTwips(*this, 7020, 3360);

    QFont negrita = font();
    negrita.setBold(true);
    for (int i = 0; i < 2; ++i) {
        auto* etiqueta = new QLabel(this);
        MarcarEnArreglo(*etiqueta, QStringLiteral("Label1"), i);
        etiqueta->setFont(negrita);
        etiqueta->setAlignment(Qt::AlignCenter);
        Label1.push_back(etiqueta);
    }
    Label1[0]->setText(QStringLiteral("Complete los datos de conexion"));
    UbicarTwips(*Label1[0], 120, 60, 3495, 255);
    Label1[1]->setText(QStringLiteral("Conexiones registradas"));
    UbicarTwips(*Label1[1], 3720, 60, 3180, 255);

    framAcceso = new QGroupBox(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    UbicarTwips(*framAcceso, 120, 360, 3495, 2355);
    TxtUserId = Caja(framAcceso, "TxtUserId", "Ingrese el nombre de usuario");
    // A single blank, which MensajeInicial treats as empty, so Form_Load replaces it with the user
    // hint.
    TxtUserId->setText(QStringLiteral(" "));
    UbicarTwips(*TxtUserId, 120, 180, 3255, 315);
    TxtUserPassword = Caja(framAcceso, "TxtUserPassword", "Ingrese la contraseña");
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    UbicarTwips(*TxtUserPassword, 120, 540, 3255, 315);
    TxtDbName = Caja(framAcceso, "TxtDbName", "ingrese el nombre de la base de datos");
    UbicarTwips(*TxtDbName, 120, 900, 3255, 315);
    TxtServidor = Caja(framAcceso, "TxtServidor", "ingrese el nombre del servidor e instancia");
    UbicarTwips(*TxtServidor, 120, 1260, 3255, 315);
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // Index 0 is SQL Server and index 1 ORACLE; PedirDatosConexionConDialogo returns this index as
    // the platform.
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    UbicarTwips(*CboPlataformaDB, 120, 1620, 2175, 315);
    TxtPuerto = Caja(framAcceso, "TxtPuerto", "Ingrese el Puerto ");
    // The default SQL Server port, shown until a picked entry or a registration changes it.
    TxtPuerto->setText(QStringLiteral("1433"));
    UbicarTwips(*TxtPuerto, 2400, 1620, 975, 315);

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    UbicarTwips(*lstBases, 3720, 420, 3180, 2295);

    bcAceptar = Boton(this, "bcAceptar", "Aceptar", true);
    UbicarTwips(*bcAceptar, 120, 2820, 1575, 405);
    bcCancelar = Boton(this, "bcCancelar", "Cancelar", true);
    UbicarTwips(*bcCancelar, 2040, 2820, 1575, 405);
    CmdRegistrar = Boton(this, "CmdRegistrar", "Registrar", false);
    // The last two buttons share their row so that "Crear Acceso Directo" fits whole in the
    // font drawn here (a little wider than the one the layout was made with).
    UbicarTwips(*CmdRegistrar, 3720, 2820, 1395, 405);
    CmdLineaComando = Boton(this, "CmdLineaComando", "Crear Acceso Directo", false);
    UbicarTwips(*CmdLineaComando, 5220, 2820, 1755, 405);

    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    // Clearing the list reports row -1, which is skipped so an empty list fills no boxes.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0)
            lstBases_Click();
    });
    // A click chooses its entry even when it is the one already selected.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { lstBases_Click(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] { lstBases_DblClick(); });
    lstBases->installEventFilter(this);
    // The buttons are filtered so that Enter on the focused one clicks it.
    for (QPushButton* boton : {bcAceptar, bcCancelar, CmdRegistrar, CmdLineaComando})
        boton->installEventFilter(this);
    // Only the boxes with a hint are filtered, for the hint-replacing keystroke; TxtUserId also
    // for FocusIn.
    for (QLineEdit* caja : {TxtUserId, TxtDbName, TxtServidor})
        caja->installEventFilter(this);
    // TxtUserId is left out here: its hint comes back on focus instead, so the list clearing it
    // does not refill it at once.
    for (QLineEdit* caja : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(caja, &QLineEdit::textChanged, this, [this, caja] { MensajeInicial(caja); });

    // Runs last, once every widget exists and every signal is connected, since filling the list
    // already fires the row-change handler.
    Form_Load();
}

void frmAcceso::Form_Load()
{
    // Before the dialog is shown screen() may give nothing, so the primary screen is used; a null
    // from both leaves the position alone.
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        // Centered on the screen's full geometry: a 1920 by 1080 screen at the origin and a 480 by
        // 230 dialog give (720, 425).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Filling selects row 0, which copies its data into the boxes; the hints go in afterwards,
    // only where a box is still empty.
    llenarlist();
    for (QLineEdit* caja : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(caja);
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        // Safe only because the event type was checked just above.
        const auto& tecla = static_cast<const QKeyEvent&>(*evento);
        // The buttons take no part in the dialog's default-button rule (Enter in a box presses
        // nothing), so Enter on the focused one is handed to it here.
        if (auto* boton = qobject_cast<QPushButton*>(objeto);
            boton && (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter)) {
            // click() emits clicked, reaching the same handler a mouse press would; returning true
            // keeps the key from the button.
            boton->click();
            return true;
        }
        // The filter runs before the list moves, so this reads the entry still current; for a
        // moving key the row change then fills the boxes again from the new entry.
        if (objeto == lstBases && EligeEnLista(tecla))
            AsignarDatosBase();
    }
    // Puts the hint back when the user box is empty or blank as it gets focus.
    if (objeto == TxtUserId && evento->type() == QEvent::FocusIn)
        MensajeInicial(TxtUserId);
    // The hint is selected so that typing replaces it, but a click into the box drops the
    // selection: a typed character replaces a hint wherever the cursor stands.
    if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && evento->type() == QEvent::KeyPress) {
        const QString tecla = static_cast<QKeyEvent*>(evento)->text();
        // The non-empty check keeps boxes whose hint is empty from matching every time.
        if (!tecla.isEmpty() && tecla.at(0).isPrint() && !caja->text().isEmpty() &&
            caja->text() == HintDeCaja(caja->objectName())) {
            // Set so that the textChanged fired by clear() does not put the hint straight back.
            enHint_ = true;
            caja->clear();
            enHint_ = false;
        }
    }
    // The base filter lets the key go on to the box, which then types into the now empty text.
    return QDialog::eventFilter(objeto, evento);
}

void frmAcceso::MensajeInicial(QLineEdit* caja)
{
    // setText below fires textChanged, which calls back here; the flag ends that second call at
    // once.
    if (enHint_)
        return;
    const QString hint = HintDeCaja(caja->objectName());
    // Real text stays; text made only of blanks counts as empty and is replaced, e.g. the initial
    // " " in TxtUserId.
    if (caja->text() != hint && !caja->text().trimmed().isEmpty())
        return;
    enHint_ = true;
    caja->setText(hint);
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Text, ColorVB(2));
    caja->setPalette(paleta);
    // The trimmed hint is selected, so the first typed character replaces it.
    caja->setSelection(0, int(caja->text().trimmed().size()));
    caja->repaint();
    enHint_ = false;
}

void frmAcceso::llenarlist()
{
    rutaBases_ = ResolverArchivo(CarpetaPrograma(), QStringLiteral("BASES.TXT"));
    // With no BASES.TXT the list is emptied and the boxes keep what they had.
    if (!ExisteArchivo(rutaBases_)) {
        lstBases->clear();
        return;
    }
    lstBases->clear();
    std::unique_ptr<LectorCampos> lector;
    // An aborted open leaves the list empty; any other failure leaves lector null and the loop
    // below does not run.
    if (ConAviso(QStringLiteral("FormLoad"), [&] { lector = std::make_unique<LectorCampos>(rutaBases_); }) ==
        Paso::Abortado)
        return;
    while (lector && !lector->Fin()) {
        // Each record has five fields: the key shown in the list is field 0, and DatosBase reads
        // the database from field 1 and the server from field 4.
        QString campos[5];
        const Paso paso = ConAviso(QStringLiteral("FormLoad"), [&] {
            for (QString& campo : campos)
                campo = lector->LeerCampo();
        });
        if (paso == Paso::Abortado)
            return;
        // A read that neither finished nor aborted skips that record, and so do records with a
        // blank key.
        if (paso == Paso::Hecho && !campos[0].trimmed().isEmpty())
            lstBases->addItem(campos[0]);
    }
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

// Scans the file for the first record whose trimmed key equals the trimmed name; with no match
// servidorSel_ and baseSel_ keep their earlier values, which is why CmdRegistrar clears
// servidorSel_ before asking.
void frmAcceso::DatosBase(const QString& nombre)
{
    if (!ExisteArchivo(rutaBases_))
        return;
    try {
        LectorCampos lector(RutaArchivoExistente(rutaBases_));
        while (!lector.Fin()) {
            QString campos[5];
            for (QString& campo : campos)
                campo = lector.LeerCampo();
            if (campos[0].trimmed() == nombre.trimmed()) {
                servidorSel_ = campos[4];
                baseSel_ = campos[1];
                return;
            }
        }
    } catch (const ErrorVB& e) {
        // A read error is reported and the members stay as they were.
        gUtil->ReportarError(e, 18, QStringLiteral("DatosBase"));
    }
}

void frmAcceso::AsignarDatosBase()
{
    const QListWidgetItem* actual = lstBases->currentItem();
    DatosBase(actual ? actual->text().trimmed() : QString());
    // An embedded company's folder opens as registered: its ":" is no port separator.
    const qsizetype dosPuntos = EsServidorEmbebido(servidorSel_) ? -1 : servidorSel_.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) {
        // E.g. "SRV1:1521" gives port 1521 and server "SRV1".
        puerto_ = Valor(servidorSel_.mid(dosPuntos + 1));
        servidorSel_ = servidorSel_.left(dosPuntos).toUpper().trimmed();
    }
    TxtServidor->setText(servidorSel_);
    // User and password are cleared so a picked entry never keeps credentials typed for another
    // one.
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(baseSel_);
    TxtPuerto->setText(puerto_.EsVacio() ? QString() : puerto_.Texto());
}

void frmAcceso::lstBases_Click()
{
    AsignarDatosBase();
}

void frmAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    bcAceptar_Click();
}

void frmAcceso::bcAceptar_Click()
{
    Aceptar = true;
    // Aceptar is what PedirDatosConexionConDialogo reads after the modal showing ends.
    accept();
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    // The base class is named here because the overridden reject calls this method; calling
    // reject() would loop.
    QDialog::reject();
}

void frmAcceso::reject()
{
    bcCancelar_Click();
}

bool frmAcceso::ExisteBaseDeDatos(const QString& servidor, const QString& base, const QString& usuario,
                                  const QString& clave, const QString& proveedor)
{
    // The program's shared connection: any open session on it is closed by this test.
    DB_Dll& db = *gDBPrincipal;
    bool existe = true;
    // Each value goes through the connection-string quoting, so a ";" typed in a box cannot
    // add a keyword to the log-in string.
    const QString cadena = QStringLiteral("PROVIDER=") + proveedor + QStringLiteral(";Server=") + ValorCadena(servidor) +
                           QStringLiteral(";Database =") + ValorCadena(base) + QStringLiteral(";UId=") +
                           ValorCadena(usuario) + QStringLiteral(";Pwd=") + ValorCadena(clave) + QStringLiteral(";");
    // Any ErrorVB from a step marks the test failed, and the later steps still run.
    auto paso = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const ErrorVB&) {
            existe = false;
        }
    };
    paso([&] {
        if (db.gOpenFlag && db.gCnn.State() != ado::adStateClosed)
            db.gCnn.Close();
    });
    paso([&] { db.gCnn.Open(cadena); });
    // Closed only after a successful open; a failing close also reports false.
    if (existe)
        paso([&] { db.gCnn.Close(); });
    return existe;
}

void frmAcceso::CmdRegistrar_Click()
{
    DB_Dll& db = *gDBPrincipal;
    QString nombre;
    // Errors the registration passes over: closing what is closed (3704) and the service-state
    // numbers of the original server start.
    auto omitible = [](long n) { return n == ado::err::ObjetoCerrado || n == 1056 || n == 440 || n == 20480 || n == -2147023840; };
    enum class Fin { Seguir, Parar, AlOdbc };
    // Errors listed in omitible let the next step run; any other shows its number and text and
    // skips the remaining steps, going straight to the closing ones.
    auto correr = [&](const std::function<Fin()>& paso) -> Fin {
        try {
            return paso();
        } catch (const ErrorVB& e) {
            if (omitible(e.Numero()))
                return Fin::Seguir;
            MsgBox(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   ") + QString::number(e.Numero()) +
                       QLatin1Char(' ') + e.Descripcion(),
                   vbOKOnly, QCoreApplication::applicationName());
            return Fin::AlOdbc;
        }
    };
    const std::function<Fin()> pasos[] = {
        [&] {
            nombre = ClaveRegistro(TxtDbName->text(), TxtServidor->text());
            // Cleared so that a server left by an earlier pick is not taken for a record found.
            servidorSel_.clear();
            DatosBase(nombre);
            if (!servidorSel_.isEmpty()) {
                MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), vbInformation,
                       QStringLiteral("Atencion"));
                // Parar ends the click: nothing is registered, launched or reloaded.
                return Fin::Parar;
            }
            return Fin::Seguir;
        },
        [&] {
            const Moneda numero = gUtil->ANumero(TxtPuerto->text());
            // When ANumero gives a Moneda with escalado 0, the port falls back to 1433.
            puerto_ = numero.escalado == 0 ? Valor(1433) : Valor(numero);
            return Fin::Seguir;
        },
        [&] {
            for (QLineEdit* caja : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
                caja->setText(caja->text().trimmed());
            return Fin::Seguir;
        },
        [&] {
            // The registered log-in is the database name as user and password, as the suite's
            // company switch reads it back.
            const QString base = TxtDbName->text().toUpper();
            // The first try uses the upper-cased database name as user and password; on success
            // the connection is recorded without the second try.
            if (ExisteBaseDeDatos(TxtServidor->text(), base, base, base)) {
                LBM_Common::AgregarBase(nombre, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(),
                                        TxtServidor->text(), QString(), false);
                return Fin::Seguir;
            }
            // The second try logs in with the typed server, user, password and database, loaded
            // into the shared connection's fields, which keep those values afterwards.
            if (db.gOpenFlag && db.gCnn.State() != ado::adStateClosed)
                db.gCnn.Close();
            db.gServidor = TxtServidor->text();
            db.gUsuario = TxtUserId->text();
            db.gUserPassWord = TxtUserPassword->text();
            db.gDBName = TxtDbName->text();
            db.OpenServerADODB(false, 3, QString(), true, true);
            // gOpenFlag tells whether OpenServerADODB opened the connection.
            if (db.gOpenFlag) {
                LBM_Common::AgregarBase(nombre, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(),
                                        TxtServidor->text(), QString(), false);
                return Fin::Seguir;
            }
            MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                       QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                   vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            return Fin::Parar;
        },
    };
    // Parar returns at once; AlOdbc leaves the loop and the closing steps still run.
    for (const auto& paso : pasos) {
        const Fin fin = correr(paso);
        if (fin == Fin::Parar)
            return;
        if (fin == Fin::AlOdbc)
            break;
    }

    // From here on an error shows its box and the next step runs: the steps cannot loop back.
    const std::function<Fin()> cierre[] = {
        [&] {
            // Runs after every step went on, or after an error moved here; ODBC.exe is launched
            // only when it is present in the program's folder.
            const QString odbc = ResolverArchivo(CarpetaPrograma(), QStringLiteral("ODBC.exe"));
            if (ExisteArchivo(odbc)) {
                const QString argumento = QStringLiteral("Server=") + TxtServidor->text() + QStringLiteral(";DB=") +
                                          db.gDBName + QStringLiteral(";");
                proc::Lanzar({.argumentos = {odbc, argumento}});
            }
            return Fin::Seguir;
        },
        [&] {
            // Closes whatever the log-in tries left open on the shared connection.
            db.gCnn.Close();
            return Fin::Seguir;
        },
        [&] {
            // Reloading selects row 0, so the boxes then show the first registered entry rather
            // than what was typed.
            llenarlist();
            return Fin::Seguir;
        },
    };
    // Each closing step runs whatever the one before returned.
    for (const auto& paso : cierre)
        correr(paso);
}

void frmAcceso::CmdLineaComando_Click()
{
    // The desktop folder of the current user; any error of writing the launcher is reported
    // through ConAviso.
    const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ConAviso(QStringLiteral("CmdLineaComando"),
             [&] { CrearAccesoDirecto(escritorio, QCoreApplication::applicationFilePath()); });
}

bool PedirDatosConexionConDialogo(DB_Dll::DatosConexion& datos)
{
    // A fresh dialog for each call, destroyed when the function returns.
    frmAcceso dialogo;
    // These setText calls come after Form_Load, so they overwrite the entry picked from the list;
    // an empty database or server brings its hint back through textChanged.
    dialogo.TxtDbName->setText(datos.base);
    dialogo.TxtServidor->setText(datos.servidor);
    dialogo.TxtUserId->setText(datos.usuario);
    dialogo.TxtUserPassword->setText(datos.clave);
    dialogo.CboPlataformaDB->setCurrentIndex(0);
    Mensajes::MostrarModal(dialogo);
    // Cancel, Esc or the close button leave datos unchanged.
    if (!dialogo.Aceptar)
        return false;
    datos.base = dialogo.TxtDbName->text();
    datos.servidor = dialogo.TxtServidor->text();
    datos.usuario = dialogo.TxtUserId->text();
    datos.clave = dialogo.TxtUserPassword->text();
    // Index 0 for SQL Server, 1 for ORACLE.
    datos.plataforma = dialogo.CboPlataformaDB->currentIndex();
    return true;
}
