/*
 * Holds the sending window's template handling on MV_TRANSMISIONESCFG rows of Tipo 'T'.
 * CargarPlantillas fills the combo with the no-template entry followed by every stored name.
 * Choosing an entry loads that row into the boxes, check boxes and both table lists, then
 * TomarListasTablas runs. Saving reads the same controls back through Plantillas.h and updates or
 * inserts the row. Deleting removes the row named in the name box and resets the send. Every path
 * then reloads the combo, except a failed save.
 */
#include "PlantillasEnvio.h"

#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "EnvioC4.h"
#include "Mensajes.h"
#include "FrmEnvioC4.h"
#include "Plantillas.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Wraps a text as an SQL literal with its apostrophes doubled, so "a'b" becomes 'a''b'.
QString Literal(const QString& texto)
{
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void Desmarcar(QListWidget& lista)
{
    for (int i = 0; i < lista.count(); ++i)
        lista.item(i)->setCheckState(Qt::Unchecked);
}

} // namespace

QString SentenciaPlantillaIncorporada(const QString& carpetaTrabajo)
{
    // The IF NOT EXISTS guard makes the statement a no-op once the built-in template exists, so it
    // can run on every start.
    return QStringLiteral("IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG WHERE Nombre='ESINCRONIZACION' AND Tipo='T') ") +
           QStringLiteral("INSERT INTO MV_TransmisionesCFG (Nombre,TMOVIMIENTOS,RutaArchivos,Tipo) ") +
           QStringLiteral("VALUES ('ESINCRONIZACION','") +
           QStringLiteral("|V_MV_STOCK||MV_ASIENTOS||V_MV_CPTE||V_MV_CPTEINSUMOS||MV_APLICACION|") +
           QStringLiteral("',") + Literal(carpetaTrabajo) + QStringLiteral(",'T') ");
}

void FrmEnvioC4::CargarPlantillas()
{
    cmbPlantilla->clear();
    // The no-template entry always takes index 0, which cmbPlantilla_Click uses to clear the name
    // box.
    cmbPlantilla->addItem(kSinPlantilla);
    ado::Recordset rs =
        gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT NOMBRE FROM MV_TRANSMISIONESCFG WHERE TIPO='T' ORDER BY NOMBRE"));
    // A closed recordset leaves only the no-template entry. processEvents keeps the window
    // responsive while many names load.
    for (; rs.State() != ado::adStateClosed && !rs.EOF_(); rs.MoveNext()) {
        QCoreApplication::processEvents();
        cmbPlantilla->addItem(gUtil->NuloATexto(rs.Fields("NOMBRE").Value()));
    }
    // Index -1 leaves the combo with nothing chosen after each reload.
    cmbPlantilla->setCurrentIndex(-1);
}

bool FrmEnvioC4::ElegirPlantilla(const QString& nombre)
{
    const int i = cmbPlantilla->findText(nombre, Qt::MatchFixedString);   // letter case ignored
    if (i < 0)
        return false;
    cmbPlantilla->setCurrentIndex(i);
    // The row is loaded by calling cmbPlantilla_Click directly once the index is set.
    cmbPlantilla_Click();
    return true;
}

void FrmEnvioC4::cmbPlantilla_Click()
{
    const QString nombre = cmbPlantilla->currentText();
    // For index 0 the name box is emptied. Any other entry puts its name there, so a later save or
    // delete acts on it.
    txtPlantilla->setText(cmbPlantilla->currentIndex() == 0 ? QString() : nombre);
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT * FROM MV_TRANSMISIONESCFG WHERE Nombre=") +
                                                     Literal(nombre) + QStringLiteral(" AND Tipo='T'"));
    // When no row is found only the two lists are unticked; the text boxes and check boxes keep
    // their values.
    if (rs.State() != ado::adStateClosed && !rs.EOF_()) {
        auto texto = [&](const char* columna) { return gUtil->NuloATexto(rs.Fields(QString::fromLatin1(columna)).Value()); };
        auto valor = [&](const char* columna) { return rs.Fields(QString::fromLatin1(columna)).Value(); };
        txtFields[5]->setText(texto("UNegocio"));
        txtFields[6]->setText(texto("TC"));
        txtFields[4]->setText(texto("RutaArchivos"));
        // Stored 0/1 values go through ValorCasilla, so Null and non-numeric text leave the box
        // unticked.
        chkMail->setChecked(ValorCasilla(valor("EnviaMail")) != 0);
        ChkMaestros->setChecked(ValorCasilla(valor("RetransMaestros")) != 0);
        ChkMovimientos->setChecked(ValorCasilla(valor("RetransMovimientos")) != 0);
        MarcarListaDesdeBarras(*lstMaestros, valor("TMaestros"));
        MarcarListaDesdeBarras(*lstMovimientos, valor("TMovimientos"));
    } else {
        Desmarcar(*lstMovimientos);
        Desmarcar(*lstMaestros);
    }
    // TomarListasTablas runs whether or not a row was found.
    TomarListasTablas();
}

