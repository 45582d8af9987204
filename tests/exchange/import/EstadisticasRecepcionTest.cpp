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

// A slot keeps the errors of its tables; their counts are the run's per-table counts.
TEST(Estadisticas, ASlotKeepsItsErrorsInOrderAndANewRunForgetsThem)
{
    TablaEstadisticas e = Nuevas();
    RegistraEstadistica(e, 3, "ERR", "uno");
    RegistraEstadistica(e, 3, "err", "dos");
    RegistraEstadistica(e, 3, "INS", "");
    RegistraEstadistica(e, 37, "ERR", "x");
    EXPECT_EQ(e[3].Errores, QStringList({"uno", "dos"}));
    EXPECT_THROW(RegistraEstadistica(e, 38, "ERR", "fuera"), ErrorVB);

    InicializaEstadisticas(e);
    EXPECT_TRUE(e[3].Errores.isEmpty());
    EXPECT_TRUE(e[37].Errores.isEmpty());
    EXPECT_EQ(e[0].NombreTabla, "TA_PAISES");
}

} // namespace

namespace {


// Each listed table's row has the five columns with the figures its summary line prints; what
// the row's inserted and updated leave out of its total is told below the table.
TEST(InformeHTML, GoldenReportWithEscapedErrorsAndNoSpareSlot)
{
    TablaEstadisticas e = Nuevas();
    const short cuentas = IndiceEstadistica(e, "MA_CUENTAS");
    RegistraEstadistica(e, cuentas, "ERR", "<b>&");
    RegistraEstadistica(e, cuentas, "ERR", QString::fromUtf8("Descripción ñ"));
    // The spare slot counts tables outside the report: never printed.
    RegistraEstadistica(e, 37, "ERR", "MV_VIAJES falla");
    ConteoTabla cuenta{"ma_cuentas", 6, 2, 1, 0, 1, 2};
    cuenta.OmitidosPor[size_t(MotivoOmision::CuentaExistente)] = 1;
    const std::vector<ConteoTabla> conteos = {{"MV_VIAJES", 3, 3}, cuenta, {"MV_ASIENTOS", 720, 720}};

    const QString ruta = GeneraInformeHTML(e, conteos, QDateTime(QDate(2021, 3, 5), QTime(9, 7, 2)));
    EXPECT_EQ(QFileInfo(ruta).fileName(), "Logging5-3-2021-9-7-2.htm");
    EXPECT_EQ(LeerArchivo(ruta), LeerArchivo(QStringLiteral(INTERCAMBIO_SOURCE_DIR "/tests/exchange/import/datos/InformeConError.htm")));
}

// Lines written whose split into inserted and updated nobody knows: the summary tells them
// apart, and the report's inserted and updated figures say they are unknown, between the least
// and the most they can be.
TEST(InformeHTML, AFigureWithAnUnknownPartIsToldUnknown)
{
    ConteoTabla asientos{"MV_ASIENTOS", 10, 2, 4, 0, 1, 0};
    asientos.OmitidosPor[size_t(MotivoOmision::SoloAltas)] = 1;
    asientos.InsertadosOActualizados = 3;
    EXPECT_EQ(ResumenConteos({asientos}),
              QStringList({"  MV_ASIENTOS: 10 leidos, 2 insertados, 4 actualizados, 3 insertados o actualizados "
                           "(desconocido cuántos de cada uno), 0 sin cambios, 1 omitidos (1 ya existentes (solo altas)), "
                           "0 rechazados"}));

    const QStringList l = LineasInformeHTML(Nuevas(), {asientos, {"MV_VIAJES", 3, 3}});
    const qsizetype fila = l.indexOf("<TD>MV_ASIENTOS</TD>");
    ASSERT_GE(fila, 0);
    EXPECT_EQ(l.mid(fila, 5), QStringList({"<TD>MV_ASIENTOS</TD>", "<TD>desconocido (2 a 5)</TD>",
                                           "<TD>desconocido (4 a 7)</TD>", "<TD>10</TD>", "<TD>0</TD>"}));
    EXPECT_TRUE(l.contains("<BR>MV_ASIENTOS: 3 insertados o actualizados (desconocido cuántos de cada uno), 0 sin cambios, "
                           "1 omitidos (1 ya existentes (solo altas)), 0 rechazados"));
}

// Lines a lock or a full disk kept out are told apart from the refused ones, in the report as
// in the summary, and still add up to the lines read.
TEST(InformeHTML, LinesNotWrittenAreToldApartFromRefusedOnes)
{
    ConteoTabla asientos{"MV_ASIENTOS", 720, 165};
    asientos.NoGrabados = 555;
    const QString resto = "0 sin cambios, 0 omitidos, 0 rechazados, 555 no grabados (quedan para la proxima recepcion del paquete)";
    EXPECT_TRUE(LineasInformeHTML(Nuevas(), {asientos}).contains("<BR>MV_ASIENTOS: " + resto));
    EXPECT_EQ(ResumenConteos({asientos}), QStringList{"  MV_ASIENTOS: 720 leidos, 165 insertados, 0 actualizados, " + resto});
}

TEST(InformeHTML, WithoutErrorsTheHeadingIsFollowedByTheClosingLine)
{
    const QStringList l = LineasInformeHTML(Nuevas(), {});
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[l.size() - 2], "<BR><BR><STRONG>ERRORES</STRONG>");
    EXPECT_EQ(l.size(), 10 + 37 * 7 + 3);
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
    EXPECT_EQ(GeneraInformeHTML(Nuevas(), {}, QDateTime::currentDateTime(), &motivo), "");
    EXPECT_TRUE(motivo.contains("/proc/no/existe")) << motivo.toStdString();
}

// Two receptions within one second: the second report takes the name with a suffix.
TEST(InformeHTML, ReportsOfOneSecondKeepEachItsOwnFile)
{
    const QString tmp = QDir(CarpetaPruebaActual()).filePath("mismo");
    QDir().mkpath(tmp);
    VariableEntorno t("TMP", tmp.toLocal8Bit());
    const TablaEstadisticas e = Nuevas();
    const QDateTime momento(QDate(2021, 3, 5), QTime(9, 7, 2));
    QStringList nombres;
    for (int i = 1; i <= 3; ++i) {
        const QString ruta = GeneraInformeHTML(e, {{"TA_PAISES", i, i}}, momento);
        nombres << QFileInfo(ruta).fileName();
        EXPECT_TRUE(LeerArchivo(ruta).contains(QStringLiteral("<TD>%1</TD>").arg(i).toLatin1()));
    }
    EXPECT_EQ(nombres, QStringList({"Logging5-3-2021-9-7-2.htm", "Logging5-3-2021-9-7-2_2.htm", "Logging5-3-2021-9-7-2_3.htm"}));
}

} // namespace
