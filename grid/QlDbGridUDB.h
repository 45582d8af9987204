#pragma once

#include "QlDbGridBase.h"
#include "ReglasGrilla.h"
#include "Utilidades.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class DB_Dll;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
namespace ado {
class Recordset;
}

// The stored property set of a control in its host's form: names compared without regard to
// case; an entry absent on reading gives its default.
class BolsaPropiedades {
public:
    QVariant Leer(const QString& nombre, const QVariant& predeterminado) const;
    bool Tiene(const QString& nombre) const { return valores_.contains(nombre.toLower()); }
    // Written unless `omitirSi` is given and equals the value.
    void Escribir(const QString& nombre, const QVariant& valor, const std::optional<QVariant>& omitirSi = {});
    QStringList Nombres() const { return valores_.keys(); }

private:
    QMap<QString, QVariant> valores_;
};

// Places of the control's parts in twips (left, top, width, height).
struct RectTwips {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const RectTwips&) const = default;
};
struct GeometriaGrilla {
    RectTwips grilla{45, 465, 8175, 4125};
    RectTwips comandos{60, 4530, 8145, 600};
    RectTwips filtros{45, -60, 8205, 540};
    RectTwips estado{0, 5115, 8265, 255};
    RectTwips pbar{6840, 5175, 1320, 165};
    RectTwips cancelar{5385, 5130, 1395, 225};
    bool operator==(const GeometriaGrilla&) const = default;
};
// The parts after a resize of the control to W x H twips; an assignment that would give a
// negative size is skipped and leaves the part as it was.
GeometriaGrilla DisponerGrilla(GeometriaGrilla g, int W, int H, int AlignCommandBar, int AlignFilterBar);

// The text a cell shows for a value read as text: a date as the suite writes dates
// (dd/mm/yyyy, the time only when not midnight), anything else as it is.
QString TextoCelda(const QString& valor);

// A page (or any result) copied into a flex grid: the field names in row 0, the values as the
// program writes them as text, Null as "".
void CopiarResultado(ado::Recordset& rs, FlexGridInterno& grilla);

// The paged data grid: one single-table statement shown page by page, each page selected on the
// server through the control's own connection.
class QlDbGridUDB : public QlDbGridBase {
    Q_OBJECT
public:
    explicit QlDbGridUDB(QWidget* padre = nullptr);
    ~QlDbGridUDB() override;

    // ---- Controls ----
    QGroupBox* FrmFiltros = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CboRegistros = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* CboFiltroCampo = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* txtBuscar = nullptr;
    FlexGridInterno* MsFlexGrid1 = nullptr;
    QFrame* FrmComandos = nullptr;
    QToolButton* cmdPrimero = nullptr;
    QToolButton* cmdAnterior = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* lblPaginas = nullptr;
    QToolButton* cmdSiguiente = nullptr;
    QToolButton* cmdUltimo = nullptr;
    QLabel* lblPagSelect = nullptr;
    QComboBox* cboPagSelect = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolButton* ImgOrdenAsc = nullptr;
    QToolButton* ImgOrdenDesc = nullptr;
    QToolButton* ImgOrdenN = nullptr;
    QPushButton* cmdColumnas = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusBar1Panel1 = nullptr;
    QProgressBar* Pbar = nullptr;
    QPushButton* CmdCancel = nullptr;
    QLineEdit* txtEdit1 = nullptr;
    // The menus of the two tool bars' buttons.
    QToolButton* BotonBuscar = nullptr;
    QMenu* MenuBuscar = nullptr;
    QToolButton* BotonOrden = nullptr;
    QMenu* MenuOrden = nullptr;

    // ---- Public variables ----
    FlexGridInterno* MsFlexGrid() const { return MsFlexGrid1; }
    QLineEdit* TxtEdit() const { return txtEdit1; }
    QString pConnString;
    bool pColorIntercalado = false;

    // ---- Methods ----
    void LoadQlDBGrid();
    QString EquiCampo(const QString& Campo, bool Equivalencia) const;
    void Inicializa();
    void LeerCampos();
    void GrabaCampos();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void CargarGrid();
    void AsignarOrdinal();
    void AjustarColumnas();
    void CargarPagina(int Cual);
    void CargarPaginas();
    void CargarCampos();

