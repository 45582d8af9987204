/*
 * A paged data grid control. The host sets a connection, a statement, a key column and a page
 * size; LoadQlDBGrid then learns the columns, restores a saved column choice when asked, and calls
 * CargarPaginas, which counts the rows, fills the page list and shows the current page. Every page
 * change ends in MostrarPagina choosing an entry of cboPagSelect, whose handler reads that page in
 * CargarGrid. The query's state lives in e_ and is shaped by shared functions such as ArmarOrden,
 * ArmarWhere and SentenciaPagina. While the server is read, OcupadoGrilla raises ocupado_ and the
 * person's handlers do nothing; the inner widgets' keys and mouse become the control's signals.
 */
#include "QlDbGridUDB.h"

#include "ControlesVB.h"
#include "DB_Dll.h"
#include "FrmCampos.h"
#include "ModExportarExcel.h"
#include "Programa.h"
#include "Regional.h"
#include "GeometriaVB.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

// Everything that reads the server (a count, a page) marks the control busy: the page buttons,
// lists and keys that event processing lets through meanwhile are ignored, so a walk or a read
// never starts inside another. The cancel button stays live, and the control's own nested calls
// run below the mark.
class OcupadoGrilla {
public:
    // A counter, not a flag: CargarPaginas runs CargarGrid inside itself through the page list,
    // and the end of the inner mark must not clear the outer one.
    explicit OcupadoGrilla(QlDbGridUDB& g) : g_(g) { ++g_.ocupado_; }
    ~OcupadoGrilla() { --g_.ocupado_; }
    OcupadoGrilla(const OcupadoGrilla&) = delete;
    OcupadoGrilla& operator=(const OcupadoGrilla&) = delete;

private:
    QlDbGridUDB& g_;
};

namespace {

// Lets clicks and paints through during long work on the UI thread. The handlers check ocupado_,
// so only the cancel button acts.
void Ceder() { QCoreApplication::processEvents(); }

// The page list is filled in one go; the walk yields this often so that the cancel button and
// the window stay alive over a very long list.
constexpr int PaginasPorCesion = 256;

QToolButton* BotonImagen(QWidget* padre, const char* nombre, QStyle::StandardPixmap imagen, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(imagen));
    b->setAutoRaise(true);
    b->setToolTip(ayuda);
    // A click on these buttons leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, bool negrita)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A tool bar of the control: the pictures' size, and no margin or gap of its own, so that its
// buttons fit the width the design gives it.
QToolBar* BarraCompacta(QWidget* padre, const char* nombre)
{
    auto* barra = new QToolBar(padre);
    barra->setObjectName(QString::fromLatin1(nombre));
    barra->setIconSize(QSize(14, 14));
    barra->layout()->setContentsMargins(0, 0, 0, 0);
    barra->layout()->setSpacing(0);
    return barra;
}

void Ubicar(QWidget* w, const RectTwips& r)
{
    UbicarTwips(*w, r.left, r.top, r.width, r.height);
}

} // namespace

// ---- BolsaPropiedades ----

QVariant BolsaPropiedades::Leer(const QString& nombre, const QVariant& predeterminado) const
{
    // Names are stored lower-cased, so "PageSize" and "pagesize" are one entry; a missing name
    // answers the caller's default.
    return valores_.value(nombre.toLower(), predeterminado);
}

void BolsaPropiedades::Escribir(const QString& nombre, const QVariant& valor, const std::optional<QVariant>& omitirSi)
{
    // A value equal to omitirSi removes any entry instead of storing it, so a default is never
    // written and reads back through Leer's default: Find 2 with omitirSi 2 leaves no entry.
    if (omitirSi && *omitirSi == valor) {
        valores_.remove(nombre.toLower());
        return;
    }
    valores_.insert(nombre.toLower(), valor);
}

// ---- Layout ----

GeometriaGrilla DisponerGrilla(GeometriaGrilla g, int W, int H, int AlignCommandBar, int AlignFilterBar)
{
    // A negative size, from a control smaller than the reserved bands, is ignored and the old size
    // kept.
    auto alto = [](RectTwips& r, int v) { if (v >= 0) r.height = v; };
    auto ancho = [](RectTwips& r, int v) { if (v >= 0) r.width = v; };
    // The status bar spans the bottom at its own height: at H 5370 and a 300-twip bar, it starts
    // at 5070.
    g.estado = {0, H - g.estado.height, W, g.estado.height};
    auto tamanoGrilla = [&] {
        // 1000 twips are kept for the two bars. At W 8265, H 5370 and that status bar, the grid
        // becomes 8165 by 4070.
        alto(g.grilla, H - 1000 - g.estado.height);
        ancho(g.grilla, W - 100);
    };
    // 1 puts the command bar on top with the grid below it; 0 and 2 to 4 put it at the grid's
    // height plus 400. Other values move nothing, and with a filter value outside 0 to 4 as well,
    // the grid keeps its size.
    if (AlignCommandBar == 1) {
        tamanoGrilla();
        ancho(g.comandos, g.grilla.width);
        g.comandos.top = 0;
        g.grilla.top = g.comandos.height;
    } else if (AlignCommandBar == 0 || (AlignCommandBar >= 2 && AlignCommandBar <= 4)) {
        tamanoGrilla();
        g.comandos.top = g.grilla.height + 400;
        ancho(g.comandos, g.grilla.width);
    }
    // 2 puts the filter bar at the grid's height plus 600; 0, 1, 3 and 4 only match its width to
    // the grid's and leave its top as it was.
    if (AlignFilterBar == 2) {
        tamanoGrilla();
        g.filtros.top = g.grilla.height + 600;
        ancho(g.filtros, g.grilla.width);
    } else if (AlignFilterBar >= 0 && AlignFilterBar <= 4) {
        tamanoGrilla();
        ancho(g.filtros, g.grilla.width);
    }
    // The progress bar sits 60 twips into the status bar and 100 from the right edge; the cancel
    // button sits one progress-bar width plus 100 to its left.
    g.pbar.top = g.estado.top + 60;
    g.pbar.left = W - g.pbar.width - 100;
    g.cancelar.top = g.pbar.top;
    g.cancelar.left = g.pbar.left - g.pbar.width - 100;
    return g;
}

// ---- Copying a result ----

