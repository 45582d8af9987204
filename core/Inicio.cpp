#include "Inicio.h"

#include "Ajustes.h"
#include "ArchivoIni.h"
#include "ArchivosTexto.h"
#include "AyudaCampos.h"
#include "Carpetas.h"
#include "Conexiones.h"
#include "Configuracion.h"
#include "Corrida.h"
#include "Dll_Display.h"
#include "Esperas.h"
#include "Entorno.h"
#include "frmAcceso.h"
#include "GeneradorSentencias.h"
#include "InfoSistema.h"
#include "Lib_ClsCons3.h"
#include "LineaSesion.h"
#include "LogError.h"
#include "MascarasConsultas.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Programa.h"
#include "RutinasComunes.h"
#include "Terminar.h"
#include "TextoSql.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QFileInfo>
#include <QTabWidget>

std::function<bool(DB_Dll::DatosConexion&)> gDialogoConexion = PedirDatosConexionConDialogo;
QString gArchivoAyuda;

namespace {

constexpr long LecturaNoConfirmada = 256;   // adXactReadUncommitted

QString Ini()
{
    return QStringLiteral("KR482vd.INI");
}

// Programs whose start records no menu task.
bool SinTareaDeMenu(const QString& proceso)
{
    for (const char* nombre : {"Quintrelo", "Corvexa_Art", "CORVEXARECEPMAESTROS", "QLMAPA"})
        if (proceso.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A run parameter or a host program's name: nobody reads a box, the run's lines are its report.
bool CorridaSinPersona()
{
    return EsCorridaAnfitrion() || CorridaDesatendida();
}

// What stopped the last start-up, for the run's last line: "" when it is not known. And why the
// access record was refused, for the line that says so.
QString gMotivoInicio;
QString gMotivoAcceso;
// Whether what stopped the last start-up was another connection's lock held past the wait and
// nothing of the run's own: only then is it an overlap. A lock met earlier by a step that went
// on makes no overlap of a start-up that then stopped on its own account.
bool gInicioPorBloqueo = false;

// The overlap's reason, when the start-up stopped for another connection's lock alone; ""
// when it stopped on its own account.
QString MotivoSolapamientoInicio(bool porBloqueo)
{
    return porBloqueo ? ado::MotivoDeSolapamiento() : QString();
}

// The last line of an unattended run whose start-up ended from inside before it could say one
// of its own (a lost connection the database layer gave up on). Whether anybody reads it is known
// only then: the run parameter comes from the start-up line.
void DecirFinDeInicio(int estado)
{
    if (!CorridaSinPersona())
        return;
    const QString ocupada = ado::MotivoDeSolapamiento();
    LineaTerminal(estado == kEstadoOtraCorrida
                      ? LineaFinOtraCorrida(NombrePrograma(), ocupada.isEmpty() ? DondeVerErrores() : ocupada)
                      : LineaFinSinEmpezar(NombrePrograma(),
                                           QStringLiteral("no se pudo iniciar el sistema (") + DondeVerErrores() + QLatin1Char(')'),
                                           estado));
}

// The business connection did not open: the run cannot go on. One line tells why, unless the
// connection's own error box already wrote it; it is the run's last line, so the start-up's
// pending one is not said as well.
[[noreturn]] void LogInFallido(int lineasLogAntes, bool datosVacios, bool porBloqueo)
{
    FijarUltimaLinea({});
    const DB_Dll& db = *gDBPrincipal;
    const QString motivo = datosVacios ? QStringLiteral("faltan el servidor o el usuario de la conexion")
                                       : QStringLiteral("no se pudo abrir la base de datos ") + db.gDBName +
                                             QStringLiteral(" del servidor ") + db.gServidor;
    const bool desatendida = CorridaSinPersona();
    const QString ocupada = MotivoSolapamientoInicio(porBloqueo);
    if (!ocupada.isEmpty()) {
        LineaLogError(ArchivoLogErrores(), QStringLiteral("InicializarSistema"), motivo + QStringLiteral(": ") + ocupada, 0);
        if (desatendida)
            LineaTerminal(LineaFinOtraCorrida(NombrePrograma(), ocupada));
        TerminarPrograma(kEstadoOtraCorrida);
    }
    if (LineasLogError() == lineasLogAntes)
        AvisarInicioFallido(QStringLiteral("InicializarSistema"), motivo, desatendida);
    else if (desatendida)
        LineaTerminal(LineaFinSinEmpezar(NombrePrograma(), motivo));
    TerminarPrograma(1);
}

void AbrirConexionPrincipal(const QString& linea, QString& cadenaConexion, long ubicacionCursor)
{
    DatosLineaSesion d = LeerLineaSesion(linea);
    gParametroAdicional = d.parametroAdicional;
    gMenu = d.menu;
    gUsuarioLogeado = d.usuarioLogeado;
    gCaja = d.caja;
    const bool anfitrion = EsCorridaAnfitrion();
    if (anfitrion)
        gParametroAdicional = QStringLiteral("AUTO");
    const bool desatendida = anfitrion || CorridaDesatendida();
    // Decided before the connection opens: no box may wait for an operator who is not there.
    if (desatendida)
        Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    else if (Mensajes::ModoActual() != Mensajes::Modo::Guion)
        Mensajes::FijarModo(Mensajes::ModoParaArranque(false));

    AplicarMarcaOracle(d.servidor, cadenaConexion, d.base, d.usuario, d.clave);
    DB_Dll& db = *gDBPrincipal;
    db.gUsuario = d.usuario;
    db.gDBName = d.base;
    db.gUserPassWord = d.clave;
    db.gServidor = LimpiarServidor(d.servidor);
    if (gDialogoConexion)
        DB_Dll::PedirDatosConexion = gDialogoConexion;

    const bool faltanDatos = d.servidor.trimmed().isEmpty() || d.usuario.trimmed().isEmpty();
    const int lineasLog = LineasLogError();
    if (faltanDatos && Mensajes::ModoActual() == Mensajes::Modo::Desatendido)
        LogInFallido(lineasLog, true, false);
    const ado::MarcaEsperas marca;
    db.OpenServerADODB(faltanDatos, ubicacionCursor, cadenaConexion, true, true);
    cadenaConexion = db.gConnString;
    // The reason is the data the open was tried with: the dialog may have supplied what the
    // line lacked (an embedded company needs no user).
    const bool faltanAlFinal = db.gServidor.trimmed().isEmpty() ||
                               (db.gUsuario.trimmed().isEmpty() && !EsServidorEmbebido(db.gServidor));
    if (!db.gOpenFlag)
        LogInFallido(lineasLog, faltanAlFinal, marca.SoloBloqueo());
}

} // namespace

QString LineaDesdeIni()
{
    const QString seccion = gSistema->NombrePC().toUpper() + QLatin1Char('|') + gSistema->NombreUsuario().toUpper() +
                            QStringLiteral("BaseDeDatos");
    const QString servidor = gIni->LeerIni(Ini(), seccion, QStringLiteral("Servidor"), QString());
    const QString base = gIni->LeerIni(Ini(), seccion, QStringLiteral("DbName"), QString());
    const QString usuario = gUtil->Descifrar(gIni->LeerIni(
        Ini(), seccion, QStringLiteral("Usuario"), gUtil->Cifrar(Ajustes::Leer(QStringLiteral("Inicio"), QStringLiteral("Usuario")))));
    const QString clave = gUtil->Descifrar(gIni->LeerIni(
        Ini(), seccion, QStringLiteral("UserPassWord"), gUtil->Cifrar(Ajustes::Leer(QStringLiteral("Inicio"), QStringLiteral("Clave")))));
    const QString barra = QStringLiteral("|");
    return QStringLiteral("@server=") + gUtil->TextoDespues(servidor, barra) + QStringLiteral("; @dbname= ") +
           gUtil->TextoDespues(base, barra) + QStringLiteral("; @usuario= ") + gUtil->TextoDespues(usuario, barra) +
           QStringLiteral("; @Password= ") + gUtil->TextoDespues(clave, barra) +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;zeph@");
}

void TerminarPorInicioFallido()
{
    // This end says the run's last line itself: one left pending must not follow it.
    FijarUltimaLinea({});
    // The failing step wrote its reason to the log already; a person is told where to read it.
    if (Mensajes::ModoActual() != Mensajes::Modo::Desatendido)
        MsgBox(QStringLiteral("No se pudo iniciar el sistema; el motivo figura en ") + ArchivoLogErrores(),
               vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
    // A database another connection held past the wait stopped it, and nothing else: nothing
    // was done, the next run does it.
    const QString ocupada = MotivoSolapamientoInicio(gInicioPorBloqueo);
    if (CorridaSinPersona())
        LineaTerminal(!ocupada.isEmpty()
                          ? LineaFinOtraCorrida(NombrePrograma(), ocupada)
                          : LineaFinSinEmpezar(NombrePrograma(),
                                               QStringLiteral("no se pudo iniciar el sistema") +
                                                   (gMotivoInicio.isEmpty() ? QString() : QStringLiteral(": ") + gMotivoInicio) +
                                                   QStringLiteral(" (ver ") + ArchivoLogErrores() + QLatin1Char(')')));
    TerminarPrograma(ocupada.isEmpty() ? 1 : kEstadoOtraCorrida);
}

namespace {

bool Iniciar(bool leerIni, const QString& lineaSustituta, QString& cadenaConexion, long ubicacionCursor)
{
    Pasos paso(QStringLiteral("InicializarSistema"), Pasos::Regla::PasarError5);
    const ado::MarcaEsperas marcaInicio;
    QString carpeta;
    QString linea;
    DB_Dll& db = *gDBPrincipal;

    paso([&] { carpeta = gUtil->ConBarra(CarpetaPrograma()); });
    paso([&] { gArchivoAyuda = carpeta + QStringLiteral("htmlhelp/zephranplus.chm"); });
    paso([&] {
        gColorLetra = 0;
        gColorFondo = 0xFFFFFF;
    });
    paso([&] { linea = lineaSustituta.isEmpty() ? LineaComando() : lineaSustituta; });
    if (leerIni && linea.trimmed().isEmpty())
        paso([&] { linea = LineaDesdeIni(); });
    paso([&] {
        gClaveIniPC = gSistema->NombrePC().toUpper() + QLatin1Char('|') + gSistema->NombreUsuario().toUpper();
        if (gClaveIniPC.trimmed().size() > 50)
            gClaveIniPC = gClaveIniPC.left(50);
    });
    paso([&] {
        gFlatToolbars = Valor(NumeroInicial(gIni->LeerIni(Ini(), gClaveIniPC, QStringLiteral("FlatToolbars"),
                                                          QStringLiteral("1"))));
    });
    if (!db.gOpenFlag) {
        paso([&] { AbrirConexionPrincipal(linea, cadenaConexion, ubicacionCursor); });
        paso(ConectarEstadisticas);
        paso([&] { gUsuarioLogeado = db.gUsuario; });
        paso([&] {
            db.gCnn.SetCommandTimeout(gTimeOut, QStringLiteral("clave TimeOut de la configuraci\u00f3n de QL_ESTADISTICAS"));
            db.gCnn.SetIsolationLevel(LecturaNoConfirmada);
        });
    }
    if (!db.gDBName.isEmpty()) {
        paso([&] { gEntorno->FijarRuta(carpeta); });
        paso([&] { db.gCnn.SetDefaultDatabase(db.gDBName); });
        paso([&] {
            gConsulta->gConnString = db.gConnString;
            gConsulta->gUsarMascarasConsultas = true;
            gConsulta->gRutaMascaraConsultas = carpeta + QStringLiteral("consultas.qrx");
        });
        paso([&] {
            // Another letter case of the name is the same file to the program.
            const QFileInfo info(gConsulta->gRutaMascaraConsultas);
            if (!QFileInfo::exists(ResolverArchivo(info.path(), info.fileName())))
                CrearMascarasConsultas();
        });
        paso([&] { db.gCnn.SetDefaultDatabase(db.gDBName); });
        paso([&] { CargarConfiguracion(carpeta); });
    }
    bool registrado = false;
    gMotivoInicio.clear();
    gMotivoAcceso.clear();
    gInicioPorBloqueo = false;
    const ado::MarcaEsperas marcaAcceso;
    paso([&] { registrado = RegistrarAcceso(QString()); });
    if (paso.Detenido()) {
        if (const std::optional<ErrorVB>& e = paso.UltimoError()) {
            gMotivoInicio = e->Descripcion().trimmed();
            // The step's own error says whether a lock stopped it; a closed object follows a
            // read that failed, judged by what failed since the start-up began.
            gInicioPorBloqueo = ado::FalloPorBloqueo(*e) || (e->Numero() == ado::err::ObjetoCerrado && marcaInicio.SoloBloqueo());
        }
        return false;
    }
    if (!registrado) {
        // Refused for another connection's lock held past the wait, and for nothing else.
        gInicioPorBloqueo = marcaAcceso.SoloBloqueo();
        const QString acceso = QStringLiteral("registrar el acceso del usuario ") + gUsuarioLogeado +
                               (gMotivoAcceso.isEmpty() ? QString() : QStringLiteral(": ") + gMotivoAcceso);
        LineaLogError(ArchivoLogErrores(), QStringLiteral("InicializarSistema"), QStringLiteral("No se pudo ") + acceso, 0);
        gMotivoInicio = QStringLiteral("no se pudo ") + acceso;
    }
    return registrado;
}

} // namespace

bool InicializarSistema(bool leerIni, const QString& lineaSustituta, QString& cadenaConexion, long ubicacionCursor)
{
    // However the start-up ends from inside, an unattended run says one last line; its caller's
    // pending line comes back once the start-up returns, whatever it returns. An end from inside
    // said the start-up's line instead, and the caller's is not owed any more.
    auto delLlamador = FijarUltimaLinea(DecirFinDeInicio);
    const bool iniciado = Iniciar(leerIni, lineaSustituta, cadenaConexion, ubicacionCursor);
    FijarUltimaLinea(std::move(delLlamador));
    return iniciado;
}

QString TareaSinMenu(const QString& programa, const QString& usuario, const QString& base)
{
    if (programa.compare(QLatin1String("KR482VD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Menu Principal");
    if (usuario == base || usuario == QLatin1String("SUPERVISOR QUENLOR MC"))
        return programa;
    return {};
}

bool RegistrarAcceso(const QString& procesoDado)
{
    Pasos paso(QStringLiteral("RegistrarAcceso"), Pasos::Regla::OmitirFallidos, false);
    DB_Dll& db = *gDBPrincipal;
    const QString programa = NombrePrograma();
    const QString proceso = procesoDado.isEmpty() ? programa : procesoDado;
    gUsuarioLogeado = db.gUsuario;

    QString tarea;
    if (!SinTareaDeMenu(proceso)) {
        ado::Recordset rs;
        paso([&] {
            QString sql = QStringLiteral("select TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                                         "from TA_TAREAS with(nolock) inner join TA_MENU with(nolock) "
                                         "on TA_TAREAS.TAREA = TA_MENU.Clave where TA_TAREAS.USUARIO = ") +
                          LiteralSql(Valor::Texto(gUsuarioLogeado)) + QStringLiteral(" and TA_MENU.Proceso like ") +
                          LiteralSql(Valor::Texto(QLatin1Char('%') + proceso + QLatin1Char('%')));
            db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        });
        paso([&] {
            if (!rs.BOF_() && !rs.EOF_())
                tarea = gUtil->NuloATexto(rs.Fields("Nombre").Value());
            else
                tarea = TareaSinMenu(programa, db.gUsuario, db.gDBName);
        });
        paso([&] { db.CierraRecordset(rs); });
    }

    bool fallo = true;
    paso([&] {
        const QString ahora = FormatearFecha(QDateTime::currentDateTime(), FormatoFecha() + QLatin1Char(' ') + FormatoHora());
        AgregarCampoValor(QStringLiteral("Maquina"), gSistema->NombrePC().trimmed().toUpper(), QStringLiteral("'"), true);
        AgregarCampoValor(QStringLiteral("Usuario"), gUsuarioLogeado.trimmed().toUpper());
        AgregarCampoValor(QStringLiteral("Formulario"), proceso.trimmed().toUpper());
        AgregarCampoValor(QStringLiteral("Tarea"), tarea.trimmed().toUpper());
        AgregarCampoValor(QStringLiteral("Ingreso"), ahora);
        AgregarCampoValor(QStringLiteral("NombreUsuario"), gUsuarioLogeado);
        QStringList sentencias{QString()};
        QString condicion;
        ArmarSentencia(gCamposValores, sentencias, QStringLiteral("Control_Acceso"), false, condicion);
        long numero = 0;
        QString script;
        QString descripcion;
        // Unattended, the start-up's own line says why the record was refused: the box's line
        // would say it once more, under the box's title instead of what failed.
        GActualizarDatoScript(sentencias, fallo, numero, false, false, script, descripcion,
                              Mensajes::ModoActual() != Mensajes::Modo::Desatendido);
        if (fallo)
            gMotivoAcceso = descripcion.simplified();
    });
    if (fallo)
        return false;
    return paso([&] { gIdAcceso = qint32(db.gCnn.UltimoIdInsertado()); });
}

void RegistrarEgreso()
{
    DB_Dll& db = *gDBPrincipal;
    const QString ahora = FormatearFecha(QDateTime::currentDateTime(), FormatoFecha() + QLatin1Char(' ') + FormatoHora());
    QString sql = QStringLiteral("UPDATE CONTROL_ACCESO SET EGRESO = ") + LiteralSql(Valor::Texto(ahora)) +
                  QStringLiteral(" WHERE ID = ") + QString::number(gIdAcceso) + QStringLiteral(" AND EGRESO IS NULL");
    db.EjecutaConsultaSQL(sql);
    if (db.gCnn.Errors().Count() > 0)
        MsgBox(db.gCnn.Errors().Item(0).Description, vbOKOnly, {}, {.rutina = QStringLiteral("RegistrarEgreso")});
}

void FinalizarSistema()
{
    RegistrarEgreso();
    gIni.Liberar();
    gUtil.Liberar();
    gDisplay.Liberar();
    gCampos.Liberar();
    gDBPrincipal.Liberar();
    gSistema.Liberar();
    gEntorno.Liberar();
}

bool EsAdministrador(const QString& usuario)
{
    const Valor v = gDBPrincipal->DatosTabla(QStringLiteral("TA_USUARIOS"), usuario, QStringLiteral("ADMINISTRADOR"),
                                             QStringLiteral("NOMBRE"), Valor(8), QString(), true, false);
    if (gUtil->NuloATexto(v).trimmed().isEmpty())
        return false;
    return v.Booleano();
}

void GuardaSolapaTablas(QTabWidget& tabulador, int anterior, const QString& rutina)
{
    if (tabulador.currentIndex() != 1)
        return;
    bool administrador = false;
    try {
        administrador = EsAdministrador(gUsuarioLogeado);
    } catch (const ErrorVB& e) {
        gUtil->ReportarError(e, vbCritical, rutina);
    }
    if (administrador)
        return;
    MsgBox(QStringLiteral("Usted no tiene permisos para ingresar a esta solapa!"), vbCritical + vbOKOnly);
    tabulador.setCurrentIndex(anterior);
}