namespace {

const QString kTablaPlantillas = QStringLiteral("MV_TRANSMISIONESCFG");

// The row of a send template; the name reaches the statement only through the literal helper.
QString CondicionPlantilla(const QString& nombre)
{
    return QStringLiteral("Nombre = ") + gDBPrincipal->SQLValue(Valor(nombre)) + QStringLiteral(" AND Tipo = 'T'");
}

} // namespace

void FrmEnvioC4::cmdGuardarCfg_Click()
{
    const QString maestros = ListaEnBarras(*lstMaestros);
    const QString movimientos = ListaEnBarras(*lstMovimientos);
    const QString nombre = txtPlantilla->text().trimmed();
    // The existence check on name and Tipo 'T' decides between an update and an insert of Nombre,
    // the columns and Tipo.
    const bool existe = gDBPrincipal->ExisteEnTabla(kTablaPlantillas, nombre, QStringLiteral("Nombre"), nullptr, Valor(8),
                                                    CondicionPlantilla(nombre));

    const QString error =
        GrabarPlantilla(nombre, QStringLiteral("T"), existe,
                        {{"UNegocio", txtFields[5]->text(), "'"},
                         {"TC", txtFields[6]->text(), "'"},
                         {"RutaArchivos", txtFields[4]->text(), "'"},
                         {"EnviaMail", QString::number(chkMail->isChecked() ? 1 : 0), "@"},
                         {"RetransMaestros", QString::number(ChkMaestros->isChecked() ? 1 : 0), "@"},
                         {"RetransMovimientos", QString::number(ChkMovimientos->isChecked() ? 1 : 0), "@"},
                         {"TMaestros", maestros, "'"},
                         {"TMovimientos", movimientos, "'"}});
    if (!error.isEmpty()) {
        // A failed save marks the send as failed and keeps the current combo list.
        Envio().ErrorEnProceso = true;
        MsgBox(error, vbCritical + vbOKOnly, QStringLiteral("Atenci\u00f3n"));
    } else {
        // After a successful save the combo is reloaded so a new name appears, which leaves
        // nothing chosen.
        CargarPlantillas();
        MsgBox(QStringLiteral("Grabaci\u00f3n Finalizada!!!"), vbInformation + vbOKOnly, QStringLiteral("Aviso al Usuario"));
    }
    // The FTP choice is a setting of the program, not of the template: stored whatever the save did.
    GrabaDfg(QStringLiteral("EnviaFTPZephran"), Valor::Texto(ChkFtp->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO")));
}

void FrmEnvioC4::cmdEliminarCFG_Click()
{
    if (MsgBox(QStringLiteral("\u00bfRealmente desea eliminar la Plantilla de Configuraci\u00f3n seleccionada?"),
               vbYesNo + vbQuestion, QStringLiteral("Atenci\u00f3n")) != vbYes)
        return;
    // The row is deleted by the trimmed name box text whatever the combo shows; Envio().Inicializa
    // then resets the send before the list reloads.
    gDBPrincipal->EjecutaConsultaSQL(QStringLiteral("DELETE FROM MV_TRANSMISIONESCFG WHERE ") +
                                     CondicionPlantilla(txtPlantilla->text().trimmed()));
    Envio().Inicializa();
    CargarPlantillas();
}
