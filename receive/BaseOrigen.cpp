// The source-database reception: the company list of BASES.TXT, the focus events of its combo
// box, and GRABAR's step that has the sending window build a package in another registered
// company and brings the business connection back.
#include "FrmRecepcionC5.h"

#include "Ajustes.h"
#include "ArchivosTexto.h"
#include "Carpetas.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "ErrorVB.h"
#include "FrmEnvioC4.h"
#include "LBM_Common.h"
#include "LineaSesion.h"
#include "ListaCarpetas.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <exception>

namespace {

FrmEnvioC4* gEnvio = nullptr;

const QString kAviso = QStringLiteral("Aviso al operador!");

// The four log-in values of the business connection; everything else about the connection is
// rebuilt from them when it is opened again. Kept in memory only.
struct DatosAcceso {
    QString servidor, base, usuario, clave;

    static DatosAcceso DelPrincipal()
    {
        const DB_Dll& db = *gDBPrincipal;
        return {db.gServidor, db.gDBName, db.gUsuario, db.gUserPassWord};
    }
    void AlPrincipal() const
    {
        DB_Dll& db = *gDBPrincipal;
        db.gServidor = servidor;
        db.gDBName = base;
        db.gUsuario = usuario;
        db.gUserPassWord = clave;
    }
};

void CerrarPrincipal()
{
    if (gDBPrincipal->gOpenFlag && gDBPrincipal->gCnn.State() != ado::adStateClosed)
        gDBPrincipal->gCnn.Close();
}

// From the switch on, the business connection goes back to the company it came from on every
// way out of the step. Restaurar does it once and says whether that company opened again.
class Restauracion {
public:
    explicit Restauracion(DatosAcceso previa) : previa_(std::move(previa)) {}
    Restauracion(const Restauracion&) = delete;
    Restauracion& operator=(const Restauracion&) = delete;
    ~Restauracion() noexcept(false)
    {
        if (hecha_)
            return;
        // Leaving through an exception: the connection is put back all the same, and what the
        // attempt raises must not replace the exception on its way.
        if (std::uncaught_exceptions() > 0) {
            try {
                Restaurar();
            } catch (...) {
            }
            return;
        }
        Restaurar();
    }

    bool Restaurar()
    {
        if (hecha_)
            return gDBPrincipal->gOpenFlag;
        hecha_ = true;
        Pasos pasos(QStringLiteral("RecepcionBaseOrigen"), Pasos::Regla::OmitirFallidos);
        pasos([] { CerrarPrincipal(); });
        pasos([&] { previa_.AlPrincipal(); });
        pasos([] { gDBPrincipal->OpenServerADODB(false, 3, QString(), true, true); });
        // The configuration values the source company's load left behind are the previous
        // company's again.
        if (gDBPrincipal->gOpenFlag)
            pasos([] { CargarConfiguracion(CarpetaPrograma()); });
        return gDBPrincipal->gOpenFlag;
    }

private:
    DatosAcceso previa_;
    bool hecha_ = false;
};

// The sending window's list filled with the receiving list's entries and ticks, in its order.
std::vector<EnvioC4::EntradaLista> CopiaLista(const QListWidget& lista)
{
    std::vector<EnvioC4::EntradaLista> copia;
    for (int i = 0; i < lista.count(); ++i)
        copia.push_back({lista.item(i)->text(), lista.item(i)->checkState() == Qt::Checked});
    return copia;
}

} // namespace

FrmEnvioC4& EnvioDeRecepcion(bool& nueva)
{
    // A window closed since its last use is loaded anew, as a first reference would load it.
    // The old one may still be on the stack of the close that ended it.
    if (gEnvio && gEnvio->Descargada()) {
        gEnvio->deleteLater();
        gEnvio = nullptr;
    }
    nueva = gEnvio == nullptr;
    if (nueva) {
        gEnvio = new FrmEnvioC4();
        gEnvio->AbiertaPorRecepcion = true;
        gEnvio->Form_Load();
    }
    return *gEnvio;
}

FrmEnvioC4* EnvioDeRecepcionCargado()
{
    return gEnvio && !gEnvio->Descargada() ? gEnvio : nullptr;
}

void LiberarEnvioDeRecepcion()
{
    delete gEnvio;
    gEnvio = nullptr;
}

void FrmRecepcionC5::CargarBases()
{
    CmbEmpresas->clear();
    if (!ExisteArchivo(RutaArchivoBases))
        return;
    CmbEmpresas->addItem(QString());
    // Five fields a record, read as one stream: every writer writes five to a line.
    LectorCampos lector(RutaArchivoBases);
    while (!lector.Fin()) {
        for (QString& campo : BaseLeida)
            campo = lector.LeerCampo();
        CmbEmpresas->addItem(BaseLeida[0]);
    }
    CmbEmpresas->setCurrentIndex(0);
}

void FrmRecepcionC5::CmbEmpresas_GotFocus()
{
    const QLineEdit* paquete = CampoDe(QStringLiteral("ubicacion_archivo"));
    FrmDb->setEnabled(!paquete || paquete->text().trimmed().isEmpty());
}

void FrmRecepcionC5::CmbEmpresas_LostFocus()
{
    if (!CmbEmpresas->currentText().trimmed().isEmpty()) {
        optDB->setChecked(true);
        optDB_Click();
        return;
    }
    // Unselecting the checked button of an exclusive pair selects no other.
    optDB->setAutoExclusive(false);
    optDB->setChecked(false);
    optDB->setAutoExclusive(true);
}

