/*
 * Runs one package transfer through the external qlftp client and reports its progress in the
 * notification pop-up; it also reads server facts for the information window. TransferenciaFTP
 * reads the FTP_* settings through Paso_, checks the archive name and sub-folder, and builds the
 * parameter string with ParametrosFTP. It hands that string to gArranqueClienteFtp, then turns the
 * client's exit status into a boolean and a one-line reason. DatosServidor and TamanoBase query
 * the main connection only when it is open on SQL Server.
 */
#include "TransferenciaFTP.h"

#include "Ajustes.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "FrmNotificacionRecepcioon.h"
#include "LogError.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Procesos.h"
#include "RutinasComunes.h"
#include "Utilidades.h"
#include "Valor.h"
#include "frmMsgBox.h"

#include "Command.h"
#include "Recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

ArranqueClienteFtp gArranqueClienteFtp = [](const QStringList& orden, const QByteArray& entrada, QString& mensaje,
                                            int* codigoSalida) {
    // The client's reason reaches the caller's log line, with the try and the time-out, rather
    // than the terminal on its own.
    QString ultimoError;
    // iniciado tells whether the process could be started at all; a started client that fails
    // still gives true, with its status in codigoSalida.
    const bool iniciado = EjecutarYEsperar(orden, entrada, mensaje, codigoSalida, &ultimoError);
    // The stderr line replaces mensaje only for a non-zero exit, so a successful run keeps
    // whatever EjecutarYEsperar put there.
    if (iniciado && codigoSalida && *codigoSalida != 0)
        mensaje = ultimoError;
    return iniciado;
};

