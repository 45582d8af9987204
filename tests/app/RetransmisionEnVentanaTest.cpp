// The README's ways out for rows the head office never gets by themselves, followed as a person
// follows them: the branch's sends and the head office's cycles are the real executables on the
// demo databases, and the sending window is driven in this process on the branch's database,
// its boxes answered by script, step by step as the README gives them. Each ends with the
// head office's next cycle holding the branch's rows.
#include "InstalacionDemo.h"

#include "Barrakit.h"
#include "BasesPrueba.h"
#include "ControlesPrueba.h"
#include "Conexiones.h"
#include "ControlesVB.h"
#include "EnvioC4.h"
#include "FrmEnvioC4.h"
#include "GuionPrueba.h"
#include "Mensajes.h"
#include "PlanillaDatos.h"
#include "Programa.h"
#include "Terminar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <memory>

namespace {

const QString kSucursal = QStringLiteral("SUCURSAL1");
const QString kCentral = QStringLiteral("CASA_CENTRAL");
const QString kControl = QStringLiteral("CONTROL");
const QString kYaExiste = QStringLiteral("El numero informado ya existe");

const QString kObservacion = QStringLiteral("SELECT OBSERVACION FROM V_MV_CPTE WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)");

class RetransmisionEnVentana : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.Lista());
        anterior = ReemplazarTerminarPrograma([](int) {});
    }
    void TearDown() override
    {
        Cerrar();
        ReemplazarTerminarPrograma(anterior);
        FijarNombrePrograma({});
        BorrarPlanillasMostradas();
    }

    // A request answered unattended with the branch's new rows, which it marks.
    long Respondida()
    {
        const long id = demo.Solicitud(kSucursal);
        const Corrida envio = demo.EnviarMarcando(kSucursal, id);
        EXPECT_EQ(envio.codigo, 0) << envio.salida.toStdString() << demo.Log().toStdString();
        return id;
    }
    void Escribir(const QString& sql, int n) { demo.Sql(kSucursal, sql.arg(n)); }

    // The sending window as a person opens it at the branch: the program started as corvexa4
    // with the branch's start-up line and no run parameter.
    FrmEnvioC4& Abrir()
    {
        FijarNombrePrograma(QStringLiteral("corvexa4"));
        FijarLineaComando(QStringLiteral("@Server=sqlite:%1;@DbName=%2;@Usuario=ADMIN;@Password=;").arg(demo.Datos(), kSucursal));
        ventana = std::make_unique<FrmEnvioC4>();
        ventana->Form_Load();
        ventana->show();
        return *ventana;
    }
    // The window closed and its connections let go, before the head office's cycle runs; the
    // remote server the start-up read is forgotten with them.
    void Cerrar()
    {
        ventana.reset();
        LiberarConexionesPrograma();
        for (QString* remoto : {&gServidorRemoto, &gBaseRemota, &gUsuarioRemoto, &gClaveRemota})
            remoto->clear();
    }

    QLineEdit* Numero() const { return ventana->txtFields[0]; }
    // What a person types into a box, and Enter there.
    void Teclear(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus();
        caja->setText(texto);
    }
    void Enter(QLineEdit* caja)
    {
        caja->setFocus();
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(caja, &abajo);
    }
    // A toolbar button clicked: a disabled one does nothing, as for a person.
    void Boton(const char* clave) { ventana->Barrakit1->Boton(QString::fromLatin1(clave))->trigger(); }
    bool Habilitado(const char* clave) const { return ventana->Barrakit1->Boton(QString::fromLatin1(clave))->isEnabled(); }

    // The head office's cycle that must end well.
    Corrida Recibir()
    {
        const Corrida ciclo = demo.Recibir();
        EXPECT_EQ(ciclo.codigo, 0) << ciclo.salida.toStdString() << demo.Log().toStdString();
        return ciclo;
    }

    InstalacionDemo demo;
    std::unique_ptr<FrmEnvioC4> ventana;
    std::function<void(int)> anterior;
};

} // namespace

