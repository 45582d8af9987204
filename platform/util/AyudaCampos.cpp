/*
 * Helps data-entry windows work with boxes bound to columns through their "DataField" property. It
 * finds a box by its column, moves the focus between boxes on Enter and the arrow keys, and
 * filters typed characters. The filter reads the column type that PrepararCampo stored in the
 * "TipoCampo" property and checks it against fixed ADO type numbers.
 */
#include "AyudaCampos.h"

#include "ControlesVB.h"

#include <QApplication>
#include <QVariant>

ObjetoGlobal<AyudaCampos> gCampos;

namespace {

// ADO type codes of the columns FiltrarTecla restricts.
bool EsTipoFecha(int tipo)
{
    return tipo == 7 || tipo == 133 || tipo == 134 || tipo == 135;  // Date, DBDate, DBTime, DBTimeStamp
}

bool EsTipoNumerico(int tipo)
{
    switch (tipo) {
    case 2: case 3: case 4: case 5: case 6: case 14:           // SmallInt .. Currency, Decimal
    case 16: case 17: case 18: case 19: case 20: case 21:      // TinyInt .. UnsignedBigInt
    case 131: case 139:                                        // Numeric, VarNumeric
        return true;
    default:
        return false;
    }
}

QString CampoDe(const QWidget* w)
{
    return w ? w->property("DataField").toString() : QString();
}

bool Acepta(const QWidget* w)
{
    // Only a visible, enabled widget that takes focus from the Tab key can receive it, so labels
    // and disabled boxes are passed over.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

int AyudaCampos::IndiceCampo(const QString& campo, const Controles& cuadros) const
{
    // Both names are trimmed and compared ignoring case, so " codigo" finds a box bound to
    // "CODIGO"; null entries are skipped and the first match wins.
    const QString buscado = campo.trimmed();
    for (size_t i = 0; i < cuadros.size(); ++i) {
        if (cuadros[i] && CampoDe(cuadros[i]).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool AyudaCampos::EsTeclaAvance(int tecla) const
{
    return tecla == vbKeyReturn || tecla == vbKeyDown;
}

void AyudaCampos::PasarFoco(int tecla, int shift, QWidget* desde) const
{
    QWidget* origen = desde ? desde : QApplication::focusWidget();
    if (!origen)
        return;
    // Up, or any key with Shift held, walks the chain backwards; Enter and Down walk it forwards.
    const bool atras = tecla == vbKeyUp || (shift & vbShiftMask);
    QWidget* ventana = origen->window();
    QWidget* w = origen;
    // The focus chain is a ring over every widget of the application's windows.
    for (;;) {
        w = atras ? w->previousInFocusChain() : w->nextInFocusChain();
        // Coming back round to the start, or reaching a break in the chain, means no other widget
        // of the window qualifies, and the focus stays where it was.
        if (!w || w == origen)
            return;
        // Widgets of other windows share the ring, so they are stepped over rather than focused.
        if (w->window() == ventana && Acepta(w)) {
            w->setFocus(atras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void AyudaCampos::FiltrarTecla(const QWidget* cuadro, int& keyAscii) const
{
    // Codes below 32 are control keys such as Backspace and Enter, and they always pass.
    if (!cuadro || keyAscii < 32)
        return;
    const int tipo = cuadro->property("TipoCampo").toInt();
    const QChar c(keyAscii);
    // The name test comes first, so a text column named "FECHA_ALTA" still takes only digits and
    // slashes.
    if (CampoDe(cuadro).contains(QLatin1String("FECHA"), Qt::CaseInsensitive) || EsTipoFecha(tipo)) {
        if (!c.isDigit() && c != QLatin1Char('/'))
            keyAscii = 0;
    } else if (EsTipoNumerico(tipo)) {
        if (!c.isDigit() && !QStringLiteral("+-.,").contains(c))
            keyAscii = 0;
    }
}
