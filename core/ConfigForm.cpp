/*
 * Saves and restores a window's control settings in table TA_CONFIG_FORM, one row per window,
 * user, control type, name, data field and property. Saving first deletes the window's rows (or
 * the filtered name's rows), then walks the named controls and has Grabador insert one row per
 * value. Restoring walks the same controls and has Lector fetch the values in id order: most
 * controls apply the first value, while grid column widths apply them all. ClaveBase builds the
 * window and user part of the key shared by both sides. The window's position and size are stored
 * in twips, and only when there is no suffix.
 */
#include "ConfigForm.h"

#include "ControlesVB.h"
#include "DB_Dll.h"
#include "EstadoYSkin.h"
#include "ErrorVB.h"
#include "QlDbGridBase.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

// The row key of one saved property, before the columns are cut to their widths.
struct Clave {
    // The first two fields are set, already cut, by ClaveBase. The other four are cut to 50 where
    // they are used.
    QString formulario, usuario, tipo, nombre, propiedad, campo;
};

// Cuts the text to `largo` characters through Recortar. The window column uses 100 and all the
// others 50.
QString SinAcotar(const QString& texto, int largo) { return gUtil->Recortar(texto, largo); }

// A suffix containing '@' stores the rows with an empty user, so every user's window finds the
// same rows. For example, window "Pedidos" with suffix "@x" gives FORMULARIO "Pedidos@x" and
// USUARIO "". Without '@', the rows belong to the logged user.
Clave ClaveBase(const QWidget& ventana, const QString& sufijo)
{
    Clave c;
    c.formulario = SinAcotar(ventana.objectName() + sufijo, 100);
    c.usuario = sufijo.contains(QLatin1Char('@')) ? QString() : SinAcotar(gUsuarioLogeado, 50);
    return c;
}

// Renders the text as a SQL literal through the main connection, so it can be placed directly in
// the statement.
QString Literal(const QString& texto) { return gDBPrincipal->SQLValue(Valor(texto)); }

// Matches all six key columns, cut the same way as on insert, so a saved row is found again.
QString CondicionClave(const Clave& c)
{
    return QStringLiteral("FORMULARIO = ") + Literal(c.formulario) + QStringLiteral(" AND USUARIO = ") +
           Literal(c.usuario) + QStringLiteral(" AND TIPOOBJETO = ") + Literal(SinAcotar(c.tipo, 50)) +
           QStringLiteral(" AND NOMBRE = ") + Literal(SinAcotar(c.nombre, 50)) + QStringLiteral(" AND DATAFIELD = ") +
           Literal(SinAcotar(c.campo, 50)) + QStringLiteral(" AND PROPIEDAD = ") + Literal(SinAcotar(c.propiedad, 50));
}

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The controls of the window in creation order; Qt's own inner widgets (a spin box's line,
// a combo box's list) carry no name of the window's and are left out.
std::vector<QWidget*> Controles(QWidget& ventana)
{
    std::vector<QWidget*> lista;
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        const QString nombre = w->objectName();
        if (nombre.isEmpty() || nombre.startsWith(QLatin1String("qt_")))
            continue;
        // The grid inside a QlDbGridBase has a name too, but its widths are saved through the
        // outer grid, so it is skipped here.
        if (qobject_cast<FlexGridInterno*>(w))
            continue;
        lista.push_back(w);
    }
    return lista;
}

// Controls without a DataField property give an empty string, which is then stored as the field.
QString CampoDatos(const QWidget& control) { return control.property("DataField").toString(); }

// DATAFIELD of a check box or an option button: the index in an indexed set, else `sinArreglo`.
QString CampoOIndice(const QWidget& control, const QString& sinArreglo)
{
    // An option button at index 2 of an indexed set stores "2"; a single one stores `sinArreglo`.
    return gUtil->EsArregloControles(&control) ? QString::number(IndiceControl(control)) : sinArreglo;
}

