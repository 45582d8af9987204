/*
 * Test helpers over one SQLite business database per test, SUCURSAL1.db in the test's folder.
 * AbrirBaseNegocio builds it and opens gDBPrincipal on it, while Filas, Dato and Ejecutar reach
 * the same file through their own BaseSqlite. Package files are read back from the test's paquete
 * folder, and VistaGrabadora stands in for the sending window, recording what an export shows.
 */
#include "BaseExportacion.h"

#include "DB_Dll.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const char* const kBase = "SUCURSAL1";

QString Archivo() { return QDir(CarpetaPruebaActual()).filePath(QString::fromLatin1(kBase) + ".db"); }

} // namespace

void AbrirBaseNegocio(const QStringList& extra, Via via)
{
    // If building the file fails fatally, the helper returns here, so gDBPrincipal is never opened
    // on a half-made database.
    ASSERT_NO_FATAL_FAILURE(CrearBaseSqlite(Archivo(), QStringLiteral("negocio.sql"), extra));
    AbrirPrincipal(via);
}

void AbrirPrincipal(Via via)
{
    AbrirBaseSqlite(*gDBPrincipal, CarpetaPruebaActual(), QString::fromLatin1(kBase), via,
                    {.validaAdmin = false, .muestraError = false});
    ASSERT_TRUE(gDBPrincipal->gOpenFlag);
}

void CerrarBaseNegocio()
{
    // Only an open connection is closed, but the flag is cleared either way, so the next open
    // starts anew.
    if (gDBPrincipal->gCnn.State() != 0)
        gDBPrincipal->gCnn.Close();
    gDBPrincipal->gOpenFlag = false;
}

std::vector<QStringList> Filas(const QString& sql)
{
    return BaseSqlite(Archivo()).Filas(sql);
}

QString Dato(const QString& sql)
{
    return BaseSqlite(Archivo()).Valor(sql);
}

void Ejecutar(const QString& sql)
{
    BaseSqlite(Archivo()).Correr(sql);
}

QString CarpetaPaqueteDePrueba()
{
    const QString carpeta = QDir(CarpetaPruebaActual()).filePath("paquete");
    QDir().mkpath(carpeta);
    return carpeta;
}

QByteArray Bytes(const QString& nombre)
{
    QFile f(QDir(CarpetaPaqueteDePrueba()).filePath(nombre));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file " << nombre.toStdString();
        return {};
    }
    return f.readAll();
}

int Lineas(const QString& nombre)
{
    // Counts CR LF pairs; a missing file counts 0 after Bytes records a failure.
    return int(Bytes(nombre).count("\r\n"));
}

VistaGrabadora::VistaGrabadora()
{
    for (const char* campo : {"TRANSMISION", "RESPONSABLE_ENVIO", "FECHA_DESDE", "FECHA_HASTA", "UBICACION_ARCHIVO",
                              "UNEGOCIO", "TC"})
        campos.insert(QString::fromLatin1(campo), QString());
    campos["TRANSMISION"] = QStringLiteral("7");
    carpeta = CarpetaPaqueteDePrueba();
}

void VistaGrabadora::FijarPBExportar(float v)
{
    if (v < minimo || v > maximo)
        fueraDeRango = true;
    progreso = v;
}
