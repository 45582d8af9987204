/*
 * The system-information dialog with its activity monitor. Aviso moves the spinner on every call.
 * Only while gVerActividad is set does it show the message, list it and append it to
 * ControlTimer.log through AnotarActividad. The log file is held in one pointer shared by the
 * whole run until CerrarRegistroActividad drops it. The checkbox sets gVerActividad and the
 * window's height. Aceptar and closing both clear the flag; Aceptar also releases the global
 * instance when it is this dialog.
 */
#include "FrmInfo2.h"

#include "TransferenciaFTP.h"

#include "ArchivosTexto.h"
#include "CasillaAjustada.h"
#include "Carpetas.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "EstadoYSkin.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "GeometriaVB.h"
#include "InfoSistema.h"
#include "LogError.h"
#include "Pasos.h"
#include "ValoresGlobales.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTime>

bool gVerActividad = false;
ObjetoGlobal<FrmInfo2> gFrmInfo2;

namespace {

// Null until the first line is written; a closed file held here means a write failed and logging
// has stopped for the run.
std::unique_ptr<QFile> registro;

const QColor AmarilloClaro(255, 255, 192);
const QColor VerdeClaro(192, 255, 192);
const QColor CianClaro(192, 255, 255);
const QColor AzulClaro(192, 192, 255);

void PintarEtiqueta(QLabel* etiqueta, const QString& texto, const QColor& fondo)
{
    etiqueta->setText(texto);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, fondo);
    etiqueta->setPalette(paleta);
}

} // namespace

PasoGiro AvanzarGiro(qint16& paso)
{
    static const PasoGiro pasos[] = {
        {QStringLiteral("|......"), AmarilloClaro}, {QStringLiteral("||....."), AmarilloClaro},
        {QStringLiteral("|||...."), VerdeClaro},    {QStringLiteral("||||..."), AmarilloClaro},
        {QStringLiteral("|||||.."), CianClaro},     {QStringLiteral("||||||."), AzulClaro},
        {QStringLiteral("||||||| "), AmarilloClaro},
    };
    // A step out of range counts as 6, so it returns the last picture and restarts at 0. For
    // example step 3 returns "||||..." on yellow and leaves 4.
    const qint16 actual = paso >= 0 && paso <= 6 ? paso : 6;
    paso = actual == 6 ? 0 : actual + 1;
    return pasos[actual];
}

void AnotarActividad(const QString& linea)
{
    if (!registro) {
        auto archivo = std::make_unique<QFile>(EnCarpeta(CarpetaPrograma(), QStringLiteral("ControlTimer.log")));
        // A failed open leaves the pointer null, so the next line tries to open the file again.
        if (!archivo->open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        registro = std::move(archivo);
    }
    if (!registro->isOpen())
        return;   // it failed earlier in this run, and was told then
    // Lines are stored as Windows-1252 text with CR LF endings.
    QByteArray bytes = ACp1252(linea);
    bytes.append("\r\n", 2);
    // A line the disk did not take is told once on the error log, and the activity log stops.
    if (registro->write(bytes) != bytes.size() || !registro->flush()) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("AnotarActividad"),
                      QStringLiteral("no se pudo escribir el registro de actividad ") + registro->fileName() +
                          QStringLiteral(": ") + TextoErrorArchivo(*registro),
                      0);
        registro->close();
    }
}

void CerrarRegistroActividad()
{
    registro.reset();
}

