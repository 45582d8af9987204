/*
 * Fills the main window's status bar, builds the version text, and applies the user's skin. It
 * also starts sibling programs of the suite with a start-up line built from the main connection's
 * data, the logged-in user and the cash register. CargarBarraEstado fills the connection panels
 * only once, since later calls find SERVER already filled. The same call may insert a missing
 * cash-register row through gDBPrincipal. MenuExes puts LineaHermano and ArgumentosHermano
 * together to start a sibling program.
 */
#include "EstadoYSkin.h"

#include "ArchivoIni.h"
#include "AvisoError.h"
#include "BarraEstado.h"
#include "Carpetas.h"
#include "DB_Dll.h"
#include "ErrorSistema.h"
#include "ErrorVB.h"
#include "InfoSistema.h"
#include "Mensajes.h"
#include "Proceso.h"
#include "SkinFramework.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstring>

qint16 gEstilo = 0;

QString VersionPrograma()
{
    // A version set on the application wins; otherwise the one given at build time is used, and
    // "0.0.0" when there is none.
    const QString propia = QCoreApplication::applicationVersion();
    if (!propia.isEmpty())
        return propia;
#ifdef INTERCAMBIO_VERSION
    return QStringLiteral(INTERCAMBIO_VERSION);
#else
    return QStringLiteral("0.0.0");
#endif
}

QString TextoVersion(const QString& version)
{
    const QStringList partes = version.split(QLatin1Char('.'));
    QStringList numeros;
    // Missing parts count as 0 and parts past the third are dropped. A part that is not a number
    // also gives 0: "2.5" gives "V.2.5.0" and "1.x.3" gives "V.1.0.3".
    for (int i = 0; i < 3; ++i)
        numeros << QString::number(i < partes.size() ? partes[i].trimmed().toLongLong() : 0);
    return QStringLiteral("V.") + numeros.join(QLatin1Char('.'));
}

namespace {

QString Descripcion(const QString& tabla)
{
    // The description of the row whose IdCajas equals gCaja; a Null comes back as empty text
    // through NuloATexto.
    const Valor v = gDBPrincipal->DatosTabla(tabla, gCaja, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"),
                                             Valor(8), QString(), true, true);
    return gUtil->NuloATexto(v);
}

} // namespace