FrmRecepcionC5::ResultadoBaseOrigen FrmRecepcionC5::RecepcionBaseOrigen()
{
    const DatosAcceso previa = DatosAcceso::DelPrincipal();

    QString nombre = CmbEmpresas->currentText().trimmed();
    // The file the company list was read from (the program folder's BASES.TXT).
    QString leido, base, usuario, clave, servidor, ruta = RutaArchivoBases;
    LBM_Common::BuscarBase(nombre, leido, base, usuario, clave, servidor, ruta);
    if (base.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar una empresa..."), vbInformation, kAviso);
        return ResultadoBaseOrigen::SinPaquete;
    }
    LBM_Common::SepararServidor(servidor, base);
    // A password this program cannot read would leave the previous company's one in place and
    // send it to the source's server: it stops the step before the connection is touched.
    QString claveClara;
    try {
        claveClara = gUtil->Descifrar(clave);
    } catch (const ErrorVB& e) {
        gUtil->ReportarError(e, vbCritical + vbOKOnly, QStringLiteral("RecepcionBaseOrigen"));
        return ResultadoBaseOrigen::SinPaquete;
    }

    Restauracion restauracion(previa);
    const auto restaurar = [&](ResultadoBaseOrigen resultado) {
        return restauracion.Restaurar() ? resultado : ResultadoBaseOrigen::Detener;
    };
    Pasos pasos(QStringLiteral("RecepcionBaseOrigen"), Pasos::Regla::OmitirFallidos);
    pasos([] { CerrarPrincipal(); });
    pasos([&] { DatosAcceso{LimpiarServidor(servidor), base, usuario, claveClara}.AlPrincipal(); });
    pasos([] { gDBPrincipal->OpenServerADODB(false, 3, QString(), true, true); });
    if (!gDBPrincipal->gOpenFlag)
        return restaurar(ResultadoBaseOrigen::SinPaquete);

    // The package is built in a folder of its own under the work folder, its user's only: the
    // run empties its folder of "*.DAT" files, which a shared folder would hold for others.
    QString carpeta;
    pasos([&] {
        const QString trabajo = Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo"));
        QDir().mkpath(trabajo);
        QTemporaryDir dir(QDir(trabajo).filePath(QStringLiteral("origen-XXXXXX")));
        if (!dir.isValid())
            throw ErrorVB(75, QStringLiteral("No se pudo crear la carpeta del paquete en ") + trabajo);
        dir.setAutoRemove(false);
        carpeta = dir.path();
    });

    FrmEnvioC4* envio = nullptr;
    pasos([&] {
        bool nueva = false;
        envio = &EnvioDeRecepcion(nueva);
        // A window loaded before read the configuration of its own company; every send sees
        // the source's values, as the first one did.
        if (!nueva)
            CargarConfiguracion(CarpetaPrograma());
    });
    // The window unloads itself while loading when another copy of the program runs.
    bool enviado = false;
    if (envio && !envio->Descargada() && !carpeta.isEmpty()) {
        EnvioC4& datos = envio->Envio();
        const auto texto = [&](const char* campo) {
            const QLineEdit* caja = CampoDe(QString::fromLatin1(campo));
            return caja ? caja->text() : QString();
        };
        pasos([&] { datos.PFinalizado = false; });
        pasos([&] { envio->txtFields[1]->setText(texto("responsable_recepcion")); });
        pasos([&] { envio->txtFields[2]->setText(texto("fecha_desde")); });
        pasos([&] { envio->txtFields[3]->setText(texto("fecha_hasta")); });
        pasos([&] { envio->Dir1->SetPath(carpeta); });
        pasos([&] { envio->txtFields[4]->setText(carpeta); });
        pasos([&] { envio->chkMail->setChecked(false); });
        pasos([&] { envio->ChkMaestros->setChecked(ChkMaestros->isChecked()); });
        pasos([&] { envio->ChkMovimientos->setChecked(ChkMovimientos->isChecked()); });
        pasos([&] {
            datos.lstMaestros = CopiaLista(*lstMaestros);
            datos.lstMovimientos = CopiaLista(*lstMovimientos);
            envio->MostrarListasTablas();
        });
        pasos([&] { envio->show(); });

        // The wait ends with the send: completed, refused or failed (GrabarTerminado), or the
        // window closed or gone.
        QEventLoop espera;
        bool terminado = false;
        const auto terminar = [&](bool exito) {
            terminado = true;
            enviado = exito && datos.PFinalizado;
            espera.quit();
        };
        const QList<QMetaObject::Connection> conexiones = {
            QObject::connect(&datos, &EnvioC4::GrabarTerminado, &espera, terminar),
            QObject::connect(envio, &FrmEnvioC4::Cerrada, &espera, [&] { terminar(false); }),
            QObject::connect(envio, &QObject::destroyed, &espera, [&] { terminar(false); })};
        pasos([&] { envio->Barrakit1_click(QStringLiteral("GRABAR")); });
        if (!terminado && !envio->Descargada())
            espera.exec();
        for (const QMetaObject::Connection& c : conexiones)
            QObject::disconnect(c);

        if (enviado)
            pasos([&] {
                if (QLineEdit* paquete = CampoDe(QStringLiteral("UBICACION_ARCHIVO")))
                    paquete->setText(datos.RutaArchivoGenerado);
            });
        if (FrmEnvioC4* abierta = EnvioDeRecepcionCargado())
            pasos([&] { abierta->hide(); });
    }

    const ResultadoBaseOrigen resultado = restaurar(enviado ? ResultadoBaseOrigen::Paquete : ResultadoBaseOrigen::SinPaquete);
    if (!enviado && resultado != ResultadoBaseOrigen::Detener)
        MsgBox(QStringLiteral("No se gener\u00f3 el paquete desde la base de datos origen."), vbInformation, kAviso);
    return resultado;
}