FrmInfo2::FrmInfo2(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInfo2"));
    setWindowTitle(QStringLiteral("Información del Sistema"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    UbicarTwips(*Frame1, 120, 0, 5895, 2235);
    LblMensaje = new QLabel(Frame1);
    LblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    LblMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UbicarTwips(*LblMensaje, 120, 240, 5655, 1935);

    LblInfo = new QLabel(QStringLiteral("..."), this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    UbicarTwips(*LblInfo, 120, 2280, 7335, 195);
    PintarEtiqueta(LblInfo, LblInfo->text(), AzulClaro);

    LstActividad = new QListWidget(this);
    LstActividad->setObjectName(QStringLiteral("LstActividad"));
    UbicarTwips(*LstActividad, 120, 2520, 7335, 3180);

    // Two lines high: the caption wraps under itself.
    ChkActividad = new CasillaAjustada(QStringLiteral("&Ver Actividad Actual"), this);
    ChkActividad->setObjectName(QStringLiteral("ChkActividad"));
    UbicarTwips(*ChkActividad, 6120, 1200, 1395, 495);
    connect(ChkActividad, &QCheckBox::clicked, this, [this] { ChkActividad_Click(); });

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    UbicarTwips(*CmdAceptar, 6120, 240, 1395, 495);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    // The right column above the list, as the window reads.
    OrdenTabulacion({CmdAceptar, ChkActividad, LstActividad});

    // Runs last, after every control exists, because AjustaPantalla reads ChkActividad.
    Form_Load();
}

FrmInfo2::~FrmInfo2() = default;

void FrmInfo2::Form_Load()
{
    const QStringList version = VersionPrograma().split(QLatin1Char('.'));
    // Each part is shown as a plain integer and a missing part as "0": "1.01.0130" shows version
    // 1, revision 1.
    auto parte = [&](int i) { return i < version.size() ? QString::number(version[i].toInt()) : QStringLiteral("0"); };
    DB_Dll& db = *gDBPrincipal;
    // Size and server version are asked of the server; elsewhere (SQLite) the lines stay empty.
    QString tamano, versionSql, edicion, maquina;
    TamanoBase(tamano);
    DatosServidor(versionSql, edicion, maquina);
    const QStringList lineas = {
        QStringLiteral("ZEPHRAN PLUS - Monitor de Actividades "),
        QStringLiteral(" VERSION....: ") + parte(0) + QStringLiteral("  revision: ") + parte(1),
        QStringLiteral(" SERVIDOR...: ") + db.gServidor,
        QStringLiteral(" BASE.......: ") + db.gDBName,
        QStringLiteral(" TAMAÑO.....:") + tamano,
        QStringLiteral(" VERSION SQL: ") + versionSql + QLatin1Char(' ') + edicion,
        QStringLiteral(" NOMBRE PC..: ") + gSistema->NombrePC(),
        QStringLiteral(" USUARIO....: ") + gUsuarioLogeado,
    };
    LblMensaje->setText(lineas.join(QStringLiteral("\r\n")));
    // gVerActividad is set from the checkbox at load, so building the dialog replaces any earlier
    // value.
    AjustaPantalla();
}

void FrmInfo2::AjustaPantalla()
{
    gVerActividad = ChkActividad->isChecked();
    // The taller height shows the activity list; the shorter one shows only the data frame and the
    // info line.
    setFixedSize(TwipsAPixeles(7620), TwipsAPixeles(gVerActividad ? 6240 : 2385));
}

void FrmInfo2::ChkActividad_Click()
{
    AjustaPantalla();
    if (gVerActividad)
        Aviso(QStringLiteral("*** MOSTRAR ACTIVIDAD = ") + Valor(true).Texto(), false);
}

void FrmInfo2::Aviso(const QString& mensaje, bool secundario)
{
    // The spinner moves on even while activity is hidden.
    const PasoGiro giro = AvanzarGiro(pasoGiro_);
    if (!gVerActividad)
        return;
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    // A secondary message only appears next to the spinner and is kept out of the list; both kinds
    // go to the log.
    if (secundario) {
        PintarEtiqueta(LblInfo, giro.texto + QLatin1Char(' ') + mensaje, giro.color);
    } else {
        PintarEtiqueta(LblInfo, giro.texto, giro.color);
        LstActividad->addItem(hora + QStringLiteral(" | ") + mensaje);
    }
    AnotarActividad(hora + QStringLiteral(" | ") + mensaje);
}

void FrmInfo2::CmdAceptar_Click()
{
    gVerActividad = false;
    hide();
    // Only the instance held by gFrmInfo2 is released; any other is just hidden.
    if (gFrmInfo2.Existe() && &*gFrmInfo2 == this)
        gFrmInfo2.Liberar();
}

void FrmInfo2::closeEvent(QCloseEvent* evento)
{
    // Closing by the title bar stops activity too, but leaves the global instance alive.
    gVerActividad = false;
    QDialog::closeEvent(evento);
}