QString TextoCelda(const QString& valor)
{
    // A date kept as text in the form the database stores dates in ("yyyy-mm-dd hh:mm:ss", or
    // the day alone) reads as the suite writes dates.
    const qsizetype n = valor.size();
    // The size test comes first, so positions 4 and 7 are only read in a text of 10 or 19
    // characters.
    if ((n != 10 && n != 19) || valor[4] != QLatin1Char('-') || valor[7] != QLatin1Char('-'))
        return valor;
    const QDateTime fecha = n == 10 ? QDateTime(QDate::fromString(valor, QStringLiteral("yyyy-MM-dd")), QTime(0, 0))
                                    : QDateTime::fromString(valor, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text of that shape that does not parse, such as one with month 13, stays as it came.
    return fecha.isValid() ? TextoFecha(fecha) : valor;
}

void CopiarResultado(ado::Recordset& rs, FlexGridInterno& grilla)
{
    ado::Fields& campos = rs.Fields();
    const long n = campos.Count();
    QStringList encabezados;
    for (long i = 0; i < n; ++i)
        encabezados << campos.Item(i).Name();
    std::vector<QStringList> filas;
    const Utilidades util;
    const QLocale local = LocalRegional();
    // Reads from the recordset's current row to its end and leaves it at EOF; the caller closes
    // it.
    for (; !rs.EOF_(); rs.MoveNext()) {
        QStringList fila;
        fila.reserve(int(n));
        for (long i = 0; i < n; ++i) {
            // Numbers in the regional form, like every number a person reads; the export reads
            // either decimal mark back.
            const Valor& v = campos.Item(i).Value();
            fila << (v.EsNumero() ? NumeroRegional(util.NuloATexto(v), local) : TextoCelda(util.NuloATexto(v)));
        }
        filas.push_back(std::move(fila));
    }
    // The headings and rows replace the grid's content in one call.
    grilla.CargarMatriz(encabezados, std::move(filas));
}

// ---- Creation ----

QlDbGridUDB::QlDbGridUDB(QWidget* padre) : QlDbGridBase(padre)
{
    setObjectName(QStringLiteral("QlDbGridUDB"));
    QuitarDisposicion();
    // The grid is the base's own; MsFlexGrid1 only names it for this control's code.
    MsFlexGrid1 = QlDbGridBase::MsFlexGrid();
    MsFlexGrid1->setObjectName(QStringLiteral("MsFlexGrid1"));
    TamanoTwips(*this, 8265, 5370);
    // The twip layout assumes the suite's 8-point dialog font.
    QFont letra(QStringLiteral("Liberation Sans"));
    letra.setPointSizeF(8.25);
    setFont(letra);

    FrmFiltros = new QGroupBox(this);
    FrmFiltros->setObjectName(QStringLiteral("FrmFiltros"));
    Label1 = Etiqueta(FrmFiltros, "Label1", QStringLiteral("Registros:"), true);
    UbicarTwips(*Label1, 120, 225, 1230, 225);
    CboRegistros = new QComboBox(FrmFiltros);
    CboRegistros->setObjectName(QStringLiteral("CboRegistros"));
    // Editable so that a size can be typed, and NoInsert so that a typed size is not added to the
    // list; the key filter lets only digits in.
    CboRegistros->setEditable(true);
    CboRegistros->setInsertPolicy(QComboBox::NoInsert);
    CboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    // The box starts blank; SincronizarCombos later writes the size in force into it.
    CboRegistros->setCurrentIndex(-1);
    CboRegistros->setEditText(QString());
    UbicarTwips(*CboRegistros, 1005, 165, 735, 315);
    // Beside the style's drop-down arrow the design's width leaves the edit a few pixels short of
    // its longest entry, and an edited "2000" showed with its first digit scrolled away: the
    // edit's own inner margin (two pixels a side) gives them back.
    CboRegistros->lineEdit()->setTextMargins(-2, 0, -2, 0);
    Label2 = Etiqueta(FrmFiltros, "Label2", QStringLiteral("Buscar por:"), true);
    UbicarTwips(*Label2, 1755, 225, 990, 225);
    for (QLabel* l : {Label1, Label2}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, ColorVB(0x404040));
        l->setPalette(p);
    }
    CboFiltroCampo = new QComboBox(FrmFiltros);
    CboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    UbicarTwips(*CboFiltroCampo, 2805, 165, 1530, 315);

    Toolbar1 = BarraCompacta(FrmFiltros, "Toolbar1");
    BotonBuscar = new QToolButton(Toolbar1);
    BotonBuscar->setObjectName(QStringLiteral("BUSCAR"));
    BotonBuscar->setToolTip(QStringLiteral("Buscar"));
    BotonBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The button's body runs the search; its arrow opens the menu that chooses where the search
    // looks.
    BotonBuscar->setPopupMode(QToolButton::MenuButtonPopup);
    MenuBuscar = new QMenu(BotonBuscar);
    // The entries' order is the Find mode: the first gives 1, the page shown, and the second 2,
    // all pages.
    MenuBuscar->addAction(QStringLiteral("  Buscar en Página Actual"))->setObjectName(QStringLiteral("ActualPage"));
    MenuBuscar->addAction(QStringLiteral("  Buscar en todas las Páginas"))->setObjectName(QStringLiteral("AllPage"));
    BotonBuscar->setMenu(MenuBuscar);
    Toolbar1->addWidget(BotonBuscar);
    // Each action's object name is the key that Toolbar1_ButtonClick matches, without regard to
    // letter case.
    const struct { const char* clave; const char* texto; QStyle::StandardPixmap imagen; } botones[] = {
        {"ACTUALIZAR", "Actualizar", QStyle::SP_BrowserReload},
        {"AJUSTACOL", "Ajustar Columnas", QStyle::SP_FileDialogDetailedView},
        {"Excel", "Exportar a Excel", QStyle::SP_DialogSaveButton}};
    for (const auto& b : botones) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(b.imagen), QString::fromUtf8(b.texto));
        a->setObjectName(QString::fromLatin1(b.clave));
    }
    UbicarTwips(*Toolbar1, 4350, 150, 1605, 330);
    txtBuscar = new QLineEdit(FrmFiltros);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    UbicarTwips(*txtBuscar, 5955, 165, 2145, 315);

    FrmComandos = new QFrame(this);
    FrmComandos->setObjectName(QStringLiteral("FrmComandos"));
    cmdPrimero = BotonImagen(FrmComandos, "cmdPrimero", QStyle::SP_MediaSkipBackward, QStringLiteral("Primer Página"));
    UbicarTwips(*cmdPrimero, 0, 75, 525, 510);
    cmdAnterior = BotonImagen(FrmComandos, "cmdAnterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Página Anterior"));
    UbicarTwips(*cmdAnterior, 510, 75, 525, 510);
    Shape1 = new QFrame(FrmComandos);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);
    Shape1->setAutoFillBackground(true);
    Shape1->setPalette(QPalette(Qt::white));
    UbicarTwips(*Shape1, 1065, 105, 1725, 465);
    // The caption stands on one line: its runs of blanks are laid out as one blank (it is shown
    // as rich text), and a long page number makes the letters smaller rather than wrap.
    lblPaginas = Etiqueta(FrmComandos, "lblPaginas", QString(), true);
    lblPaginas->setAlignment(Qt::AlignCenter);
    lblPaginas->setTextFormat(Qt::RichText);
    lblPaginas->setWordWrap(false);
    UbicarTwips(*lblPaginas, 1080, 135, 1650, 375);
    cmdSiguiente = BotonImagen(FrmComandos, "cmdSiguiente", QStyle::SP_MediaSeekForward, QStringLiteral("Página Siguiente"));
    UbicarTwips(*cmdSiguiente, 2790, 75, 525, 510);
    cmdUltimo = BotonImagen(FrmComandos, "cmdUltimo", QStyle::SP_MediaSkipForward, QStringLiteral("Última Página"));
    UbicarTwips(*cmdUltimo, 3300, 75, 525, 510);
    lblPagSelect = Etiqueta(FrmComandos, "lblPagSelect", QStringLiteral("Página:"), false);
    UbicarTwips(*lblPagSelect, 3900, 240, 570, 285);
    cboPagSelect = new QComboBox(FrmComandos);
    cboPagSelect->setObjectName(QStringLiteral("cboPagSelect"));
    UbicarTwips(*cboPagSelect, 4500, 180, 1080, 315);
    Toolbar2 = BarraCompacta(FrmComandos, "Toolbar2");
    BotonOrden = new QToolButton(Toolbar2);
    BotonOrden->setObjectName(QStringLiteral("Orden"));
    BotonOrden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    BotonOrden->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    // InstantPopup: a click only opens the sort menu.
    BotonOrden->setPopupMode(QToolButton::InstantPopup);
    MenuOrden = new QMenu(BotonOrden);
    // The first entry gives e_.Order 1 and the second 2, through MenuModo.
    MenuOrden->addAction(QStringLiteral("  Ordemaniento Individual"))->setObjectName(QStringLiteral("ActualPage"));
    MenuOrden->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setObjectName(QStringLiteral("AllPage"));
    BotonOrden->setMenu(MenuOrden);
    Toolbar2->addWidget(BotonOrden);
    UbicarTwips(*Toolbar2, 5655, 180, 555, 660);
    ImgOrdenAsc = BotonImagen(FrmComandos, "ImgOrdenAsc", QStyle::SP_ArrowUp, QStringLiteral("Orden Ascendente"));
    UbicarTwips(*ImgOrdenAsc, 6285, 150, 180, 180);
    ImgOrdenDesc = BotonImagen(FrmComandos, "ImgOrdenDesc", QStyle::SP_ArrowDown, QStringLiteral("Orden Descendente"));
    UbicarTwips(*ImgOrdenDesc, 6285, 330, 180, 180);
    ImgOrdenN = BotonImagen(FrmComandos, "ImgOrdenN", QStyle::SP_DialogResetButton, QStringLiteral("Orden Natural"));
    UbicarTwips(*ImgOrdenN, 6525, 240, 180, 180);
    cmdColumnas = new QPushButton(QStringLiteral("Columnas"), FrmComandos);
    cmdColumnas->setObjectName(QStringLiteral("cmdColumnas"));
    UbicarTwips(*cmdColumnas, 6795, 150, 1260, 390);
    // Hidden until LoadQlDBGrid shows it, when Columnas is set.
    cmdColumnas->hide();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1Panel1 = new QLabel(StatusBar1);
    StatusBar1Panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(StatusBar1Panel1, 1);
    Pbar = new QProgressBar(this);
    Pbar->setObjectName(QStringLiteral("Pbar"));
    Pbar->setTextVisible(false);
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    // Shown only while CargarPaginas runs; it stays live while the other handlers wait on
    // ocupado_.
    CmdCancel = new QPushButton(QStringLiteral("Cancelar carga..."), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->hide();
    txtEdit1 = new QLineEdit(this);
    txtEdit1->setObjectName(QStringLiteral("txtEdit1"));
    txtEdit1->setFrame(false);
    UbicarTwips(*txtEdit1, 2190, 1215, 885, 285);
    txtEdit1->setMouseTracking(true);
    // A hidden editor over the grid; its keys and mouse are relayed as the txtEdit signals.
    txtEdit1->hide();
    // Places the parts once at the design size; resizeEvent does it again from the real size.
    AplicarGeometria();

    // Handlers. The ones a person starts are ignored while the control reads the server.
    connect(cmdPrimero, &QToolButton::clicked, this, [this] { if (!ocupado_) cmdPrimero_Click(); });
    connect(cmdAnterior, &QToolButton::clicked, this, [this] { if (!ocupado_) cmdAnterior_Click(); });
    connect(cmdSiguiente, &QToolButton::clicked, this, [this] { if (!ocupado_) cmdSiguiente_Click(); });
    connect(cmdUltimo, &QToolButton::clicked, this, [this] { if (!ocupado_) cmdUltimo_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    // The list changes both by a person and by MostrarPagina. Both reach cboPagSelect_Click and so
    // a page read, except a person's choice made during a read.
    connect(cboPagSelect, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // An index of -1 means no entry is chosen, so there is nothing to read.
        if (indice < 0)
            return;
        if (ocupado_ && !seleccionInterna_) {
            // A page chosen during a read: the list goes back to the page being shown.
            const QSignalBlocker bloqueo(cboPagSelect);
            cboPagSelect->setCurrentIndex(paginaActual_ - 1);
            return;
        }
        cboPagSelect_Click();
    });
    // activated fires only on a person's pick, never on setEditText or setCurrentIndex from code.
    connect(CboRegistros, &QComboBox::activated, this, [this] { if (!ocupado_) CboRegistros_Click(); });
    connect(BotonBuscar, &QToolButton::clicked, this, [this] { if (!ocupado_) Toolbar1_ButtonClick(QStringLiteral("BUSCAR")); });
    // The search button sits in the bar as a widget action with no object name, so the name test
    // skips it; it is connected above instead.
    for (QAction* a : Toolbar1->actions())
        if (!a->objectName().isEmpty())
            connect(a, &QAction::triggered, this, [this, a] { if (!ocupado_) Toolbar1_ButtonClick(a->objectName()); });
    // MenuModo takes the entry's place, counted from 1, as the new mode.
    connect(MenuBuscar, &QMenu::triggered, this, [this](QAction* a) {
        if (!ocupado_)
            MenuModo(MenuBuscar, int(MenuBuscar->actions().indexOf(a)) + 1, e_.Find);
    });
    connect(MenuOrden, &QMenu::triggered, this, [this](QAction* a) {
        if (!ocupado_)
            MenuModo(MenuOrden, int(MenuOrden->actions().indexOf(a)) + 1, e_.Order);
    });
    connect(ImgOrdenAsc, &QToolButton::clicked, this, [this] { if (!ocupado_) ImgOrdenAsc_Click(); });
    connect(ImgOrdenDesc, &QToolButton::clicked, this, [this] { if (!ocupado_) ImgOrdenDesc_Click(); });
    connect(ImgOrdenN, &QToolButton::clicked, this, [this] { if (!ocupado_) ImgOrdenN_Click(); });
    connect(cmdColumnas, &QPushButton::clicked, this, [this] { if (!ocupado_) cmdColumnas_Click(); });
    // Enter in the two boxes is theirs alone: it never reaches a host window's default button.
    for (QPushButton* b : {cmdColumnas, CmdCancel})
        b->setAutoDefault(false);
    // Both the box and its line edit are filtered, because the keys reach the edit.
    CboRegistros->installEventFilter(this);
    CboRegistros->lineEdit()->installEventFilter(this);
    txtBuscar->installEventFilter(this);
    MsFlexGrid1->installEventFilter(this);
    // Mouse events land on the viewport, not on the grid widget itself.
    MsFlexGrid1->viewport()->installEventFilter(this);
    txtEdit1->installEventFilter(this);
    // One cell change gives three signals, always in this order: leave, enter, then row-column
    // change.
    connect(MsFlexGrid1, &FlexGridInterno::CeldaCambiada, this, [this] {
        emit MSFlexGridLeaveCell();
        emit MsFlexGridEnterCell();
        emit MSFlexGridRowColChange();
    });
    connect(txtEdit1, &QLineEdit::textChanged, this, [this] { emit txtEditChange(); });

    // Created disabled, on page 1, with no statement, until a load enables it.
    QlDbGridBase::SetCamposSel(QString());
    QlDbGridBase::SetPageSize(int(e_.PageSize));
    setEnabled(false);
}

QlDbGridUDB::~QlDbGridUDB()
{
    // The inner controls are taken down after this part of the control, and one of them can
    // still signal then: the page-size box being edited ends its edit as the focus leaves it and
    // reports its entry chosen. No handler of this control may run on what is already gone.
    for (QObject* hijo : findChildren<QObject*>())
        disconnect(hijo, nullptr, this, nullptr);
}

void QlDbGridUDB::AplicarGeometria()
{
    Ubicar(MsFlexGrid1, geo_.grilla);
    Ubicar(FrmComandos, geo_.comandos);
    Ubicar(FrmFiltros, geo_.filtros);
    Ubicar(StatusBar1, geo_.estado);
    Ubicar(Pbar, geo_.pbar);
    Ubicar(CmdCancel, geo_.cancelar);
    // Raised above the status bar, in whose band they sit.
    Pbar->raise();
    CmdCancel->raise();
    // The grid was made before the two bars, and either bar may stand above or below it: Tab
    // goes through the three as they stand, top to bottom, each bar left to right.
    struct Bloque {
        int arriba;
        std::vector<QWidget*> controles;
    };
    // The tops are read after placing, so the order follows the bars' alignment: with the command
    // bar on top, it comes first.
    std::vector<Bloque> bloques = {
        {FrmFiltros->y(), {CboRegistros, CboFiltroCampo, BotonBuscar, txtBuscar}},
        {MsFlexGrid1->y(), {MsFlexGrid1}},
        {FrmComandos->y(), {cmdPrimero, cmdAnterior, cmdSiguiente, cmdUltimo, cboPagSelect, BotonOrden, cmdColumnas}}};
    // stable_sort keeps equal tops in the order listed: filters, grid, commands.
    std::stable_sort(bloques.begin(), bloques.end(), [](const Bloque& a, const Bloque& b) { return a.arriba < b.arriba; });
    std::vector<QWidget*> orden;
    for (const Bloque& b : bloques)
        orden.insert(orden.end(), b.controles.begin(), b.controles.end());
    OrdenTabulacion(orden);
}

void QlDbGridUDB::resizeEvent(QResizeEvent* evento)
{
    QlDbGridBase::resizeEvent(evento);
    // The new layout starts from the previous one, so the bar heights, and any size a negative
    // value could not change, carry over. Pixels become twips for DisponerGrilla.
    geo_ = DisponerGrilla(geo_, PixelesATwips(width()), PixelesATwips(height()), alignCommandBar_, alignFilterBar_);
    AplicarGeometria();
}

// ---- Properties ----

void QlDbGridUDB::SetConString(const QString& valor)
{
    // The data layer is made on first need, here or in LoadQlDBGrid.
    if (!BaseDatos_)
        BaseDatos_ = std::make_unique<DB_Dll>();
    // Opens only when not yet open; a later string while connected leaves the connection as it is.
    if (!BaseDatos_->gOpenFlag)
        BaseDatos_->OpenServerADODB(false, 3, valor, true, true);
    Notificar(QStringLiteral("ConString"));
}

void QlDbGridUDB::Setsql(const QString& valor)
{
    e_.sql = valor + QLatin1Char(' ');
    Notificar(QStringLiteral("SQL"));
}

void QlDbGridUDB::SetPrimaryKey(const QString& valor)
{
    e_.PrimaryKey = valor;
    Notificar(QStringLiteral("PrimaryKey"));
}

void QlDbGridUDB::SetFind(int valor)
{
    e_.Find = valor;
    MarcarMenu(MenuBuscar, valor);
    Notificar(QStringLiteral("Find"));
}

void QlDbGridUDB::SetOrder(int valor)
{
    e_.Order = valor;
    MarcarMenu(MenuOrden, valor);
    Notificar(QStringLiteral("Order"));
}

void QlDbGridUDB::MarcarMenu(QMenu* menu, int valor)
{
    // Only 1 and 2 have an entry.
    if (valor != 1 && valor != 2)
        return;
    const QList<QAction*> entradas = menu->actions();
    // limpio strips the mark and the leading blanks: "» Buscar…" and "  Buscar…" both become
    // "Buscar…", so the entry left unmarked also loses its two-blank indent.
    auto limpio = [](QString t) { return t.remove(QStringLiteral("» ")).trimmed(); };
    // Both entries exist, as the constructor makes two per menu.
    QAction* propia = entradas[valor - 1];
    QAction* otra = entradas[valor == 1 ? 1 : 0];
    propia->setText(QStringLiteral("» ") + limpio(propia->text()));
    otra->setText(limpio(otra->text()));
}

void QlDbGridUDB::MenuModo(QMenu* menu, int indice, int& modo)
{
    const QList<QAction*> entradas = menu->actions();
    if (indice < 1 || indice > entradas.size())
        return;
    QAction* entrada = entradas[indice - 1];
    // An entry already marked is the mode in force, so nothing changes.
    if (entrada->text().contains(QStringLiteral("»")))
        return;
    entrada->setText(QStringLiteral("» ") + entrada->text().trimmed());
    if (indice != 1 && indice != 2)
        return;
    QAction* otra = entradas[indice == 1 ? 1 : 0];
    // The other entry's mark turns into two blanks, which keeps both entries aligned.
    otra->setText(otra->text().replace(QStringLiteral("» "), QStringLiteral("  ")));
    modo = indice;   // the menu is the user's choice, not a property change of the host
}

void QlDbGridUDB::SetAlignCommandBar(int valor)
{
    alignCommandBar_ = valor;
    Notificar(QStringLiteral("AlignCommandBar"));
}

void QlDbGridUDB::SetAlignFilterBar(int valor)
{
    alignFilterBar_ = valor;
    Notificar(QStringLiteral("AlignFilterBar"));
}

// Sets the size without Notificar, for the control's own changes and for reading properties;
// SetPageSize is the host's path.
void QlDbGridUDB::FijarPageSize(long valor)
{
    e_.PageSize = valor;
    QlDbGridBase::SetPageSize(int(valor));
}

void QlDbGridUDB::SetPageSize(int valor)
{
    FijarPageSize(valor);
    Notificar(QStringLiteral("PageSize"));
}

void QlDbGridUDB::SetAnchoColFijo(bool valor)
{
    anchoColFijo_ = valor;
    Notificar(QStringLiteral("AnchoColFijo"));
}

// Keeps e_ and the base's copy equal, with no notification.
void QlDbGridUDB::FijarCamposSel(const QString& valor)
{
    e_.CamposSel = valor;
    QlDbGridBase::SetCamposSel(valor);
}

void QlDbGridUDB::SetCamposSel(const QString& valor)
{
    FijarCamposSel(valor);
    Notificar(QStringLiteral("CamposSel"));
}

void QlDbGridUDB::SetCampos(const QString& valor)
{
    e_.Campos = valor;
    Notificar(QStringLiteral("Campos"));
}

void QlDbGridUDB::SetOrdinalSel(const QString& valor)
{
    ordinalSel_ = valor;
    Notificar(QStringLiteral("OrdinalSel"));
}

void QlDbGridUDB::SetColumnas(bool valor)
{
    columnas_ = valor;
    Notificar(QStringLiteral("Columnas"));
}

void QlDbGridUDB::SetOcultarOrdenar(bool valor)
{
    ocultarOrdenar_ = valor;
    Notificar(QStringLiteral("OcultarOrdenar"));
}

void QlDbGridUDB::SetOrderBy(const QString& valor)
{
    e_.OrderBy = valor;
    Notificar(QStringLiteral("OrderBy"));
}

void QlDbGridUDB::SetOrdenSent(int valor)
{
    e_.OrdenSent = valor;
    Notificar(QStringLiteral("OrdenSent"));
}

void QlDbGridUDB::SetFormatDate(int valor)
{
    e_.FormatDate = valor;
    Notificar(QStringLiteral("FormatDate"));
}

// ---- Persisted set ----

void QlDbGridUDB::InitProperties()
{
    e_.sql.clear();
    e_.PrimaryKey = QStringLiteral("ID");
    e_.Find = 2;
    e_.Order = 1;
    alignCommandBar_ = 2;
    alignFilterBar_ = 1;
    // A new control pages by 4000 rows, while a bag that lacks PageSize reads as 5 in
    // ReadProperties.
    FijarPageSize(4000);
    e_.FormatDate = 103;
}

void QlDbGridUDB::ReadProperties(const BolsaPropiedades& b)
{
    // Each entry on its own: one that cannot be read leaves its property as it was.
    auto leer = [&](const char* nombre, const QVariant& defecto, const std::function<void(const QVariant&)>& poner) {
        // Leer answers the default for a missing name, so isValid fails only for a stored invalid
        // value, which leaves the property as it was.
        const QVariant v = b.Leer(QString::fromLatin1(nombre), defecto);
        if (v.isValid())
            poner(v);
    };
    // The statement and the key are set directly, without a notification.
    leer("SQL", QString(), [&](const QVariant& v) { e_.sql = v.toString(); });
    leer("PrimaryKey", QStringLiteral("ID"), [&](const QVariant& v) { e_.PrimaryKey = v.toString(); });
    // Find and Order go through their setters, so the menus show the mark of the value read.
    leer("Find", 2, [&](const QVariant& v) { SetFind(v.toInt()); });
    leer("Order", 1, [&](const QVariant& v) { SetOrder(v.toInt()); });
    leer("AlignCommandBar", 2, [&](const QVariant& v) { alignCommandBar_ = v.toInt(); });
    leer("AlignFilterBar", 1, [&](const QVariant& v) { alignFilterBar_ = v.toInt(); });
    leer("PageSize", 5, [&](const QVariant& v) { FijarPageSize(v.toInt()); });
    leer("AnchoColFijo", true, [&](const QVariant& v) { anchoColFijo_ = v.toBool(); });
    leer("CamposSel", QString(), [&](const QVariant& v) { FijarCamposSel(v.toString()); });
    leer("Campos", QString(), [&](const QVariant& v) { e_.Campos = v.toString(); });
    leer("OrdinalSel", QString(), [&](const QVariant& v) { ordinalSel_ = v.toString(); });
    leer("Columnas", false, [&](const QVariant& v) { SetColumnas(v.toBool()); });
    leer("OcultarOrdenar", false, [&](const QVariant& v) { SetOcultarOrdenar(v.toBool()); });
    leer("OrderBy", QString(), [&](const QVariant& v) { SetOrderBy(v.toString()); });
    leer("OrdenSent", 0, [&](const QVariant& v) { SetOrdenSent(v.toInt()); });
    leer("FormatDate", 103, [&](const QVariant& v) { SetFormatDate(v.toInt()); });
}

void QlDbGridUDB::WriteProperties(BolsaPropiedades& b) const
{
    b.Escribir(QStringLiteral("SQL"), e_.sql);
    b.Escribir(QStringLiteral("PrimaryKey"), e_.PrimaryKey);
    // Only these four are left out when at their default; every other property is always written.
    b.Escribir(QStringLiteral("Find"), e_.Find, QVariant(2));
    b.Escribir(QStringLiteral("Order"), e_.Order, QVariant(1));
    b.Escribir(QStringLiteral("AlignCommandBar"), alignCommandBar_, QVariant(2));
    b.Escribir(QStringLiteral("AlignFilterBar"), alignFilterBar_, QVariant(1));
    b.Escribir(QStringLiteral("PageSize"), int(e_.PageSize));
    b.Escribir(QStringLiteral("AnchoColFijo"), anchoColFijo_);
    b.Escribir(QStringLiteral("CamposSel"), e_.CamposSel);
    b.Escribir(QStringLiteral("Campos"), e_.Campos);
    b.Escribir(QStringLiteral("OrdinalSel"), ordinalSel_);
    b.Escribir(QStringLiteral("Columnas"), columnas_);
    b.Escribir(QStringLiteral("OcultarOrdenar"), ocultarOrdenar_);
    b.Escribir(QStringLiteral("OrderBy"), e_.OrderBy);
    b.Escribir(QStringLiteral("OrdenSent"), e_.OrdenSent);
    b.Escribir(QStringLiteral("FormatDate"), e_.FormatDate);
}

// ---- Methods ----

QString QlDbGridUDB::EquiCampo(const QString& Campo, bool Equivalencia) const
{
    // Delegates to the shared EquiCampo with this statement's alias table.
    return ::EquiCampo(e_.TablaAlias, Campo, Equivalencia);
}

void QlDbGridUDB::Inicializa()
{
    // Back to the state before a load: an empty grid, the control disabled, the editor cleared and
    // hidden.
    MsFlexGrid1->Clear();
    setEnabled(false);
    txtEdit1->clear();
    txtEdit1->hide();
    e_.OrdenSent = 3;
}

int QlDbGridUDB::Reportar(const ErrorVB& error, const QString& rutina) const
{
    return Util.ReportarError(error, 18, rutina);
}

ado::Motor QlDbGridUDB::Dialecto() const
{
    // Without a data layer, SQL Server is assumed.
    if (!BaseDatos_)
        return ado::Motor::SqlServer;
    // An open connection tells its own dialect. Before that the provider name decides: one
    // containing ORACLE, in any letter case, means Oracle.
    if (BaseDatos_->gCnn.State() == ado::adStateOpen)
        return BaseDatos_->gCnn.Dialecto();
    return BaseDatos_->gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive) ? ado::Motor::Oracle
                                                                                        : ado::Motor::SqlServer;
}

