// Import statistics and the reception report.
#include "ArchivosTexto.h"
#include "ErrorVB.h"
#include "EstadisticasRecepcion.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TablaEstadisticas Nuevas()
{
    TablaEstadisticas e;
    InicializaEstadisticas(e);
    return e;
}

TEST(Estadisticas, SlotsByNameIgnoringCaseAndTheSpareSlot)
{
    const TablaEstadisticas e = Nuevas();
    EXPECT_EQ(IndiceEstadistica(e, "ma_cuentas"), 11);
    EXPECT_EQ(IndiceEstadistica(e, "TA_PAISES"), 0);
    EXPECT_EQ(IndiceEstadistica(e, "V_TA_UNIDADNEGOCIO"), 36);
    EXPECT_EQ(IndiceEstadistica(e, "MV_VIAJES"), 37);
    EXPECT_EQ(IndiceEstadistica(e, ""), 37);   // the spare slot's empty name is never matched
    EXPECT_TRUE(e[37].NombreTabla.isEmpty());
}

TEST(Estadisticas, EventsCountReplaceAndAppend)
{
    TablaEstadisticas e = Nuevas();
    RegistraEstadistica(e, 3, "ins", "");
    RegistraEstadistica(e, 3, "INS", "");
    RegistraEstadistica(e, 3, "Upd", "");
    RegistraEstadistica(e, 3, "omi", "");
    RegistraEstadistica(e, 3, "TOT", "7");
    RegistraEstadistica(e, 3, "TOT", "12");
    RegistraEstadistica(e, 3, "ERR", "uno");
    RegistraEstadistica(e, 3, "ERR", "dos");
    RegistraEstadistica(e, 3, "XYZ", "9");
    EXPECT_EQ(e[3].Insertados, 2);
    EXPECT_EQ(e[3].Actualizados, 1);
    EXPECT_EQ(e[3].Omitidos, 1);
    EXPECT_EQ(e[3].TotalRegistros, 12);
    EXPECT_EQ(e[3].Errores, QStringList({"uno", "dos"}));

    try {
        RegistraEstadistica(e, 3, "TOT", "doce");
        FAIL() << "a count that is no number must raise";
    } catch (const ErrorVB& error) {
        EXPECT_EQ(error.Numero(), 13);
    }
    e[4].Insertados = 2147483647;
    EXPECT_THROW(RegistraEstadistica(e, 4, "INS", ""), ErrorVB);
}

TEST(Estadisticas, ANewRunForgetsThePreviousCounts)
{
    TablaEstadisticas e = Nuevas();
    RegistraEstadistica(e, 0, "INS", "");
    RegistraEstadistica(e, 37, "ERR", "x");
    InicializaEstadisticas(e);
    EXPECT_EQ(e[0].Insertados, 0);
    EXPECT_TRUE(e[37].Errores.isEmpty());
    EXPECT_EQ(e[0].NombreTabla, "TA_PAISES");
}

} // namespace

namespace {


TEST(InformeHTML, GoldenReportWithEscapedErrorsAndNoSpareSlot)
{
    TablaEstadisticas e = Nuevas();
    const short cuentas = IndiceEstadistica(e, "MA_CUENTAS");
    RegistraEstadistica(e, cuentas, "INS", "");
    RegistraEstadistica(e, cuentas, "INS", "");
    RegistraEstadistica(e, cuentas, "UPD", "");
    RegistraEstadistica(e, cuentas, "OMI", "");
    RegistraEstadistica(e, cuentas, "TOT", "4");
    RegistraEstadistica(e, cuentas, "ERR", "<b>&");
    RegistraEstadistica(e, cuentas, "ERR", QString::fromUtf8("Descripción ñ"));
    // The spare slot counts tables outside the report: never printed.
    RegistraEstadistica(e, 37, "INS", "");
    RegistraEstadistica(e, 37, "ERR", "MV_VIAJES falla");

    const QString ruta = GeneraInformeHTML(e, QDateTime(QDate(2021, 3, 5), QTime(9, 7, 2)));
    EXPECT_EQ(QFileInfo(ruta).fileName(), "Logging5-3-2021-9-7-2.htm");
    EXPECT_EQ(LeerArchivo(ruta), LeerArchivo(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/exchange/import/datos/InformeConError.htm")));
}

TEST(InformeHTML, WithoutErrorsTheHeadingIsFollowedByTheClosingLine)
{
    const QStringList l = LineasInformeHTML(Nuevas());
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[l.size() - 2], "<BR><BR><STRONG>ERRORES</STRONG>");
    EXPECT_EQ(l.size(), 11 + 37 * 8 + 3);
}

TEST(InformeHTML, FolderIsTmpWhenTempIsSetElseTheProgramFoldersTmp)
{
    QDir prueba(CarpetaPruebaActual());
    const QString tmp = prueba.filePath("otra");
    QDir().mkpath(tmp);
    {
        VariableEntorno t("TMP", tmp.toLocal8Bit());
        EXPECT_EQ(CarpetaInformeHTML(), tmp);
        VariableEntorno sinTemp("TEMP", "");
        const QString propia = prueba.filePath("TMP");
        EXPECT_EQ(QDir::cleanPath(CarpetaInformeHTML()), QDir::cleanPath(propia));
        EXPECT_TRUE(QFileInfo(propia).isDir());
    }
    {
        VariableEntorno t("TMP", "");
        EXPECT_EQ(QDir::cleanPath(CarpetaInformeHTML()), QDir::cleanPath(prueba.filePath("TMP")));
    }
}

TEST(InformeHTML, AnUnwritableFolderWritesNothingAndRaisesNothingButSaysWhy)
{
    VariableEntorno t("TMP", QByteArray("/proc/no/existe"));
    QString motivo;
    EXPECT_EQ(GeneraInformeHTML(Nuevas(), QDateTime::currentDateTime(), &motivo), "");
    EXPECT_TRUE(motivo.contains("/proc/no/existe")) << motivo.toStdString();
}

// Two receptions within one second: the second report takes the name with a suffix.
TEST(InformeHTML, ReportsOfOneSecondKeepEachItsOwnFile)
{
    const QString tmp = QDir(CarpetaPruebaActual()).filePath("mismo");
    QDir().mkpath(tmp);
    VariableEntorno t("TMP", tmp.toLocal8Bit());
    TablaEstadisticas e = Nuevas();
    const QDateTime momento(QDate(2021, 3, 5), QTime(9, 7, 2));
    QStringList nombres;
    for (int i = 1; i <= 3; ++i) {
        RegistraEstadistica(e, 0, "INS", "");
        const QString ruta = GeneraInformeHTML(e, momento);
        nombres << QFileInfo(ruta).fileName();
        EXPECT_TRUE(LeerArchivo(ruta).contains(QStringLiteral("<TD>%1</TD>").arg(i).toLatin1()));
    }
    EXPECT_EQ(nombres, QStringList({"Logging5-3-2021-9-7-2.htm", "Logging5-3-2021-9-7-2_2.htm", "Logging5-3-2021-9-7-2_3.htm"}));
}

} // namespace
