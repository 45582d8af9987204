// The AyudaCampos members that read a recordset or a table's columns.
#include "AyudaCampos.h"

#include "Connection.h"
#include "Recordset.h"
#include "Regional.h"
#include "Utilidades.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace {

// Writes the text in the way each editor type needs it; any other widget gets its "text" property
// set.
void PonerTexto(QWidget* w, const QString& texto)
{
    if (auto* linea = qobject_cast<QLineEdit*>(w))
        linea->setText(texto);
    else if (auto* plano = qobject_cast<QPlainTextEdit*>(w))
        plano->setPlainText(texto);
    else if (auto* rico = qobject_cast<QTextEdit*>(w))
        rico->setPlainText(texto);
    else
        w->setProperty("text", texto);
}

bool EsTipoTexto(int tipo)
{
    return tipo == ado::adChar || tipo == ado::adWChar || tipo == ado::adVarChar ||
           tipo == ado::adVarWChar;
}

} // namespace

void AyudaCampos::MostrarRegistro(const Controles& cuadros, ado::Recordset& rs) const
{
    ado::Fields& campos = rs.Fields();
    for (QWidget* w : cuadros) {
        // Null entries, boxes with no DataField and columns the recordset lacks are all skipped,
        // and those boxes keep their text.
        const QString campo = w ? w->property("DataField").toString().trimmed() : QString();
        if (campo.isEmpty() || !campos.Existe(campo))
            continue;
        // A number in the regional form, as every amount a person reads; the boxes read either
        // decimal mark back.
        const Valor& valor = campos[campo].Value();
        // Null and Empty both leave the box blank.
        const QString texto = gUtil->NuloATexto(valor);
        PonerTexto(w, valor.EsNumero() ? NumeroRegional(texto) : texto);
    }
}

void AyudaCampos::PrepararCampo(QWidget* cuadro, const ado::Field& campo) const
{
    if (!cuadro)
        return;
    // The type is stored for every column, whatever its kind, so FiltrarTecla can later restrict
    // the box to dates or numbers.
    cuadro->setProperty("TipoCampo", campo.Type());
    auto* linea = qobject_cast<QLineEdit*>(cuadro);
    // Only a text column with a usable size limits the box: a VarChar(40) column lets it take 40
    // characters, while a size of 0 or of 32768 and above leaves it unlimited.
    if (linea && EsTipoTexto(campo.Type()) && campo.DefinedSize() > 0 && campo.DefinedSize() < 32768)
        linea->setMaxLength(int(campo.DefinedSize()));
}

void AyudaCampos::PrepararCampos(const Controles& cuadros, const QString& tabla,
                                 const QString& cadenaConexion) const
{
    ado::Connection cn;
    cn.Open(cadenaConexion);
    // The columns only: a query that returns no row.
    ado::Recordset rs = cn.Execute(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 0"));
    ado::Fields& campos = rs.Fields();
    for (QWidget* w : cuadros) {
        const QString campo = w ? w->property("DataField").toString().trimmed() : QString();
        // Boxes are matched to columns by their own trimmed DataField, as in MostrarRegistro.
        if (!campo.isEmpty() && campos.Existe(campo))
            PrepararCampo(w, campos[campo]);
    }
}
