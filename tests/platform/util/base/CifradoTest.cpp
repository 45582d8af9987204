/*
 * Tests text encryption with a key file named in the settings, and the lazily built ObjetoGlobal.
 * The key file appears on the first Cifrar, not on a failed Descifrar. Changing the key setting or
 * deleting the key file makes earlier output fail to decrypt.
 */
#include "Ajustes.h"
#include "Carpetas.h"
#include "Cifrado.h"
#include "ErrorVB.h"
#include "ObjetoGlobal.h"

#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// True only when Descifrar throws the invalid-value error; a successful decryption gives false.
bool EsInvalido(const QString& cifrado)
{
    try {
        Descifrar(cifrado);
    } catch (const ErrorVB& e) {
        return e.Descripcion() == QString::fromUtf8("El valor cifrado no es válido");
    }
    return false;
}

} // namespace

TEST(Cifrado, IdaYVueltaEnUnaLineaSegura)
{
    // Empty text passes through both ways without a prefix.
    EXPECT_EQ(Cifrar(""), "");
    EXPECT_EQ(Descifrar(""), "");
    for (const QString& texto : {QString::fromUtf8("pässwörd,\"x\""), QString("a"), QString(300, 'z')}) {
        const QString c = Cifrar(texto);
        EXPECT_TRUE(c.startsWith("Q1"));
        // The output has no separator, quote, blank or line break, so it can be stored as one
        // field or ini value.
        for (const char* prohibido : {",", "\"", "=", "|", ";", "\r", "\n", " "})
            EXPECT_FALSE(c.contains(QLatin1String(prohibido))) << c.toStdString();
        EXPECT_EQ(Descifrar(c), texto);
        EXPECT_NE(Cifrar(texto), c);  // a fresh nonce every time
    }
}

TEST(Cifrado, ClaveNuevaConModo0600)
{
    const QString ruta = Ajustes::Leer("Cifrado", "ArchivoClave");
    EXPECT_FALSE(QFileInfo::exists(ruta));
    // Decryption without a key is refused, and it must not create the key file.
    EXPECT_TRUE(EsInvalido("Q1AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));  // no key: not ours
    EXPECT_FALSE(QFileInfo::exists(ruta));
    const QString c = Cifrar("secreto");
    const QFileInfo info(ruta);
    // The new key is 32 bytes, readable and writable by its owner only.
    EXPECT_EQ(info.size(), 32);
    EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_EQ(Descifrar(" " + c + " "), "secreto");  // the stored text may come with blanks

    // A bare name in the settings file is a file of the program folder.
    QFile ini(Ajustes::Archivo());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Cifrado]\nArchivoClave=otra.key\n");
    ini.close();
    // The key setting now points elsewhere, so text made with the old key no longer decrypts, and
    // a new key is made at the new path.
    EXPECT_TRUE(EsInvalido(c));
    EXPECT_EQ(Descifrar(Cifrar("x")), "x");
    EXPECT_TRUE(QFileInfo::exists(CarpetaPrograma() + "/otra.key"));
}

TEST(Cifrado, OtraClaveOUnCambioFallan)
{
    const QString c = Cifrar("secreto");
    // Changing the prefix, a middle or the last character, or dropping the last one, makes the
    // text invalid; so does plain text.
    for (qsizetype i : {qsizetype(0), qsizetype(2), c.size() / 2, c.size() - 1}) {
        QString cambiado = c;
        cambiado[i] = cambiado[i] == 'A' ? 'B' : 'A';
        EXPECT_TRUE(EsInvalido(cambiado)) << i;
    }
    EXPECT_TRUE(EsInvalido(c.left(c.size() - 1)));
    EXPECT_TRUE(EsInvalido("secreto"));

    // After the key is deleted, Cifrar makes a new one, and text made before fails.
    QFile::remove(Ajustes::Leer("Cifrado", "ArchivoClave"));
    EXPECT_NE(Cifrar("otro"), "");  // makes another key
    EXPECT_TRUE(EsInvalido(c));
}

namespace {

struct Contado {
    static inline int creados = 0;
    Contado() { ++creados; }
    int valor = 0;
};

} // namespace

TEST(ObjetoGlobal, SeCreaAlUsarloYDeNuevoTrasLiberarlo)
{
    // Declaring g builds nothing: the first -> creates the object, and after Liberar the next use
    // builds another, as creados counts.
    ObjetoGlobal<Contado> g;
    EXPECT_FALSE(g.Existe());
    g->valor = 7;
    EXPECT_EQ((*g).valor, 7);
    EXPECT_EQ(Contado::creados, 1);
    g.Liberar();
    EXPECT_FALSE(g.Existe());
    EXPECT_EQ(g->valor, 0);  // a fresh, empty one
    EXPECT_EQ(Contado::creados, 2);
}
