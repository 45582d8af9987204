// The unattended branch send of the command line, from a start-up line to the archive.
#include "EnvioDesatendido.h"

#include "BaseExportacion.h"
#include "Carpetas.h"
#include "EntornoEnvio.h"
#include "Fixtures.h"
#include "Mensajes.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A branch whose one table with rows is TA_ESTADOS (one row), with its statistics and remote
// control databases.
void SucursalConUnEstado()
{
    ReiniciarGlobales();
    CrearBase("SUCURSAL1", "negocio.sql",
              {"INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNegocio) VALUES ('ADMIN', 'ADMIN', 1, '   2')",
               "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('01', 'Activo')"});
    CrearEstadisticasYRemota({});
}

// The unattended send of November 2021; its summary in `texto`.
int Enviar(QString& texto)
{
    QTextStream salida(&texto);
    const int codigo = EnviarSucursal("@Server=sqlite:" + CarpetaPruebaActual() + ";@DbName=SUCURSAL1;@Usuario=ADMIN;",
                                      "01/11/2021", "30/11/2021", salida);
    Mensajes::FijarModo(Mensajes::Modo::Guion);
    return codigo;
}

} // namespace

TEST(EnviarSucursal, SendsEveryTableIntoTheWorkFolder)
{
    SucursalConUnEstado();
    InstalarHerramientas();
    QString texto;
    const int codigo = Enviar(texto);
    EXPECT_EQ(codigo, 0) << texto.toStdString();
    const QString trabajo = EnCarpeta(CarpetaPrograma(), "TMPSINCROAUTOMATICA");
    EXPECT_TRUE(QFileInfo::exists(trabajo + "/TMPSINCROAUTOMATICA/TA_ESTADOS.dat")) << texto.toStdString();
    EXPECT_EQ(QDir(trabajo).entryList({"Archivos_*.Rar"}, QDir::Files).size(), 1) << texto.toStdString();
    EXPECT_EQ(FilasDe("SUCURSAL1", "SELECT TIPO, FECHAFIN IS NOT NULL FROM MV_TRANSMISIONES"),
              (std::vector<QStringList>{{"T", "1"}}));
    EXPECT_TRUE(texto.contains("\n  TA_ESTADOS: 1 registros\n")) << texto.toStdString();
    EXPECT_TRUE(texto.trimmed().endsWith("Fin del envio: transmision 1 enviada; estado 0")) << texto.toStdString();
    ReiniciarGlobales();
}

TEST(EnviarSucursal, ASendThatPackedNothingNamesNoPackage)
{
    SucursalConUnEstado();
    // No archiver in the program folder: the archive's name is fixed, but nothing is packed.
    QString texto;
    const int codigo = Enviar(texto);
    EXPECT_EQ(codigo, 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Envio 1: paquete sin armar\n")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Archivos_")) << texto.toStdString();
    ReiniciarGlobales();
}
