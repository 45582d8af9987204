/*
 * A lookup dialog that runs a statement, lists its rows in a sortable tree with one search box
 * over each column, and hands back the chosen value or values. The first showing loads through
 * Cargar and Form_Load: the statement is opened, Encolumnar builds headings, boxes and
 * letter-based widths, and Leer adds the rows. Widths are then fitted to content, overridden by
 * saved widths, and laid out by CalcularAncho. Typing in a box moves to the first matching row,
 * and F5 reloads with a server filter. Accepting fills ValorDevuelto and Valores; closing may save
 * the widths.
 */
#include "Lib_FrmCons3.h"

#include "ArchivosTexto.h"
#include "AvisoError.h"
#include "ControlesConsulta.h"
#include "Carpetas.h"
#include "ConfiguracionTabla.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "EstadoYSkin.h"
#include "GeometriaVB.h"
#include "Mensajes.h"
#include "Regional.h"
#include "ReglasLista.h"
#include "Utilidades.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

constexpr auto CI = Qt::CaseInsensitive;
// This is the routine name under which every load step reports its failures.
const QString kCarga = QStringLiteral("FORM_LOAD");
// This heading marks the quantity column that CambiarCantidad edits.
const QString kCantidad = QStringLiteral("**Cantidad**");

// Rows compare as texts, without regard to case.
class FilaTexto : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Sorting uses the list's current sort column and compares texts without regard to case. So
    // "10" sorts before "9", and "abc" and "ABC" compare equal.
    bool operator<(const QTreeWidgetItem& otra) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(otra.text(c), CI) < 0;
    }
};

// This is the 8.25 point Calibri used by the window, its label, every button and every search box.
QFont LetraCalibri()
{
    QFont letra(QStringLiteral("Calibri"));
    letra.setPointSizeF(8.25);
    return letra;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto)
{
    QPushButton* boton = BotonConsulta(padre, nombre, texto);
    boton->setFont(LetraCalibri());
    return boton;
}

// A row's colour as the level member holds it: a number or its text; blank gives none.
QString TextoNivel(const Valor& nivel)
{
    return gUtil->NuloATexto(nivel);
}

// Uses the window's screen, or the primary screen if the window has none. With no screen at all it
// returns 1e9 twips in place of a real width.
double AnchoPantallaTwips(const QWidget& ventana)
{
    const QScreen* pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    return pantalla ? PixelesATwips(pantalla->geometry().width()) : 1e9;
}

} // namespace

// Builds a tool window. A top strip holds Nuevo, the label and Marcar. Below it is picFields, with
// the search boxes at its top and the list 360 twips down, then the horizontal scroll bar, then
// Frame1 with the three result buttons. No data is read until the first show.
Lib_FrmCons3::Lib_FrmCons3(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setFont(LetraCalibri());
    setSizeGripEnabled(true);
    move(TwipsAPixeles(60), TwipsAPixeles(300));
    TamanoTwips(*this, 7260, 5115);

    CmdNuevo = Boton(this, "CmdNuevo", "N&uevo");
    UbicarTwips(*CmdNuevo, 0, 0, 1095, 375);
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(LetraCalibri());
    Label1->setAutoFillBackground(true);
    QPalette fondo = Label1->palette();
    fondo.setColor(QPalette::Window, ColorVB(0x0080C0FF));
    Label1->setPalette(fondo);
    UbicarTwips(*Label1, 1080, 0, 6135, 375);
    CmdTodos = Boton(this, "CmdTodos", "&Marcar");
    UbicarTwips(*CmdTodos, 1680, 0, 1455, 375);

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    UbicarTwips(*picFields, 0, 360, 7200, 4215);
    // Box 0 exists before any load so that showEvent can focus it. It starts bound to IdArticulo,
    // and Encolumnar rebinds it to the first field.
    CmbSearch.push_back(NuevaCaja(0));
    CmbSearch[0]->setProperty("DataField", QStringLiteral("IdArticulo"));
    // The list is a child of picFields, so moving picFields with the scroll bar moves the boxes
    // and the list together.
    ListView1 = new QTreeWidget(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnCount(0);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);
    UbicarTwips(*ListView1, 0, 360, 7335, 3495);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // Each arrow or page step moves 480, and HScroll1_Change reads the value as twips.
    HScroll1->setSingleStep(480);
    HScroll1->setPageStep(480);
    UbicarTwips(*HScroll1, 0, 4200, 7215, 255);

    // Places Frame1 at 15, 4560, sized 7080 by 375 twips. Aceptar, Cancelar and Nueva Busqueda sit
    // 323, 2760 and 5160 twips from its left edge.
    const BotonesConsulta botones = CrearBotonesConsulta(this, {15, 4560, 7080, 375, 323, 2760, 5160, 375});
    Frame1 = botones.Frame1;
    CmdAceptar = botones.CmdAceptar;
    CmdCancelar = botones.CmdCancelar;
    CmdNueva = botones.CmdNueva;
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva})
        b->setFont(LetraCalibri());

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
    // Double-clicking a row acts like Aceptar.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this](int c, int, int nuevo) {
        // A width the user drags is kept in twips; the window's own settings keep theirs exactly.
        if (!fijandoAnchos_ && c >= 0 && std::size_t(c) < anchos_.size())
            anchos_[std::size_t(c)] = PixelesATwips(nuevo);
    });
    // Key presses on these widgets go through eventFilter, so the same keys work wherever the
    // focus is. The search boxes get their filters in NuevaCaja.
    for (QWidget* w : std::initializer_list<QWidget*>{ListView1, CmdNuevo, CmdTodos, CmdAceptar, CmdCancelar,
                                                      CmdNueva, HScroll1})
        w->installEventFilter(this);
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Makes search box indice at the top-left of picFields; CalcularAncho later moves it over its
// column. Both the combo and its line edit are filtered, because focus and keys arrive at the
// edit. Editing or picking text searches the list column with the same index.
QComboBox* Lib_FrmCons3::NuevaCaja(int indice)
{
    QComboBox* caja = CajaBusqueda(picFields, indice);
    caja->setFont(LetraCalibri());
    UbicarTwips(*caja, 0, 0, 1815, 315);
    caja->installEventFilter(this);
    caja->lineEdit()->installEventFilter(this);
    connect(caja, &QComboBox::editTextChanged, this, [this, indice] { CmbSearch_Change(indice); });
    connect(caja, &QComboBox::activated, this, [this, indice] { CmbSearch_Change(indice); });
    return caja;
}

