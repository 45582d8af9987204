// The receiving window's Load and Unload: the run mode, the start-up routine, the header, the
// lists and templates, the work folder, and the three roads (manual, package file, cycle).
#include "ArranqueRecepcion.h"

#include "FrmRecepcionC5.h"

#include "Ajustes.h"
#include "AyudaCampos.h"
#include "BarraEstado.h"
#include "ControlesVB.h"
#include "Corrida.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "Configuracion.h"
#include "DB_Dll.h"
#include "EstadoYSkin.h"
#include "Esperas.h"
#include "FrmNotificacionRecepcioon.h"
#include "Inicio.h"
#include "Lib_ClsCons3.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Procesos.h"
#include "Programa.h"
#include "Terminar.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>

namespace {

const QString kSincronizacion = QStringLiteral("SINCRONIZACION");
const QString kMovimientosSincro = QStringLiteral("|V_MV_STOCK||MV_ASIENTOS||V_MV_CPTE||V_MV_CPTEINSUMOS||MV_APLICACION|");

bool EsAuto(const QString& parametro)
{
    return parametro.compare(QLatin1String("AUTO"), Qt::CaseInsensitive) == 0;
}

QString LineaFinCiclo(const FrmRecepcionC5& ventana, const QString& nota, int estado)
{
    // A queue that could not be read says nothing of how many requests wait.
    QString pendientes = ventana.ColaSinLeer && ventana.SolicitudesPendientes == 0
                             ? QStringLiteral("pendientes sin leer")
                             : QString::number(ventana.SolicitudesPendientes) + QStringLiteral(" pendientes");
    if (const QString noAlcanzadas = NoAlcanzadas(ventana.Desenlaces); !noAlcanzadas.isEmpty())
        pendientes += QStringLiteral(" (") + noAlcanzadas + QLatin1Char(')');
    return QStringLiteral("Fin del ciclo: %1 solicitudes cerradas, %2%3; estado %4")
        .arg(QString::number(ventana.SolicitudesCerradas), pendientes, nota, QString::number(estado));
}

} // namespace

bool TerminaTrasElCiclo()
{
    return CorridaDesatendida();
}

bool PasosCarga::operator()(const std::function<void()>& paso)
{
    if (pasos_(paso))
        return true;
    if (pasos_.UltimoError() && pasos_.UltimoError()->Numero() == ado::err::ObjetoCerrado) {
        f_.Unload(1);
        TerminarPrograma(1);
    }
    return false;
}

ModoArranque ElegirModo(const QString& nombrePrograma, const QString& parametro, bool porArchivo)
{
    ModoArranque m;
    m.anfitrion = EsNombreAnfitrion(nombrePrograma);
    const QString efectivo = m.anfitrion ? QStringLiteral("AUTO") : parametro;
    m.esManual = !m.anfitrion;
    m.conSkin = !m.anfitrion;
    m.listasCompletas = !EsAuto(efectivo);
    if (m.anfitrion && porArchivo)
        m.camino = CaminoArranque::PorArchivo;
    else if (!efectivo.trimmed().isEmpty())
        m.camino = CaminoArranque::Ciclo;
    m.ventanaOculta = m.camino == CaminoArranque::Ciclo;
    return m;
}

