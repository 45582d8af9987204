#pragma once

#include "FrmRecepcionC5.h"
#include "ImprimirQt.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

class ServidorPrueba;

// A head office as the cycle sees it: the business database SUCURSAL1 (user ADMIN), the
// statistics database with the client account C0042 and the control server CONTROL, and the
// remote control database with both procedure bodies and a table LLAMADAS that recording
// bodies write to. TerminarPrograma is caught: `terminado` keeps its status.
class EntornoCiclo : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The start-up routine of a manual run (no window Load).
    void Arrancar(const QString& parametro = {});
    // The start-up line of SUCURSAL1 with a run parameter.
    QString Linea(const QString& parametro = {}) const;

    // Replaces a procedure body by one that records its arguments, joined by "|", in LLAMADAS.
    void Grabadora(const QString& procedimiento, int argumentos);
    QStringList Llamadas() const;

    // Statements on, and rows of, a database of the folder (columns joined by "|").
    void Sql(const QString& base, const QString& sql) const;
    QStringList Filas(const QString& base, const QString& sql) const;

    // A request of C0042 (Pendiente 1, Tipo 'A'); its ID.
    long Solicitud(const QString& ruta, const QString& archivo, const QString& fechaHora = QStringLiteral("2026-12-13 10:00:00"));

    // A package our own rar packs as a branch does: CONTROL.DAT naming SUCURSAL1 and declaring
    // `transmision` and who made it (`quien`), LOG.DAT and one TA_PAISES row.
    QString PaqueteNormal(const QString& archivo, int transmision = 15, const QByteArray& quien = "ana") const;

    // The queue worked unattended as a run with a run parameter does.
    void Desatendido();
    // The control server, connected already, reached again as a SQL Server through the stand-in
    // server `servidor` over the same databases, where statements can be made to fail.
    void ControlEnServidorPrueba(ServidorPrueba& servidor);

    QString home;
    int terminado = -1;
    std::function<void(int)> anterior_;
};
