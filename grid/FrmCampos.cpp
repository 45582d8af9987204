/*
 * Builds and runs the column chooser. The grid fills gCampos, gCamposSel and gOrdinalSel, calls
 * Form_Load and shows the dialog modally. ListaInicialCampos turns those strings into checked and
 * unchecked entries, with a key column held apart in clave_. The person ticks entries and reorders
 * them with the arrow buttons; Aplicar turns the list back into strings through AplicarCampos,
 * leaves them in the same public members and accepts, while the close button sets Cancelar and
 * rejects. A second list, with its own buttons and cmdAplicar_Click, is built beside it and writes
 * the same members by its own rules.
 */
#include "FrmCampos.h"

#include "ControlesVB.h"
#include "GeometriaVB.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// The "|"-terminated entries of a list; an unterminated last piece is dropped.
QStringList Entradas(const QString& lista)
{
    // split always yields at least one piece, so removeLast never meets an empty list: "" gives
    // [""] and then no entries, and "[A]|[B]" gives only "[A]".
    QStringList partes = lista.split(QLatin1Char('|'));
    partes.removeLast();
    return partes;
}

// Strips every bracket, not only the outer pair, then the blanks at the ends: " [B]" becomes "B".
QString SinCorchetes(QString t)
{
    t.remove(QLatin1Char('['));
    t.remove(QLatin1Char(']'));
    return t.trimmed();
}

// A flat picture button with a standard style icon; the caller places it and connects it.
QToolButton* Imagen(QWidget* padre, const char* nombre, QStyle::StandardPixmap imagen)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(imagen));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

ListaCampos ListaInicialCampos(const QString& gCampos, const QString& gCamposSel, const QString& gOrdinalSel)
{
    ListaCampos l;
    QString resto;
    // A blank selection means nothing was chosen: every entry of gCampos then goes in unchecked,
    // and its last one becomes the key.
    if (!gCamposSel.trimmed().isEmpty()) {
        const QStringList elegidos = gCamposSel.split(QLatin1Char(','));
        // Only the count of ordinals is read, never their values. With gCamposSel "[B], ID" and
        // gOrdinalSel "2|", one ordinal checks "B" and the loop stops at i = 1.
        const QStringList ordinales = Entradas(gOrdinalSel);
        int i = 0;
        for (; i < ordinales.size() && i < elegidos.size(); ++i)
            l.entradas.push_back({SinCorchetes(elegidos[i]), true});
        // The chosen names beyond the ordinal count, joined again; in the example resto is " ID",
        // the key that ends gCamposSel.
        resto = elegidos.mid(i).join(QLatin1Char(','));
    }
    // An entry goes in unchecked when it equals that remainder, which brings the key back, or when
    // gCamposSel does not contain it. In the example "[A]" goes in, "[B]" is skipped as already
    // checked, and "ID" goes in as the remainder.
    for (const QString& e : Entradas(gCampos))
        if (e.trimmed() == resto.trimmed() || !gCamposSel.contains(e))
            l.entradas.push_back({SinCorchetes(e), false});
    // The key is whatever entry was added last, so it must end gCampos. In the example "ID" leaves
    // the list and becomes clave, leaving "B" checked and "A" unchecked.
    if (!l.entradas.empty()) {
        l.clave = l.entradas.back().texto;
        l.entradas.pop_back();
    }
    return l;
}

CamposAplicados AplicarCampos(const std::vector<EntradaCampo>& entradas, const QString& clave)
{
    CamposAplicados a;
    // Puts the separator only after a first piece, so no list starts with one.
    auto agregar = [](QString& lista, const QString& texto, const QString& separador) {
        lista += (lista.isEmpty() ? QString() : separador) + texto;
    };
    // Positions are i + 1, the place in the list after any reordering. For [B checked, A
    // unchecked] and key ID this gives gCamposSel "[B], [ID]", gOrdinalSel "1|" and gCamposOrden
    // "[B], [A], [ID]".
    for (size_t i = 0; i < entradas.size(); ++i) {
        const QString nombre = QLatin1Char('[') + entradas[i].texto + QLatin1Char(']');
        if (entradas[i].marcada) {
            agregar(a.gCamposSel, nombre, QStringLiteral(", "));
            agregar(a.gOrdinalSel, QString::number(i + 1), QStringLiteral("|"));
        }
        agregar(a.gCamposOrden, nombre, QStringLiteral(", "));
    }
    const QString llave = QLatin1Char('[') + clave + QLatin1Char(']');
    // The key joins gCamposSel only when some column is checked, so nothing checked hands back an
    // empty selection; gCamposOrden always gets it.
    if (!a.gCamposSel.trimmed().isEmpty())
        a.gCamposSel += QStringLiteral(", ") + llave;
    agregar(a.gCamposOrden, llave, QStringLiteral(", "));
    // The closing "|" leaves every ordinal "|"-terminated, the form Entradas reads back.
    if (!a.gOrdinalSel.isEmpty())
        a.gOrdinalSel += QLatin1Char('|');
    return a;
}

