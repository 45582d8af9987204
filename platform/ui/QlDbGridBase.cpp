#include "QlDbGridBase.h"

#include "ControlesVB.h"
#include "Valor.h"

#include <QHeaderView>
#include <QVBoxLayout>

FlexGridInterno::FlexGridInterno(QWidget* padre) : QTableWidget(padre)
{
    setObjectName(QStringLiteral("MsFlexGrid"));
    horizontalHeader()->setMinimumSectionSize(0);
}

int FlexGridInterno::ColWidth(int columna) const
{
    return PixelesATwips(columnWidth(columna));
}

void FlexGridInterno::SetColWidth(int columna, int twips)
{
    setColumnWidth(columna, TwipsAPixeles(twips));
}

QlDbGridBase::QlDbGridBase(QWidget* padre) : QWidget(padre), grilla_(new FlexGridInterno(this))
{
    setProperty("TipoVB", QStringLiteral("QlDbGrid"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(grilla_);
}

void QlDbGridBase::SetPageSize(const QString& texto)
{
    SetPageSize(int(Valor(texto).CLng()));
}