// ---------------------------------------------------------------- load

void Lib_FrmCons3::Cargar()
{
    // Loads only once per window. Reloads from F5 and Nueva Busqueda call Form_Load directly.
    if (cargada_)
        return;
    cargada_ = true;
    Form_Load();
}

void Lib_FrmCons3::Form_Load()
{
    // Marks the window as loaded even on a direct call, so a later first show does not load it
    // again.
    cargada_ = true;
    // A step stops the load only when ConAviso reports it aborted. Any other failure is reported
    // and the next step still runs.
    auto paso = [](const std::function<void()>& f) { return ConAviso(kCarga, f) != Paso::Abortado; };
    // UsarUDBC chooses which connection runs the statement, and Descargar sets it back to false.
    DB_Dll& db = UsarUDBC ? *gDBConsultas : *gDBPrincipal;

    if (!paso([&] { esArticulo_ = EsConsultaArticulo(sql); }))
        return;
    if (!paso([&] {
            Valores = NuevaColeccion();
            Cantidades = NuevaColeccion();
        }))
        return;
    if (!paso([&] {
            ListView1->clear();
            QFont letra = ListView1->font();
            letra.setBold(true);
            letra.setPointSize(10);
            ListView1->setFont(letra);
        }))
        return;
    // With no statement, the window is only fitted and stays empty; rows can come from
    // AgregarTexto instead.
    if (sql.trimmed().isEmpty()) {
        gUtil->AjustarFormulario(this, false);
        return;
    }
    if (!paso([&] { sql += QLatin1Char(' '); }))
        return;
    if (!paso([&] { tabla_ = TablaDeSentencia(sql); }))
        return;
    if (!paso([&] {
            // consultaInicial_ keeps the first statement ever loaded, which Nueva Busqueda returns
            // to. baseBusqueda_ becomes the statement just loaded.
            if (consultaInicial_.isEmpty())
                consultaInicial_ = sql;
            baseBusqueda_ = sql;
        }))
        return;
    if (!paso([&] { db.AbrirRecordset(sql, rs_, nullptr, 0, 1, -1, true); }))
        return;
    // Columns and search boxes must exist before Leer puts rows under them. The recordset stays
    // open until every row has been read.
    Encolumnar();
    Leer(1, 0);
    if (!paso([&] {
            // A header click's order outlives a reload (F5, "&Nueva Busqueda"): the person
            // chose it for this window, not for one set of rows.
            if (OrdenarPorLwv || ordenada_) {
                ordenada_ = true;
                ListView1->sortItems(columnaOrden_, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
            }
        }))
        return;
    if (!paso([&] {
            if (!FiltroInicial.trimmed().isEmpty())
                CmbSearch[0]->setEditText(FiltroInicial);
        }))
        return;
    // Once the rows are in the list, the recordset is closed and replaced by an empty one, so the
    // next load opens a fresh result.
    if (!paso([&] {
            db.CierraRecordset(rs_);
            rs_ = ado::Recordset();
        }))
        return;
    // Widths are set in this order: letters, then content, then saved widths overriding both. Only
    // after that are the boxes and the window laid out from the result.
    if (!paso([&] { AnchosAlContenido(); }))
        return;
    if (!paso([&] { LeerAnchos(); }))
        return;
    if (!paso([&] { CalcularAncho(); }))
        return;
    paso([&] { gUtil->AjustarFormulario(this, false); });
}

void Lib_FrmCons3::Encolumnar()
{
    try {
        // Everything from a previous load is cleared first: columns, headings and stored widths.
        ListView1->setColumnCount(0);
        ListView1->setHeaderLabels({});
        anchos_.clear();
        const bool sentenciaArticulo = EsSentenciaArticulo(sql);
        ado::Fields& campos = rs_.Fields();
        const long n = campos.Count();
        QStringList encabezados;
        std::vector<int> letras;
        for (long b = 0; b < n; ++b) {
            ado::Field& campo = campos.Item(b);
            // Boxes are only ever added, one for each field beyond the current count. Each new box
            // follows the last one in tab order.
            if (b > 0 && std::size_t(b) >= CmbSearch.size()) {
                QComboBox* caja = NuevaCaja(int(b));
                QWidget::setTabOrder(CmbSearch.back(), caja);
                CmbSearch.push_back(caja);
            }
            CmbSearch[std::size_t(b)]->setProperty("DataField", campo.Name());
            CmbSearch[std::size_t(b)]->setVisible(true);
            // Each column's width starts as a count of letters, derived from the field's type and
            // defined size.
            letras.push_back(LetrasColumna(campo.Type(), campo.DefinedSize(), sentenciaArticulo, ValoresDefault));
            encabezados << EncabezadoColumna(campo.Name(), sentenciaArticulo,
                                             [](const QString& clave) { return Cfg(clave); });
        }
        ListView1->setColumnCount(int(n));
        ListView1->setHeaderLabels(encabezados);
        const QFontMetrics medida(font());
        for (long b = 0; b < n; ++b)
            FijarAncho(int(b), PixelesATwips(medida.horizontalAdvance(QString(letras[std::size_t(b)], QLatin1Char('X')))));
        if (!CmbSearch.empty())
            QWidget::setTabOrder(CmbSearch.back(), ListView1);
    } catch (const ErrorVB& e) {
        // If reading the fields fails, the list is left with no columns, the message is shown, and
        // Form_Load goes on to Leer.
        MsgBox(e.Descripcion(), vbOKOnly);
    }
}

// Stores a column's width in twips and applies it. Negative columns are ignored, and anchos_ grows
// with zeros to reach the column. fijandoAnchos_ stops the sectionResized handler from storing the
// pixel-rounded width back.
void Lib_FrmCons3::FijarAncho(int columna, double twips)
{
    if (columna < 0)
        return;
    if (std::size_t(columna) >= anchos_.size())
        anchos_.resize(std::size_t(columna) + 1, 0);
    anchos_[std::size_t(columna)] = twips;
    fijandoAnchos_ = true;
    ListView1->header()->resizeSection(columna, TwipsAPixeles(twips));
    fijandoAnchos_ = false;
}

void Lib_FrmCons3::AnchosAlContenido()
{
    // The widths in letters are measured with the window's font, but the list draws in a
    // larger bold one: short codes ("FC", "NCA") and their headings would show cut. No column
    // is narrower than its heading or its longest value as the list draws them.
    QHeaderView* encabezado = ListView1->header();
    fijandoAnchos_ = true;
    encabezado->resizeSections(QHeaderView::ResizeToContents);   // heading and rows, as drawn
    fijandoAnchos_ = false;
    // Example: a column measured at 600 twips whose bold content needs 900 is set to 900. One at
    // 1200 whose content needs 900 keeps 1200.
    for (int c = 0; c < ListView1->columnCount() && std::size_t(c) < anchos_.size(); ++c)
        FijarAncho(c, std::max(anchos_[std::size_t(c)], double(PixelesATwips(encabezado->sectionSize(c)))));
}

void Lib_FrmCons3::Leer(long, int)
{
    // Adds one list row per record until the recordset ends. A colour is worked out only for
    // article queries.
    bool fin = false;
    for (;;) {
        // A result that cannot even tell its end (a statement that did not open) has no rows to
        // go on with, whatever the answer.
        if (ConAviso(kCarga, [&] { fin = rs_.EOF_(); }) != Paso::Hecho || fin)
            return;
        QString color;
        // An aborted step stops reading, and the rows added so far stay in the list.
        if (esArticulo_ && ConAviso(kCarga, [&] { color = ColorFila(); }) == Paso::Abortado)
            return;
        if (ConAviso(kCarga, [&] { AgregarFila(color); }) == Paso::Abortado)
            return;
        if (ConAviso(kCarga, [&] { rs_.MoveNext(); }) == Paso::Abortado)
            return;
    }
}

// Takes the stock level that NivelStock gives for the order point and the stock. Levels 1 to 3 map
// to their own members, and any other value maps to level 4.
QString Lib_FrmCons3::ColorFila()
{
    ado::Fields& campos = rs_.Fields();
    // Without an order point or a stock there is nothing to colour by.
    if (!campos.Existe(QStringLiteral("PUNTOPEDIDO")) || !campos.Existe(QStringLiteral("Stock")))
        return {};
    switch (NivelStock(gUtil->NuloATexto(campos.Item(QStringLiteral("PUNTOPEDIDO")).Value()),
                       gUtil->NuloATexto(campos.Item(QStringLiteral("Stock")).Value()))) {
    case 1: return TextoNivel(StkNivel1);
    case 2: return TextoNivel(StkNivel2);
    case 3: return TextoNivel(StkNivel3);
    default: return TextoNivel(StkNivel4);
    }
}

void Lib_FrmCons3::AgregarFila(const QString& color)
{
    ado::Fields& campos = rs_.Fields();
    // The first column keeps the raw value, trimmed. The other columns go through FormatoCodigo.
    auto* fila = new FilaTexto(ListView1);
    fila->setFlags(fila->flags() & ~Qt::ItemIsEditable);
    fila->setText(0, gUtil->NuloATexto(campos.Item(0L).Value()).trimmed());
    // With check boxes, a row starts ticked only when its CampoDevuelto field exists and
    // MarcadaPorDefecto accepts the value against ValoresDefault.
    if (CheckBoxes) {
        const bool marcada = campos.Existe(CampoDevuelto) &&
                             MarcadaPorDefecto(gUtil->NuloATexto(campos.Item(CampoDevuelto).Value()), ValoresDefault);
        fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    }
    for (long i = 1; i < campos.Count(); ++i)
        fila->setText(int(i), gUtil->FormatoCodigo(gUtil->NuloATexto(campos.Item(i).Value())));
    // Stock colouring needs three things: MuestraStock equal to "SI" in any case, an article
    // query, and a non-blank colour. When all hold, every cell of the row is bold and drawn in
    // that colour.
    if (MuestraStock.compare(QLatin1String("SI"), CI) == 0 && esArticulo_ && !color.trimmed().isEmpty()) {
        const QColor tinta = ColorVB(quint32(NumeroInicial(color)));
        for (int c = 0; c < ListView1->columnCount(); ++c) {
            QFont letra = ListView1->font();
            letra.setBold(true);
            fila->setFont(c, letra);
            fila->setForeground(c, tinta);
        }
    }
}

// Saved widths come from CONSULTASLEN.QRX in the program folder, keyed by table. A column without
// a saved width keeps the width already set.
void Lib_FrmCons3::LeerAnchos()
{
    const QString carpeta = gUtil->ConBarra(CarpetaPrograma());
    const QString ruta = ResolverArchivo(carpeta, QStringLiteral("CONSULTASLEN.QRX"));
    // Stk_ma_articulos is stored under VT_MA_ARTICULOS. tabla_ keeps the new name, so Descargar's
    // save and CmdNuevo use it as well.
    if (tabla_.compare(QLatin1String("Stk_ma_articulos"), CI) == 0)
        tabla_ = QStringLiteral("VT_MA_ARTICULOS");
    const auto anchos = LeerAnchosGuardados(ruta, tabla_, ListView1->columnCount());
    for (std::size_t i = 0; i < anchos.size(); ++i)
        if (anchos[i])
            FijarAncho(int(i), *anchos[i]);
}

void Lib_FrmCons3::CalcularAncho()
{
    double izquierda = 0;
    // Each search box sits over its column, 50 twips narrower to leave a gap. For example, widths
    // 1200 and 800 put box 0 at 0 with width 1150 and box 1 at 1200 with width 750.
    for (std::size_t i = 0; i < anchos_.size() && i < CmbSearch.size(); ++i) {
        UbicarTwips(*CmbSearch[i], izquierda, 0, anchos_[i] - 50, 315);
        izquierda += anchos_[i];
    }
    // Heights stay as they are. Only the widths, the scroll bar's maximum and the window width
    // come from CalcularMedidas.
    const MedidasLista m = CalcularMedidas(anchos_, AnchoPantallaTwips(*this));
    TamanoTwips(*ListView1, m.lista, PixelesATwips(ListView1->height()));
    TamanoTwips(*picFields, m.picFields, PixelesATwips(picFields->height()));
    TamanoTwips(*HScroll1, m.barra, PixelesATwips(HScroll1->height()));
    HScroll1->setMaximum(m.maximo);
    resize(TwipsAPixeles(m.ventana), height());
    // Form_Resize is called directly to place the remaining controls for the new width.
    Form_Resize();
}

void Lib_FrmCons3::Form_Resize()
{
    // Returns while Frame1 is unset, because every control below is used.
    if (!Frame1)
        return;
    // Current sizes go to CalcularDisposicion in twips, and its results are converted back to
    // pixels.
    EntradaDisposicion e;
    e.ancho = PixelesATwips(width());
    e.alto = PixelesATwips(height());
    e.altoFrame = PixelesATwips(Frame1->height());
    e.altoBarra = PixelesATwips(HScroll1->height());
    e.anchoAceptar = PixelesATwips(CmdAceptar->width());
    e.anchoCancelar = PixelesATwips(CmdCancelar->width());
    e.anchoNuevo = PixelesATwips(CmdNuevo->width());
    e.nuevaVisible = !CmdNueva->isHidden();
    const Disposicion d = CalcularDisposicion(e);
    picFields->resize(TwipsAPixeles(d.anchoPic), TwipsAPixeles(d.altoPic));
    ListView1->resize(TwipsAPixeles(d.anchoLista), TwipsAPixeles(d.altoLista));
    Frame1->setGeometry(0, TwipsAPixeles(d.arribaFrame), TwipsAPixeles(d.anchoFrame), Frame1->height());
    HScroll1->setGeometry(HScroll1->x(), TwipsAPixeles(d.arribaBarra), TwipsAPixeles(d.anchoBarra), HScroll1->height());
    CmdAceptar->setGeometry(TwipsAPixeles(d.izqAceptar), CmdAceptar->y(), TwipsAPixeles(d.anchoAceptar),
                            CmdAceptar->height());
    CmdCancelar->setGeometry(TwipsAPixeles(d.izqCancelar), CmdCancelar->y(), TwipsAPixeles(d.anchoCancelar),
                             CmdCancelar->height());
    CmdNueva->move(TwipsAPixeles(d.izqNueva), CmdNueva->y());
    Label1->resize(TwipsAPixeles(d.anchoLabel), Label1->height());
    // picFields runs from 360 to 4575 twips and so overlaps the bar at 4200. The bar is raised to
    // stay visible and clickable above it.
    HScroll1->raise();
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    Form_Resize();
}

void Lib_FrmCons3::showEvent(QShowEvent* evento)
{
    // Loading runs before the base show, so rows and widths are in place when the window first
    // appears. The first box then takes the focus.
    Cargar();
    QDialog::showEvent(evento);
    CmbSearch[0]->setFocus();
}

// Adds a text row without a recordset, ticked or not when check boxes are on.
QTreeWidgetItem* Lib_FrmCons3::AgregarTexto(const QString& texto, bool marcada)
{
    auto* fila = new FilaTexto(ListView1);
    fila->setFlags(fila->flags() & ~Qt::ItemIsEditable);
    fila->setText(0, texto);
    if (CheckBoxes)
        fila->setCheckState(0, marcada ? Qt::Checked : Qt::Unchecked);
    return fila;
}

// ---------------------------------------------------------------- unload

void Lib_FrmCons3::Descargar()
{
    // Runs only once. It resets UsarUDBC, saves the column widths under tabla_ when GrabarCfg is
    // set, and empties the list. A save error is shown rather than passed on.
    if (descargada_)
        return;
    descargada_ = true;
    UsarUDBC = false;
    try {
        if (GrabarCfg)
            GrabarAnchosGuardados(gUtil->ConBarra(CarpetaPrograma()), tabla_, anchos_);
    } catch (const ErrorVB& e) {
        MsgBox(e.Descripcion(), vbCritical + vbOKOnly, QStringLiteral("Aviso al Operador"));
    }
    ListView1->clear();
}

void Lib_FrmCons3::reject()
{
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::closeEvent(QCloseEvent* evento)
{
    // Closing the window unloads it first, so the widths are saved before the dialog closes.
    Descargar();
    QDialog::closeEvent(evento);
}

// ---------------------------------------------------------------- search

int Lib_FrmCons3::IndiceColumna(const QString& Columna)
{
    // Returns the 1-based position of the heading equal to Columna, ignoring case and outer
    // spaces, or 0 when none matches. Callers subtract 1 to get the column.
    QTreeWidgetItem* encabezado = ListView1->headerItem();
    for (int i = 0; i < ListView1->columnCount(); ++i)
        if (encabezado->text(i).trimmed().compare(Columna.trimmed(), CI) == 0)
            return i + 1;
    return 0;
}

long Lib_FrmCons3::Busqueda(long Clave, const QString& QueValor)
{
    const QString q = QueValor.trimmed();
    // Clave is a column index, and zero or below searches column 0. The first row whose trimmed
    // text starts with the trimmed value, ignoring case, is returned 1-based; for example, "ab"
    // matches "Abc". An empty value matches the first row, and 0 means there is no match.
    const int columna = Clave <= 0 ? 0 : int(Clave);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QString t = ListView1->topLevelItem(i)->text(columna).trimmed();
        if (t.left(q.size()).compare(q, CI) == 0 && t.size() >= q.size())
            return i + 1;
    }
    return 0;
}

void Lib_FrmCons3::CmbSearch_Change(int Index)
{
    const long r = Busqueda(Index, CmbSearch[std::size_t(Index)]->currentText().trimmed());
    // Only a match moves the cursor; otherwise the current row stays.
    if (r != 0) {
        QTreeWidgetItem* fila = ListView1->topLevelItem(int(r - 1));
        ListView1->setCurrentItem(fila);
        ListView1->scrollToItem(fila);
    }
}

bool Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode, int Shift)
{
    switch (KeyCode) {
    case vbKeyF5: {
        // A list the option methods filled has no statement to filter.
        if (consultaInicial_.trimmed().isEmpty())
            return true;
        QComboBox* caja = CmbSearch[std::size_t(Index)];
        // The filter is built from the current statement, the search base, the box's field, its
        // text and the LIKE setting. The reload below then runs the returned statement.
        const FiltroServidor f = ArmarFiltroServidor(sql, baseBusqueda_, caja->property("DataField").toString(),
                                                     caja->currentText(), CfgUsaConsultaLIKE);
        caja->setEditText(f.textoCaja);
        colaOrden_ = f.cola;
        sql = f.sql;
        caja->setEditText(QString());
        baseBusqueda_ = f.base;
        Form_Load();
        return true;
    }
    case vbKeyDown: case vbKeyUp: case vbKeyPageDown: case vbKeyPageUp:
        ListView1_KeyDown(KeyCode, 0);
        // The cursor stands on a row once the list has the focus, so that Enter returns it: the
        // row the search found, else the first.
        if (const QTreeWidgetItem* actual = ListView1->currentItem();
            ListView1->topLevelItemCount() > 0 && (!actual || !actual->isSelected()))
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1->setFocus();
        return true;
    // Enter and Escape act as the Aceptar and Cancelar buttons even while the user is typing.
    case vbKeyReturn:
        CmdAceptar_Click();
        return true;
    case vbKeyEscape:
        CmdCancelar_Click();
        return true;
    default:
        return false;
    }
}

