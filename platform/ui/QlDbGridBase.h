#pragma once

#include <QString>
#include <QTableWidget>
#include <QWidget>

// The inner flex grid of the paged data grid: column count and column widths in twips.
class FlexGridInterno : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGridInterno(QWidget* padre = nullptr);

    int Cols() const { return columnCount(); }
    void SetCols(int columnas) { setColumnCount(columnas); }
    int ColWidth(int columna) const;                   // twips
    void SetColWidth(int columna, int twips);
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

private:
    int pageSize_ = 0;
    QString camposSel_;
    FlexGridInterno* grilla_ = nullptr;
};