void FrmRecepcionC5::Load()
{
    PasosCarga paso(*this);
    paso([&] { estado_.DirTmpSincroAutomatica = Ajustes::Leer(QStringLiteral("Carpetas"), QStringLiteral("Trabajo")); });

    // The mode. A host-name run keeps "AUTO" and no skin, but its business connection comes from
    // the start-up line like any other run's, without a dialog; a failed log-in ends the program.
    const bool anfitrion = ElegirModo(NombrePrograma(), QString(), PorArchivo).anfitrion;
    paso([&] {
        estado_.EsManual = !anfitrion;
        QString cadena;
        if (!InicializarSistema(false, LineaArranque, cadena, 3))
            TerminarPorInicioFallido();
        if (anfitrion)
            gParametroAdicional = QStringLiteral("AUTO");
    });
    // From here on a run that ends after its cycle owes its "Fin del ciclo" line however it ends
    // (a connection the database layer gave up on, a request the control server would not
    // close): with what the cycle had done by then, and where to read why it ended early.
    // The window is watched: one destroyed before its end has nothing left to count.
    if (TerminaTrasElCiclo())
        FijarUltimaLinea([ventana = QPointer<FrmRecepcionC5>(this)](int estado) {
            if (ventana)
                LineaTerminal(LineaFinCiclo(*ventana,
                                            QStringLiteral(", la corrida termino antes de tiempo (") + DondeVerErrores() +
                                                QLatin1Char(')'),
                                            estado));
        });
    if (!anfitrion)
        paso([&] { AplicarSkin(*this); });
    const ModoArranque modo = ElegirModo(NombrePrograma(), gParametroAdicional, PorArchivo);

    paso([&] { gConsulta->gConnString = gDBPrincipal->gConnString; });
    paso([&] { CargarBarraEstado(*sbStatusBar, QString()); });
    paso([&] { estado_.SeparadorCampos = QStringLiteral("\t"); });
    paso([&] { Inicializa(); });
    paso([&] { gRutaRar = BuscarRar(0); });
    paso([&] {
        txtFields[0]->setSelection(0, txtFields[0]->text().trimmed().size());
    });
    if (paso.Prueba([&] { return modo.listasCompletas; })) {
        // The registered connections (BASES.TXT), the companies of the source-database reception.
        paso([&] { RutaArchivoBases = gUtil->ConBarra(CarpetaPrograma()) + QStringLiteral("BASES.TXT"); });
        paso([&] { CargarBases(); });
    }
    paso([&] { CargarListas(); });
    paso([&] {
        const Valor descripcion = gDBPrincipal->DatosTabla(QStringLiteral("V_TA_UNIDADNEGOCIO"), gUNegocio,
                                                           QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        LblUNeg->setText(QStringLiteral(" U.Negocio: ") + gUNegocio + QStringLiteral(" - ") +
                         gUtil->NuloATexto(descripcion));
    });
    paso([&] { LstPendientes->clear(); });
    if (paso.Prueba([&] { return modo.listasCompletas; }))
        paso([&] { CargarPlantillas(); });
    paso([&] {
        if (cmbPlantilla->count() > 0) {
            cmbPlantilla->setCurrentIndex(0);
            cmbPlantilla_Click();
        }
    });
    paso([&] { IntentosDescarga = 0; });

    // The work folder.
    paso([&] {
        RutaTrabajo = anfitrion && PorArchivo ? RutaPorArchivo : estado_.DirTmpSincroAutomatica;
        if (!(anfitrion && PorArchivo))
            EliminaTmp();
    });
    if (paso.Prueba([&] { return !PorArchivo; }))
        paso([&] {
            if (!QFileInfo(RutaTrabajo).isDir())
                QDir().mkpath(RutaTrabajo);
        });
    if (modo.camino == CaminoArranque::PorArchivo) {
        paso([&] { CorridaPorArchivo(); });
        return;
    }

    paso([&] { ConfiguracionInicial(); });
    if (modo.camino == CaminoArranque::Ciclo) {
        paso([&] { CicloSincronizacion(); });
        hide();
    } else {
        paso([&] { CargarListPendientes(); });
    }
}

void FrmRecepcionC5::ConfiguracionInicial()
{
    PasosCarga paso(*this);
    paso([&] { TablasMovimientosSincro = kMovimientosSincro; });
    bool fallo = false;
    paso([&] {
        SentenciaSQL = QStringLiteral("IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG WHERE Nombre='SINCRONIZACION' AND Tipo='R') ") +
                       QStringLiteral("INSERT INTO MV_TransmisionesCFG (Nombre,TMOVIMIENTOS,RutaArchivos,Tipo) ") +
                       QStringLiteral("VALUES ('SINCRONIZACION','") + TablasMovimientosSincro + QStringLiteral("',") +
                       gDBPrincipal->SQLValue(Valor(RutaTrabajo)) + QStringLiteral(",'R') ");
        gDBPrincipal->EjecutaConsultaSQL(SentenciaSQL);
        const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
        fallo = errores.Count() > 0;
        if (fallo)
            MsgBox(errores.Item(0).Description, vbOKOnly);
    });
    if (!fallo)
        paso([&] { CargarPlantillas(); });
    paso([&] { ElegirPlantilla(kSincronizacion); });
    paso([&] { ConectarEstadisticas(); });
    paso([&] { CodigoCtaFtp = CfgQL(QStringLiteral("FTP_CODIGOCTA")); });
}

void FrmRecepcionC5::CorridaPorArchivo()
{
    PasosCarga paso(*this);
    paso([&] { ConfiguracionInicial(); });
    FrmNotificacionRecepcioon& aviso = *gFrmNotificacionRecepcioon;
    const auto deslizar = [&] {
        UbicarNotificacion(gFrmNotificacionRecepcioon, 0, 230, 5, qint16(PixelesATwips(aviso.width())),
                           qint16(PixelesATwips(aviso.height())));
    };
    paso(deslizar);
    paso([&] {
        aviso.LblInfo->setText(QStringLiteral("Procesando...") + RutaTrabajo);
        aviso.LblInfo->repaint();
    });
    paso(deslizar);
    paso([&] {
        QLineEdit* numero = CampoDe(QStringLiteral("Transmision"));
        numero->setText(QStringLiteral("9999999999999999999995"));
        CampoValida(numero);
    });
    paso([&] {
        long id = 0;
        ado::Recordset sinAbrir;
        PROCESAR(id, RutaPuntoVenta, RutaTrabajo, RutaTrabajo, sinAbrir);
    });
}

void FrmRecepcionC5::Unload(int codigoSalida)
{
    Pasos paso(QStringLiteral("Form_Unload"), Pasos::Regla::OmitirFallidos);
    paso([] { QApplication::restoreOverrideCursor(); });
    paso([&] { GrabarSeleccion(); });
    paso([&] {
        if (estado_.rsCabecera.State() == ado::adStateOpen)
            estado_.rsCabecera.Close();
    });
    if (CorridaDesatendida()) {
        hide();
        return;
    }
    paso([] { FinalizarSistema(); });
    hide();
    TerminarPrograma(codigoSalida);
}

void FrmRecepcionC5::EliminaTmp()
{
    QDir carpeta(RutaTrabajo);
    if (RutaTrabajo.isEmpty() || !carpeta.exists())
        return;
    const QRegularExpression temporal =
        QRegularExpression::fromWildcard(QStringLiteral("tmp_*.txt"), Qt::CaseInsensitive);
    for (const QString& nombre : carpeta.entryList(QDir::Files))
        if (temporal.match(nombre).hasMatch())
            QFile::remove(carpeta.filePath(nombre));
}

int CerrarCorridaDesatendida(FrmRecepcionC5& ventana)
{
    Pasos paso(QStringLiteral("Form_Unload"), Pasos::Regla::OmitirFallidos);
    paso([&] { ventana.GrabarSeleccion(); });
    paso([&] {
        if (ventana.Estado().rsCabecera.State() == ado::adStateOpen)
            ventana.Estado().rsCabecera.Close();
    });
    paso([] { FinalizarSistema(); });
    ventana.hide();
    // The status comes from what happened to each request and step: 75 only when nothing but
    // another run (its lease, or another connection's lock held past the wait) stopped the
    // cycle; any failure of the run's own, or a log that lost lines, is status 1, and the last
    // line then names both.
    const bool propia = ventana.HuboFallo || FallosLogError() > ventana.FallosLogAlCargar;
    const bool ajena = ventana.OtraCorridaEnCurso || ventana.Bloqueos > 0;
    const int estado = propia ? 1 : ajena ? kEstadoOtraCorrida : 0;
    // A failed cycle names each reason of its own, drawn from what its requests came to and
    // from its steps, and where they are told in full.
    QString nota;
    if (!ventana.ConectadoRemoto)
        nota += QStringLiteral(", servidor de control sin respuesta");
    const QStringList fallos = FallosDeSolicitudes(ventana.Desenlaces);
    if (!fallos.isEmpty())
        nota += QStringLiteral(", ") + fallos.join(QStringLiteral(", "));
    if (!ventana.PasosFallidos.isEmpty())
        nota += QStringLiteral(", fallo ") + ventana.PasosFallidos.join(QStringLiteral(", "));
    if (propia && fallos.isEmpty() && ventana.PasosFallidos.isEmpty() && ventana.ConectadoRemoto)
        nota += QStringLiteral(", fallas de esta corrida");
    if (propia)
        nota += QStringLiteral(" (") + DondeVerErrores() + QLatin1Char(')');
    if (ventana.OtraCorridaEnCurso)
        nota += ventana.MotivoOtraCorrida.isEmpty() ? QStringLiteral(", otro ciclo en curso en esta base de datos")
                                                    : QStringLiteral(", ") + TrabajoDeOtraCorrida(ventana.MotivoOtraCorrida);
    else if (ventana.Bloqueos > 0)
        nota += QStringLiteral(", ") + TrabajoDeOtraCorrida(ventana.MotivoBloqueo);
    FijarUltimaLinea({});
    LineaTerminal(LineaFinCiclo(ventana, nota, estado));
    return estado;
}
