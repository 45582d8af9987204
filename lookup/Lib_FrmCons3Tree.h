#pragma once

#include "Coleccion.h"
#include "Valor.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <vector>

class QComboBox;
class QFrame;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Consulta..." as a tree: the rows of a two-column query (code, description) nested by code,
// either by code prefix or, for the article families, by the parent the database finds. The
// engine sets sql, CampoDevuelto and CheckBoxes, loads it (Cargar), shows it through
// Mensajes::MostrarModal and reads ValorDevuelto and Valores.
class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* padre = nullptr);
    ~Lib_FrmCons3Tree() override;

    QString sql;
    QString CampoDevuelto;
    Coleccion CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    Valor ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Valores;
    Coleccion Cantidades;
    bool UsaCantidades = false;

    QWidget* picFields = nullptr;
    std::vector<QComboBox*> CmbSearch;
    QTreeWidget* TreeV = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    void ArmarTreeVFamilias();

    void Cargar();       // the Load steps, once
    void Descargar();    // the Unload steps
    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmbSearch_Change();
    bool CmbSearch_KeyDown(int KeyCode);

    // The node of a code ("" the root), nullptr when there is none.
    QTreeWidgetItem* Nodo(const QString& codigo) const;
    static QString CodigoDe(const QTreeWidgetItem* nodo);

    void reject() override;   // the close box and a bare reject() only hide

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void ArmarTreeVAutomatico();
    // Shared by both builders: the root, the query, one node per row under the parent `padre`
    // gives (row's code and its third column) .
    void Armar(const QString& rutina, const std::function<QTreeWidgetItem*(const QString&, const Valor&)>& padre);
    void Marcar(QTreeWidgetItem* nodo);
    QString Confirmado(const QString& tabla, const QString& campo, const QString& codigo, bool& hallado);

    bool cargada_ = false;
    bool descargada_ = false;
    bool marcando_ = false;
    QString baseBusqueda_;
    QString colaOrden_;
    QHash<QString, QTreeWidgetItem*> nodos_;          // by key as stored
    QHash<QString, QTreeWidgetItem*> nodosMayus_;     // by key in upper case: the first node added
    std::vector<QTreeWidgetItem*> orden_;             // in the order the nodes were added
};

// The family statement: the database finds each family's parent.
QString SentenciaFamilias();

// F5 in the tree: the condition that Descripcion contains the text, before the ORDER BY tail.
struct FiltroArbol {
    QString sql;
    QString cola;
};
FiltroArbol ArmarFiltroArbol(const QString& sql, const QString& texto);