void QlDbGridUDB::LoadQlDBGrid()
{
    if (!BaseDatos_)
        BaseDatos_ = std::make_unique<DB_Dll>();
    // Opens with pConnString on every load, whatever SetConString did.
    BaseDatos_->OpenServerADODB(false, 3, pConnString, true, true);

    // A refused statement stops the load before any page state is reset.
    const QString rechazo = RechazoSentencia(e_.sql);
    if (!rechazo.isEmpty()) {
        MsgBox(rechazo, vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    // The alias table must be known before TablaOrigenDe and the column lists use it.
    ConReintento([&] { e_.TablaAlias = LeerAlias(e_.sql); }, [&](const ErrorVB& e) { return Reportar(e, "LeerAlias"); });
    setEnabled(true);
    // The columns button and the sort controls follow the Columnas and OcultarOrdenar properties
    // at each load.
    cmdColumnas->setVisible(columnas_);
    for (QWidget* w : std::initializer_list<QWidget*>{ImgOrdenN, ImgOrdenDesc, ImgOrdenAsc, Toolbar2})
        w->setVisible(!ocultarOrdenar_);
    e_.sql += QLatin1Char(' ');
    e_.TablaOrigen = TablaOrigenDe(e_.sql);
    // Zeroing the count makes CargarPaginas count again. Every load starts on page 1, with no
    // search, sort column or where clause.
    totalRegistros_ = 0;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    e_.FiltroBusqueda.clear();
    e_.ColumnaOrden = 0;
    e_.WhereConsulta.clear();
    e_.CamposFecha.clear();
    CargarCampos();
    cancelarCarga_ = false;
    // A saved column choice is read only when the chooser is offered, and before the pages load,
    // so the first page already shows it.
    if (columnas_)
        LeerCampos();
    CargarPaginas();
}

void QlDbGridUDB::CargarCampos()
{
    std::vector<ColumnaResultado> columnas;
    const Paso paso = ConReintento([&] {
        // Cleared inside the retried step, so a retry after a partial read does not add the
        // columns twice.
        columnas.clear();
        ado::Recordset rs;
        QString prueba = SentenciaPrueba(e_.sql);
        // Only the fields' names and types are used from this read.
        BaseDatos_->AbrirRecordset(prueba, rs, nullptr, 0, 1, -1, true);
        for (ado::Field& f : rs.Fields())
            columnas.push_back({f.Name(), f.Type()});
        BaseDatos_->CierraRecordset(rs);
    }, [&](const ErrorVB& e) { return Reportar(e, "CargarCampos"); });
    // An aborted read leaves the lists and the filter box as they were.
    if (paso == Paso::Abortado)
        return;
    const ListasCampos l = ::CargarCampos(e_, columnas);
    e_.Campos = l.Campos;
    e_.CamposLista = l.CamposLista;
    e_.CamposFecha = l.CamposFecha;
    // Refilled with its signals blocked and no entry chosen; SincronizarCombos picks the first one
    // after the page read.
    const QSignalBlocker bloqueo(CboFiltroCampo);
    CboFiltroCampo->clear();
    CboFiltroCampo->addItems(l.filtro);
    CboFiltroCampo->setCurrentIndex(-1);
}

QlDbGridUDB::ClaveFila QlDbGridUDB::ClaveCampos() const
{
    // One saved row per form, user and control name; the same three values make the WHERE for
    // reading, deleting and inserting.
    return {FormularioConfig(NombrePrograma(), LineaComando()), BaseDatos_ ? BaseDatos_->gUsuario.left(50) : QString(),
            QStringLiteral("@QLDBGRID")};
}

QString QlDbGridUDB::CondicionClave(const ClaveFila& k) const
{
    return QStringLiteral(" WHERE FORMULARIO = ") + BaseDatos_->SQLValue(Valor(k.formulario)) + QStringLiteral(" AND USUARIO= ")
           + BaseDatos_->SQLValue(Valor(k.usuario)) + QStringLiteral(" and Nombre = ") + BaseDatos_->SQLValue(Valor(k.nombre));
}

void QlDbGridUDB::LeerCampos()
{
    if (!BaseDatos_)
        return;
    Pasos pasos(QStringLiteral("LeerCampos"), Pasos::Regla::OmitirFallidos);
    ado::Recordset rs;
    pasos([&] {
        QString s = QStringLiteral("SELECT * FROM TA_CONFIG_FORM") + CondicionClave(ClaveCampos());
        BaseDatos_->AbrirRecordset(s, rs);
    });
    pasos([&] {
        // A read that failed or found no row leaves the choice in force.
        if (rs.State() != ado::adStateOpen || rs.EOF_())
            return;
        // Only a list of this statement's own columns is taken back: the row is outside input.
        const QString valor = Util.NuloATexto(rs.Fields("Valor").Value());
        if (const auto lista = CamposSelGuardados(valor, e_.CamposLista, ColumnaClave(e_.PrimaryKey)))
            FijarCamposSel(*lista);
    });
    pasos([&] { BaseDatos_->CierraRecordset(rs); });
}

void QlDbGridUDB::GrabaCampos()
{
    if (!BaseDatos_)
        return;
    const ClaveFila k = ClaveCampos();
    Pasos pasos(QStringLiteral("GrabaCampos"), Pasos::Regla::OmitirFallidos);
    // The row for this key is replaced: deleted, then inserted again.
    pasos([&] { BaseDatos_->EjecutaConsultaSQL(QStringLiteral("DELETE TA_CONFIG_FORM") + CondicionClave(k)); });
    pasos([&] {
        QStringList valores;
        // The values follow the INSERT's column order: form, user, type, name, property, field,
        // and the choice as ValorCamposSel writes it.
        for (const QString& v : {k.formulario, k.usuario, QStringLiteral("@QlDbGrid"), k.nombre, QStringLiteral("CamposSel"),
                                 QStringLiteral("@QlDbGrid"), ValorCamposSel(e_.CamposSel)})
            valores << BaseDatos_->SQLValue(Valor(v));
        BaseDatos_->EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES (")
            + valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    });
}

void QlDbGridUDB::cmdColumnas_Click()
{
    FrmCampos frm(this);
    frm.gCampos = e_.CamposLista;
    // Both separators become "|" and a last one is added: "[A], [B],ID" gives "[A]|[B]|ID|", the
    // form the chooser reads.
    frm.gCampos.replace(QStringLiteral(", "), QStringLiteral("|")).replace(QLatin1Char(','), QLatin1Char('|'));
    frm.gCampos += QLatin1Char('|');
    // The chooser's ticks show what the grid shows, also before any choice in this showing.
    const QStringList mostradas = ColumnasMostradas(e_);
    frm.gCamposSel.clear();
    frm.gOrdinalSel.clear();
    // The shown columns, in order, become ticked positions counted from 1: shown columns [A] and
    // [B] with key ID give "[A], [B], ID" and "1|2|".
    for (int i = 1; i <= mostradas.size(); ++i) {
        frm.gCamposSel += mostradas[i - 1] + QStringLiteral(", ");
        frm.gOrdinalSel += QString::number(i) + QLatin1Char('|');
    }
    // With nothing shown, both stay empty and the chooser offers every column unticked.
    if (!mostradas.isEmpty())
        frm.gCamposSel += ColumnaClave(e_.PrimaryKey);
    frm.Form_Load();
    // A window closed unseen (an unattended run) counts as cancelled.
    if (Mensajes::MostrarModal(frm) != QDialog::Accepted || frm.Cancelar)
        return;
    const QString clave = ColumnaClave(e_.PrimaryKey);
    ListasElegidas l;
    if (!frm.gCamposSel.isEmpty()) {
        // A trial query learns the chosen columns' names and types; when it fails the choice in
        // force stays, unsaved.
        std::vector<ColumnaResultado> campos;
        ado::Recordset rs;
        // TOP 1 reads a single row only to learn the columns' names and types.
        QString s = QStringLiteral("SELECT TOP 1 ") + ::AplicarAlias(e_.TablaAlias, frm.gCamposSel)
                    + QStringLiteral(" FROM ") + e_.TablaOrigen;
        BaseDatos_->AbrirRecordset(s, rs);
        // An error on the connection counts as a failure even when a recordset is open.
        const bool fallo = BaseDatos_->gCnn.Errors().Count() > 0 || rs.State() != ado::adStateOpen;
        if (!fallo)
            for (ado::Field& f : rs.Fields())
                campos.push_back({f.Name(), f.Type()});
        BaseDatos_->CierraRecordset(rs);
        if (fallo || campos.empty())
            return;
        l = ListasDeEleccion(campos, e_.FormatDate, clave);
    }
    // Nothing checked: every column, and saved so.
    FijarCamposSel(l.CamposSel);
    e_.CamposElegidos = l.CamposElegidos;
    // The chooser's ordinals and full order are taken as they come.
    ordinalSel_ = frm.gOrdinalSel;
    e_.Campos = frm.gCamposOrden;
    // The lists are rebuilt in the new order before the choice is saved and the page read.
    CargarCampos();
    // A call made while the button is hidden changes the grid but not the saved row.
    if (!cmdColumnas->isHidden())
        GrabaCampos();
    // A new column set starts with the natural order.
    e_.OrdenSent = 0;
    CargarGrid();
}

// ---- Search and the tool bar ----

void QlDbGridUDB::Toolbar1_ButtonClick(const QString& clave)
{
    if (clave.compare(QStringLiteral("BUSCAR"), Qt::CaseInsensitive) == 0) {
        Buscar();
    } else if (clave.compare(QStringLiteral("ACTUALIZAR"), Qt::CaseInsensitive) == 0) {
        // Refresh drops the search filter and the cached count, so the rows are counted again.
        e_.FiltroBusqueda.clear();
        totalRegistros_ = 0;
        cancelarCarga_ = false;
        CargarPaginas();
    } else if (clave.compare(QStringLiteral("AJUSTACOL"), Qt::CaseInsensitive) == 0) {
        AjustarColumnas();
        emit ColumnasAjustadas();
    } else if (clave.compare(QStringLiteral("Excel"), Qt::CaseInsensitive) == 0) {
        // Exports the page shown with a preview and no title; -1 asks for no date columns.
        ExportarGrillaExcel(*MsFlexGrid1, true, QString(), QString(), -1, -1, -1);
    }
}

void QlDbGridUDB::Buscar()
{
    QString texto = txtBuscar->text().trimmed();
    // An empty box asks for the text in a prompt.
    if (texto.isEmpty())
        texto = InputBox(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() + QStringLiteral("\r\n")
                         + QStringLiteral("Ingrese el texto que desea buscar para el campo seleccionado: "));
    const QString campo = CboFiltroCampo->currentText();
    const bool todos = campo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) == 0;
    if (e_.Find == 1) {
        // The page shown only: matching cells are marked until the next page load.
        std::vector<int> columnas;
        // Column 0 holds the row numbers and is never searched. When one field is named, the first
        // heading equal to it, without regard to case, is the only column.
        for (int c = 1; c < MsFlexGrid1->Cols(); ++c)
            if (todos || MsFlexGrid1->TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) == 0) {
                columnas.push_back(c);
                if (!todos)
                    break;
            }
        if (columnas.empty()) {
            txtBuscar->clear();
            return;
        }
        for (int r = 1; r < MsFlexGrid1->Rows(); ++r)
            for (const int c : columnas) {
                const QString celda = MsFlexGrid1->TextMatrix(r, c);
                // Matching is by substring, without regard to case: "ana" marks "Mariana".
                if (celda.isEmpty() || !celda.contains(texto, Qt::CaseInsensitive))
                    continue;
                // Each match becomes the current cell in turn so that it can be coloured, so the
                // last match is left current.
                MsFlexGrid1->SetRow(r);
                MsFlexGrid1->SetCol(c);
                MsFlexGrid1->SetCellBackColor(QColor(192, 232, 232));
            }
    } else {
        // A blank text adds no condition but still reloads with the filters in force.
        if (!texto.trimmed().isEmpty()) {
            QStringList encabezados;
            for (int c = 1; c < MsFlexGrid1->Cols(); ++c)
                encabezados << MsFlexGrid1->TextMatrix(0, c);
            const auto condicion = CondicionBusqueda(e_, campo, CboFiltroCampo->currentIndex(), encabezados, texto,
                                                     LocalRegional());
            // The only refusal, told as a date that is not valid.
            if (!condicion) {
                MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), vbInformation,
                       QStringLiteral("Aviso al Usuario"));
                return;
            }
            // Conditions add up: each search narrows the one before, until ACTUALIZAR or an empty
            // result clears them.
            e_.FiltroBusqueda = AgregarCondicion(e_.FiltroBusqueda, *condicion);
        }
        // The count is zeroed so that CargarPaginas counts the filtered rows.
        totalRegistros_ = 0;
        cancelarCarga_ = false;
        CargarPaginas();
    }
    txtBuscar->clear();
}