void Lib_FrmCons3::CmdNueva_Click()
{
    sql = consultaInicial_;
    Form_Load();
    CmbSearch[0]->setFocus();
}

void Lib_FrmCons3::ListView1_ColumnClick(int columna)
{
    // Each header click flips the direction, whichever column it is on: the first click sorts
    // descending, the next ascending. ordenada_ makes Form_Load repeat the sort after a reload.
    ordenada_ = true;
    columnaOrden_ = columna;
    descendente_ = !descendente_;
    ListView1->sortItems(columna, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---------------------------------------------------------------- keys

bool Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift)
{
    if (KeyCode == vbKeySpace && CheckBoxes)
        return false;   // the list ticks the row itself
    if (KeyCode == vbKeyReturn) {
        CmdAceptar_Click();
        return true;
    }
    if (KeyCode == vbKeyEscape) {
        CmdCancelar_Click();
        return true;
    }
    // With quantities on, Insert (alone or with Shift) and Delete alone change the quantity.
    // ConAviso reports any error that CambiarCantidad throws.
    if (UsaCantidades && ((KeyCode == vbKeyInsert && (Shift == vbShiftMask || Shift == 0)) ||
                          (KeyCode == vbKeyDelete && Shift == 0))) {
        ConAviso(QStringLiteral("ListView1_KeyDown"), [&] { CambiarCantidad(KeyCode, Shift); });
        return true;
    }
    // Keys in these code ranges, plus Space and Backspace, are typed into the last focused search
    // box, so typing on the list searches.
    if ((KeyCode >= 47 && KeyCode <= 93) || KeyCode == vbKeySpace || (KeyCode >= 96 && KeyCode <= 125) ||
        KeyCode == vbKeyBack) {
        ConAviso(QStringLiteral("ListView1_KeyDown"), [&] { Teclear(KeyCode); });
        return true;
    }
    return false;
}

void Lib_FrmCons3::CambiarCantidad(int KeyCode, int Shift)
{
    // IndiceColumna is 1-based, so c is the 0-based column. A value below 1 covers both a missing
    // heading and one in column 0, which holds the tick.
    const int c = IndiceColumna(kCantidad) - 1;
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila)
        throw ErrorVB(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
    if (c < 1)
        throw ErrorVB(35600, QStringLiteral("El índice está fuera de los límites"));
    const QLocale local = LocalRegional();
    Cantidad nueva;
    // Shift+Insert asks for the value, offering the current one. Insert adds to it. Delete takes
    // away from it, passing in the row's tick and setting the tick back from the result.
    if (KeyCode == vbKeyInsert && Shift == vbShiftMask) {
        const QString respuesta = InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                           QStringLiteral("Carga de Datos"), CantidadOfrecida(fila->text(c), local));
        const std::optional<Cantidad> ingresada = CantidadIngresada(respuesta, local);
        if (!ingresada) {
            // Read as its leading number it would be another quantity: the row keeps its own.
            MsgBox(AvisoNoEsNumero(respuesta, QStringLiteral("Cantidad"), local), vbCritical + vbOKOnly,
                   QStringLiteral("Aviso al Operador"));
            return;
        }
        nueva = *ingresada;
    } else if (KeyCode == vbKeyInsert)
        nueva = CantidadMas(fila->text(c), local);
    else
        nueva = CantidadMenos(fila->text(c), fila->checkState(0) == Qt::Checked, local);
    fila->setText(c, nueva.texto);
    if (CheckBoxes)
        fila->setCheckState(0, nueva.marcada ? Qt::Checked : Qt::Unchecked);
}

