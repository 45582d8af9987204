// The file that the rows still to read of a scan are set aside in while its connection writes.
#include "ArchivoApartado.h"
#include "Enlace.h"

#include <Fixtures.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

using namespace ado::detalle;

namespace {

// What one value is written as, and what reading it back must give.
struct Caso {
    const char* nombre;
    enum { Nulo, Entero, Doble, Texto, Blob } clase;
    qint64 entero = 0;
    double doble = 0;
    QByteArray bytes;
};

void Escribir(ArchivoApartado& a, const Caso& c)
{
    switch (c.clase) {
    case Caso::Nulo: a.Nulo(); break;
    case Caso::Entero: a.Entero(c.entero); break;
    case Caso::Doble: a.Doble(c.doble); break;
    case Caso::Texto: a.Texto(c.bytes.constData(), c.bytes.size()); break;
    case Caso::Blob: a.Blob(c.bytes.constData(), c.bytes.size()); break;
    }
}

Valor Esperado(const Caso& c)
{
    switch (c.clase) {
    case Caso::Nulo: return Valor::Nulo();
    case Caso::Entero: return Valor(c.entero);
    case Caso::Doble: return Valor(c.doble);
    case Caso::Texto: return Valor(QString::fromUtf8(c.bytes));
    case Caso::Blob: return Valor(QString::fromLatin1(c.bytes));
    }
    return {};
}

// A text longer than the buffer, no two stretches of it alike.
QByteArray Largo()
{
    QByteArray t;
    for (int i = 0; t.size() < 200 * 1024; ++i)
        t += "ñ" + QByteArray::number(i);
    return t;
}

// Ends the process with 0 when writing 1 MB under a 64 KiB file size limit fails as FalloBD.
void LlenarDisco(const QString& carpeta)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limite);
    try {
        ArchivoApartado a(carpeta);
        const QByteArray texto(1000, 'x');
        for (int i = 0; i < 1000; ++i)
            a.Texto(texto.constData(), texto.size());
        a.Rebobinar();
    } catch (const FalloBD& e) {
        _exit(e.errores.size() == 1 && !e.errores[0].Description.isEmpty() ? 0 : 2);
    }
    _exit(1);
}

} // namespace

TEST(ArchivoApartado, DevuelveCadaValorConSuClaseEnOrdenYNoDejaArchivo)
{
    // Every width a whole number is kept in, at its edges; texts and blobs empty, short and
    // longer than the buffer; enough of them that values straddle the buffer's refills.
    const Caso casos[] = {
        {"nulo", Caso::Nulo, 0, 0, {}},
        {"cero", Caso::Entero, 0, 0, {}},
        {"byte", Caso::Entero, -128, 0, {}},
        {"byte+1", Caso::Entero, 128, 0, {}},
        {"corto", Caso::Entero, -32768, 0, {}},
        {"corto+1", Caso::Entero, 32768, 0, {}},
        {"int", Caso::Entero, std::numeric_limits<qint32>::min(), 0, {}},
        {"int+1", Caso::Entero, qint64(std::numeric_limits<qint32>::max()) + 1, 0, {}},
        {"largo", Caso::Entero, std::numeric_limits<qint64>::min(), 0, {}},
        {"doble", Caso::Doble, 0, -2.5e-300, {}},
        {"texto vacio", Caso::Texto, 0, 0, QByteArray("")},
        {"texto", Caso::Texto, 0, 0, QByteArray("Ñandú \"x\";\r\n")},
        {"blob vacio", Caso::Blob, 0, 0, QByteArray()},
        {"blob", Caso::Blob, 0, 0, QByteArray("\x00\xff\x80z", 4)},
        {"texto largo", Caso::Texto, 0, 0, Largo()},
    };
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    constexpr int kVueltas = 40;
    {
        ArchivoApartado a(carpeta.path());
        // Unlinked at once: a program that dies while reading leaves nothing in the folder.
        EXPECT_TRUE(QDir(carpeta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        for (int v = 0; v < kVueltas; ++v)
            for (const Caso& c : casos)
                Escribir(a, c);
        a.Rebobinar();
        int fuera = 0;
        Valor leido;
        for (int v = 0; v < kVueltas; ++v)
            for (const Caso& c : casos) {
                a.Leer(leido);
                const Valor esperado = Esperado(c);
                if (leido.tipo() != esperado.tipo() || !(leido == esperado)) {
                    ADD_FAILURE() << c.nombre << " in round " << v;
                    if (++fuera > 5)
                        return;
                }
            }
        // Past the last value the file has ended: that is the layer's error, not a value.
        EXPECT_THROW(a.Leer(leido), FalloBD);
    }
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(ArchivoApartado, FallaComoLaBaseCuandoNoPuedeCrearNiEscribir)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    try {
        ArchivoApartado a(carpeta.filePath("no-existe"));
        FAIL() << "a file was made in a missing folder";
    } catch (const FalloBD& e) {
        ASSERT_EQ(e.errores.size(), 1u);
        EXPECT_TRUE(e.errores[0].Description.contains("no-existe")) << e.errores[0].Description.toStdString();
    }

    // A full disk: the process may write no more than 64 KiB to any file (in a child process,
    // so that the limit stays there).
    EXPECT_EXIT(LlenarDisco(carpeta.path()), ::testing::ExitedWithCode(0), "");
}
