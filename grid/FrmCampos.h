#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The column chooser's list: the chosen columns first, checked, in their chosen order; the
// others after them, unchecked, in the statement's order; the key column apart (never offered,
// always applied).
struct EntradaCampo {
    QString texto;
    bool marcada = false;
};
struct ListaCampos {
    std::vector<EntradaCampo> entradas;
    QString clave;
};
// From gCampos ("[A]|[B]|ID|"), gCamposSel ("[B], ID") and gOrdinalSel ("2|"). An entry list
// whose last entry lacks its "|" ends before it.
ListaCampos ListaInicialCampos(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel);

// What "Aplicar" hands back: the checked columns and the key ("" when none is checked), their
// 1-based positions each followed by "|", and every column in list order with the key.
struct CamposAplicados {
    QString gCamposSel;
    QString gOrdinalSel;
    QString gCamposOrden;
};
CamposAplicados AplicarCampos(const std::vector<EntradaCampo>& entradas, const QString& clave);

// The column chooser: a small borderless window with a checkable, reorderable list.
class FrmCampos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* padre = nullptr);

    // The exchange with the grid.
    QString gCampos;
    QString gCamposOrden;
    QString gCamposSel;
    QString gOrdinalSel;
    bool Cancelar = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QToolButton* ImgCancelar = nullptr;
    QFrame* Shape1 = nullptr;
    QListWidget* LstLista = nullptr;
    QToolButton* ImgSube = nullptr;
    QToolButton* ImgBaja = nullptr;
    QPushButton* CmdAll = nullptr;
    QPushButton* CmdAplica = nullptr;
    // Outside the window's area: never seen nor reached.
    QListWidget* LstCampos = nullptr;
    QPushButton* cmdTodos = nullptr;
    QPushButton* cmdAplicar = nullptr;
    QToolButton* ImgSubir = nullptr;
    QToolButton* ImgBajar = nullptr;
    QFrame* shpSubir = nullptr;
    QFrame* shpBajar = nullptr;

    // Fills the list from the members the grid set (the window's load).
    void Form_Load();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    void ImgCancelar_Click();
    QString ClaveEntrada() const { return clave_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Resaltar(bool si);
    void Mover(int desde, int hasta, int seleccion);
    void cmdAplicar_Click();
    QString clave_;
};
