#include "PlantillasEnvio.h"

#include "DB_Dll.h"
#include "EnvioC4.h"
#include "FrmEnvioC4.h"
#include "Plantillas.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

namespace {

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
    return QStringLiteral("IF NOT EXISTS(SELECT * FROM MV_TransmisionesCFG WHERE Nombre='ESINCRONIZACION' AND Tipo='T') ") +
           QStringLiteral("INSERT INTO MV_TransmisionesCFG (Nombre,TMOVIMIENTOS,RutaArchivos,Tipo) ") +
           QStringLiteral("VALUES ('ESINCRONIZACION','") +
           QStringLiteral("|V_MV_STOCK||MV_ASIENTOS||V_MV_CPTE||V_MV_CPTEINSUMOS||MV_APLICACION|") +
           QStringLiteral("',") + Literal(carpetaTrabajo) + QStringLiteral(",'T') ");
}

void FrmEnvioC4::CargarPlantillas()
{
    cmbPlantilla->clear();
    cmbPlantilla->addItem(kSinPlantilla);
    ado::Recordset rs =
        gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT NOMBRE FROM MV_TRANSMISIONESCFG WHERE TIPO='T' ORDER BY NOMBRE"));
    for (; rs.State() != ado::adStateClosed && !rs.EOF_(); rs.MoveNext()) {
        QCoreApplication::processEvents();
        cmbPlantilla->addItem(gUtil->NuloATexto(rs.Fields("NOMBRE").Value()));
    }
    cmbPlantilla->setCurrentIndex(-1);
}

bool FrmEnvioC4::ElegirPlantilla(const QString& nombre)
{
    const int i = cmbPlantilla->findText(nombre, Qt::MatchFixedString);   // letter case ignored
    if (i < 0)
        return false;
    cmbPlantilla->setCurrentIndex(i);
    cmbPlantilla_Click();
    return true;
}

void FrmEnvioC4::cmbPlantilla_Click()
{
    const QString nombre = cmbPlantilla->currentText();
    txtPlantilla->setText(cmbPlantilla->currentIndex() == 0 ? QString() : nombre);
    ado::Recordset rs = gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT * FROM MV_TRANSMISIONESCFG WHERE Nombre=") +
                                                     Literal(nombre) + QStringLiteral(" AND Tipo='T'"));
    if (rs.State() != ado::adStateClosed && !rs.EOF_()) {
        auto texto = [&](const char* columna) { return gUtil->NuloATexto(rs.Fields(QString::fromLatin1(columna)).Value()); };
        auto valor = [&](const char* columna) { return rs.Fields(QString::fromLatin1(columna)).Value(); };
        txtFields[5]->setText(texto("UNegocio"));
        txtFields[6]->setText(texto("TC"));
        txtFields[4]->setText(texto("RutaArchivos"));
        chkMail->setChecked(ValorCasilla(valor("EnviaMail")) != 0);
        ChkMaestros->setChecked(ValorCasilla(valor("RetransMaestros")) != 0);
        ChkMovimientos->setChecked(ValorCasilla(valor("RetransMovimientos")) != 0);
        MarcarListaDesdeBarras(*lstMaestros, valor("TMaestros"));
        MarcarListaDesdeBarras(*lstMovimientos, valor("TMovimientos"));
    } else {
        Desmarcar(*lstMovimientos);
        Desmarcar(*lstMaestros);
    }
    TomarListasTablas();
}