void AgregarPanelesEstado(BarraEstado& barra)
{
    for (const char* panel : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"})
        barra.AgregarPanel(QString::fromLatin1(panel));
}

void CargarBarraEstado(BarraEstado& barra, const QString& mensaje)
{
    barra.FijarTexto(QStringLiteral("MENSAJE"), mensaje);
    // A filled SERVER panel means an earlier call did the rest, so later calls only change the
    // message.
    if (!barra.Texto(QStringLiteral("SERVER")).isEmpty())
        return;
    DB_Dll& db = *gDBPrincipal;
    barra.FijarTexto(QStringLiteral("SERVER"), QStringLiteral("Srv: ") + db.gServidor);
    barra.FijarTexto(QStringLiteral("USUARIO"), QStringLiteral("Uid: ") + db.gUsuario);
    barra.FijarTexto(QStringLiteral("BASEDEDATOS"), QStringLiteral("Db: ") + db.gDBName);
    barra.FijarTip(QStringLiteral("BASEDEDATOS"), barra.Texto(QStringLiteral("BASEDEDATOS")));
    // The global itself is set, so every later use of gCaja sees "1" too.
    if (gCaja.isEmpty())
        gCaja = QStringLiteral("1");
    // When the admin view has no description for this register, a row is added with the formatted
    // code and the description "CAJA " plus the number, for example "CAJA 1".
    if (Descripcion(QStringLiteral("@Admin_V_TA_Cajas")).trimmed().isEmpty()) {
        QString sql = QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES (") +
                      db.SQLValue(Valor(gUtil->FormatoCodigo(gCaja.trimmed(), 4))) + QStringLiteral(", ") +
                      db.SQLValue(Valor(QStringLiteral("CAJA ") + gCaja)) + QStringLiteral(")");
        db.EjecutaConsultaSQL(sql);
    }
    // The shown description is read from V_TA_Cajas, not from the admin view that was just
    // checked.
    barra.FijarTexto(QStringLiteral("CAJA"), gCaja + QLatin1Char(' ') + Descripcion(QStringLiteral("V_TA_Cajas")));
    barra.FijarTexto(QStringLiteral("VERSION"), TextoVersion(VersionPrograma()));
    // Tips are set last, so each one matches its panel's final text.
    for (const char* clave : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"})
        barra.FijarTip(QString::fromLatin1(clave), barra.Texto(QString::fromLatin1(clave)));
}

ArchivoSkin SkinDeEstilo(qint16 estilo)
{
    // Style 0, and any number other than 1 to 4, gets the Office 2007 skin.
    switch (estilo) {
    case 1: return {QStringLiteral("Styles/Vista.cjstyles"), {}};
    case 2: return {QStringLiteral("Styles/WinXP.Luna.cjstyles"), {}};
    case 3: return {QStringLiteral("Styles/WinXP.Royale.cjstyles"), {}};
    case 4: return {QStringLiteral("Styles/iTunes"), QStringLiteral("Normalitunes.ini")};
    default: return {QStringLiteral("Styles/Office2007.cjstyles"), {}};
    }
}

void AplicarSkin(QWidget& ventana)
{
    // The section is the upper-cased user name followed by "Styles"; a missing entry reads as "1".
    const QString seccion = gSistema->NombreUsuario().toUpper() + QStringLiteral("Styles");
    const QString leido = gIni->LeerIni(QStringLiteral("KR482vd.INI"), seccion, QStringLiteral("Styles"),
                                        QStringLiteral("1"));
    gEstilo = gUtil->AEntero(leido);
    auto* skin = ventana.findChild<SkinFramework*>(QStringLiteral("SkinFramework1"));
    // gEstilo has already been updated when a window without the skin object raises error 438.
    if (!skin)
        throw ErrorVB(438, QStringLiteral("El objeto no acepta esta propiedad o método"));
    const ArchivoSkin archivo = SkinDeEstilo(gEstilo);
    skin->LoadSkin(gUtil->ConBarra(CarpetaPrograma()) + archivo.ruta, archivo.ini);
    skin->ApplyWindow(&ventana);
    // Bit 1 is ORed into the current options, so other options set earlier stay.
    skin->SetApplyOptions(skin->ApplyOptions() | 1);
}

QString LineaHermano(const QString& parametroAdicional)
{
    DB_Dll& db = *gDBPrincipal;
    return QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
           QStringLiteral("; @usuario=") + db.gUsuario + QStringLiteral("; @Password=") + db.gUserPassWord +
           QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; zeph@ ; @UsuarioLogeado = ") + gUsuarioLogeado + QStringLiteral("; @Caja=") + gCaja +
           QStringLiteral(";");
}

QStringList ArgumentosHermano(const QString& programa, const QString& linea)
{
    // A full path comes after a six-character prefix; a Linux path counts as well as a
    // Windows one.
    if (programa.contains(QLatin1Char('\\')) || programa.contains(QLatin1Char('/')))
        return {programa.mid(6), linea};
    const QString carpeta = gUtil->ConBarra(CarpetaPrograma());
    // "SHELL" is looked for anywhere in the name, ignoring case; a plain name such as "PROG" gives
    // the program folder plus "PROG".
    if (programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive))
        return {carpeta + programa.mid(6), linea};
    return {carpeta + programa, linea};
}

void MenuExes(const QString& programa, QString& parametroAdicional, qint32& pid)
{
    pid = 0;
    // For example "AUTO 123" becomes "123"; a parameter with no blank is passed unchanged.
    const qsizetype blanco = parametroAdicional.indexOf(QLatin1Char(' '));
    if (blanco >= 0)
        parametroAdicional = parametroAdicional.mid(blanco + 1);
    const QStringList argumentos = ArgumentosHermano(programa, LineaHermano(parametroAdicional));
    const Paso paso = ConAviso(QStringLiteral("MenuExes"), [&] {
        const proc::Inicio inicio = proc::Lanzar({argumentos});
        if (inicio.errorInicio != 0)
            // Only the program's path: the line carries the password.
            throw ErrorVB(53, QStringLiteral("No se encontró el archivo ") + argumentos.front() + QStringLiteral(" (") +
                                  TextoErrorSistema(inicio.errorInicio) + QStringLiteral(")"));
        pid = qint32(inicio.pid);
    });
    // When the step is reported aborted, pid is reset and no notice follows.
    if (paso == Paso::Abortado) {
        pid = 0;
        return;
    }
    // A start that left no process id shows the not-implemented notice.
    if (pid == 0)
        MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
               vbCritical + vbOKOnly, QStringLiteral("Atención"));
}

void PrepararConfigForm(QWidget&, const QString&) {}
