// rar: the archiver the package runs call. `a` packs listed files into a stored RAR 4
// archive; `x` and `e` unpack RAR 4, RAR 5 and ZIP archives with or without their folders; `t`
// reads every entry back and checks it, writing nothing.
#include "Aviso.h"
#include "Empaquetado.h"
#include "Extraccion.h"

#include <QString>

#include <clocale>
#include <cstdio>

namespace {

// Exit statuses, apart as the program that reads them must tell them apart: whether the
// archive is damaged or this computer could not write what it holds.
constexpr int kFallo = 1;                 // the archive is damaged, cut or not an archive
constexpr int kUsoIncorrecto = 2;
constexpr int kSoloRechazadas = 3;        // only refused entries were left out, the rest is whole
constexpr int kFalloDeLaComputadora = 5;  // this computer could not write (no room, no
                                          // permission) or read: the archive may be whole

enum class Modo { Agregar, Extraer, ExtraerPlano, Probar };

struct OrdenRar {
    Modo modo = Modo::Agregar;
    QString archivo;
    QString lista;     // a: the list file (without its "@")
    QString destino;   // x, e: the target folder
};

int Uso(const QString& porque)
{
    Aviso("rar", QStringLiteral("uso"), porque);
    std::fputs("uso: rar a <archivo> @<lista> | rar x <archivo> <carpeta>/ | rar e <archivo> <carpeta>/ | "
               "rar t <archivo>\n",
               stderr);
    return kUsoIncorrecto;
}

} // namespace

int main(int argc, char** argv)
{
    // Entry names are converted to the locale's character set by the archive library, and
    // Qt takes file names as UTF-8 whatever the locale says: make the two agree.
    std::setlocale(LC_ALL, "C.UTF-8");

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString comando = args.isEmpty() ? QString() : args[0].toLower();
    const qsizetype esperados = comando == QLatin1String("t") ? 2 : 3;
    if (args.size() != esperados)
        return Uso(esperados == 2 ? QStringLiteral("se esperan dos argumentos") : QStringLiteral("se esperan tres argumentos"));

    OrdenRar orden;
    orden.archivo = args[1];
    if (comando == QLatin1String("t")) {
        orden.modo = Modo::Probar;
    } else if (comando == QLatin1String("a")) {
        if (!args[2].startsWith(QLatin1Char('@')) || args[2].size() < 2)
            return Uso(QStringLiteral("los archivos a comprimir se indican como @<lista>"));
        orden.modo = Modo::Agregar;
        orden.lista = args[2].mid(1);
    } else if (comando == QLatin1String("x") || comando == QLatin1String("e")) {
        orden.modo = comando == QLatin1String("x") ? Modo::Extraer : Modo::ExtraerPlano;
        orden.destino = args[2];
    } else {
        return Uso(QStringLiteral("orden desconocida ") + args[0]);
    }

    if (orden.modo == Modo::Agregar)
        return Empaquetar(orden.archivo, orden.lista) == 0 ? 0 : kFallo;
    const ResultadoExtraccion r = Extraer(orden.archivo, orden.destino,
                                          orden.modo == Modo::Extraer    ? ModoExtraccion::ConCarpetas
                                          : orden.modo == Modo::Probar ? ModoExtraccion::Prueba
                                                                       : ModoExtraccion::Plano);
    // A failure of this computer comes first: until it is mended nothing can be told of the
    // archive's entries it could not write.
    return r.deLaComputadora > 0 ? kFalloDeLaComputadora : r.fallos > 0 ? kFallo : r.rechazadas > 0 ? kSoloRechazadas : 0;
}