// Any other kind of control reads as empty text.
QString TextoDe(const QWidget& control)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(&control)) return l->text();
    if (const auto* t = qobject_cast<const QTextEdit*>(&control)) return t->toPlainText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(&control)) return p->toPlainText();
    return {};
}

void PonerTexto(QWidget& control, const QString& texto)
{
    if (auto* l = qobject_cast<QLineEdit*>(&control)) l->setText(texto);
    else if (auto* t = qobject_cast<QTextEdit*>(&control)) t->setPlainText(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(&control)) p->setPlainText(texto);
}

// Check states as the rules number them: 0 unticked, 1 ticked, 2 greyed.
int EstadoMarca(const QCheckBox& c)
{
    switch (c.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void PonerEstadoMarca(QCheckBox& c, int valor)
{
    // A greyed value makes the box tristate before the state is set. Values other than 1 and 2
    // untick it.
    if (valor == 2)
        c.setTristate(true);
    c.setCheckState(valor == 1 ? Qt::Checked : valor == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Element 0 of Txtfields is never saved when its field is Codigo or Cuenta, or when the field's
// first two letters are ID.
bool TextoSinGuardar(const QWidget& control)
{
    if (!Igual(control.objectName(), QStringLiteral("Txtfields")) || IndiceControl(control) != 0)
        return false;
    const QString campo = CampoDatos(control);
    return gUtil->EstaEnLista(Valor(campo), QStringLiteral("Codigo,Cuenta")) ||
           gUtil->EstaEnLista(Valor(campo.left(2)), QStringLiteral("ID"));
}

// ---- Saving ----

class Grabador {
public:
    Grabador(const Clave& base, const QString& filtro) : base_(base), filtro_(filtro) {}

    void Fila(const QString& tipo, const QString& nombre, const QString& propiedad, const QString& campo,
              const QString& valor)
    {
        // The filter matches either the control's type or its name, ignoring case; an empty filter
        // saves every control.
        if (!filtro_.isEmpty() && !Igual(filtro_, tipo) && !Igual(filtro_, nombre))
            return;
        // The key columns go in as literals and only VALOR is bound.
        QString sql = QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, "
                                     "DATAFIELD, VALOR) VALUES (") +
                      Literal(base_.formulario) + QStringLiteral(", ") + Literal(base_.usuario) + QStringLiteral(", ") +
                      Literal(SinAcotar(tipo, 50)) + QStringLiteral(", ") + Literal(SinAcotar(nombre, 50)) +
                      QStringLiteral(", ") + Literal(SinAcotar(propiedad, 50)) + QStringLiteral(", ") +
                      Literal(SinAcotar(campo, 50)) + QStringLiteral(", ?)");
        // The control's text is kept as it stands: written as a literal, a box's "01/11/2026"
        // would be taken for a date by the embedded database's date rule and come back as
        // "2026-11-01 00:00:00", cut to the box's length.
        gDBPrincipal->EjecutaConsultaSQL(sql, {Valor(valor)});
    }

private:
    Clave base_;
    QString filtro_;
};

// Raised out of a grid's column read: it ends the saving.
struct FinGrabacion {};

void GrabarControl(Grabador& g, QWidget& control)
{
    // Dispatch is on the uppercase type name, so a type in any letter case is handled. Types not
    // listed here save nothing.
    const QString tipo = TipoControlVB(control);
    const QString nombre = control.objectName();
    const QString clase = tipo.toUpper();
    if (clase == QLatin1String("TEXTBOX")) {
        if (!TextoSinGuardar(control))
            g.Fila(tipo, nombre, QStringLiteral("Text"), CampoDatos(control), TextoDe(control));
    } else if (clase == QLatin1String("CHECKBOX")) {
        if (const auto* c = qobject_cast<QCheckBox*>(&control))
            g.Fila(tipo, nombre, QStringLiteral("Value"), CampoOIndice(control, CampoDatos(control)),
                   QString::number(EstadoMarca(*c)));
    } else if (clase == QLatin1String("OPTIONBUTTON")) {
        if (const auto* o = qobject_cast<QRadioButton*>(&control))
            g.Fila(tipo, nombre, QStringLiteral("Value"), CampoOIndice(control, nombre), Valor(o->isChecked()).Texto());
    } else if (clase == QLatin1String("COMBOBOX")) {
        if (const auto* c = qobject_cast<QComboBox*>(&control))
            g.Fila(tipo, nombre, QStringLiteral("ListIndex"), CampoDatos(control), QString::number(c->currentIndex()));
    } else if (clase == QLatin1String("LISTVIEW")) {
        const auto* lista = qobject_cast<QTreeView*>(&control);
        if (!lista || !lista->model())
            return;
        // A list view stores each column's width in twips and then its 1-based visual position,
        // both keyed by the column's header title.
        const QHeaderView* cabecera = lista->header();
        const int columnas = cabecera->count();
        auto titulo = [&](int i) { return lista->model()->headerData(i, Qt::Horizontal).toString(); };
        for (int i = 0; i < columnas; ++i)
            g.Fila(tipo, nombre, QStringLiteral("ColWidth"), titulo(i),
                   QString::number(PixelesATwips(cabecera->sectionSize(i))));
        for (int i = 0; i < columnas; ++i)
            g.Fila(tipo, nombre, QStringLiteral("ColPosition"), titulo(i),
                   QString::number(cabecera->visualIndex(i) + 1));
    } else if (clase == QLatin1String("QLDBGRID")) {
        const auto* grilla = qobject_cast<QlDbGridBase*>(&control);
        if (!grilla)
            return;
        // PageSize and CamposSel use an empty field, so each grid has a single row for each.
        g.Fila(tipo, nombre, QStringLiteral("PageSize"), {}, QString::number(grilla->PageSize()));
        g.Fila(tipo, nombre, QStringLiteral("CamposSel"), {}, grilla->CamposSel());
        const FlexGridInterno* interna = grilla->MsFlexGrid();
        // Without the inner grid the whole saving ends here. The remaining controls and the
        // window's position are not saved.
        if (!interna)
            throw FinGrabacion{};
        const int columnas = interna->Cols();
        // The last column is always stored as width 0. With 4 columns, three widths are written
        // and then "0".
        for (int i = 0; i < columnas; ++i)
            g.Fila(tipo, nombre, QStringLiteral("ColWidth"), {},
                   i == columnas - 1 ? QStringLiteral("0") : QString::number(interna->ColWidth(i)));
    }
}

// ---- Restoring ----

class Lector {
public:
    Lector(const Clave& base, const QString& filtro) : base_(base), filtro_(filtro) {}

    // Unlike Grabador, the restore filter matches names only.
    bool Aplica(const QString& nombre) const { return filtro_.isEmpty() || Igual(filtro_, nombre); }

    // Every VALOR of the key, in id order.
    QStringList Valores(const QString& tipo, const QString& nombre, const QString& campo, const QString& propiedad) const
    {
        Clave c = base_;
        c.tipo = tipo;
        c.nombre = nombre;
        c.campo = campo;
        c.propiedad = propiedad;
        QStringList valores;
        // A recordset that comes back closed yields no values, just as no matching rows do.
        ado::Recordset rs = gDBPrincipal->AbrirRecordset(
            QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE ") + CondicionClave(c) + QStringLiteral(" ORDER BY id"));
        if (rs.State() == ado::adStateClosed)
            return valores;
        for (; !rs.EOF_(); rs.MoveNext())
            valores << gUtil->NuloATexto(rs.Fields("VALOR").Value());
        return valores;
    }

    // Returns nothing when the filter excludes the name or no row exists; otherwise it returns the
    // value of the lowest id.
    std::optional<QString> Valor1(const QString& tipo, const QString& nombre, const QString& campo,
                                  const QString& propiedad) const
    {
        if (!Aplica(nombre))
            return std::nullopt;
        const QStringList v = Valores(tipo, nombre, campo, propiedad);
        if (v.isEmpty())
            return std::nullopt;
        return v.front();
    }

private:
    Clave base_;
    QString filtro_;
};

double Numero(const QString& texto) { return NumeroInicial(texto); }

void LeerControl(const Lector& l, QWidget& control)
{
    const QString tipo = TipoControlVB(control);
    const QString nombre = control.objectName();
    const QString clase = tipo.toUpper();
    if (clase == QLatin1String("TEXTBOX")) {
        if (const auto v = l.Valor1(tipo, nombre, CampoDatos(control), QStringLiteral("Text")))
            PonerTexto(control, v->trimmed());
    } else if (clase == QLatin1String("CHECKBOX")) {
        auto* c = qobject_cast<QCheckBox*>(&control);
        if (!c)
            return;
        if (const auto v = l.Valor1(tipo, nombre, CampoOIndice(control, CampoDatos(control)), QStringLiteral("Value")))
            PonerEstadoMarca(*c, int(Numero(*v)));
    } else if (clase == QLatin1String("OPTIONBUTTON")) {
        auto* o = qobject_cast<QRadioButton*>(&control);
        if (!o)
            return;
        if (const auto v = l.Valor1(tipo, nombre, CampoOIndice(control, nombre), QStringLiteral("Value")))
            o->setChecked(Valor(v->trimmed()).Booleano());
    } else if (clase == QLatin1String("COMBOBOX")) {
        auto* c = qobject_cast<QComboBox*>(&control);
        // CboPlantilla is never restored, even when its index was saved.
        if (!c || Igual(nombre, QStringLiteral("CboPlantilla")))
            return;
        if (const auto v = l.Valor1(tipo, nombre, CampoDatos(control), QStringLiteral("ListIndex")))
            c->setCurrentIndex(int(Numero(*v)));
    } else if (clase == QLatin1String("QLDBGRID")) {
        auto* grilla = qobject_cast<QlDbGridBase*>(&control);
        if (!grilla || !l.Aplica(nombre))
            return;
        if (const auto v = l.Valor1(tipo, nombre, {}, QStringLiteral("PageSize")))
            grilla->SetPageSize(v->trimmed());
        if (const auto v = l.Valor1(tipo, nombre, {}, QStringLiteral("CamposSel")))
            grilla->SetCamposSel(v->trimmed());
        FlexGridInterno* interna = grilla->MsFlexGrid();
        int columna = 0;
        // Widths are applied to columns 0, 1, … in saved order. More saved widths than columns
        // raises 381; LeerConfigForm catches it, and the columns already set keep their new
        // widths.
        for (const QString& ancho : l.Valores(tipo, nombre, {}, QStringLiteral("ColWidth"))) {
            if (columna >= interna->Cols())
                throw ErrorVB(381, QStringLiteral("Índice de la matriz de propiedades no válido"));
            interna->SetColWidth(columna++, int(Numero(ancho)));
            QCoreApplication::processEvents();
        }
        // The last column that received a width is forced to 0, matching the 0 written on save.
        if (columna > 0)
            interna->SetColWidth(columna - 1, 0);
    }
    // List views are saved but, until the rows can be matched to their columns, not restored.
}

bool TamanoFijo(const QWidget& ventana)
{
    // A window whose minimum and maximum sizes are equal is treated as fixed, so its size is
    // neither restored nor applied.
    return ventana.minimumSize() == ventana.maximumSize();
}

void LeerVentana(const Lector& l, QWidget& ventana)
{
    const QString nombre = ventana.objectName();
    auto valor = [&](const char* propiedad) -> std::optional<int> {
        const QStringList v = l.Valores(nombre, nombre, {}, QString::fromLatin1(propiedad));
        if (v.isEmpty())
            return std::nullopt;
        return int(Numero(v.front()));
    };
    // The current geometry in twips is the base, and each stored value replaces only its own part.
    // With only Top stored, the window keeps its left edge and size.
    QRect lugar(PixelesATwips(ventana.x()), PixelesATwips(ventana.y()), PixelesATwips(ventana.width()),
                PixelesATwips(ventana.height()));
    if (const auto v = valor("Top")) lugar.moveTop(*v);
    if (const auto v = valor("Left")) lugar.moveLeft(*v);
    if (!TamanoFijo(ventana)) {
        if (const auto v = valor("Width")) lugar.setWidth(*v);
        if (const auto v = valor("Height")) lugar.setHeight(*v);
    }
    const QScreen* pantalla = ventana.screen() ? ventana.screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const int anchoPantalla = PixelesATwips(pantalla->geometry().width());
        const int altoPantalla = PixelesATwips(pantalla->geometry().height());
        // A left or top edge outside 0 to the screen size moves to 0, and a width larger than the
        // screen is cut to it. The height is not limited.
        if (lugar.left() < 0 || lugar.left() > anchoPantalla) lugar.moveLeft(0);
        if (lugar.top() < 0 || lugar.top() > altoPantalla) lugar.moveTop(0);
        if (lugar.width() > anchoPantalla) lugar.setWidth(anchoPantalla);
    }
    // The twips are converted back to pixels; only windows that are not fixed are resized.
    ventana.move(TwipsAPixeles(lugar.left()), TwipsAPixeles(lugar.top()));
    if (!TamanoFijo(ventana))
        ventana.resize(TwipsAPixeles(lugar.width()), TwipsAPixeles(lugar.height()));
}

} // namespace

// The rows are deleted before the insert, so a control no longer on the window leaves no row. With
// a filter, only rows whose NOMBRE equals it are deleted.
void GrabarConfigForm(QWidget& ventana, const QString& sufijo, const QString& filtro)
{
    const Clave base = ClaveBase(ventana, sufijo);
    QString sql = QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ") + Literal(base.formulario) +
                  QStringLiteral(" AND USUARIO = ") + Literal(base.usuario);
    if (!filtro.isEmpty())
        sql += QStringLiteral(" AND NOMBRE = ") + Literal(filtro);
    gDBPrincipal->EjecutaConsultaSQL(sql);

    Grabador grabador(base, filtro);
    // An ErrorVB from one control skips that control only. FinGrabacion ends the saving without
    // the window's position.
    for (QWidget* control : Controles(ventana)) {
        try {
            GrabarControl(grabador, *control);
        } catch (const FinGrabacion&) {
            return;
        } catch (const ErrorVB&) {
            // A failing control is passed over; the next one is saved.
        }
    }
    // Both type and name are the window's name, so with a filter these rows are written only when
    // the filter equals that name.
    if (sufijo.isEmpty()) {
        const QString nombre = ventana.objectName();
        grabador.Fila(nombre, nombre, QStringLiteral("Top"), {}, QString::number(PixelesATwips(ventana.y())));
        grabador.Fila(nombre, nombre, QStringLiteral("Left"), {}, QString::number(PixelesATwips(ventana.x())));
        grabador.Fila(nombre, nombre, QStringLiteral("Width"), {}, QString::number(PixelesATwips(ventana.width())));
        grabador.Fila(nombre, nombre, QStringLiteral("Height"), {}, QString::number(PixelesATwips(ventana.height())));
    }
}

void LeerConfigForm(QWidget& ventana, const QString& sufijo, const QString& filtro)
{
    // PrepararConfigForm runs before any value is read.
    PrepararConfigForm(ventana, sufijo);
    const Lector lector(ClaveBase(ventana, sufijo), filtro);
    for (QWidget* control : Controles(ventana)) {
        try {
            LeerControl(lector, *control);
        } catch (const ErrorVB&) {
            // The control keeps what it had; the next one is restored.
        }
    }
    if (sufijo.isEmpty()) {
        try {
            // The window is read with an empty filter, so its position is restored whatever
            // `filtro` says. An error leaves the window where it was.
            LeerVentana(Lector(ClaveBase(ventana, sufijo), {}), ventana);
        } catch (const ErrorVB&) {
        }
    }
}