    // ---- Properties ----
    QString ConString() const { return pConnString; }
    void SetConString(const QString& valor);
    QString sql() const { return e_.sql; }
    void Setsql(const QString& valor);
    QString PrimaryKey() const { return e_.PrimaryKey; }
    void SetPrimaryKey(const QString& valor);
    int Find() const { return e_.Find; }
    void SetFind(int valor);
    int Order() const { return e_.Order; }
    void SetOrder(int valor);
    int AlignCommandBar() const { return alignCommandBar_; }
    void SetAlignCommandBar(int valor);
    int AlignFilterBar() const { return alignFilterBar_; }
    void SetAlignFilterBar(int valor);
    using QlDbGridBase::SetPageSize;
    void SetPageSize(int valor) override;
    bool AnchoColFijo() const { return anchoColFijo_; }
    void SetAnchoColFijo(bool valor);
    void SetCamposSel(const QString& valor) override;
    QString Campos() const { return e_.Campos; }
    void SetCampos(const QString& valor);
    QString OrdinalSel() const { return ordinalSel_; }
    void SetOrdinalSel(const QString& valor);
    bool Columnas() const { return columnas_; }
    void SetColumnas(bool valor);
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void SetOcultarOrdenar(bool valor);
    QString OrderBy() const { return e_.OrderBy; }
    void SetOrderBy(const QString& valor);
    int OrdenSent() const { return e_.OrdenSent; }
    void SetOrdenSent(int valor);
    int PaginaActual() const { return paginaActual_; }
    int UltimaPagina() const { return ultimaPagina_; }
    int FormatDate() const { return e_.FormatDate; }
    void SetFormatDate(int valor);

    // ---- Persisted set ----
    void InitProperties();                            // a new instance placed by a host
    void ReadProperties(const BolsaPropiedades& bolsa);
    void WriteProperties(BolsaPropiedades& bolsa) const;

    // ---- State read by the other parts and the tests ----
    const EstadoGrilla& Estado() const { return e_; }
    QString CamposLista() const { return e_.CamposLista; }
    QString CamposElegidos() const { return e_.CamposElegidos; }
    QString FiltroBusqueda() const { return e_.FiltroBusqueda; }
    long TotalRegistros() const { return totalRegistros_; }
    bool CancelarCarga() const { return cancelarCarga_; }
    bool Ocupado() const { return ocupado_ > 0; }
    DB_Dll* BaseDatos() const { return BaseDatos_.get(); }
    GeometriaGrilla Geometria() const { return geo_; }

signals:
    void PropertyChanged(const QString& nombre);
    void PaginaCargada(int& PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& x, float& y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& x, float& y);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    friend class OcupadoGrilla;
    void Notificar(const QString& nombre) { emit PropertyChanged(nombre); }
    void FijarPageSize(long valor);
    void FijarCamposSel(const QString& valor);
    void AplicarGeometria();
    void MostrarPagina();
    void SincronizarCombos();
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void cboPagSelect_Click();
    void CboRegistros_Click();
    void CboRegistros_Enter();
    void CmdCancel_Click() { cancelarCarga_ = true; }
    void Buscar();
    void Toolbar1_ButtonClick(const QString& clave);
    void MenuModo(QMenu* menu, int indice, int& modo);
    void MarcarMenu(QMenu* menu, int valor);
    void cmdColumnas_Click();
    void ImgOrdenN_Click();
    struct ClaveFila {
        QString formulario, usuario, nombre;
    };
    ClaveFila ClaveCampos() const;
    QString CondicionClave(const ClaveFila& k) const;
    bool TeclaGrilla(QKeyEvent& tecla);
    bool TeclaEdicion(QKeyEvent& tecla);
    bool RatonEn(QEvent& evento, bool deGrilla);
    void Contar();
    void LlenarListaPaginas();
    void CompletarListaPaginas(int hasta);
    void PaginaSinFilas(ado::Recordset& rs);
    int Reportar(const ErrorVB& error, const QString& rutina) const;
    ado::Motor Dialecto() const;

    EstadoGrilla e_;
    std::unique_ptr<DB_Dll> BaseDatos_;
    Utilidades Util;
    GeometriaGrilla geo_;
    long totalRegistros_ = 0;
    int paginaActual_ = 1;
    int ultimaPagina_ = 0;
    bool cancelarCarga_ = false;
    bool llenandoPaginas_ = false;
    bool anchoColFijo_ = false;
    bool columnas_ = false;
    bool ocultarOrdenar_ = false;
    QString ordinalSel_;
    int alignCommandBar_ = 2;
    int alignFilterBar_ = 1;
    int arribaEnPrimera_ = 0;
    int abajoEnUltima_ = 0;
    int ocupado_ = 0;
    bool seleccionInterna_ = false;
    bool sinFilas_ = false;
};
