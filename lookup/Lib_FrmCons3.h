#pragma once

#include "Coleccion.h"
#include "Recordset.h"
#include "Valor.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Consulta...": the modal list of a lookup. One statement, one column per field with a search
// box above it; the user picks a row or ticks several, may filter on the server with F5, sort,
// type quantities and report a stock shortage with F12. A caller sets the members, loads it
// (Cargar, or showing it), shows it through Mensajes::MostrarModal, reads ValorDevuelto, Valores
// and Cantidades, then unloads it (Descargar) and releases it.
class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* padre = nullptr);
    ~Lib_FrmCons3() override;

    // ---- Public members, in the interface's order ----
    Valor StkNivel1, StkNivel2, StkNivel3, StkNivel4;   // colour numbers (&HBBGGRR) or their text
    QString MuestraStock;           // "SI": stock colours on
    QString sql;                    // the statement; the server filter extends it
    QString CampoDevuelto;          // the column whose value is the result
    Coleccion CmpsDevueltos;        // columns whose values go into Valores (null: nothing)
    bool CheckBoxes = false;        // rows carry check boxes (several picks)
    QString gConnString;            // kept, not read
    Valor ValorDevuelto;            // result
    QString FiltroInicial;          // put into search box 0 after loading
    QString CampoBusqueda;          // kept, not read
    bool OrdenarPorLwv = false;     // the list sorts its rows itself
    Coleccion Valores;              // result: the picked values
    Coleccion Cantidades;           // result: created empty, never filled
    bool UsaCantidades = false;     // Insert / Delete change the "**Cantidad**" column
    QString ValoresDefault;         // values whose rows start ticked; "@10" widens columns
    bool CfgUsaConsultaLIKE = false;   // F5 searches "%words%" instead of "text%"
    bool GrabarCfg = false;         // save the column widths when unloading
    bool UsarUDBC = false;          // run on gDBConsultas instead of gDBPrincipal

    // ---- Controls ----
    QPushButton* CmdNuevo = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;
    std::vector<QComboBox*> CmbSearch;   // CmbSearch(k) searches column k + 1
    QTreeWidget* ListView1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdNueva = nullptr;

    // ---- Public methods ----
    void CalcularAncho();
    void Leer(long Cdesde, int Cuantas);
    void Encolumnar();
    long Busqueda(long Clave, const QString& QueValor);   // row from 1 whose column starts so; 0
    int IndiceColumna(const QString& Columna);            // column from 1 with that header; 0

    // Runs the Load steps once (the first reference loads the window); later calls do nothing.
    void Cargar();
    // The Unload steps: widths saved with GrabarCfg, rows cleared. The caller then releases it.
    void Descargar();

    // Commands and keys, as the controls raise them.
    void Form_Load();
    void Form_Resize();
    bool Form_KeyDown(int& KeyCode, int Shift);
    void CmbSearch_Change(int Index);
    bool CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    bool ListView1_KeyDown(int KeyCode, int Shift);
    void ListView1_ColumnClick(int columna);
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdTodos_Click();
    void CmdNuevo_Click();
    void CmdNueva_Click();
    void HScroll1_Change();

    // A row of an option list (no statement): its text in the one column, a check box with
    // CheckBoxes.
    QTreeWidgetItem* AgregarTexto(const QString& texto, bool marcada = false);

    // The width of each column in twips, as the window keeps it.
    const std::vector<double>& AnchosColumnas() const { return anchos_; }
    const QString& NombreTabla() const { return tabla_; }

    // The close box and a bare reject() only hide the window: the results stay as they were.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QComboBox* NuevaCaja(int indice);
    void FijarAncho(int columna, double twips);
    void AnchosAlContenido();
    void LeerAnchos();
    QString ColorFila();
    void AgregarFila(const QString& color);
    QString ValorCelda(QTreeWidgetItem* fila, int columna) const;   // columna from 1
    void CambiarCantidad(int KeyCode, int Shift);
    void Teclear(int KeyCode);
    void InformarFaltante();
    int IndiceCaja(QObject* objeto) const;

    bool cargada_ = false;
    bool descargada_ = false;
    bool esArticulo_ = false;
    ado::Recordset rs_;
    QString consultaInicial_;
    QString baseBusqueda_;
    QString colaOrden_;
    QString tabla_;
    int cajaFoco_ = 0;
    int columnaOrden_ = 0;
    bool descendente_ = false;   // the order the next header click flips
    bool ordenada_ = false;
    bool fijandoAnchos_ = false;
    std::vector<double> anchos_;
};