void Lib_FrmCons3::Teclear(int KeyCode)
{
    // Uses the box that last had focus. An out-of-range index, including -1, which converts to a
    // huge size, falls back to box 0.
    const std::size_t k = std::size_t(cajaFoco_) < CmbSearch.size() ? std::size_t(cajaFoco_) : 0;
    QComboBox* caja = CmbSearch[k];
    // When TextoTecleado returns nothing, the box keeps its text, but it takes the focus either
    // way.
    if (const auto texto = TextoTecleado(caja->currentText(), KeyCode, CheckBoxes))
        caja->setEditText(*texto);
    caja->setFocus();
}

bool Lib_FrmCons3::Form_KeyDown(int& KeyCode, int)
{
    // F12 is handled only on article queries. KeyCode is set to zero so that no later handler acts
    // on it.
    if (KeyCode != vbKeyF12 || !esArticulo_)
        return false;
    KeyCode = 0;
    InformarFaltante();
    return true;
}

void Lib_FrmCons3::InformarFaltante()
{
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila)
        return;
    // The 1-based index from IndiceColumna suits ValorCelda, which returns an empty text for 0.
    const QString id = ValorCelda(fila, IndiceColumna(QStringLiteral("idarticulo")));
    const QString descripcion = ValorCelda(fila, IndiceColumna(QStringLiteral("Descripcion")));
    if (MsgBox(QStringLiteral("Desea informar el articulo ") + id.trimmed() + QLatin1Char(' ') + descripcion.trimmed() +
                   QStringLiteral("\r\ncomo un faltante de stock?"),
               vbQuestion + vbYesNo, QStringLiteral("Atención!")) != vbYes)
        return;
    DB_Dll& db = *gDBPrincipal;
    // The record carries the current date and time as text, the article id and description, and
    // the connected user.
    db.EjecutaConsultaSQL(SentenciaFaltante(Valor(QDateTime::currentDateTime()).Texto(), id, descripcion, db.gUsuario));
    // The layer keeps a refused insert in the error list only: the operator is told.
    if (db.gCnn.Errors().Count() > 0)
        MsgBox(db.gCnn.Errors().Item(0).Description, vbCritical + vbOKOnly, QStringLiteral("Atención!"));
}