// A package refused as damaged holds its branch's later one. Its request closed by hand at the
// control server, the next cycle receives the later package and says that the closed request's
// rows never arrive. At the branch the person finds the send that answered it, Enter on its
// number shows its dates and tables, CANCELAR and Enter open a new send with those dates,
// "Retransmitir Movimientos" alone is asked about (no table ticked), and with the movements
// ticked in the tables tab GRABAR sends them again: the next cycle receives them and every row
// of the branch is at the head office.
TEST_F(RetransmisionEnVentana, TheSendThatAnsweredALostRequestIsRetransmittedFromTheWindow)
{
    Escribir(kLineaNueva, 1);
    Escribir(kCabeceraCambiada, 1);
    const long id = Respondida();
    const QString archivo = ArchivoSubido(demo, id);
    ASSERT_TRUE(QFile(archivo).resize(QFileInfo(archivo).size() / 2));
    Escribir(kAsientoNuevo, 2);
    const long despues = Respondida();
    EXPECT_EQ(demo.Recibir().codigo, 1);
    ASSERT_EQ(demo.Valor(kControl, QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(despues)), "1");

    demo.Sql(kControl, QStringLiteral("UPDATE CONTROL_ENVIO SET Pendiente = 0 WHERE ID = %1").arg(id));
    const Corrida perdida = demo.Recibir();
    EXPECT_EQ(perdida.codigo, 1);
    ASSERT_TRUE(perdida.salida.contains(QStringLiteral("haga que la sucursal retransmita el envio que respondio la solicitud %1").arg(id)))
        << perdida.salida.toStdString();
    EXPECT_EQ(demo.Valor(kControl, QStringLiteral("SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = %1").arg(despues)), "0");
    ASSERT_NE(demo.Valor(kCentral, kObservacion), "Cambiada 1");

    const QString enviada =
        demo.Valor(kSucursal, QStringLiteral("SELECT TRANSMISION FROM QL_ENVIOS_SOLICITUD WHERE SOLICITUD = %1").arg(id));
    ASSERT_FALSE(enviada.isEmpty());
    FrmEnvioC4& v = Abrir();
    const QString propuesta = Numero()->text();
    EXPECT_EQ(propuesta, QString::number(UltimaTransmision(demo, kSucursal).toLongLong() + 1));

    // Enter on the send's number: it exists, and the window shows its dates and its tables.
    Teclear(Numero(), enviada);
    Mensajes::Responder(vbOK);
    Enter(Numero());
    EXPECT_EQ(Preguntado(), QStringList({kYaExiste}));
    EXPECT_EQ(v.txtFields[2]->text(), "01/11/2026");
    EXPECT_EQ(v.txtFields[3]->text(), "30/11/2026");
    for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_STOCK", "MV_ASIENTOS", "MV_APLICACION"})
        EXPECT_TRUE(v.txtLog->toPlainText().split(QLatin1Char('\n')).contains(QString::fromLatin1(tabla))) << tabla;

    // CANCELAR brings the next free number back; Enter on it opens the new send, whose date
    // boxes keep the dates shown.
    Boton("CANCELAR");
    EXPECT_EQ(Numero()->text(), propuesta);
    EXPECT_FALSE(Habilitado("GRABAR"));
    Enter(Numero());
    EXPECT_TRUE(Habilitado("GRABAR"));
    EXPECT_EQ(v.txtFields[2]->text(), "01/11/2026");
    EXPECT_EQ(v.txtFields[3]->text(), "30/11/2026");

    // The retransmit box alone ticks no table: the window says so, and No sends nothing.
    v.ChkMovimientos->click();
    Mensajes::Responder(vbNo);
    Boton("GRABAR");
    ASSERT_EQ(Preguntado().size(), 2);
    EXPECT_TRUE(Preguntado()[1].startsWith(QStringLiteral("No hay ninguna tabla marcada"))) << Preguntado()[1].toStdString();
    EXPECT_EQ(demo.Valor(kSucursal, QStringLiteral("SELECT COUNT(*) FROM MV_TRANSMISIONES WHERE TRANSMISION = %1").arg(propuesta)),
              "0");

    // The movements ticked in the tables tab, then GRABAR.
    v.Tabulador->setCurrentIndex(1);
    ASSERT_EQ(v.Tabulador->currentIndex(), 1);
    for (const char* entrada : {"V_MV_CPTE", "V_MV_STOCK", "MV_ASIENTOS", "MV_APLICACION"})
        v.lstMovimientos->findItems(QString::fromLatin1(entrada), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    EXPECT_TRUE(v.ChkFtp->isChecked());
    Boton("GRABAR");
    EXPECT_EQ(Preguntado().size(), 2) << Preguntado().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(v.Envio().PFinalizado);
    EXPECT_TRUE(v.ChkMovimientos->isChecked()) << "the README tells the person to untick it afterwards";
    EXPECT_EQ(demo.Valor(kSucursal, QStringLiteral("SELECT TIPO || ' ' || (FECHAFIN IS NOT NULL) FROM MV_TRANSMISIONES "
                                                   "WHERE TRANSMISION = %1").arg(propuesta)),
              "R 1");
    Cerrar();

    Recibir();
    ExpectFilasUnaVez(demo, kSucursal, kMovimientosSucursal);
    EXPECT_EQ(demo.Valor(kCentral, kObservacion), "Cambiada 1");
}

// A branch database restored from a copy two sends behind numbers its next send as one the head
// office already received: that package is refused, and the send marked its rows. The person
// looks the refused send up (Enter on its number), opens a new send (CANCELAR, Enter), chooses
// the template ESINCRONIZACION, ticks "Retransmitir Movimientos", types a number above the head
// office's last over the proposed one and presses GRABAR without Enter: the next cycle applies
// the retransmission and the changed header is at the head office.
TEST_F(RetransmisionEnVentana, ARestoredBranchRetransmitsUnderATypedNumberAboveTheHeadOfficesLast)
{
    Respondida();
    Recibir();
    const QString base = QDir(demo.Datos()).filePath(kSucursal + QStringLiteral(".db"));
    QFile::remove(base + QStringLiteral(".copia"));
    ASSERT_TRUE(QFile::copy(base, base + QStringLiteral(".copia")));
    Escribir(kLineaNueva, 1);
    Respondida();
    Recibir();
    Escribir(kAsientoNuevo, 2);
    Respondida();
    Recibir();
    const QString ultima = UltimaTransmision(demo, kSucursal);
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QFile::copy(base + QStringLiteral(".copia"), base));

    // The restored branch's send repeats a number the head office received.
    Escribir(kCabeceraCambiada, 3);
    Respondida();
    const QString rechazada = UltimaTransmision(demo, kSucursal);
    const Corrida ciclo = demo.Recibir();
    EXPECT_EQ(ciclo.codigo, 1) << ciclo.salida.toStdString();
    ASSERT_TRUE(ciclo.salida.contains(QStringLiteral("es la transmisi\u00f3n %1 y esta casa central ya recibi\u00f3 la "
                                                     "transmisi\u00f3n %2 de esa sucursal")
                                          .arg(rechazada, ultima)))
        << ciclo.salida.toStdString();
    ASSERT_NE(demo.Valor(kCentral, kObservacion), "Cambiada 3");

    FrmEnvioC4& v = Abrir();
    const qlonglong mayor = ultima.toLongLong() + 1;
    ASSERT_LE(Numero()->text().toLongLong(), ultima.toLongLong()) << "the window proposes a number the head office received";

    Teclear(Numero(), rechazada);
    Mensajes::Responder(vbOK);
    Enter(Numero());
    EXPECT_EQ(Preguntado(), QStringList({kYaExiste}));
    Boton("CANCELAR");
    Enter(Numero());
    v.cmbPlantilla->setCurrentIndex(v.cmbPlantilla->findText(QStringLiteral("ESINCRONIZACION")));
    emit v.cmbPlantilla->activated(v.cmbPlantilla->currentIndex());
    EXPECT_EQ(Marcadas(v.lstMovimientos), QStringList({"MV_APLICACION", "MV_ASIENTOS", "V_MV_CPTE", "V_MV_STOCK"}));
    v.ChkMovimientos->click();
    ASSERT_TRUE(v.ChkMovimientos->isChecked());
    Teclear(Numero(), QString::number(mayor));
    Boton("GRABAR");
    EXPECT_EQ(Preguntado().size(), 1) << Preguntado().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(v.Envio().PFinalizado);
    EXPECT_EQ(v.Envio().TransmisionReservada, QString::number(mayor));
    EXPECT_EQ(Numero()->text(), QString::number(mayor + 1));
    Cerrar();

    Recibir();
    EXPECT_EQ(demo.Valor(kCentral, kObservacion), "Cambiada 3");
    ExpectFilasUnaVez(demo, kSucursal, kMovimientosSucursal);
}
