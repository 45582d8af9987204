/*
 * Shows a query's rows as a tree, with optional check boxes, and returns the picked code or codes.
 * Form_Load, reached through Cargar or showEvent, builds the tree with Armar: it reads the
 * statement on gDBPrincipal and hangs one node per row under a parent. The parent comes either
 * from the database's relative column (families) or from the longest code prefix already present.
 * nodos_, nodosMayus_ and orden_ index the same nodes by pointers that TreeV owns, so every clear
 * of the tree clears them too. Typing moves the current node, F5 rebuilds with a description
 * filter, and Accept fills ValorDevuelto or Valores.
 */
#include "Lib_FrmCons3Tree.h"

#include "AvisoError.h"
#include "ControlesConsulta.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "GeometriaVB.h"
#include "Mensajes.h"
#include "TextoSql.h"
#include "Utilidades.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

constexpr auto CI = Qt::CaseInsensitive;
constexpr int kClave = Qt::UserRole;   // a node's key: "A" and its code

} // namespace

// Each family's relative is the greatest IdFamilia that sorts below it and has a shorter trimmed
// length. With codes 01, 0102 and 010203, the row 010203 gets 0102 and 01 gets none. The outer
// ORDER BY IdFamilia reads a parent's row before its children.
QString SentenciaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                          "ORDER BY IdFamilia");
}

