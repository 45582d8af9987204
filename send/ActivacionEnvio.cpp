// The sending window's first activation: the question about sends left incomplete.
#include "FrmEnvioC4.h"

#include <QShowEvent>

void FrmEnvioC4::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
}
