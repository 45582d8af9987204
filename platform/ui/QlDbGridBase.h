#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <vector>

// The cells of a flex grid, row 0 and column 0 included. The view shows row 0 as its column
// headings and column 0 as its row headings, so both stay in view while the page scrolls.
class MatrizFlex : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MatrizFlex(QObject* padre = nullptr) : QAbstractTableModel(padre) {}

    int Filas() const { return filas_; }
    int Columnas() const { return columnas_; }
    void Redimensionar(int filas, int columnas);
    // Every cell at once: row 0 from `encabezados` (column 0 left empty), then one row per entry.
    void Cargar(const QStringList& encabezados, std::vector<QStringList> filas);

    QString Texto(int f, int c) const;
    void FijarTexto(int f, int c, const QString& t);
    QColor Fondo(int f, int c) const;            // invalid when the cell has none of its own
    void FijarFondo(int f, int c, const QColor& color);
    void Vaciar();                                // texts and colours, not the size

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    bool Dentro(int f, int c) const { return f >= 0 && c >= 0 && f < filas_ && c < columnas_; }
    QVariant Celda(int f, int c, int rol) const;   // text and colour of a cell, heading or not
    int filas_ = 1;
    int columnas_ = 1;
    std::vector<QString> textos_ = std::vector<QString>(1);
    std::vector<QRgb> fondos_ = std::vector<QRgb>(1, 0);   // 0: no colour of its own
};

// The inner flex grid of the paged data grid: Rows and Cols counting the heading row and the
// row-number column, TextMatrix, TextArray, ColWidth in twips (-1 the default width, 0 hidden),
// the current cell (Row, Col) and its CellBackColor.
class FlexGridInterno : public QTableView {
    Q_OBJECT
public:
    explicit FlexGridInterno(QWidget* padre = nullptr);

    int Rows() const { return matriz_->Filas(); }
    void SetRows(int filas);
    int Cols() const { return matriz_->Columnas(); }
    void SetCols(int columnas);
    int FixedCols() const { return 1; }

    QString TextMatrix(int fila, int columna) const { return matriz_->Texto(fila, columna); }
    void SetTextMatrix(int fila, int columna, const QString& texto) { matriz_->FijarTexto(fila, columna, texto); }
    QString TextArray(int indice) const;          // cell indice / Cols, indice % Cols
    void SetTextArray(int indice, const QString& texto);

    int ColWidth(int columna) const;              // twips
    void SetColWidth(int columna, int twips);

    int Row() const { return fila_; }
    void SetRow(int fila);
    int Col() const { return columna_; }
    void SetCol(int columna);
    QColor CellBackColor() const { return matriz_->Fondo(fila_, columna_); }
    void SetCellBackColor(const QColor& color) { matriz_->FijarFondo(fila_, columna_, color); }
    QColor CellBackColorEn(int fila, int columna) const { return matriz_->Fondo(fila, columna); }
    void SetCellBackColorEn(int fila, int columna, const QColor& color) { matriz_->FijarFondo(fila, columna, color); }

    void Clear() { matriz_->Vaciar(); }
    // Width of a text in the grid's font, in twips.
    int AnchoTexto(const QString& texto) const;

    // The whole grid at once (a page): headings in row 0, the rows below, column 0 empty.
    void CargarMatriz(const QStringList& encabezados, std::vector<QStringList> filas);

signals:
    void CeldaCambiada();    // the current cell moved (RowColChange)

private:
    void AplicarAnchos();
    void SeleccionarCelda();
    MatrizFlex* matriz_;
    std::vector<int> anchos_ = std::vector<int>(1, -1);
    int fila_ = 0;
    int columna_ = 0;
};

// What the per-user window state needs of the paged data grid: rows per page, the chosen
// column list and the inner grid's column widths. Its kind name is "QlDbGrid"; the grid
// windows derive from it.
class QlDbGridBase : public QWidget {
    Q_OBJECT
public:
    explicit QlDbGridBase(QWidget* padre = nullptr);

    int PageSize() const { return pageSize_; }
    virtual void SetPageSize(int filas) { pageSize_ = filas; }
    void SetPageSize(const QString& texto);            // converted as the rules convert (error 13)

    QString CamposSel() const { return camposSel_; }
    virtual void SetCamposSel(const QString& campos) { camposSel_ = campos; }

    FlexGridInterno* MsFlexGrid() const { return grilla_; }

protected:
    // A derived control places the inner grid itself.
    void QuitarDisposicion();

private:
    int pageSize_ = 0;
    QString camposSel_;
    FlexGridInterno* grilla_ = nullptr;
};
