#pragma once

#include "ObjetoGlobal.h"
#include "Valor.h"

#include <QWidget>

class QTableWidget;

// A window kept for the suite's callers: two grids and two methods that do nothing. Its
// serial port is read by nothing, so the window has none.
class FrmMvVentas : public QWidget {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget* padre = nullptr);

    QTableWidget* MSFlexGrid1 = nullptr;
    QTableWidget* MSFlexGrid3 = nullptr;

    void AgregoRegargo(const Valor& cualquierimporte);
    void AnulacionCompleta(const Valor& TC, const Valor& Sucursal, const Valor& Numero, const Valor& Letra);
};

extern ObjetoGlobal<FrmMvVentas> gFrmMvVentas;
