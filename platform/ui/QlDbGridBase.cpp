/*
 * Keeps a grid's texts and background colours in one flat row-major matrix whose row 0 and column
 * 0 are the fixed header cells. The Qt view sees only the data cells, shifted by one, so view row
 * r is matrix row r+1. FlexGridInterno wraps that model in a QTableView and keeps the current row
 * and column and the per-column widths in twips. It reapplies widths and the selection whenever
 * the model resets. QlDbGridBase is a widget holding one such grid in a margin-free layout.
 * Out-of-range subscripts raise ErrorVB 381, and an invalid row or column raises 30009 or 30010.
 */
#include "QlDbGridBase.h"

#include "ControlesVB.h"
#include "ErrorVB.h"
#include "Valor.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

// ---- MatrizFlex ----

void MatrizFlex::Redimensionar(int filas, int columnas)
{
    // The matrix never shrinks below one row and one column, so the fixed corner cell always
    // exists.
    filas = std::max(filas, 1);
    columnas = std::max(columnas, 1);
    if (filas == filas_ && columnas == columnas_)
        return;
    beginResetModel();
    // Copies the overlapping block into fresh arrays at the new stride. For example, going from
    // 3×4 to 5×2 keeps cells (0..2, 0..1), and every new cell starts empty with no background.
    std::vector<QString> textos(size_t(filas) * size_t(columnas));
    std::vector<QRgb> fondos(textos.size(), 0);
    for (int f = 0; f < std::min(filas, filas_); ++f)
        for (int c = 0; c < std::min(columnas, columnas_); ++c) {
            textos[size_t(f) * columnas + c] = std::move(textos_[size_t(f) * columnas_ + c]);
            fondos[size_t(f) * columnas + c] = fondos_[size_t(f) * columnas_ + c];
        }
    textos_ = std::move(textos);
    fondos_ = std::move(fondos);
    filas_ = filas;
    columnas_ = columnas;
    endResetModel();
}

void MatrizFlex::Cargar(const QStringList& encabezados, std::vector<QStringList> filas)
{
    beginResetModel();
    // Adds one extra row and column for the fixed headers: 2 data rows under 3 headings give a 3×4
    // matrix, with the headings in row 0 from column 1.
    filas_ = int(filas.size()) + 1;
    columnas_ = int(encabezados.size()) + 1;
    textos_.assign(size_t(filas_) * size_t(columnas_), QString());
    fondos_.assign(textos_.size(), 0);
    for (int c = 0; c < encabezados.size(); ++c)
        textos_[size_t(c) + 1] = encabezados[c];
    for (size_t f = 0; f < filas.size(); ++f) {
        QStringList& fila = filas[f];
        // Values beyond the heading count are dropped, and shorter rows leave their remaining
        // cells empty.
        const int n = std::min(int(fila.size()), columnas_ - 1);
        for (int c = 0; c < n; ++c)
            textos_[(f + 1) * size_t(columnas_) + size_t(c) + 1] = std::move(fila[c]);
    }
    endResetModel();
}

QString MatrizFlex::Texto(int f, int c) const
{
    if (!Dentro(f, c))
        throw ErrorVB(381, QStringLiteral("Subíndice fuera del intervalo"));
    return textos_[size_t(f) * columnas_ + c];
}

void MatrizFlex::FijarTexto(int f, int c, const QString& t)
{
    if (!Dentro(f, c))
        throw ErrorVB(381, QStringLiteral("Subíndice fuera del intervalo"));
    textos_[size_t(f) * columnas_ + c] = t;
    // Row 0 and column 0 are headers in the view, so they signal header changes with the section
    // shifted back by one. The corner cell (0,0) signals nothing.
    if (f == 0 && c > 0)
        emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (c == 0 && f > 0)
        emit headerDataChanged(Qt::Vertical, f - 1, f - 1);
    else if (f > 0 && c > 0)
        emit dataChanged(index(f - 1, c - 1), index(f - 1, c - 1));
}

QColor MatrizFlex::Fondo(int f, int c) const
{
    if (!Dentro(f, c))
        return {};
    const QRgb rgb = fondos_[size_t(f) * columnas_ + c];
    return rgb == 0 ? QColor() : QColor::fromRgb(rgb);
}

void MatrizFlex::FijarFondo(int f, int c, const QColor& color)
{
    if (!Dentro(f, c))
        throw ErrorVB(381, QStringLiteral("Subíndice fuera del intervalo"));
    // A background set on the row-header column (c == 0, f > 0) is stored but sends no signal.
    fondos_[size_t(f) * columnas_ + c] = color.isValid() ? color.rgba() : 0;
    if (f == 0 && c > 0)
        emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    else if (f > 0 && c > 0)
        emit dataChanged(index(f - 1, c - 1), index(f - 1, c - 1), {Qt::BackgroundRole});
}

void MatrizFlex::Vaciar()
{
    beginResetModel();
    std::fill(textos_.begin(), textos_.end(), QString());
    std::fill(fondos_.begin(), fondos_.end(), 0);
    endResetModel();
}

// Header row and column are subtracted, so the view counts only data cells.
int MatrizFlex::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : filas_ - 1; }
int MatrizFlex::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : columnas_ - 1; }

QVariant MatrizFlex::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid())
        return {};
    return Celda(indice.row() + 1, indice.column() + 1, rol);
}

QVariant MatrizFlex::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    // Horizontal section s reads matrix cell (0, s+1), and vertical section s reads (s+1, 0).
    const int f = orientacion == Qt::Horizontal ? 0 : seccion + 1;
    const int c = orientacion == Qt::Horizontal ? seccion + 1 : 0;
    if (!Dentro(f, c))
        return {};
    return Celda(f, c, rol);
}