void QlDbGridUDB::ImgOrdenAsc_Click()
{
    // 1 means ascending, 2 descending and 0 natural; ArmarOrden reads it with the current column
    // when the page is read.
    e_.OrdenSent = 1;
    CargarGrid();
}

void QlDbGridUDB::ImgOrdenDesc_Click()
{
    e_.OrdenSent = 2;
    CargarGrid();
}

void QlDbGridUDB::ImgOrdenN_Click()
{
    e_.OrdenSent = 0;
    CargarGrid();
}

// ---- Counting and the page list ----

void QlDbGridUDB::CargarPaginas()
{
    OcupadoGrilla ocupado(*this);
    auto reportar = [&](const ErrorVB& e) { return Reportar(e, QStringLiteral("CargarPaginas")); };
    auto paso = [&](const std::function<void()>& f) { return ConReintento(f, reportar) != Paso::Abortado; };

    // Each stage runs under ConReintento, and an aborted one ends the load.
    if (!paso([&] {
            Pbar->setRange(0, 100);
            Ceder();
            Pbar->setValue(30);
            CmdCancel->show();
        }))
        return;
    // The events let through by Ceder may have asked to cancel.
    if (cancelarCarga_)
        return;
    sinFilas_ = false;
    // The count is kept between loads and only read again when zeroed; a new page size reuses it.
    if (totalRegistros_ == 0 && !paso([&] { Contar(); }))
        return;
    if (!paso([&] { LlenarListaPaginas(); }))
        return;
    // MostrarPagina selects the page in the list, and that selection reads the page through
    // cboPagSelect_Click.
    paso([&] {
        Ceder();
        Pbar->setValue(100);
        MostrarPagina();
        Ceder();
        CmdCancel->hide();
    });
}

