#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QlDbGridUDB;
struct PedidoPlanilla;

// The data sheet: one statement shown in a paged grid filling the window. The caller sets sql
// and PrimaryKey, then the caption (which loads the grid), shows it modally and releases it.
class frmPlanillaDatos : public QDialog {
    Q_OBJECT
public:
    explicit frmPlanillaDatos(QWidget* padre = nullptr);

    QString sql;
    QString PrimaryKey;
    QlDbGridUDB* QlDbGridUDB1 = nullptr;

    // The caption; the first one set loads the window.
    void SetCaption(const QString& caption);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Form_Load();
    void Ensanchar();
    bool cargada_ = false;
    bool ensanchada_ = false;
};

// The grid's size in twips for a window whose outer size is `exterior` twips: 100 less each way;
// a size that would go below zero leaves that side as it was.
QSize TamanoGrillaPlanilla(const QSize& exterior, const QSize& actual);

// What the application registers behind MostrarPlanillaDatos: a fresh window per showing.
void MostrarFrmPlanillaDatos(const PedidoPlanilla& pedido);