QString Lib_FrmCons3::ValorCelda(QTreeWidgetItem* fila, int columna) const
{
    if (!fila || columna <= 0)
        return {};
    return fila->text(columna - 1);
}

// ---------------------------------------------------------------- result

void Lib_FrmCons3::CmdAceptar_Click()
{
    const QString rutina = QStringLiteral("HScroll1_Change");
    // A column that is not there leaves v as it was.
    QString v;
    auto agregar = [&](QTreeWidgetItem* fila, const QString& columna) {
        const int c = IndiceColumna(columna);
        if (c >= 1)
            v = fila->text(c - 1);
        if (!Valores)
            Valores = NuevaColeccion();
        Valores->append(v);
    };
    // With check boxes, the value of CampoDevuelto (the first heading when unset) is appended to
    // Valores for each ticked row, in list order. ValorDevuelto is left unchanged.
    if (CheckBoxes) {
        if (ConAviso(rutina, [&] {
                if (CampoDevuelto.isEmpty())
                    CampoDevuelto = ListView1->headerItem()->text(0);
            }) == Paso::Abortado)
            return;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* fila = ListView1->topLevelItem(i);
            if (fila->checkState(0) != Qt::Checked)
                continue;
            if (ConAviso(rutina, [&] { agregar(fila, CampoDevuelto); }) == Paso::Abortado)
                return;
        }
        accept();
        return;
    }
    QTreeWidgetItem* fila = ListView1->currentItem();
    // With no selected row, the dialog is accepted and ValorDevuelto keeps its earlier value.
    if (!fila || !fila->isSelected()) {
        accept();
        return;
    }
    // Each column named in CmpsDevueltos is appended to Valores. ValorDevuelto then takes
    // CampoDevuelto's value; when that is blank or absent, it takes the last value read in the
    // loop.
    if (CmpsDevueltos) {
        for (const QString& nombre : std::as_const(*CmpsDevueltos)) {
            if (ConAviso(rutina, [&] { agregar(fila, nombre); }) == Paso::Abortado)
                return;
        }
    }
    if (!CampoDevuelto.trimmed().isEmpty()) {
        const int c = IndiceColumna(CampoDevuelto);
        if (c >= 1)
            v = fila->text(c - 1);
    }
    ValorDevuelto = Valor(v);
    accept();
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    // Clears every returned value and the list of returned fields before rejecting.
    ValorDevuelto = Valor(QString());
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    QDialog::done(QDialog::Rejected);
}

