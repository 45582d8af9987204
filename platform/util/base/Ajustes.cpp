#include "Ajustes.h"

#include "Carpetas.h"
#include "Ini.h"
#include "Programa.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTextStream>

namespace {

struct Ajuste {
    const char* seccion;
    const char* clave;
    const char* defecto;
    bool enCarpetaPrograma;  // the default is a name inside the program folder
};

// Every key of intercambio.ini with its default, in one place. Secrets default to "".
constexpr Ajuste kAjustes[] = {
    {"Carpetas", "Trabajo", "TMPSINCROAUTOMATICA", true},
    {"ODBC", "SQLServer", "FreeTDS", false},
    {"ODBC", "Oracle", "Oracle", false},
    {"Cifrado", "ArchivoClave", "intercambio.key", true},
    {"FTP", "TiempoEspera", "60", false},  // seconds
    {"Correo", "Servidor", "localhost:25", false},
    {"Correo", "Usuario", "", false},
    {"Correo", "Clave", "", false},
    {"Correo", "Remitente", "", false},
    {"Correo", "Seguridad", "", false},    // "" STARTTLS when offered, "ninguna", "starttls", "ssl"
    {"General", "MarcaSuite", "", false},  // the suite's command-line marker; "" accepts none
    {"Enrutado", "ExcepcionesDeposito", "", false},
    {"Enrutado", "ExcepcionesFamilias", "", false},
    {"Estadisticas", "Clave", "", false},  // log-in password of the statistics database
    // The remote control server's defaults, used when the statistics configuration has none.
    {"Remoto", "Servidor", "", false},
    {"Remoto", "Servidor2", "", false},    // a second address of the same server
    {"Remoto", "Base", "", false},
    {"Remoto", "Usuario", "", false},
    {"Remoto", "Clave", "", false},
    // The default log-in of a start-up line built from KR482vd.INI.
    {"Inicio", "Usuario", "Quenlor", false},
    {"Inicio", "Clave", "", false},
    // The article master web service and the picture download.
    {"Http", "EsperaConexion", "10", false},   // seconds
    {"Http", "EsperaTotal", "30", false},      // seconds
    // The article pictures: the image server's plain http address (pictures under "/UPC/") and
    // the secure address of a web search engine (before "/search?q="). None by default.
    {"Articulos", "ServidorImagenes", "", false},
    {"Articulos", "Buscador", "", false},
    // The executable names of the suite's sibling programs, comma-separated: some shared rules
    // behave differently under them. No name is known to this program.
    {"Programas", "Ventas", "", false},
    {"Programas", "MaestroArticulos", "", false},
    {"Programas", "Compras", "", false},
};

// A settings file with lines the reader passes over (a slip of the pen, a file that is no
// settings file at all) is told once per run and file on standard error, a line for each, and
// the run goes on with what could be read.
void AvisarLineasExtranas(const QString& ruta, const QString& contenido)
{
    static QMutex cerrojo;
    static QSet<QString> avisados;
    {
        const QMutexLocker bloqueo(&cerrojo);
        if (avisados.contains(ruta))
            return;
        avisados.insert(ruta);
    }
    for (const int linea : LineasExtranasIni(contenido))
        QTextStream(stderr) << NombrePrograma().toLower() << ": " << ruta
                            << QString::fromUtf8(", línea %1: no es una sección, un ajuste ni un comentario; se pasa por alto")
                                   .arg(linea)
                            << Qt::endl;
}

} // namespace

namespace Ajustes {

QString Archivo()
{
    return EnCarpeta(CarpetaPrograma(), QStringLiteral("intercambio.ini"));
}

QString Defecto(const QString& seccion, const QString& clave)
{
    for (const Ajuste& a : kAjustes) {
        if (seccion.compare(QLatin1String(a.seccion), Qt::CaseInsensitive) != 0 ||
            clave.compare(QLatin1String(a.clave), Qt::CaseInsensitive) != 0)
            continue;
        const QString defecto = QString::fromUtf8(a.defecto);
        return a.enCarpetaPrograma ? EnCarpeta(CarpetaPrograma(), defecto) : defecto;
    }
    return {};
}

QString Leer(const QString& seccion, const QString& clave)
{
    QFile archivo(Archivo());
    if (archivo.open(QIODevice::ReadOnly)) {
        const QString contenido = QString::fromUtf8(archivo.readAll());
        AvisarLineasExtranas(archivo.fileName(), contenido);
        const auto valor = ValorIni(contenido, seccion, clave);
        if (valor && !valor->isEmpty())
            return *valor;
    }
    return Defecto(seccion, clave);
}

long SegundosEsperaFtp()
{
    bool ok = false;
    const long segundos = Leer(QStringLiteral("FTP"), QStringLiteral("TiempoEspera")).trimmed().toLong(&ok);
    return ok && segundos > 0 ? segundos : 0;
}

} // namespace Ajustes