namespace {

void DejarCorrerEventos()
{
    // Without an application object there is no event loop to drain, so the call is skipped.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// One step under the operator's answer to the error box: false when the routine must end.
bool Paso_(const std::function<void()>& paso)
{
    // ConReintento repeats the step while the operator asks to retry. Only an abort answer gives
    // false; any other outcome lets the routine go on.
    return ConReintento(paso, [](const ErrorVB& e) { return gUtil->ReportarError(e); }) != Paso::Abortado;
}

// The refused value goes to the log on one line: a line break inside it must not forge a
// line of its own.
void Rechazar(const QString& que, const QString& valor)
{
    QString visible = valor;
    // Every control character and DEL becomes "?", so "a\nb" is logged as "a?b".
    for (QChar& c : visible)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    LineaLogError(ArchivoLogErrores(), QStringLiteral("TransferenciaFTP"), que + visible, 0);
}

} // namespace

QString ParametrosFTP(bool descarga, const QString& servidor, const QString& usuario, const QString& clave,
                      const QString& archivo, const QString& carpetaWeb, const QString& carpetaLocal)
{
    // With descarga true and archivo "p.zip", the string reads
    // "DOWNLOAD=SI;SERVER=…;…;ARCHIVO=p.zip;…;DIRDESTINO=…;", with the values pasted in unescaped.
    return QStringLiteral("DOWNLOAD=") + (descarga ? QStringLiteral("SI") : QStringLiteral("NO")) +
           QStringLiteral(";SERVER=") + servidor + QStringLiteral(";USUARIO=") + usuario +
           QStringLiteral(";PASSWORD=") + clave + QStringLiteral(";ARCHIVO=") + archivo +
           QStringLiteral(";DIRWEB=") + carpetaWeb + QStringLiteral(";DIRDESTINO=") + carpetaLocal +
           QLatin1Char(';');
}

void MostrarInfo(const QString& linea1, const QString& linea2, const QString& linea3)
{
    QString texto = linea1;
    if (!linea2.isEmpty())
        texto += QStringLiteral("\r\n") + linea2;
    if (!linea3.isEmpty())
        texto += QStringLiteral("\r\n") + linea3;
    QLabel* info = gFrmNotificacionRecepcioon->LblInfo;
    // repaint() paints at once, because the caller keeps the event loop busy while the client
    // runs.
    info->setText(texto);
    info->repaint();
}

bool TransferenciaFTP(bool subir, const QString& carpetaLocal, const QString& archivo, const QString& subcarpeta,
                      bool sinSubcarpeta, QString* motivo, bool* ocupado)
{
    if (ocupado)
        *ocupado = false;
    QString porque;
    // The destructor copies porque into motivo on every return, the early ones included. A step
    // aborted through Paso_ therefore leaves motivo empty.
    struct AlSalir {
        QString* destino;
        const QString& texto;
        ~AlSalir()
        {
            if (destino)
                *destino = texto;
        }
    } alSalir{motivo, porque};
    QString cuenta, servidor, usuario, clave;
    if (!Paso_([] { ConectarEstadisticas(); }) ||
        !Paso_([&] { cuenta = CfgQL(QStringLiteral("FTP_CODIGOCTA")); }))
        return false;

    MostrarInfo(QStringLiteral("Preparando para sincronizar datos"), {}, {});
    // Overwrites the text MostrarInfo just set, so the label shows "..." until the next step.
    gFrmNotificacionRecepcioon->LblInfo->setText(QStringLiteral("..."));

    bool correcto = false;
    const QString cliente = EnCarpeta(CarpetaHerramientas(), QStringLiteral("qlftp"));
    if (!PuedeAbrirArchivo(cliente)) {
        MsgBox(QStringLiteral("NO SE ENCUENTRA EL CLIENTE FTP QLFTP, COMUNIQUELO A SU PROVEEDOR DE SISTEMAS..."),
               vbOKOnly);
        porque = QStringLiteral("no se encuentra el cliente FTP ") + cliente;
    } else {
        // For example, a cuenta of 123 and a subcarpeta of x give "Clientes/123/x". With
        // sinSubcarpeta the sub-folder is dropped, and so is its slash.
        const QString carpetaWeb =
            QStringLiteral("Clientes/") + cuenta + (sinSubcarpeta ? QString() : QLatin1Char('/') + subcarpeta);
        if (!Paso_([&] {
                servidor = CfgQL(QStringLiteral("FTP_SERVER"));
                usuario = CfgQL(QStringLiteral("FTP_USER"));
                clave = CfgQL(QStringLiteral("FTP_PASS"));
            }))
            return false;

        // A server made only of spaces counts as not configured. This return skips the closing
        // "PROCESO FINALIZADO" lines.
        if (servidor.trimmed().isEmpty()) {
            gFrmMsgBox->Mensaje = QStringLiteral("Falta configurar la carpeta FTP");
            gFrmMsgBox->Titulo = QStringLiteral("Aviso del Quintrelo");
            gFrmMsgBox->Espera = 10;
            gFrmMsgBox->Mostrar();
            MostrarInfo(QStringLiteral("Falta configurar la carpeta FTP"), {}, {});
            porque = QStringLiteral("Falta configurar la carpeta FTP");
            return false;
        }

        // The archive name and the sub-folder of a download come from a remote request: a "../"
        // would leave the local folder, a ";" would add keys to the client's parameters.
        bool aceptado = true;
        if (!EsNombreArchivoSimple(archivo)) {
            Rechazar(QStringLiteral("Nombre de archivo rechazado: "), archivo);
            aceptado = false;
        }
        // An empty sub-folder is the client's own folder, as the queue check takes it.
        if (!sinSubcarpeta && !subcarpeta.isEmpty() && !EsSubcarpetaSimple(subcarpeta)) {
            Rechazar(QStringLiteral("Carpeta rechazada: "), subcarpeta);
            aceptado = false;
        }

        const QString parametros =
            ParametrosFTP(!subir, servidor, usuario, clave, archivo, carpetaWeb, carpetaLocal);
        DejarCorrerEventos();
        if (subir)
            MostrarInfo(QStringLiteral("Subiendo archivo ") + archivo, {}, {});
        else
            MostrarInfo(QStringLiteral("Descargando desde ") + carpetaWeb, {}, {});

        QString mensaje;
        int estado = -1;
        // A refused name short-circuits the call, so no process starts and estado stays -1.
        const bool ejecutado = aceptado && gArranqueClienteFtp({cliente}, parametros.toUtf8(), mensaje, &estado);
        if (!ejecutado)
            MostrarInfo((subir ? QStringLiteral("Error al enviar el : ") : QStringLiteral("Error al Generar el : ")) +
                            archivo,
                        {}, {});
        if (subir)
            MostrarInfo(QStringLiteral(".................."), {}, {});

        correcto = ejecutado && estado == 0;
        if (ocupado)
            *ocupado = subir && ejecutado && estado == kQlftpNombreOcupado;
        // A missing local file also has size 0, so a download that reports success without leaving
        // the file fails here too.
        if (correcto && !subir && QFileInfo(QDir(carpetaLocal).filePath(archivo)).size() <= 0) {
            correcto = false;
            porque = QStringLiteral("el archivo ") + archivo + QStringLiteral(" del servidor tiene 0 bytes");
        }
        // Only one reason is kept. A refusal wins over a start failure, which wins over a bad
        // status. The 0-byte reason survives because it needs correcto, and correcto implies none
        // of these branches.
        if (!aceptado) {
            porque = QStringLiteral("nombre de archivo o carpeta rechazados");
        } else if (!ejecutado) {
            porque = QStringLiteral("el cliente FTP no se pudo iniciar: ") + mensaje;
        } else if (estado != 0) {
            // The time-out is named only when the setting is positive. An empty stderr falls back
            // to the bare exit status.
            const long espera = Ajustes::SegundosEsperaFtp();
            porque = QStringLiteral("servidor ") + servidor.trimmed() +
                     (espera > 0 ? QStringLiteral(", tiempo de espera %1 s").arg(espera) : QString()) +
                     QStringLiteral(": ") +
                     (mensaje.isEmpty() ? QStringLiteral("qlftp termino con estado %1").arg(estado) : mensaje);
        }

        MostrarInfo({}, {}, {});
        DejarCorrerEventos();
    }
    // Reached both when the client is missing and after a run, but not after an early return.
    MostrarInfo(QStringLiteral("PROCESO FINALIZADO...") + TextoFecha(QDateTime::currentDateTime()), {}, {});
    MostrarInfo(QString(45, QLatin1Char('*')), {}, {});
    return correcto;
}

void DatosServidor(QString& version, QString& edicion, QString& maquina)
{
    try {
        ado::Connection& cn = gDBPrincipal->gCnn;
        if (cn.State() != ado::adStateOpen || cn.Dialecto() != ado::Motor::SqlServer)
            return;
        // SERVERPROPERTY gives sql_variant, which ODBC drivers do not all read: cast to text.
        ado::Recordset rs = cn.Execute(QStringLiteral(
            "SELECT CAST(SERVERPROPERTY('productversion') AS nvarchar(128)) AS productversion, "
            "CAST(SERVERPROPERTY('productlevel') AS nvarchar(128)) AS productlevel, "
            "CAST(SERVERPROPERTY('edition') AS nvarchar(128)) AS edition, "
            "CAST(SERVERPROPERTY('MachineName') AS nvarchar(128)) AS MachineName"));
        if (rs.State() != ado::adStateOpen || rs.EOF_())
            return;
        // The fields are read into locals first, so an error on any one of them leaves all three
        // outputs as the caller passed them.
        const QString v = rs.Fields("productversion").Value().Texto();
        const QString e = rs.Fields("edition").Value().Texto();
        const QString m = rs.Fields("MachineName").Value().Texto();
        version = v;
        edicion = e;
        maquina = m;
    } catch (const ErrorVB&) {
        // Without the rights or on another server the caller's values stand.
    }
}

void TamanoBase(QString& tamano)
{
    try {
        ado::Connection& cn = gDBPrincipal->gCnn;
        if (cn.State() != ado::adStateOpen || cn.Dialecto() != ado::Motor::SqlServer)
            return;
        // sp_spaceused is run as a stored procedure, and only the DATABASE_SIZE column of the
        // recordset it returns is read.
        ado::Command cmd;
        cmd.ActiveConnection = &cn;
        cmd.CommandText = QStringLiteral("sp_spaceused");
        cmd.CommandType = ado::adCmdStoredProc;
        ado::Recordset rs = cmd.Execute();
        if (rs.State() != ado::adStateOpen || rs.EOF_())
            return;
        tamano = rs.Fields("DATABASE_SIZE").Value().Texto();
    } catch (const ErrorVB&) {
        // As above: the caller's value stands.
    }
}
