// Saving and deleting the receiving window's templates (TIPO 'R' rows of MV_TRANSMISIONESCFG).
#include "FrmRecepcionC5.h"

#include "DB_Dll.h"
#include "Mensajes.h"
#include "Plantillas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Maps the box's state to the number stored for its column: unchecked 0, checked 1, and any other
// state (partially checked) 2.
int EstadoCasilla(const QCheckBox& casilla)
{
    switch (casilla.checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return 2;
    }
}

// A blank name would store or delete a template nobody can tell apart in the combo.
bool NombreValido(const QString& nombre)
{
    // Callers pass the text already trimmed, so a name of only spaces is refused here too.
    if (!nombre.isEmpty())
        return true;
    MsgBox(QStringLiteral("Debe ingresar el nombre de la Plantilla de Configuración!!!"), vbInformation + vbOKOnly,
           QStringLiteral("Aviso al operador..."));
    return false;
}

// The row of a reception template, as the database compares names.
QString CondicionPlantilla(const QString& nombre)
{
    // The name goes into the statement text through SQLValue, since the DELETE below is run as a
    // plain string rather than with a parameter.
    return QStringLiteral("NOMBRE = ") + gDBPrincipal->SQLValue(Valor(nombre)) + QStringLiteral(" AND TIPO = 'R'");
}

bool PlantillaExiste(const QString& nombre)
{
    ado::Recordset rs;
    // Bound as a parameter. Only whether a row comes back matters, so EOF right after opening
    // means no 'R' template has this name.
    rs.Open(QStringLiteral("SELECT NOMBRE FROM MV_TRANSMISIONESCFG WHERE NOMBRE = ? AND TIPO = 'R'"), gDBPrincipal->gCnn,
            {Valor(nombre)}, 0, 1);
    return !rs.EOF_();
}

} // namespace

void FrmRecepcionC5::cmdGuardarCfg_Click()
{
    // Each list is flattened by ListaEnBarras into one text for the TMaestros and TMovimientos
    // columns, which cmbPlantilla_Click later hands to MarcarListaDesdeBarras to restore the
    // ticks.
    const QString maestros = ListaEnBarras(*lstMaestros);
    const QString movimientos = ListaEnBarras(*lstMovimientos);
    const QString nombre = txtPlantilla->text().trimmed();
    if (!NombreValido(nombre))
        return;
    // Passed to GrabarPlantilla so it knows whether an 'R' row with this name is already there.
    const bool existe = PlantillaExiste(nombre);

    // Without a Ubicacion_Archivo field, an empty path is saved.
    const QLineEdit* paquete = CampoDe(QStringLiteral("Ubicacion_Archivo"));
    const QString error = GrabarPlantilla(nombre, QStringLiteral("R"), existe,
                                          {{"RutaArchivos", paquete ? paquete->text() : QString(), "'"},
                                           {"EnviaMail", QString::number(EstadoCasilla(*ChkSoloAltas)), "@"},
                                           {"RetransMaestros", QString::number(EstadoCasilla(*ChkRemitosUNeg)), "@"},
                                           {"RetransMovimientos", QString::number(EstadoCasilla(*ChkVentas)), "@"},
                                           {"TMaestros", maestros, "'"},
                                           {"TMovimientos", movimientos, "'"}});
    // A non-empty text means the save failed: the run is flagged with ErrorEnProceso and the combo
    // is not reloaded.
    if (!error.isEmpty()) {
        estado_.ErrorEnProceso = true;
        MsgBox(error, vbCritical + vbOKOnly, QStringLiteral("Atención"));
        return;
    }
    // Reloaded so a newly saved name shows up in the combo.
    CargarPlantillas();
    MsgBox(QStringLiteral("Grabación Finalizada!!!"), vbInformation + vbOKOnly, QStringLiteral("Aviso al Usuario"));
}

void FrmRecepcionC5::cmdEliminarCFG_Click()
{
    const QString nombre = txtPlantilla->text().trimmed();
    if (!NombreValido(nombre))
        return;
    if (MsgBox(QStringLiteral("¿Realmente desea eliminar la Plantilla de Configuración seleccionada?"),
               vbYesNo + vbQuestion, QStringLiteral("Atención")) != vbYes)
        return;
    // Failure is read from the connection's Errors collection rather than caught, and only the
    // first error is shown.
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("DELETE FROM MV_TRANSMISIONESCFG WHERE ") + CondicionPlantilla(nombre));
    const ado::Errors& errores = gDBPrincipal->gCnn.Errors();
    if (errores.Count() > 0)
        MsgBox(errores.Item(0).Description, vbCritical + vbOKOnly, QStringLiteral("Atención"));
    // The form is reset and the combo reloaded even when the delete reported an error.
    Inicializa();
    CargarPlantillas();
}