void QlDbGridUDB::Contar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including when a read throws.
    struct Puntero {
        ~Puntero() { QApplication::restoreOverrideCursor(); }
    } puntero;
    Ceder();
    const QString conteo = SentenciaConteo(e_);
    ado::Recordset rs;
    long filas = 0;
    if (EsProcedimiento(e_.sql)) {
        // A procedure cannot be wrapped: its rows are counted by reading them.
        QString s = conteo;
        BaseDatos_->AbrirRecordset(s, rs);
        // This recordset stays open here and is reused below when the result is empty.
        filas = rs.RecordCount();
    } else {
        QString s = SentenciaContar(conteo);
        BaseDatos_->AbrirRecordset(s, rs);
        // The wrapped count answers one row of one column; no row at all counts as 0.
        filas = rs.EOF_() ? 0 : long(rs.Fields(0).Value().Entero());
        BaseDatos_->CierraRecordset(rs);
    }
    Ceder();
    totalRegistros_ = filas;
    if (filas == 0) {
        const bool conBusqueda = !e_.FiltroBusqueda.isEmpty();
        e_.FiltroBusqueda.clear();
        totalRegistros_ = 0;
        // An empty result still needs the field names for the headings. In the wrapped case the
        // count's recordset was closed, so the statement is opened again.
        if (rs.State() == ado::adStateClosed) {
            QString s = conteo;
            BaseDatos_->AbrirRecordset(s, rs);
        }
        PaginaSinFilas(rs);
        sinFilas_ = true;
        // The person is told only when a search emptied the result. The search is dropped either
        // way, so the next load shows every row.
        if (conBusqueda)
            MsgBox(QStringLiteral("No se encontraron registros que cumplan con la búsqueda."), vbInformation,
                   QStringLiteral("Aviso al Usuario"));
    }
    BaseDatos_->CierraRecordset(rs);
}

