#include "FrmEnvioC4.h"

#include "AyudaCampos.h"
#include "CajaImagen.h"
#include "ControlesVB.h"
#include "ErrorVB.h"
#include "ListaCarpetas.h"
#include "RutinasComunes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

template <class W>
W* Nombrado(W* control, const char* nombre)
{
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

struct Caja {
    const char* campo;
    int largo;                // 0: no limit
    const char* etiqueta;
};

// The boxes by index: DataField, maximum length and label.
const Caja kCajas[] = {
    {"Transmision", 0, "Transmisión N°:"},
    {"Responsable_Envio", 0, "Responsable:"},
    {"Fecha_Desde", 10, "Fecha desde:"},
    {"Fecha_Hasta", 10, "Fecha hasta:"},
    {"Ubicacion_Archivo", 0, ""},
    {"UNEGOCIO", 10, "Transmitir Solo los movimientos de la Unidad de Negocio:"},
    {"TC", 10, "TC:"},
};

} // namespace

FrmEnvioC4::FrmEnvioC4(QWidget* padre) : QWidget(padre), exportacion_(std::make_unique<ExportacionEnvio>(*this))
{
    setObjectName(QStringLiteral("FrmEnvioC4"));
    setWindowTitle(QStringLiteral("Envío de Información"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    for (int i = 0; i < int(std::size(kCajas)); ++i) {
        auto* caja = new QLineEdit(this);
        MarcarEnArreglo(*caja, QStringLiteral("txtFields"), i, QString::fromUtf8(kCajas[i].campo));
        if (kCajas[i].largo > 0)
            caja->setMaxLength(kCajas[i].largo);
        txtFields.push_back(caja);
    }
    // The destination is shown, never typed.
    txtFields[4]->setReadOnly(true);
    txtFields[4]->setEnabled(false);
    for (int i : {2, 3})
        txtFields[i]->setProperty("Tag", QStringLiteral("FECHA"));
    txtFields[5]->setProperty("Tag", QStringLiteral("UNEGOCIO"));
    txtFields[6]->setProperty("Tag", QStringLiteral("TC"));

    ChkMaestros = Nombrado(new QCheckBox(QStringLiteral("&Retransmitir Archivos Maestros"), this), "ChkMaestros");
    ChkMovimientos = Nombrado(new QCheckBox(QStringLiteral("&Retransmitir Movimientos"), this), "ChkMovimientos");
    Dir1 = Nombrado(new ListaCarpetas(this), "Dir1");
    lblActualizando = Nombrado(new QLabel(QStringLiteral("..."), this), "lblActualizando");
    PBExportar = Nombrado(new QProgressBar(this), "PBExportar");
    PBExportar->setTextVisible(false);
    FijarRangoPBExportar(0, 100);
    PicMsg = Nombrado(new CajaImagen(this), "PicMsg");
    PicMsg->setMinimumHeight(20);
    PicMsg->setVisible(false);
    txtLog = Nombrado(new QPlainTextEdit(this), "txtLog");
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Tabulador = Nombrado(new QTabWidget(this), "Tabulador");
    auto* datos = new QWidget;
    auto* formulario = new QFormLayout;
    for (int i : {0, 1, 2, 3, 4})
        formulario->addRow(QString::fromUtf8(kCajas[i].etiqueta), txtFields[i]);
    auto* destino = new QGroupBox(QStringLiteral("Destino del Archivo generado "));
    auto* enDestino = new QVBoxLayout(destino);
    enDestino->addWidget(Dir1);
    auto* enDatos = new QVBoxLayout(datos);
    enDatos->addLayout(formulario);
    enDatos->addWidget(destino);
    enDatos->addWidget(ChkMaestros);
    enDatos->addWidget(ChkMovimientos);
    enDatos->addWidget(lblActualizando);
    enDatos->addWidget(PBExportar);
    enDatos->addWidget(PicMsg);
    Tabulador->addTab(datos, QStringLiteral("Configuracion"));

    auto* tablas = new QWidget;
    auto* filtros = new QFormLayout(tablas);
    for (int i : {5, 6})
        filtros->addRow(QString::fromUtf8(kCajas[i].etiqueta), txtFields[i]);
    Tabulador->addTab(tablas, QStringLiteral("Configuracion"));

    auto* registro = new QWidget;
    auto* enRegistro = new QVBoxLayout(registro);
    enRegistro->addWidget(txtLog);
    Tabulador->addTab(registro, QStringLiteral("Log de Transmisión"));

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Tabulador);

    Dir1->SetPath(QDir::homePath());
}

FrmEnvioC4::~FrmEnvioC4() = default;

QString FrmEnvioC4::TextoCampo(const QString& campo) const
{
    const int i = gCampos->IndiceCampo(campo, txtFields);
    if (i < 0)
        throw ErrorVB(340, QStringLiteral("El elemento %1 de la matriz de controles no existe").arg(campo));
    return txtFields[size_t(i)]->text();
}

int FrmEnvioC4::ValorChkMovimientos() const
{
    return ChkMovimientos->isChecked() ? 1 : 0;
}

void FrmEnvioC4::FijarChkMovimientos(int valor)
{
    ChkMovimientos->setChecked(valor != 0);
}

int FrmEnvioC4::ValorChkMaestros() const
{
    return ChkMaestros->isChecked() ? 1 : 0;
}

void FrmEnvioC4::FijarChkMaestros(int valor)
{
    ChkMaestros->setChecked(valor != 0);
}

QString FrmEnvioC4::CarpetaPaquete() const
{
    return Dir1->Path();
}

void FrmEnvioC4::FijarPBExportar(float valor)
{
    if (valor < minimoProgreso_ || valor > maximoProgreso_)
        throw ErrorVB(380, QStringLiteral("El valor de la propiedad no es válido"));
    valorProgreso_ = valor;
    PBExportar->setValue(int(std::lround(valor)));
}

void FrmEnvioC4::FijarRangoPBExportar(float minimo, float maximo)
{
    minimoProgreso_ = minimo;
    maximoProgreso_ = maximo;
    PBExportar->setRange(int(std::lround(minimo)), int(std::lround(maximo)));
    valorProgreso_ = std::clamp(valorProgreso_, minimo, maximo);
    PBExportar->setValue(int(std::lround(valorProgreso_)));
}

void FrmEnvioC4::MostrarPicMsg(bool visible)
{
    PicMsg->setVisible(visible);
}

void FrmEnvioC4::DibujarPorcentajePicMsg(double porcentaje, quint32 color, const QString& texto)
{
    DibujarPorcentaje(*PicMsg, porcentaje, color, texto);
}

void FrmEnvioC4::FijarLblActualizando(const QString& texto)
{
    lblActualizando->setText(texto);
}

void FrmEnvioC4::FijarTxtLog(const QString& texto)
{
    txtLog->setPlainText(texto);
}

void FrmEnvioC4::ProcesarEventos()
{
    // The export asks at every column of every row; a few dozen times a second keeps the window
    // just as alive without making a large send pay for millions of empty event rounds.
    if (desdeEventos_.isValid() && desdeEventos_.elapsed() < 20)
        return;
    QCoreApplication::processEvents();
    desdeEventos_.start();
}
