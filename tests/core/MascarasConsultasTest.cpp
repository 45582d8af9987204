/*
 * Checks the fixed-width query-mask file: CrearMascarasConsultas writes default records to the
 * path held in gConsulta, and BuscarMascaraConsulta looks up one record by table name. Each record
 * is 1200 bytes of fields followed by CR LF. The fields are a 100-byte title, a 100-byte table, a
 * 500-byte field list and a last 500-byte field, all padded with blanks. RegistroMascara and
 * LeerRegistroMascara build and read a single record in that layout, counting bytes in the file's
 * one-byte encoding rather than in characters.
 */
#include "Carpetas.h"
#include "Lib_ClsCons3.h"
#include "MascarasConsultas.h"

#include "Fixtures.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(MascarasConsultas, ArchivoPorDefecto)
{
    // The masks file lives in the program folder; the creator finds it only through
    // gConsulta->gRutaMascaraConsultas, so the path is set before the call.
    const QString ruta = EnCarpeta(CarpetaPrograma(), QStringLiteral("consultas.qrx"));
    gConsulta->gRutaMascaraConsultas = ruta;
    CrearMascarasConsultas();
    const QByteArray bytes = LeerArchivo(ruta);
    // The defaults are 11 whole records of 1202 bytes each: 11 × 1202 = 13222.
    ASSERT_EQ(bytes.size(), 13222);
    // Record r ends at r × 1202 + 1200; for r = 10 that is 13220, so its CR LF is the file's last
    // two bytes.
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(bytes.mid(r * 1202 + 1200, 2), QByteArray("\r\n")) << "registro " << r + 1;
    // The ninth record starts after eight whole records, at 8 × 1202 = 9616.
    const QByteArray noveno = bytes.mid(8 * 1202, 1202);
    EXPECT_EQ(noveno.left(100), QByteArray("TAREAS").leftJustified(100, ' '));
    // The table name sits in bytes 100 to 199 and is padded with blanks to 100.
    EXPECT_EQ(noveno.mid(100, 100), QByteArray("V_TA_Tareas") + QByteArray(89, ' '));
    EXPECT_EQ(noveno.mid(200, 500), QByteArray("|Descripcion|IdTarea|") + QByteArray(479, ' '));
    // The last field of this default record is all blanks, yet it is still written in full, so
    // every record keeps its 1202 bytes.
    EXPECT_EQ(noveno.mid(700, 500), QByteArray(500, ' '));

    // The name is given in lower case here, so the match on the table field does not depend on
    // letter case.
    const auto deposito = BuscarMascaraConsulta(ruta, QStringLiteral("v_ta_deposito"));
    ASSERT_TRUE(deposito);
    EXPECT_EQ(deposito->ListaCampos.trimmed(), "|Descripcion|IdDeposito|");
    // An unknown table yields an empty result rather than a blank record.
    EXPECT_FALSE(BuscarMascaraConsulta(ruta, QStringLiteral("NO_EXISTE")));
}

TEST(MascarasConsultas, CamposEnBytesDeCp1252)
{
    // "Ñ" is one byte in the file: the fields after it keep their places; a long text is cut.
    const QByteArray r = RegistroMascara({QStringLiteral("AÑO"), QString(120, 'T'), QStringLiteral("|A|"), {}});
    // Even with a 120-character table name the record stays at 1202 bytes, because each field is
    // cut to its width.
    ASSERT_EQ(r.size(), 1202);
    EXPECT_EQ(r.left(4), QByteArray("A\xD1O "));
    // Of the 120 'T's only the first 100 are kept; the rest would otherwise spill into the field
    // list.
    EXPECT_EQ(r.mid(100, 100), QByteArray(100, 'T'));
    EXPECT_EQ(r.mid(200, 3), QByteArray("|A|"));
    // Reading the record back turns the one-byte letter into the original character again.
    EXPECT_EQ(LeerRegistroMascara(r).Titulo.trimmed(), "AÑO");
}

TEST(MascarasConsultas, ElPrimeroDeDosConLaMismaTablaCuenta)
{
    // The file is written under an upper-case name; both the lookup and the creator below are
    // given the lower-case one.
    const QString ruta = EnCarpeta(CarpetaPrograma(), QStringLiteral("CONSULTAS.QRX"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RegistroMascara({"A", "VT_CLIENTES", "|PRIMERO|", {}}));
    f.write(RegistroMascara({"B", "VT_CLIENTES", "|SEGUNDO|", {}}));
    f.write("resto suelto");   // a partial record: the defaults go after the last whole one
    f.close();
    // The lower-case path still reaches CONSULTAS.QRX, and of two records for VT_CLIENTES the
    // earlier one is returned.
    const auto m = BuscarMascaraConsulta(EnCarpeta(CarpetaPrograma(), QStringLiteral("consultas.qrx")),
                                         QStringLiteral("vt_clientes"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ListaCampos.trimmed(), "|PRIMERO|");

    gConsulta->gRutaMascaraConsultas = EnCarpeta(CarpetaPrograma(), QStringLiteral("consultas.qrx"));
    CrearMascarasConsultas();
    // The two whole records stay, the partial tail is dropped and the 11 defaults follow: (2 + 11)
    // × 1202 bytes, read back under the upper-case name.
    EXPECT_EQ(LeerArchivo(ruta).size(), 13 * 1202);
}

} // namespace