void QlDbGridUDB::PaginaSinFilas(ado::Recordset& rs)
{
    // One fixed column, one column per field and one empty column after them; one empty row.
    MsFlexGrid1->SetCols(2);
    ado::Fields& campos = rs.Fields();
    for (long i = 0; i < campos.Count(); ++i) {
        // Grows to the field count plus 2: three fields give columns 0 to 4, with the names in 1
        // to 3.
        MsFlexGrid1->SetCols(int(i) + 3);
        MsFlexGrid1->SetTextMatrix(0, int(i) + 1, campos.Item(i).Name());
    }
    MsFlexGrid1->SetRows(2);
    for (int c = 0; c < MsFlexGrid1->Cols(); ++c)
        MsFlexGrid1->SetTextMatrix(1, c, QString());
    Ceder();
}

void QlDbGridUDB::LlenarListaPaginas()
{
    Pbar->setValue(70);
    // The number of pages comes from the count; the list is only the way to choose one. A walk
    // cancelled keeps the entries made so far, and the list grows to any later page asked for.
    const int paginas = CantidadPaginas(totalRegistros_, e_.PageSize);
    QStringList lista;
    lista.reserve(paginas);
    // Yields every 256 entries, so 1000 pages yield at 256, 512 and 768. A cancel at 512 leaves
    // 512 entries, while ultimaPagina_ still holds 1000.
    for (int k = 1; k <= paginas; ++k) {
        lista << QString::number(k);
        if (k % PaginasPorCesion == 0) {
            Ceder();
            if (cancelarCarga_)
                break;
        }
    }
    {
        const QSignalBlocker bloqueo(cboPagSelect);
        cboPagSelect->clear();
        cboPagSelect->addItems(lista);
        // With no pages, the list still holds "1", so it has an entry to show.
        if (lista.isEmpty())
            cboPagSelect->addItem(QStringLiteral("1"));
        // No entry is chosen, with signals blocked, so MostrarPagina's later choice is a change
        // and starts the read.
        cboPagSelect->setCurrentIndex(-1);
    }
    Pbar->setValue(90);
    // With no pages, the current page becomes 0, which MostrarPagina turns into 1.
    if (paginaActual_ > paginas)
        paginaActual_ = paginas;
    ultimaPagina_ = paginas;
}

void QlDbGridUDB::CompletarListaPaginas(int hasta)
{
    const QSignalBlocker bloqueo(cboPagSelect);
    QStringList resto;
    // Adds the numbers after the last one listed: with 512 listed and hasta 1000, it adds 513 to
    // 1000. Signals are blocked, so the additions fire nothing.
    for (int k = cboPagSelect->count() + 1; k <= hasta; ++k)
        resto << QString::number(k);
    cboPagSelect->addItems(resto);
}

void QlDbGridUDB::MostrarPagina()
{
    if (paginaActual_ == 0)
        paginaActual_ = 1;
    if (ultimaPagina_ == 0)
        ultimaPagina_ = 1;
    const QString leyenda = TextoPaginas(paginaActual_, ultimaPagina_);
    QFont letra = font();
    letra.setBold(true);
    const int ancho = lblPaginas->width() - 4;
    // Half a point smaller each round, until the collapsed caption fits 4 pixels inside the label,
    // and never below 5 points.
    for (int w = QFontMetrics(letra).horizontalAdvance(leyenda.simplified()); w > ancho && letra.pointSizeF() > 5;
         w = QFontMetrics(letra).horizontalAdvance(leyenda.simplified()))
        letra.setPointSizeF(letra.pointSizeF() - 0.5);
    lblPaginas->setFont(letra);
    lblPaginas->setText(leyenda);
    if (sinFilas_) {
        // Nothing to read: the headings stay, the list shows the one page.
        const QSignalBlocker bloqueo(cboPagSelect);
        // Blocked, so the headings PaginaSinFilas wrote stay and no read starts.
        cboPagSelect->setCurrentIndex(0);
        return;
    }
    // A page beyond a list cut short by a cancel gets its entry first.
    if (paginaActual_ > cboPagSelect->count())
        CompletarListaPaginas(ultimaPagina_);
    // Marked as internal so that the list's handler accepts it even while ocupado_ is raised. If
    // the index is already this page, no signal comes and no page is read.
    seleccionInterna_ = true;
    cboPagSelect->setCurrentIndex(paginaActual_ - 1);
    seleccionInterna_ = false;
}

void QlDbGridUDB::cboPagSelect_Click()
{
    seleccionInterna_ = false;
    // The page number is the entry's leading number.
    paginaActual_ = int(NumeroInicial(cboPagSelect->currentText()));
    MostrarPagina();
    // llenandoPaginas_ is set while SincronizarCombos changes the size inside CargarGrid, so no
    // page read starts inside a page read.
    if (!llenandoPaginas_)
        CargarGrid();
}