// Marcar inverts each row's tick instead of ticking all. For example, with rows 1 and 3 of 3
// ticked, only row 2 ends up ticked.
void Lib_FrmCons3::CmdTodos_Click()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = ListView1->topLevelItem(i);
        fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    // Starts, through MenuExes, the maintenance program that ProgramaDeTabla gives for the current
    // table.
    const ProgramaMantenimiento programa = ProgramaDeTabla(tabla_);
    QString argumento = programa.argumento;
    qint32 pid = 0;
    MenuExes(programa.clave, argumento, pid);
}

void Lib_FrmCons3::HScroll1_Change()
{
    // The value is an offset in twips. At 960, picFields moves left by two 480-twip steps,
    // scrolling the boxes and the list together.
    picFields->move(-TwipsAPixeles(HScroll1->value()), picFields->y());
}

// ---------------------------------------------------------------- events

int Lib_FrmCons3::IndiceCaja(QObject* objeto) const
{
    // Matches either a search box or its line edit, because focus and keys go to the edit. Returns
    // -1 for any other object.
    for (std::size_t k = 0; k < CmbSearch.size(); ++k)
        if (objeto == CmbSearch[k] || objeto == CmbSearch[k]->lineEdit())
            return int(k);
    return -1;
}

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento)
{
    const int k = IndiceCaja(objeto);
    // A focus change recolours the box's edit and, on focus in, records the box as the last
    // focused one. The event is then passed on.
    if (k >= 0 && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        QLineEdit* linea = CmbSearch[std::size_t(k)]->lineEdit();
        QPalette colores = linea->palette();
        const bool entra = evento->type() == QEvent::FocusIn;
        if (entra)
            cajaFoco_ = k;
        colores.setColor(QPalette::Base, ColorVB(entra ? 0xFFFF00 : 0xFFFFFF));
        linea->setPalette(colores);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Qt keys are translated to VB key codes and shift masks, so the handlers can compare them
    // against the vb constants.
    int codigo = CodigoTeclaVB(*tecla);
    const int shift = ShiftVB(tecla->modifiers());
    // F12 is checked first for every filtered widget. After that, keys go to the box or to the
    // list; for the buttons and the scroll bar, only Escape is handled.
    if (Form_KeyDown(codigo, shift))
        return true;
    if (k >= 0)
        return CmbSearch_KeyDown(k, codigo, shift);
    if (objeto == ListView1)
        return ListView1_KeyDown(codigo, shift);
    if (codigo == vbKeyEscape) {
        CmdCancelar_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