QVariant MatrizFlex::Celda(int f, int c, int rol) const
{
    if (rol == Qt::DisplayRole)
        return textos_[size_t(f) * columnas_ + c];
    if (rol == Qt::BackgroundRole) {
        const QColor color = Fondo(f, c);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    return {};
}

// ---- FlexGridInterno ----

FlexGridInterno::FlexGridInterno(QWidget* padre) : QTableView(padre), matriz_(new MatrizFlex(this))
{
    setObjectName(QStringLiteral("MsFlexGrid"));
    setModel(matriz_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Keeps fila_ and columna_ in matrix coordinates (the view index plus one) whenever the
    // current cell moves.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& actual) {
        if (!actual.isValid())
            return;
        fila_ = actual.row() + 1;
        columna_ = actual.column() + 1;
        emit CeldaCambiada();
    });
    connect(matriz_, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset, the stored position is clamped into the new size, the widths are
        // reapplied and the current cell is reselected.
        fila_ = std::min(fila_, Rows() - 1);
        columna_ = std::min(columna_, Cols() - 1);
        AplicarAnchos();
        SeleccionarCelda();
    });
}

void FlexGridInterno::SetRows(int filas)
{
    matriz_->Redimensionar(filas, Cols());
}

void FlexGridInterno::SetCols(int columnas)
{
    // New columns get -1, meaning the header's default width.
    anchos_.resize(size_t(std::max(columnas, 1)), -1);
    matriz_->Redimensionar(Rows(), columnas);
    AplicarAnchos();
}

QString FlexGridInterno::TextArray(int indice) const
{
    // The index counts cells row by row across the whole matrix, headers included. With 4 columns,
    // index 9 is row 2, column 1.
    return matriz_->Texto(indice / Cols(), indice % Cols());
}

void FlexGridInterno::SetTextArray(int indice, const QString& texto)
{
    matriz_->FijarTexto(indice / Cols(), indice % Cols(), texto);
}

int FlexGridInterno::ColWidth(int columna) const
{
    if (columna < 0 || columna >= Cols())
        throw ErrorVB(381, QStringLiteral("Subíndice fuera del intervalo"));
    return anchos_[size_t(columna)];
}

void FlexGridInterno::SetColWidth(int columna, int twips)
{
    if (columna < 0 || columna >= Cols())
        throw ErrorVB(381, QStringLiteral("Subíndice fuera del intervalo"));
    // Any negative width is stored as -1 (the default width), and 0 hides the column.
    anchos_[size_t(columna)] = twips < 0 ? -1 : twips;
    AplicarAnchos();
}

void FlexGridInterno::AplicarAnchos()
{
    anchos_.resize(size_t(Cols()), -1);
    const int ancho0 = anchos_[0];
    // Width 0 on column 0 hides the row headers, and a positive width fixes them in pixels. A
    // value of -1 lifts any earlier fixed width.
    verticalHeader()->setVisible(ancho0 != 0);
    if (ancho0 > 0) {
        verticalHeader()->setFixedWidth(TwipsAPixeles(ancho0));
    } else {
        verticalHeader()->setMinimumWidth(0);
        verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    for (int c = 1; c < Cols(); ++c) {
        const int ancho = anchos_[size_t(c)];
        // Matrix column c is view column c-1, and a -1 width takes the header's default section
        // size.
        setColumnHidden(c - 1, ancho == 0);
        if (ancho != 0)
            setColumnWidth(c - 1, ancho < 0 ? horizontalHeader()->defaultSectionSize() : TwipsAPixeles(ancho));
    }
}

void FlexGridInterno::SetRow(int fila)
{
    if (fila < 0 || fila >= Rows())
        throw ErrorVB(30009, QStringLiteral("Valor de fila no válido"));
    fila_ = fila;
    SeleccionarCelda();
}

void FlexGridInterno::SetCol(int columna)
{
    if (columna < 0 || columna >= Cols())
        throw ErrorVB(30010, QStringLiteral("Valor de columna no válido"));
    columna_ = columna;
    SeleccionarCelda();
}

void FlexGridInterno::SeleccionarCelda()
{
    // A header row or column cannot be current in the view, so the selection is left unchanged.
    if (fila_ >= 1 && columna_ >= 1)
        selectionModel()->setCurrentIndex(matriz_->index(fila_ - 1, columna_ - 1),
                                          QItemSelectionModel::ClearAndSelect);
}

int FlexGridInterno::AnchoTexto(const QString& texto) const
{
    return PixelesATwips(fontMetrics().horizontalAdvance(texto));
}

void FlexGridInterno::CargarMatriz(const QStringList& encabezados, std::vector<QStringList> filas)
{
    // Keeps the existing widths and gives the default width to each column that the headings add.
    anchos_.resize(size_t(encabezados.size()) + 1, -1);
    matriz_->Cargar(encabezados, std::move(filas));
}

// ---- QlDbGridBase ----

QlDbGridBase::QlDbGridBase(QWidget* padre) : QWidget(padre), grilla_(new FlexGridInterno(this))
{
    setProperty("TipoVB", QStringLiteral("QlDbGrid"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(grilla_);
}

void QlDbGridBase::SetPageSize(const QString& texto)
{
    // Converts the text to a number with Valor's CLng before calling the integer overload.
    SetPageSize(int(Valor(texto).CLng()));
}

void QlDbGridBase::QuitarDisposicion()
{
    // Deleting the layout leaves the grid as a plain child widget that no layout places any more.
    delete layout();
}