void QlDbGridUDB::CargarPagina(int Cual)
{
    // Pages outside 1 to the last are ignored.
    if (Cual > ultimaPagina_ || Cual < 1)
        return;
    paginaActual_ = Cual;
    MostrarPagina();
}

void QlDbGridUDB::cmdPrimero_Click()
{
    // Each button acts only within 1 to ultimaPagina_; the list selection made by MostrarPagina
    // reads the page.
    if (paginaActual_ > 1) {
        paginaActual_ = 1;
        MostrarPagina();
    }
}

void QlDbGridUDB::cmdAnterior_Click()
{
    if (paginaActual_ > 1) {
        --paginaActual_;
        MostrarPagina();
    }
}

void QlDbGridUDB::cmdSiguiente_Click()
{
    if (paginaActual_ < ultimaPagina_) {
        ++paginaActual_;
        MostrarPagina();
    }
}

void QlDbGridUDB::cmdUltimo_Click()
{
    if (paginaActual_ < ultimaPagina_) {
        paginaActual_ = ultimaPagina_;
        MostrarPagina();
    }
}

void QlDbGridUDB::CboRegistros_Click()
{
    // A pick from the list sets the size unchecked, since every entry lies between 5 and 2000. The
    // count is kept and only the pages are made again.
    FijarPageSize(long(NumeroInicial(CboRegistros->currentText())));
    cancelarCarga_ = false;
    CargarPaginas();
}

void QlDbGridUDB::CboRegistros_Enter()
{
    // A size that is no number (pasted: the keys type digits only) is refused, not read as its
    // leading number; the box shows the size in force again.
    const QString escrito = CboRegistros->currentText();
    const std::optional<double> leido = NumeroEscrito(escrito);
    if (!leido) {
        MsgBox(AvisoNoEsNumero(escrito, QStringLiteral("Registros por página")), vbInformation,
               QStringLiteral("Aviso al Usuario"));
        CboRegistros->setEditText(QString::number(e_.PageSize));
        return;
    }
    Pasos pasos(QStringLiteral("CboRegistros_KeyDown"), Pasos::Regla::OmitirFallidos);
    pasos([&] {
        // Kept within 1 to 2000: "0" is reported and becomes 1, and "5000" becomes 2000.
        const double valor = *leido;
        if (valor < 1) {
            MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."),
                   vbInformation, QStringLiteral("Aviso al Usuario"));
            FijarPageSize(1);
        } else if (valor > 2000) {
            MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."),
                   vbInformation, QStringLiteral("Aviso al Usuario"));
            FijarPageSize(2000);
        } else {
            // CLng turns the typed number into a whole size.
            FijarPageSize(long(Valor(valor).CLng()));
        }
    });
    pasos([&] { cancelarCarga_ = false; });
    pasos([&] { CargarPaginas(); });
    pasos([&] { MsFlexGrid1->setFocus(); });
}

// ---- Reading a page ----

void QlDbGridUDB::CargarGrid()
{
    OcupadoGrilla ocupado(*this);
    auto reportar = [&](const ErrorVB& e) { return Reportar(e, QStringLiteral("CargarGrid")); };
    QString desde;
    const ado::Motor motor = Dialecto();
    Pbar->setRange(0, 100);
    Pbar->setValue(10);
    if (ConReintento([&] {
            // The sort column is the grid's current column; its heading is only read when that
            // index lies inside the grid.
            e_.ColumnaOrden = MsFlexGrid1->Col();
            std::optional<QString> encabezado;
            if (e_.ColumnaOrden >= 0 && e_.ColumnaOrden < MsFlexGrid1->Cols())
                encabezado = MsFlexGrid1->TextMatrix(0, e_.ColumnaOrden);
            // The status panel shows the text ArmarOrden answers.
            StatusBar1Panel1->setText(ArmarOrden(e_, encabezado));
        }, reportar) == Paso::Abortado)
        return;
    Pbar->setValue(20);
    if (ConReintento([&] { ArmarWhere(e_); }, reportar) == Paso::Abortado)
        return;
    Pbar->setValue(30);
    Pbar->setValue(40);
    // The page comes from the list's text, so the list must hold the current page.
    if (ConReintento([&] { desde = ArmarConsultaPagina(e_, motor, cboPagSelect->currentText()); }, reportar)
        == Paso::Abortado)
        return;

    Pasos pasos(QStringLiteral("CargarGrid"), Pasos::Regla::OmitirFallidos);
    ado::Recordset rs;
    pasos([&] {
        Pbar->setValue(50);
        QString sentencia = SentenciaPagina(e_, desde);
        BaseDatos_->AbrirRecordset(sentencia, rs);
        Pbar->setValue(60);
    });
    pasos([&] {
        ado::Errors& errores = BaseDatos_->gCnn.Errors();
        if (errores.Count() > 0 && errores.Item(0).NativeError == 207) {
            // A column the page statement names is missing: the caller's statement, unpaged.
            errores.Clear();
            // The statement without paging brings every row it selects.
            QString s = e_.sql;
            BaseDatos_->AbrirRecordset(s, rs);
        }
    });
    if (rs.State() == ado::adStateClosed) {
        // Already reported by the data layer: the page shown stays.
        Pbar->setValue(0);
        return;
    }
    pasos([&] {
        // An empty page keeps the grid's columns, writes the headings again and leaves one blank
        // row. The count and the search are reset, so the next load counts again.
        if (rs.BOF_() && rs.EOF_()) {
            e_.FiltroBusqueda.clear();
            totalRegistros_ = 0;
            ado::Fields& campos = rs.Fields();
            for (long i = 0; i < campos.Count(); ++i)
                MsFlexGrid1->SetTextMatrix(0, int(i) + 1, campos.Item(i).Name());
            MsFlexGrid1->SetRows(2);
            for (int c = 0; c < MsFlexGrid1->Cols(); ++c)
                MsFlexGrid1->SetTextMatrix(1, c, QString());
        } else {
            CopiarResultado(rs, *MsFlexGrid1);
        }
    });
    pasos([&] { BaseDatos_->CierraRecordset(rs); });
    Pbar->setValue(70);
    // With fixed widths, the columns keep the widths they had.
    if (!anchoColFijo_)
        pasos([&] { AjustarColumnas(); });
    Pbar->setValue(80);
    pasos([&] { SincronizarCombos(); });
    Pbar->setValue(90);
    pasos([&] { AsignarOrdinal(); });
    Pbar->setValue(100);
    cancelarCarga_ = false;
    // Hosts learn the page only after the widths, the combos and the row numbers are set.
    emit PaginaCargada(paginaActual_);
    // The bar goes back to empty after each read.
    Pbar->setValue(0);
}

void QlDbGridUDB::AsignarOrdinal()
{
    Pasos pasos(QStringLiteral("AsignarOrdinal"), Pasos::Regla::OmitirFallidos);
    const int filas = MsFlexGrid1->Rows();
    // 64-bit, so a large page number times the size cannot overflow: page 3 with 50 rows a page
    // starts after 100.
    const qint64 primero = qint64(paginaActual_ - 1) * e_.PageSize;
    pasos([&] {
        const QColor cara = ColorVB(0x8000000F);
        for (int i = 1; i < filas; ++i) {
            // Row i shows primero + i, so that page shows rows 101 to 150.
            MsFlexGrid1->SetTextMatrix(i, 0, QString::number(primero + i));
            // Even rows take the alternate colour, across the data columns only.
            if (pColorIntercalado && i % 2 == 0)
                for (int c = 1; c < MsFlexGrid1->Cols(); ++c)
                    MsFlexGrid1->SetCellBackColorEn(i, c, cara);
        }
    });
    pasos([&] {
        // The width fits the largest number plus one character: 51 rows and primero 100 give 151,
        // three digits, so "XXXX".
        const int digitos = int(QString::number(filas + primero).size());
        MsFlexGrid1->SetColWidth(0, MsFlexGrid1->AnchoTexto(QString(digitos + 1, QLatin1Char('X'))));
    });
    pasos([&] {
        // The first data cell becomes current if a heading was.
        if (MsFlexGrid1->Row() == 0 && filas > 1)
            MsFlexGrid1->SetRow(1);
        if (MsFlexGrid1->Col() == 0 && MsFlexGrid1->Cols() > 1)
            MsFlexGrid1->SetCol(1);
        MsFlexGrid1->setFocus();
    });
}

void QlDbGridUDB::AjustarColumnas()
{
    // Each column as wide as its widest text, in the font it is drawn in with the margins the
    // view draws around a cell, and never narrower than its heading needs.
    Pasos pasos(QStringLiteral("AjustarColumnas"), Pasos::Regla::OmitirFallidos, false);
    const QFontMetrics celdas = MsFlexGrid1->fontMetrics();
    // The margin is the focus frame's margin plus one on each side, plus 2: a frame margin of 2
    // gives 8 pixels.
    const int margen = 2 * (MsFlexGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MsFlexGrid1) + 1) + 2;
    const QHeaderView& encabezados = *MsFlexGrid1->horizontalHeader();
    for (int c = 1; c < MsFlexGrid1->Cols(); ++c)
        pasos([&] {
            // Grid column c is header section c - 1; the heading's own hint is the lower bound.
            int ancho = encabezados.sectionSizeHint(c - 1);
            for (int f = 1; f < MsFlexGrid1->Rows(); ++f)
                ancho = std::max(ancho, celdas.horizontalAdvance(MsFlexGrid1->TextMatrix(f, c)) + margen);
            // Pixels back to twips, the unit in which the grid keeps its widths.
            MsFlexGrid1->SetColWidth(c, PixelesATwips(ancho));
        });
}

