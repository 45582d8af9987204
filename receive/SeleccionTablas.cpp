// The two table lists, their saved ticks, and the template combo of the receiving window.
#include "FrmRecepcionC5.h"

#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "ErrorVB.h"
#include "Esperas.h"
#include "Plantillas.h"
#include "Utilidades.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

#include <cmath>

namespace {

// Listed in no particular order: Llenar sorts both lists before showing them.
const char* const kMaestros[] = {"MA_CUENTAS", "V_TA_VENDEDORES", "TA_ESTADOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA",
                                 "V_TA_MOTIVOSTOCK", "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_CATEGORIA",
                                 "V_TA_CPRA_VTA", "TA_PAISES", "TA_TIPODOCUMENTO", "V_TA_PERCEPCION", "V_TA_BANCOS",
                                 "MV_EJERCICIOS", "TA_CONFIGURACION", "TA_CCOSTO"};
const char* const kMovimientos[] = {"MV_ASIENTOS", "V_MV_CPTEACCIONES", "MV_APLICACION", "V_MV_STOCK",
                                    "V_MV_CPTE", "V_MV_CPTE_ELECTRONICOS", "C_MV_CPTE", "MV_VIAJES"};

// Always added as entry 0 of the combo. cmbPlantilla_Click empties txtPlantilla for it but still
// looks it up as a template name.
const QString kNinguna = QStringLiteral("(Ninguna Plantilla de Configuración)");

template <std::size_t N>
void Llenar(QListWidget& lista, const char* const (&tablas)[N])
{
    // Cleared first so that loading the lists again does not duplicate their entries.
    lista.clear();
    QStringList nombres;
    for (const char* t : tablas)
        nombres << QString::fromLatin1(t);
    // One order everywhere, without regard to letter case, as the window made them ("_" then
    // comes before the letters): the sending window copies these lists entry by entry.
    std::sort(nombres.begin(), nombres.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& t : nombres) {
        auto* item = new QListWidgetItem(t, &lista);
        // Without the checkable flag the user could not toggle the tick that setCheckState puts on
        // each entry.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// A saved check-box value: the leading number rounded; 0, 1 and 2 are the box's states, any
// other number is a value the box cannot take.
void FijarCasilla(QCheckBox& casilla, const QString& texto)
{
    // Traced: "1.6" rounds to 2 and becomes partially checked, "-0.4" rounds to 0, and "2.5"
    // rounds to 3 and throws ErrorVB 380.
    const long n = std::lround(NumeroInicial(texto));
    if (n < 0 || n > 2)
        throw ErrorVB(380, QString::fromUtf8("El valor de la propiedad no es válido"));
    // Tri-state is switched on only for a stored 2, so a box saved as 0 or 1 cannot be clicked
    // into the third state.
    casilla.setTristate(n == 2);
    casilla.setCheckState(n == 0 ? Qt::Unchecked : n == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

// The inverse of FijarCasilla for the values 0 to 2, so whatever GrabarSeleccion stores,
// LeerSeleccion accepts.
int EstadoCasilla(const QCheckBox& casilla)
{
    switch (casilla.checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return 2;
    }
}

void Primera(QListWidget& lista)
{
    // An empty list is left with no current row.
    if (lista.count() > 0)
        lista.setCurrentRow(0);
}

} // namespace

void FrmRecepcionC5::CargarListas()
{
    // Both lists are rebuilt with every entry unticked, then LeerSeleccion applies the saved
    // ticks.
    Llenar(*lstMaestros, kMaestros);
    Llenar(*lstMovimientos, kMovimientos);
    LeerSeleccion();
}

void FrmRecepcionC5::LeerSeleccion()
{
    for (QListWidget* lista : {lstMaestros, lstMovimientos})
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* item = lista->item(i);
            // Only a stored text of exactly "1" ticks an entry; any other text, including a key
            // never saved, leaves it unticked.
            item->setCheckState(Cfg(QStringLiteral("CORV5_") + item->text()) == QLatin1String("1") ? Qt::Checked
                                                                                                 : Qt::Unchecked);
        }
    Primera(*lstMaestros);
    Primera(*lstMovimientos);
    // A stored value outside 0 to 2 throws from FijarCasilla here. The list ticks are already set
    // by then, and ChkVentas is left as it was.
    FijarCasilla(*ChkRemitosUNeg, Cfg(QStringLiteral("CORV5_ChkRemitosUNeg")));
    FijarCasilla(*ChkVentas, Cfg(QStringLiteral("CORV5_ChkVentas")));
}

void FrmRecepcionC5::GrabarSeleccion()
{
    // One key a table: a database another connection keeps locked is told once, not once a key.
    ado::AvisoDeBloqueos bloqueos(QStringLiteral("GrabaDfg"));
    for (QListWidget* lista : {lstMaestros, lstMovimientos})
        for (int i = 0; i < lista->count(); ++i) {
            const QListWidgetItem* item = lista->item(i);
            // Writes "1" or "0" per table, the same texts LeerSeleccion compares against.
            GrabaDfg(QStringLiteral("CORV5_") + item->text(),
                     Valor(item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0")));
        }
    GrabaDfg(QStringLiteral("CORV5_ChkRemitosUNeg"), Valor(QString::number(EstadoCasilla(*ChkRemitosUNeg))));
    GrabaDfg(QStringLiteral("CORV5_ChkVentas"), Valor(QString::number(EstadoCasilla(*ChkVentas))));
    Primera(*lstMaestros);
    Primera(*lstMovimientos);
}

bool FrmRecepcionC5::TablaSeleccionada(const QString& tabla, const QString& lista) const
{
    const QListWidget* l = nullptr;
    // "Ma" and "Mov" are matched without regard to case. Any other list name, or a table not found
    // in the list, answers false.
    if (lista.compare(QLatin1String("Ma"), Qt::CaseInsensitive) == 0)
        l = lstMaestros;
    else if (lista.compare(QLatin1String("Mov"), Qt::CaseInsensitive) == 0)
        l = lstMovimientos;
    if (!l)
        return false;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().compare(tabla, Qt::CaseInsensitive) == 0)
            return l->item(i)->checkState() == Qt::Checked;
    return false;
}

void FrmRecepcionC5::CargarPlantillas()
{
    cmbPlantilla->clear();
    // Added before the query, so it stays even when the query fails or returns no rows.
    cmbPlantilla->addItem(kNinguna);
    ado::Recordset rs =
        gDBPrincipal->AbrirRecordset(QStringLiteral("SELECT NOMBRE FROM MV_TRANSMISIONESCFG WHERE TIPO='R' ORDER BY NOMBRE"));
    if (rs.State() == ado::adStateOpen)
        for (; !rs.EOF_(); rs.MoveNext()) {
            // Events are processed on each row, so the window keeps responding while the names
            // load.
            QApplication::processEvents();
            cmbPlantilla->addItem(gUtil->NuloATexto(rs.Fields("NOMBRE").Value()));
        }
    // No entry is left selected; cmbPlantilla_Click returns at once on index -1.
    cmbPlantilla->setCurrentIndex(-1);
}

bool FrmRecepcionC5::ElegirPlantilla(const QString& nombre)
{
    // Qt::MatchFixedString matches without regard to letter case. When nothing matches, the combo
    // is left as it was.
    const int i = cmbPlantilla->findText(nombre, Qt::MatchFixedString);
    if (i < 0)
        return false;
    cmbPlantilla->setCurrentIndex(i);
    // Called directly so the chosen template's values load as if the user had picked it.
    cmbPlantilla_Click();
    return true;
}

void FrmRecepcionC5::cmbPlantilla_Click()
{
    const int i = cmbPlantilla->currentIndex();
    if (i < 0)
        return;
    const QString nombre = cmbPlantilla->itemText(i);
    txtPlantilla->setText(i == 0 ? QString() : nombre);
    std::vector<Valor> clave{Valor(nombre)};
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM MV_TRANSMISIONESCFG WHERE NOMBRE = ? AND TIPO = 'R'"),
                gDBPrincipal->gCnn, clave, 0, 1);
    } catch (const ErrorVB& e) {
        // A failed lookup is handed to TratamientoErrores and the form is left untouched.
        gDBPrincipal->TratamientoErrores(e, Valor(), Valor(QStringLiteral("cmbPlantilla_Click")));
        return;
    }
    // No row, as for the "(Ninguna...)" entry, unticks both lists but leaves the path and the
    // check boxes as they were.
    if (rs.EOF_()) {
        MarcarListaDesdeBarras(*lstMaestros, Valor());
        MarcarListaDesdeBarras(*lstMovimientos, Valor());
        return;
    }
    if (QLineEdit* paquete = CampoDe(QStringLiteral("Ubicacion_Archivo")))
        paquete->setText(gUtil->NuloATexto(rs.Fields("RutaArchivos").Value()));
    const auto casilla = [&](QCheckBox* c, const char* columna) {
        c->setTristate(false);
        c->setCheckState(ValorCasilla(rs.Fields(columna).Value()) ? Qt::Checked : Qt::Unchecked);
    };
    casilla(ChkSoloAltas, "EnviaMail");
    casilla(ChkRemitosUNeg, "RetransMaestros");
    casilla(ChkVentas, "RetransMovimientos");
    // Restores the ticks from the text ListaEnBarras wrote when the template was saved.
    MarcarListaDesdeBarras(*lstMaestros, rs.Fields("TMaestros").Value());
    MarcarListaDesdeBarras(*lstMovimientos, rs.Fields("TMovimientos").Value());
}