// Splits at the first "order by", in any letter case, puts the LIKE condition before it and
// re-appends that tail. The connector is " and " when "where" appears anywhere in the text.
// Example: "select ... from T where Activo=1 order by Codigo" with "tor" gives "select ... from T
// where Activo=1  and Descripcion like <literal of %tor%> order by Codigo". Without an ORDER BY
// the tail is empty.
FiltroArbol ArmarFiltroArbol(const QString& sql, const QString& texto)
{
    FiltroArbol f;
    QString base = sql;
    const qsizetype orden = sql.indexOf(QLatin1String("order by"), 0, CI);
    if (orden >= 0) {
        f.cola = sql.mid(orden);
        base = sql.left(orden);
    }
    const QString conector = sql.contains(QLatin1String("where"), CI) ? QStringLiteral(" and ")
                                                                      : QStringLiteral(" where ");
    f.sql = base + conector + QStringLiteral("Descripcion like ") +
            LiteralSql(Valor(QLatin1Char('%') + texto + QLatin1Char('%'))) + QLatin1Char(' ') + f.cola;
    return f;
}

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* padre)
    : QDialog(padre, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    TamanoTwips(*this, 5910, 4755);
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    UbicarTwips(*picFields, 0, 0, 5955, 4185);
    QComboBox* caja = CajaBusqueda(picFields, 0);
    UbicarTwips(*caja, 0, 0, 5895, 315);
    CmbSearch.push_back(caja);
    TreeV = new QTreeWidget(picFields);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setColumnCount(1);
    TreeV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UbicarTwips(*TreeV, 0, 330, 5895, 3705);

    const BotonesConsulta botones = CrearBotonesConsulta(this, {0, 4095, 6180, 615, 120, 2040, 3915, 495});
    Frame1 = botones.Frame1;
    CmdAceptar = botones.CmdAceptar;
    CmdCancelar = botones.CmdCancelar;
    CmdNueva = botones.CmdNueva;

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // itemChanged fires for every node change, including the check states Marcar itself sets on
    // children; Marcar's marcando_ guard stops those from recursing.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int) { Marcar(nodo); });
    connect(caja, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
    connect(caja, &QComboBox::activated, this, [this] { CmbSearch_Change(); });
    // Key presses on these five widgets reach eventFilter before the widgets handle them.
    for (QWidget* w : std::initializer_list<QWidget*>{caja, TreeV, CmdAceptar, CmdCancelar, CmdNueva})
        w->installEventFilter(this);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

// Drops the leading "A" of the stored key: "A0102" gives "0102", and the root's "A" gives an empty
// code, as does a null node.
QString Lib_FrmCons3Tree::CodigoDe(const QTreeWidgetItem* nodo)
{
    return nodo ? nodo->data(0, kClave).toString().mid(1) : QString();
}

QTreeWidgetItem* Lib_FrmCons3Tree::Nodo(const QString& codigo) const
{
    return nodos_.value(QLatin1Char('A') + codigo, nullptr);
}

// cargada_ makes a second call do nothing, such as the one showEvent makes after the engine has
// already loaded the window.
void Lib_FrmCons3Tree::Cargar()
{
    if (cargada_)
        return;
    cargada_ = true;
    Form_Load();
}

void Lib_FrmCons3Tree::Form_Load()
{
    // Set here as well because F5 calls Form_Load directly, bypassing Cargar.
    cargada_ = true;
    const QString rutina = QStringLiteral("FORM_LOAD");
    // Each step runs under ConAviso, and a step that ends as Paso::Abortado stops the load there.
    if (ConAviso(rutina, [&] { Valores = NuevaColeccion(); }) == Paso::Abortado)
        return;
    if (ConAviso(rutina, [&] { TreeV->clear(); }) == Paso::Abortado)
        return;
    // A statement naming v_ta_familias is replaced inside ArmarTreeVFamilias by the family
    // statement; only the prefix builder runs the caller's statement as given.
    if (sql.contains(QLatin1String("v_ta_familias"), CI))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

void Lib_FrmCons3Tree::Armar(const QString& rutina,
                             const std::function<QTreeWidgetItem*(const QString&, const Valor&)>& padre)
{
    auto paso = [&](const std::function<void()>& f) { return ConAviso(rutina, f) != Paso::Abortado; };
    // Blocks TreeV's signals while nodes get their check boxes, so no itemChanged reaches Marcar
    // during the build.
    const QSignalBlocker sinSenales(TreeV);
    // Clearing TreeV deletes its items, so the three indexes of raw pointers into it must be
    // emptied at the same time.
    TreeV->clear();
    nodos_.clear();
    nodosMayus_.clear();
    orden_.clear();
    TreeV->setRootIsDecorated(true);
    // The root has key "A", the prefix of every row key, so the prefix builder can always fall
    // back to it.
    auto* raiz = new QTreeWidgetItem(TreeV, QStringList{QStringLiteral("Consulta...")});
    raiz->setData(0, kClave, QStringLiteral("A"));
    if (CheckBoxes)
        raiz->setCheckState(0, Qt::Unchecked);
    raiz->setExpanded(true);
    nodos_.insert(QStringLiteral("A"), raiz);
    nodosMayus_.insert(QStringLiteral("A"), raiz);
    orden_.push_back(raiz);

    ado::Recordset rs;
    DB_Dll& db = *gDBPrincipal;
    // An open failure stops the build with only the root in place; an empty result, with both EOF
    // and BOF set, does the same.
    if (!paso([&] { db.AbrirRecordset(sql, rs, &db.gCnn, 0, 1, -1, true); }))
        return;
    bool vacio = true;
    if (!paso([&] { vacio = rs.EOF_() && rs.BOF_(); }) || vacio)
        return;
    for (; !rs.EOF_(); rs.MoveNext()) {
        QString codigo, texto;
        Valor tercera;
        // The code comes from the first column and the label is "code - description", with a null
        // description turned into text by NuloATexto. The third column, when the statement has
        // one, goes to the parent chooser.
        if (!paso([&] {
                codigo = rs.Fields(0L).Value().Texto();   // a null code raises 94
                texto = codigo + QStringLiteral(" - ") + gUtil->NuloATexto(rs.Fields(1L).Value());
                if (rs.Fields().Count() > 2)
                    tercera = rs.Fields(2L).Value();
            }))
            return;
        if (texto.isEmpty())
            continue;   // the row was skipped
        const QString clave = QLatin1Char('A') + codigo;
        if (!paso([&] {
                // A repeated code stops the whole build through ConAviso, so the rows after it are
                // not added.
                if (nodos_.contains(clave))
                    throw ErrorVB(35602, QStringLiteral("La clave no es única en la colección"));
                QTreeWidgetItem* arriba = padre(clave, tercera);
                auto* nodo = new QTreeWidgetItem(arriba, QStringList{texto});
                nodo->setData(0, kClave, clave);
                if (CheckBoxes)
                    nodo->setCheckState(0, Qt::Unchecked);
                nodos_.insert(clave, nodo);
                // Only the first node for a given upper-case key enters nodosMayus_. "a01" and
                // "A01" both stay in nodos_, while prefix searches find the earlier one.
                if (!nodosMayus_.contains(clave.toUpper()))
                    nodosMayus_.insert(clave.toUpper(), nodo);
                orden_.push_back(nodo);
            }))
            return;
    }
    db.CierraRecordset(rs);
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    sql = SentenciaFamilias();
    // An empty or null relative places the family under the root. Otherwise the parent must
    // already be in nodos_ under its exact key, or error 35601 stops the build.
    Armar(QStringLiteral("ArmarTreeVFamilias"), [this](const QString&, const Valor& relativo) {
        if (relativo.EsNuloOVacio())
            return nodos_.value(QStringLiteral("A"));
        QTreeWidgetItem* p = nodos_.value(QLatin1Char('A') + relativo.Texto(), nullptr);
        if (!p)
            throw ErrorVB(35601, QStringLiteral("No se encontró el elemento"));
        return p;
    });
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    // The parent is the node with the longest key that starts the new key (letter case
    // ignored); among equal keys the first added. Looked up by prefix, not by scanning every
    // node, so a tree of any size builds in time.
    Armar(QStringLiteral("ArmarTreeVAutomatico"), [this](const QString& clave, const Valor&) -> QTreeWidgetItem* {
        // Tries ever shorter prefixes of the upper-case key. Example: with 01 and 0102 present,
        // key "A010203" tries "A01020", then finds "A0102" and nests under it. "A" is always in
        // nodosMayus_, so the loop ends at the root at the latest.
        const QString mayus = clave.toUpper();
        for (qsizetype largo = mayus.size() - 1; largo >= 1; --largo) {
            const auto it = nodosMayus_.constFind(mayus.left(largo));
            if (it != nodosMayus_.constEnd())
                return it.value();
        }
        return nodos_.value(QStringLiteral("A"));
    });
}

void Lib_FrmCons3Tree::Marcar(QTreeWidgetItem* nodo)
{
    // Does nothing without check boxes or while a change is already being passed down.
    if (marcando_ || !CheckBoxes || !nodo)
        return;
    marcando_ = true;
    // The whole subtree takes the node's state.
    const Qt::CheckState estado = nodo->checkState(0);
    // Walks the subtree with an explicit stack. Each child's setCheckState raises itemChanged
    // again, which the marcando_ flag turns away. Example: ticking 01 ticks 0102 and 010203.
    std::vector<QTreeWidgetItem*> pendientes{nodo};
    while (!pendientes.empty()) {
        QTreeWidgetItem* n = pendientes.back();
        pendientes.pop_back();
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, estado);
            pendientes.push_back(n->child(i));
        }
    }
    marcando_ = false;
}

void Lib_FrmCons3Tree::CmbSearch_Change()
{
    // Selects the first node, in build order, whose code or description starts with the typed
    // text, ignoring case. Example: "tor" matches "0102 - Tornillos" by its description. An empty
    // box matches the root, whose text has no dash and counts wholly as description.
    const QString buscado = CmbSearch[0]->currentText();
    for (QTreeWidgetItem* nodo : orden_) {
        const QString texto = nodo->text(0);
        // Splits at the first dash, so a code that itself contains a dash is cut there.
        const qsizetype guion = texto.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : texto.left(guion).trimmed();
        const QString descripcion = guion < 0 ? texto.trimmed() : texto.mid(guion + 1).trimmed();
        auto empieza = [&](const QString& t) {
            return t.size() >= buscado.size() && t.left(buscado.size()).compare(buscado, CI) == 0;
        };
        if (empieza(codigo) || empieza(descripcion)) {
            TreeV->setCurrentItem(nodo);
            TreeV->scrollToItem(nodo);
            return;
        }
    }
}

// Returning true tells eventFilter the key was used. F5 filters on the box text and empties the
// box; arrows hand focus to the tree; Return accepts; Escape cancels.
bool Lib_FrmCons3Tree::CmbSearch_KeyDown(int KeyCode)
{
    switch (KeyCode) {
    case vbKeyF5: {
        const FiltroArbol f = ArmarFiltroArbol(sql, CmbSearch[0]->currentText());
        colaOrden_ = f.cola;
        sql = f.sql;
        CmbSearch[0]->setEditText(QString());
        baseBusqueda_ = sql;
        Form_Load();
        return true;
    }
    case vbKeyDown: case vbKeyUp: case vbKeyPageDown: case vbKeyPageUp:
        TreeV->setFocus();
        return true;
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

// Looks the code up in the given table and column. When found, returns that row's CampoDevuelto
// column as text; otherwise returns an empty string with hallado false.
QString Lib_FrmCons3Tree::Confirmado(const QString& tabla, const QString& campo, const QString& codigo, bool& hallado)
{
    ado::Recordset rs;
    hallado = gDBPrincipal->ExisteEnTabla(tabla, codigo, campo, &rs, Valor(8), {}, true);
    return hallado ? gUtil->NuloATexto(rs.Fields(CampoDevuelto).Value()) : QString();
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    const QString rutina = QStringLiteral("CmdAceptar_Click");
    auto es = [&](const char* c) { return CampoDevuelto.compare(QLatin1String(c), CI) == 0; };
    // Single pick: with no current node, error 91 aborts and the dialog stays open. For CODIGO the
    // code is tried in TA_CCOSTO and, when absent there, in MA_CUENTAS.
    if (!CheckBoxes) {
        QString codigo;
        if (ConAviso(rutina, [&] {
                QTreeWidgetItem* nodo = TreeV->currentItem();
                if (!nodo)
                    throw ErrorVB(91, QStringLiteral("Variable de objeto o bloque With no establecido"));
                codigo = CodigoDe(nodo);
            }) == Paso::Abortado)
            return;
        bool hallado = false;
        QString valor;
        const Paso p = ConAviso(rutina, [&] {
            if (es("IDFAMILIA"))
                valor = Confirmado(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo, hallado);
            else if (es("IDPOSICION"))
                valor = Confirmado(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, hallado);
            else if (es("CODIGO")) {
                valor = Confirmado(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, hallado);
                if (!hallado)
                    valor = Confirmado(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, hallado);
            }
        });
        if (p == Paso::Abortado)
            return;
        // Only these three fields set ValorDevuelto: the confirmed value, or empty when the code
        // was not found. Any other CampoDevuelto leaves it unchanged but still accepts.
        if (es("IDFAMILIA") || es("IDPOSICION") || es("CODIGO"))
            ValorDevuelto = Valor(hallado ? valor : QString());
    } else {
        // Several picks, in build order: IDFAMILIA and CODIGO codes are added trimmed without a
        // lookup. IDPOSICION codes go in only when MA_POSICIONES confirms them, and other fields
        // add nothing. Valores is recreated when a cancel left it null.
        for (QTreeWidgetItem* nodo : orden_) {
            // The root stands for no code: ticking it only ticks the whole tree.
            if (nodo == orden_.front() || nodo->checkState(0) != Qt::Checked)
                continue;
            const QString codigo = CodigoDe(nodo);
            if (ConAviso(rutina, [&] {
                    if (!Valores)
                        Valores = NuevaColeccion();
                    if (es("IDFAMILIA") || es("CODIGO")) {
                        Valores->append(codigo.trimmed());
                    } else if (es("IDPOSICION")) {
                        bool hallado = false;
                        const QString v = Confirmado(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"),
                                                     codigo, hallado);
                        if (hallado)
                            Valores->append(v);
                    }
                }) == Paso::Abortado)
                return;
        }
    }
    accept();
}

// Clears all three results before closing, so a caller gets an empty value and null collections
// after Cancel or Escape; reject() below skips this clearing.
void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    ValorDevuelto = Valor(QString());
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    QDialog::done(QDialog::Rejected);
}

// Rebuilds from the current statement, keeping any F5 filter in force, except that the family
// builder replaces sql with the family statement.
void Lib_FrmCons3Tree::CmdNueva_Click()
{
    if (sql.contains(QLatin1String("v_ta_familias"), CI))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

// Runs once; the indexes are cleared with the tree because their pointers die with its items.
void Lib_FrmCons3Tree::Descargar()
{
    if (descargada_)
        return;
    descargada_ = true;
    TreeV->clear();
    nodos_.clear();
    nodosMayus_.clear();
    orden_.clear();
}

void Lib_FrmCons3Tree::reject()
{
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::closeEvent(QCloseEvent* evento)
{
    Descargar();
    QDialog::closeEvent(evento);
}

// Loads on first show if the caller has not already done so, then puts focus in the search box.
void Lib_FrmCons3Tree::showEvent(QShowEvent* evento)
{
    Cargar();
    QDialog::showEvent(evento);
    CmbSearch[0]->setFocus();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int codigo = CodigoTeclaVB(*static_cast<QKeyEvent*>(evento));
    // Every key in the search box goes to CmbSearch_KeyDown, which handles Escape and Return
    // itself.
    if (objeto == CmbSearch[0])
        return CmbSearch_KeyDown(codigo);
    if (codigo == vbKeyEscape) {
        CmdCancelar_Click();
        return true;
    }
    // Return in the tree accepts; on the buttons it falls through to their default handling.
    if (objeto == TreeV && codigo == vbKeyReturn) {
        CmdAceptar_Click();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
