// The reception header: numbering, the box checks, the browsing and editing states, and the
// toolbar commands a reception needs.
#include "FrmRecepcionC5.h"

#include "AyudaCampos.h"
#include "DB_Dll.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "RecepcionarPaquete.h"
#include "Utilidades.h"
#include "ValoresGlobales.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>

#include <limits>

namespace {

const QString kCabecera = QStringLiteral("MV_TRANSMISIONES");

// A reception number as the column holds it: a whole number within its range, else none.
bool NumeroRecepcion(const QString& texto, qint64& numero)
{
    bool ok = false;
    numero = texto.trimmed().toLongLong(&ok);
    return ok && numero >= std::numeric_limits<qint32>::min() && numero <= std::numeric_limits<qint32>::max();
}

} // namespace

void FrmRecepcionC5::Inicializa()
{
    MostrandoRegistro = false;
    estado_.TablaCabecera = kCabecera;
    AbrirRecordset(estado_.TablaCabecera);
    if (QLineEdit* numero = CampoDe(QStringLiteral("Transmision")))
        numero->setText(QString::number(ProximaRecepcion()));
    estado_.RegistrosRecibidos = 0;
    PBImportar->setValue(0);
    DetalleOn(false);
    lblActualizando->setText(QStringLiteral("..."));
    Tabulador->setCurrentIndex(0);
}

void FrmRecepcionC5::AbrirRecordset(const QString& TablaActiva)
{
    // The window's recordset is a handle: every reader reopens it on the rows it reads (the number
    // check, the header row), so no row is loaded here; the whole table would grow with the
    // bookkeeping history and be read after every command for nothing.
    QString sql = QStringLiteral("SELECT * FROM ") + TablaActiva + QStringLiteral(" WHERE 1 = 0");
    ConReintento([&] { gDBPrincipal->AbrirRecordset(sql, estado_.rsCabecera, &gDBPrincipal->gCnn, 2, 3); },
                 [](const ErrorVB& e) { return gUtil->ReportarError(e, 18, QStringLiteral("AbrirRecordset")); });
}

void FrmRecepcionC5::CampoValida(QLineEdit* Texto)
{
    estado_.ErrorEnProceso = false;
    if (!Texto)
        return;
    const QString valor = Texto->text().trimmed();
    const QString campo = Texto->property("DataField").toString();
    QString mensaje;
    bool fallo = false;
    bool propio = true;
    // A run-time error of a check ends it like a refused value: the box with the text so far
    // (else the error's own), the focus back on the box, and the check failed.
    try {
        if (campo.compare(QLatin1String("Transmision"), Qt::CaseInsensitive) == 0) {
            if (valor.isEmpty()) {
                mensaje = QStringLiteral(" Debe informar el Número de Recepción!!!");
            } else {
                // The number travels as a bound value: a text that is no whole number in the
                // column's range (the 22-digit placeholder among them) finds nothing.
                qint64 numero = 0;
                bool encontrado = false;
                if (NumeroRecepcion(valor, numero)) {
                    try {
                        if (estado_.rsCabecera.State() == ado::adStateOpen)
                            estado_.rsCabecera.Close();
                        estado_.rsCabecera.Open(QStringLiteral("SELECT * FROM ") + estado_.TablaCabecera +
                                                    QStringLiteral(" WHERE TRANSMISION = ? AND TIPO = 'E'"),
                                                gDBPrincipal->gCnn, {Valor(numero)}, 2, 3);
                        encontrado = !estado_.rsCabecera.EOF_();
                    } catch (const ErrorVB& e) {
                        gDBPrincipal->TratamientoErrores(e, Valor(), Valor(QStringLiteral("CampoValida")));
                    }
                }
                if (encontrado) {
                    MostrandoRegistro = true;
                    DetalleOn(false);
                    if (!Grabando)
                        MostrarCabecera();
                } else {
                    MostrandoRegistro = false;
                    if (!Grabando)
                        Inicializa();
                    DetalleOn(true);
                }
            }
        } else if (campo.compare(QLatin1String("RESPONSABLE_RECEPCION"), Qt::CaseInsensitive) == 0) {
            if (Grabando && valor.isEmpty())
                mensaje = QStringLiteral("Debe ingresar un Responsable de envío!!!");
        } else if (campo.compare(QLatin1String("UBICACION_ARCHIVO"), Qt::CaseInsensitive) == 0 && Grabando) {
            if (valor.isEmpty())
                mensaje = QStringLiteral("Debe ingresar un archivo con extensión .ZIP!!!");
            else if (!QFileInfo(valor).isFile())
                mensaje = QStringLiteral("Ruta o nombre de archivo inexistente!!!");
        }
    } catch (const ErrorVB& e) {
        fallo = true;
        propio = ErrorDeLaCorrida(e);
        if (mensaje.isEmpty())
            mensaje = e.Descripcion();
    }
    if (fallo || !mensaje.isEmpty()) {
        estado_.ErrorEnProceso = true;
        // A value the check refused is the run's own failure; a check that failed on a
        // database's answer is judged by the database layer.
        if (propio)
            estado_.FalloPropio = true;
        MsgBox(mensaje, vbInformation + vbOKOnly, QStringLiteral("Aviso al operador..."));
        Texto->setFocus();
        return;
    }
    if (!Texto->property("Tag").toString().trimmed().isEmpty())
        VerRelacion();
}

bool FrmRecepcionC5::DatosValidos()
{
    estado_.ErrorEnProceso = false;
    for (QLineEdit* caja : txtFields) {
        CampoValida(caja);
        if (estado_.ErrorEnProceso)
            break;
    }
    return !estado_.ErrorEnProceso;
}

void FrmRecepcionC5::DetalleOn(bool Off)
{
    for (std::size_t i = 1; i < txtFields.size(); ++i)
        txtFields[i]->setEnabled(Off);
    // Written in the order 8, 7, 6, 5, 4, 2, 3, 1.
    FijarDisponible(8, true);
    FijarDisponible(7, false);
    FijarDisponible(6, false);
    FijarDisponible(5, false);
    FijarDisponible(4, false);
    FijarDisponible(2, Off);
    FijarDisponible(3, Off);
    FijarDisponible(1, !Off);
    if (Off && !gUsuarioLogeado.trimmed().isEmpty())
        if (QLineEdit* responsable = CampoDe(QStringLiteral("RESPONSABLE_RECEPCION"))) {
            responsable->setText(gUsuarioLogeado);
            responsable->setEnabled(false);
        }
    if (MostrandoRegistro) {
        FijarDisponible(1, false);
        FijarDisponible(3, true);
    }
}

void FrmRecepcionC5::MostrarCabecera()
{
    MostrandoRegistro = true;
    ado::Recordset& rs = estado_.rsCabecera;
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return;
    for (QLineEdit* caja : txtFields) {
        const QString campo = caja->property("DataField").toString();
        if (rs.Fields().Existe(campo))
            caja->setText(gUtil->NuloATexto(rs.Fields(campo).Value()));
    }
}