void QlDbGridUDB::SincronizarCombos()
{
    Pasos pasos(QStringLiteral("SincronizarCombos"), Pasos::Regla::OmitirFallidos, false);
    pasos([&] {
        // With no size at all, the first list entry is chosen and applied. llenandoPaginas_ keeps
        // the page list it rebuilds from starting a read inside this one.
        if (CboRegistros->currentText().isEmpty() && e_.PageSize == 0) {
            llenandoPaginas_ = true;
            CboRegistros->setCurrentIndex(0);
            CboRegistros_Click();
            llenandoPaginas_ = false;
        } else {
            // Otherwise the box shows the size in force, including one that was typed and clamped.
            CboRegistros->setEditText(QString::number(e_.PageSize));
        }
    });
    pasos([&] {
        if (cboPagSelect->currentText().isEmpty()) {
            const QSignalBlocker bloqueo(cboPagSelect);
            // Blocked, so the entry is only shown, not read again; when the current page is past
            // the last one, the last is shown.
            cboPagSelect->setCurrentIndex(ultimaPagina_ < paginaActual_ ? ultimaPagina_ - 1 : paginaActual_ - 1);
        }
    });
    pasos([&] {
        // The filter box falls back to its first entry.
        if (CboFiltroCampo->currentText().isEmpty())
            CboFiltroCampo->setCurrentIndex(0);
    });
    pasos([&] {
        // The sorted column's heading is tinted green for ascending and purple for descending, and
        // left as it is for the natural order.
        if (e_.ColumnaOrden < MsFlexGrid1->Cols()) {
            if (e_.OrdenSent == 1)
                MsFlexGrid1->SetCellBackColorEn(0, e_.ColumnaOrden, QColor(217, 246, 210));
            else if (e_.OrdenSent == 2)
                MsFlexGrid1->SetCellBackColorEn(0, e_.ColumnaOrden, QColor(238, 214, 238));
        }
    });
    pasos([&] {
        // A zero-width column gets room for twice its heading's length in X: a 5-letter heading
        // gets 10.
        for (int c = 0; c < MsFlexGrid1->Cols(); ++c)
            if (MsFlexGrid1->ColWidth(c) == 0)
                MsFlexGrid1->SetColWidth(
                    c, MsFlexGrid1->AnchoTexto(QString(2 * MsFlexGrid1->TextMatrix(0, c).size(), QLatin1Char('X'))));
    });
}

// ---- Keys and the inner controls' events ----

bool QlDbGridUDB::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type t = evento->type();
    const auto esEnter = [](QEvent& e) {
        const int k = static_cast<QKeyEvent&>(e).key();
        return k == Qt::Key_Return || k == Qt::Key_Enter;
    };
    // Enter in the search box is always eaten, and only searches when no read is running.
    if (objeto == txtBuscar && t == QEvent::KeyPress && esEnter(*evento)) {
        if (!ocupado_)
            Buscar();
        return true;
    }
    if ((objeto == CboRegistros || objeto == CboRegistros->lineEdit()) && t == QEvent::KeyPress) {
        auto& tecla = static_cast<QKeyEvent&>(*evento);
        if (esEnter(tecla)) {
            if (!ocupado_)
                CboRegistros_Enter();
            return true;
        }
        // Only digits are typed; Backspace too is discarded, as the control always did.
        const QString texto = tecla.text();
        // A key with text passes only when it is one ASCII digit; keys with no text, such as the
        // arrows, pass.
        if (!texto.isEmpty() && !(texto.size() == 1 && texto[0].isDigit() && texto[0].unicode() < 128))
            return true;
        return false;
    }
    if (objeto == MsFlexGrid1) {
        switch (t) {
        case QEvent::KeyPress: return TeclaGrilla(static_cast<QKeyEvent&>(*evento));
        case QEvent::KeyRelease: {
            auto& tecla = static_cast<QKeyEvent&>(*evento);
            // The signal can change codigo: a host that sets it to 0 eats the release.
            int codigo = CodigoTeclaVB(tecla), shift = ShiftVB(tecla.modifiers());
            emit MSFlexGridKeyUp(codigo, shift);
            return codigo == 0 && CodigoTeclaVB(tecla) != 0;
        }
        // Focus changes are reported and still reach the grid.
        case QEvent::FocusIn: emit MsFlexGridGotFocus(); break;
        case QEvent::FocusOut: emit MsFlexGridLostFocus(); break;
        default: break;
        }
        return false;
    }
    // Mouse events on the grid's cells are relayed and never eaten.
    if (objeto == MsFlexGrid1->viewport())
        return RatonEn(*evento, true);
    if (objeto == txtEdit1) {
        switch (t) {
        case QEvent::KeyPress: return TeclaEdicion(static_cast<QKeyEvent&>(*evento));
        case QEvent::FocusIn: emit txtEditGotFocus(); break;
        case QEvent::FocusOut: emit txtEditLostFocus(); break;
        // The editor's other events go to the mouse relay.
        default: return RatonEn(*evento, false);
        }
    }
    return QlDbGridBase::eventFilter(objeto, evento);
}

bool QlDbGridUDB::RatonEn(QEvent& evento, bool deGrilla)
{
    switch (evento.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: {
        auto& raton = static_cast<QMouseEvent&>(evento);
        if (evento.type() == QEvent::MouseButtonPress && !deGrilla)
            break;
        if (evento.type() == QEvent::MouseMove && deGrilla)
            break;
        const Qt::MouseButtons botones = evento.type() == QEvent::MouseMove ? raton.buttons() : Qt::MouseButtons(raton.button());
        // The buttons become a mask, with left 1, right 2 and middle 4: left together with right
        // gives 3.
        int boton = (botones & Qt::LeftButton ? 1 : 0) | (botones & Qt::RightButton ? 2 : 0) | (botones & Qt::MiddleButton ? 4 : 0);
        int shift = ShiftVB(raton.modifiers());
        // Positions are in twips, relative to the widget that got the event.
        float x = float(PixelesATwips(int(raton.position().x())));
        float y = float(PixelesATwips(int(raton.position().y())));
        if (deGrilla)
            emit MSFlexGridMouseDown(boton, shift, x, y);
        else
            emit txtEditMouseDown(boton, shift, x, y);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (deGrilla)
            emit MsFlexGridClick();
        else
            emit txtEditClick();
        break;
    case QEvent::MouseButtonDblClick:
        if (deGrilla)
            emit MsFlexGridDblClick();
        else
            emit txtEditDblClick();
        break;
    default:
        break;
    }
    // The event is never eaten, so the widget still acts on it.
    return false;
}

bool QlDbGridUDB::TeclaEdicion(QKeyEvent& tecla)
{
    int codigo = CodigoTeclaVB(tecla), shift = ShiftVB(tecla.modifiers());
    const int original = codigo;
    emit txtEditKeyDown(codigo, shift);
    // A host that sets the code to 0 in KeyDown eats the key.
    if (original != 0 && codigo == 0)
        return true;
    int ascii = KeyAscii(tecla);
    // Keys with no character go on unchanged.
    if (ascii == 0)
        return false;
    const int asciiOriginal = ascii;
    emit txtEditKeyPress(ascii);
    // A character the host left unchanged is left to the edit itself.
    if (ascii == asciiOriginal)
        return false;
    // A changed character is inserted here and the key eaten; one set to 0 is only eaten. A host
    // that turns 97 into 65 gets "A" typed.
    if (ascii != 0)
        txtEdit1->insert(TextoDeKeyAscii(ascii));
    return true;
}

bool QlDbGridUDB::TeclaGrilla(QKeyEvent& tecla)
{
    int codigo = CodigoTeclaVB(tecla), shift = ShiftVB(tecla.modifiers());
    const int original = codigo;
    emit MSFlexGridKeyDown(codigo, shift);
    if (original != 0 && codigo == 0)
        return true;   // the host took the key
    // The paging keys only act when no read is running; the host's KeyDown comes first either way.
    if (!ocupado_) {
        switch (codigo) {
        case vbKeyPageDown: cmdSiguiente_Click(); return true;
        case vbKeyPageUp: cmdAnterior_Click(); return true;
        case vbKeyDown:
            arribaEnPrimera_ = 0;
            // Down on the last row turns the page only on the second press: the first arms
            // abajoEnUltima_, the second moves on and disarms it, and any Up disarms it.
            if (MsFlexGrid1->Rows() == MsFlexGrid1->Row() + 1) {
                if (abajoEnUltima_ == 1) {
                    cmdSiguiente_Click();
                    abajoEnUltima_ = 0;
                } else {
                    ++abajoEnUltima_;
                }
            }
            // After break the key is not eaten, so the grid still moves its row.
            break;
        case vbKeyUp:
            abajoEnUltima_ = 0;
            // Up mirrors Down on row 1, turning to the page before.
            if (MsFlexGrid1->Row() == 1) {
                if (arribaEnPrimera_ == 1) {
                    cmdAnterior_Click();
                    arribaEnPrimera_ = 0;
                } else {
                    ++arribaEnPrimera_;
                }
            }
            break;
        default: break;
        }
    }
    int ascii = KeyAscii(tecla);
    if (ascii != 0) {
        emit MSFlexGridKeyPress(ascii);
        // The host sets ascii to 0 to eat the character.
        if (ascii == 0)
            return true;
    }
    return false;
}
