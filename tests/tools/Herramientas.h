#pragma once

#include "ImprimirQt.h"
#include "Servidores.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a built tool and waits for it: exit code (-1 when it crashed or hung), stdout, stderr.
struct Corrida {
    int codigo = -1;
    QByteArray salida;
    QByteArray error;
};
Corrida Correr(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {});

// A loopback port nobody listens on.
int PuertoCerrado();