// Each widget is placed in twips by UbicarTwips. Only the close button gets the event filter,
// which lights Shape1 behind it.
FrmCampos::FrmCampos(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmCampos"));
    setWindowTitle(QStringLiteral("Seleccionar Columnas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    TamanoFijoTwips(*this, 3645, 3180);
    setMouseTracking(true);

    Label1 = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont cursiva(QStringLiteral("Liberation Sans"));
    cursiva.setPointSizeF(8.25);
    cursiva.setItalic(true);
    Label1->setFont(cursiva);
    Label1->setMouseTracking(true);
    UbicarTwips(*Label1, 75, 60, 3360, 390);
    Label2 = new QLabel(QStringLiteral("Control o Mayúscula para selección Múltiple"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    UbicarTwips(*Label2, 60, 375, 3360, 180);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    UbicarTwips(*Shape1, 3225, 0, 210, 210);
    // Shape1 starts in the dialog's window colour, the white of the palette set above.
    Resaltar(false);
    ImgCancelar = Imagen(this, "ImgCancelar", QStyle::SP_TitleBarCloseButton);
    ImgCancelar->setToolTip(QStringLiteral("Cerrar"));
    UbicarTwips(*ImgCancelar, 3210, -15, 240, 240);
    ImgCancelar->installEventFilter(this);
    LstLista = new QListWidget(this);
    LstLista->setObjectName(QStringLiteral("LstLista"));
    UbicarTwips(*LstLista, 120, 600, 3375, 2175);
    ImgSube = Imagen(this, "ImgSube", QStyle::SP_ArrowUp);
    UbicarTwips(*ImgSube, 120, 2880, 180, 180);
    ImgBaja = Imagen(this, "ImgBaja", QStyle::SP_ArrowDown);
    UbicarTwips(*ImgBaja, 405, 2880, 180, 180);
    CmdAll = new QPushButton(QStringLiteral("Todos"), this);
    CmdAll->setObjectName(QStringLiteral("CmdAll"));
    UbicarTwips(*CmdAll, 720, 2820, 975, 315);
    CmdAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    CmdAplica->setObjectName(QStringLiteral("CmdAplica"));
    UbicarTwips(*CmdAplica, 1800, 2820, 1575, 315);

    LstCampos = new QListWidget(this);
    LstCampos->setObjectName(QStringLiteral("LstCampos"));
    // Extended selection: this list chooses by selection, not by check boxes, and cmdAplicar_Click
    // reads isSelected.
    LstCampos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UbicarTwips(*LstCampos, 4200, 240, 3390, 2205);
    cmdTodos = new QPushButton(QStringLiteral("&Todas"), this);
    cmdTodos->setObjectName(QStringLiteral("cmdTodos"));
    UbicarTwips(*cmdTodos, 4200, 2520, 975, 315);
    cmdAplicar = new QPushButton(QStringLiteral("&Aplicar Seleccón"), this);
    cmdAplicar->setObjectName(QStringLiteral("cmdAplicar"));
    UbicarTwips(*cmdAplicar, 5280, 2520, 1575, 315);
    ImgSubir = Imagen(this, "ImgSubir", QStyle::SP_ArrowUp);
    UbicarTwips(*ImgSubir, 7680, 600, 180, 180);
    ImgBajar = Imagen(this, "ImgBajar", QStyle::SP_ArrowDown);
    UbicarTwips(*ImgBajar, 7680, 900, 180, 180);
    shpSubir = new QFrame(this);
    shpSubir->setObjectName(QStringLiteral("shpSubir"));
    shpSubir->hide();
    shpBajar = new QFrame(this);
    shpBajar->setObjectName(QStringLiteral("shpBajar"));
    shpBajar->hide();

    connect(CmdAplica, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);
    connect(CmdAll, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);
    connect(ImgSube, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    connect(ImgBaja, &QToolButton::clicked, this, &FrmCampos::ImgBaja_Click);
    connect(ImgCancelar, &QToolButton::clicked, this, &FrmCampos::ImgCancelar_Click);
    // Off the window: a press already moves the entry, and the click after it moves it again.
    connect(ImgSubir, &QToolButton::pressed, this, &FrmCampos::ImgSube_Click);
    connect(ImgSubir, &QToolButton::clicked, this, &FrmCampos::ImgSube_Click);
    // A press on ImgBajar moves the current entry down one place but leaves the current row where
    // it was, on the entry that moved up.
    connect(ImgBajar, &QToolButton::pressed, this, [this] {
        const int p = LstLista->currentRow();
        if (p >= 0 && p + 1 < LstLista->count())
            Mover(p, p + 2, p);
    });
    connect(cmdAplicar, &QPushButton::clicked, this, &FrmCampos::cmdAplicar_Click);
    // Selects every entry of the second list and applies at once.
    connect(cmdTodos, &QPushButton::clicked, this, [this] {
        LstCampos->selectAll();
        cmdAplicar_Click();
    });
}

// Cancelar is reset on each load so that a close from an earlier showing does not carry over. The
// list is rebuilt from the members, so the grid must set them before this call.
void FrmCampos::Form_Load()
{
    Cancelar = false;
    LstLista->clear();
    const ListaCampos l = ListaInicialCampos(gCampos, gCamposSel, gOrdinalSel);
    for (const EntradaCampo& e : l.entradas) {
        auto* item = new QListWidgetItem(e.texto, LstLista);
        // Each entry gets a check box; its tick is what CmdAplica_Click reads.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.marcada ? Qt::Checked : Qt::Unchecked);
    }
    clave_ = l.clave;
}

void FrmCampos::CmdAplica_Click()
{
    Cancelar = false;
    std::vector<EntradaCampo> entradas;
    for (int i = 0; i < LstLista->count(); ++i)
        entradas.push_back({LstLista->item(i)->text(), LstLista->item(i)->checkState() == Qt::Checked});
    const CamposAplicados a = AplicarCampos(entradas, clave_);
    gCamposSel = a.gCamposSel;
    gOrdinalSel = a.gOrdinalSel;
    // The full order accumulates as the original did; the grid reads it once per showing.
    gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + a.gCamposOrden;
    hide();
    accept();
}

void FrmCampos::CmdAll_Click()
{
    // Ticks every entry and applies at once, so every column ends up in gCamposSel before the key.
    for (int i = 0; i < LstLista->count(); ++i)
        LstLista->item(i)->setCheckState(Qt::Checked);
    CmdAplica_Click();
}

// Writes ordinals from 0 off the second list's selection: selecting its first and third entries
// gives "0|2|". gCamposOrden grows by every entry.
void FrmCampos::cmdAplicar_Click()
{
    Cancelar = false;
    gCamposSel.clear();
    gOrdinalSel.clear();
    for (int i = 0; i < LstCampos->count(); ++i) {
        const QString nombre = QLatin1Char('[') + LstCampos->item(i)->text() + QLatin1Char(']');
        if (LstCampos->item(i)->isSelected()) {
            gCamposSel += (gCamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + nombre;
            gOrdinalSel += (gOrdinalSel.isEmpty() ? QString() : QStringLiteral("|")) + QString::number(i);
        }
        gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + nombre;
    }
    const QString llave = QLatin1Char('[') + clave_ + QLatin1Char(']');
    if (!gCamposSel.trimmed().isEmpty())
        gCamposSel += QStringLiteral(", ") + llave;
    gCamposOrden += (gCamposOrden.isEmpty() ? QString() : QStringLiteral(", ")) + llave;
    if (!gOrdinalSel.isEmpty())
        gOrdinalSel += QLatin1Char('|');
    hide();
    accept();
}

void FrmCampos::Mover(int desde, int hasta, int seleccion)
{
    // The entry is put again at its new place, unchecked, and the old one goes.
    const QString texto = LstLista->item(desde)->text();
    auto* nuevo = new QListWidgetItem(texto);
    nuevo->setFlags(nuevo->flags() | Qt::ItemIsUserCheckable);
    nuevo->setCheckState(Qt::Unchecked);
    LstLista->insertItem(hasta, nuevo);
    // The copy is inserted first, so the old entry sits one place further down when the copy lands
    // above it. Moving row 2 of [a,b,c] up inserts at 1, giving [a,c,b,c], then removes row 3.
    delete LstLista->takeItem(hasta < desde ? desde + 1 : desde);
    LstLista->setCurrentRow(seleccion);
}

void FrmCampos::ImgSube_Click()
{
    const int p = LstLista->currentRow();   // 0-based: position p + 1
    // The first row has nowhere to go up.
    if (p >= 1)
        Mover(p, p - 1, p - 1);
}

void FrmCampos::ImgBaja_Click()
{
    const int p = LstLista->currentRow();
    // The copy goes two rows on, past the entry below, because the old one is removed afterwards:
    // row 0 of [a,b,c] gives [a,b,a,c], then [b,a,c], and the current row follows to 1.
    if (p >= 0 && p + 1 < LstLista->count())
        Mover(p, p + 2, p + 1);
}

void FrmCampos::ImgCancelar_Click()
{
    // Cancelar lets a caller that reads only the member, not the dialog result, tell a close from
    // an apply.
    Cancelar = true;
    hide();
    reject();
}

void FrmCampos::Resaltar(bool si)
{
    QPalette p = Shape1->palette();
    // Lit in the colour ColorVB gives for that code while the pointer is over the close button;
    // otherwise it takes the dialog's window colour and fades into the background.
    p.setColor(QPalette::Window, si ? ColorVB(0x80000000) : palette().color(QPalette::Window));
    Shape1->setPalette(p);
}

bool FrmCampos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ImgCancelar && evento->type() == QEvent::Enter)
        Resaltar(true);
    else if (objeto == ImgCancelar && evento->type() == QEvent::Leave)
        Resaltar(false);
    // The events are only watched: the base filter decides, so the button still gets its hover and
    // its click.
    return QDialog::eventFilter(objeto, evento);
}
