/*
 * A toolbar of eight actions named after kClaves, each emitting click with its key. Availability
 * is kept per position, starting at 1. Only positions up to kGobernados also enable or disable
 * their action.
 */
#include "Barrakit.h"

#include <QAction>

namespace {
// The order sets the positions: NUEVO is 1, CERRAR 7 and CANCELAR 8. FijarDisponible relies on
// actions() following this same order.
const char* const kClaves[] = {"NUEVO", "BORRAR", "GRABAR", "PLANILLA", "CONSULTAR", "REPORTE", "CERRAR", "CANCELAR"};
// Buttons governed by positions 1 to 6.
constexpr int kGobernados = 6;
} // namespace

Barrakit::Barrakit(QWidget* padre) : QToolBar(padre)
{
    setObjectName(QStringLiteral("Barrakit1"));
    for (const char* c : kClaves) {
        const QString clave = QString::fromLatin1(c);
        QAction* boton = addAction(clave);
        boton->setObjectName(clave);
        connect(boton, &QAction::triggered, this, [this, clave] { emit click(clave); });
    }
    // Every position starts out available.
    disponible_.fill(true);
}

void Barrakit::FijarDisponible(int posicion, bool valor)
{
    // A position outside 1..Posiciones is ignored, and Disponible reads it as false.
    if (posicion < 1 || posicion > Posiciones)
        return;
    disponible_[std::size_t(posicion - 1)] = valor;
    // Positions above kGobernados only record the flag, and their actions keep their enabled
    // state.
    if (posicion <= kGobernados)
        actions().at(posicion - 1)->setEnabled(valor);
}

bool Barrakit::Disponible(int posicion) const
{
    return posicion >= 1 && posicion <= Posiciones && disponible_[std::size_t(posicion - 1)];
}

QAction* Barrakit::Boton(const QString& clave) const
{
    for (QAction* a : actions())
        if (a->objectName().compare(clave, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void Barrakit::ProcesarTecla(int&)
{
}
