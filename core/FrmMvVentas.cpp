/*
 * Builds a plain window holding two table widgets, MSFlexGrid1 above MSFlexGrid3, in one vertical
 * layout. It is reached through the global gFrmMvVentas.
 */
#include "FrmMvVentas.h"

#include <QTableWidget>
#include <QVBoxLayout>

ObjetoGlobal<FrmMvVentas> gFrmMvVentas;

FrmMvVentas::FrmMvVentas(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("FrmMvVentas"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* capa = new QVBoxLayout(this);
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid3 = new QTableWidget(this);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    capa->addWidget(MSFlexGrid1);
    capa->addWidget(MSFlexGrid3);
}

void FrmMvVentas::AgregoRegargo(const Valor&) {}

void FrmMvVentas::AnulacionCompleta(const Valor&, const Valor&, const Valor&, const Valor&) {}
