#include "PlanillaDatos.h"

#include "Mensajes.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

std::function<void(const PedidoPlanilla&)>& Ventana()
{
    static std::function<void(const PedidoPlanilla&)> f;
    return f;
}

std::function<FilasPlanilla(const QString&)>& Lector()
{
    static std::function<FilasPlanilla(const QString&)> f;
    return f;
}

std::vector<PedidoPlanilla>& Registro()
{
    static std::vector<PedidoPlanilla> r;
    return r;
}

void MostrarTablaSimple(const PedidoPlanilla& pedido)
{
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("frmPlanillaDatos"));
    dialogo.setWindowTitle(pedido.caption);
    auto* capa = new QVBoxLayout(&dialogo);
    if (!Lector()) {
        capa->addWidget(new QLabel(pedido.sql, &dialogo));
    } else {
        const FilasPlanilla datos = Lector()(pedido.sql);
        auto* tabla = new QTableWidget(int(datos.filas.size()), int(datos.columnas.size()), &dialogo);
        tabla->setHorizontalHeaderLabels(datos.columnas);
        tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int f = 0; f < int(datos.filas.size()); ++f)
            for (int c = 0; c < datos.filas[f].size() && c < datos.columnas.size(); ++c)
                tabla->setItem(f, c, new QTableWidgetItem(datos.filas[f][c]));
        tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        capa->addWidget(tabla);
    }
    dialogo.resize(800, 400);
    Mensajes::MostrarModal(dialogo);
}

} // namespace

void MostrarPlanillaDatos(const QString& sql, const QString& PrimaryKey, const QString& caption)
{
    const PedidoPlanilla pedido{sql, PrimaryKey, caption};
    switch (Mensajes::ModoActual()) {
    case Mensajes::Modo::Guion:
        Registro().push_back(pedido);
        return;
    case Mensajes::Modo::Desatendido:
        return;
    case Mensajes::Modo::Interactivo:
        break;
    }
    if (Ventana())
        Ventana()(pedido);
    else
        MostrarTablaSimple(pedido);
}

void RegistrarPlanillaDatos(std::function<void(const PedidoPlanilla&)> mostrar) { Ventana() = std::move(mostrar); }
void RegistrarLectorPlanilla(std::function<FilasPlanilla(const QString&)> leer) { Lector() = std::move(leer); }
bool HayLectorPlanilla() { return bool(Lector()); }
const std::vector<PedidoPlanilla>& PlanillasMostradas() { return Registro(); }
void BorrarPlanillasMostradas() { Registro().clear(); }
