#include "Ajustes.h"

#include "Carpetas.h"
#include "Ini.h"

#include <QFile>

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
        const auto valor = ValorIni(QString::fromUtf8(archivo.readAll()), seccion, clave);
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
