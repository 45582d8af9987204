/*
 * Checks the parts of DB_Dll that need no open database: the box and log line written by
 * TratamientoErrores, which truncation errors are tolerated, how table names are routed, and how
 * server strings reach the engine. Box answers are scripted through Mensajes. The cases compare
 * the recorded questions and the log read back from the test folder.
 */
#include "DB_Dll.h"
#include "Programa.h"

#include "CadenaConexion.h"
#include "Sentencias.h"

#include "Fixtures.h"
#include "Mensajes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString LogPrograma() { return QDir(CarpetaPruebaActual()).filePath("QLERR.LOG"); }

} // namespace

TEST(TratamientoErrores, CajaYLineaDeLog)
{
    DB_Dll db;
    const struct {
        Valor botones, rutina;
        int respuesta;
        int estilo;
        QString titulo;
        QByteArray finLinea;
    } casos[] = {
        {Valor(), Valor("AbrirRecordset"), vbRetry, 18, "Proveedor - AbrirRecordset Aviso al operador!!! - 5 ",
         "Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (3704) cerrado Respondi\xf3 : Reintentar\r\n"},
        {Valor(64), Valor(), vbOK, 64, "Proveedor Aviso al operador!!! - 5 ",
         "Rutina:  Mensaje Ha ocurrido el Siguiente Error (3704) cerrado Respondi\xf3 : \r\n"},
    };
    for (const auto& c : casos) {
        // The file is removed first so that the check for a single line sees only this call's
        // entry.
        QFile::remove(LogPrograma());
        Mensajes::Responder(c.respuesta);
        // The call returns the scripted answer. With no buttons given the style is 18; with 64
        // given, 64 is passed through.
        EXPECT_EQ(db.TratamientoErrores(ErrorVB(3704, " cerrado ", "Proveedor"), c.botones, c.rutina), c.respuesta);
        const Mensajes::Pregunta p = Mensajes::Preguntas().back();
        EXPECT_EQ(p.texto, "Ha ocurrido el Siguiente Error (3704) cerrado");
        EXPECT_EQ(p.estilo, c.estilo);
        EXPECT_EQ(p.titulo, c.titulo);
        const QByteArray linea = LeerArchivo(LogPrograma());
        // Each log line starts with a dd-mm-yyyy hh:mm:ss stamp. The line is read as Latin-1
        // because it holds non-ASCII bytes.
        EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d ").match(QString::fromLatin1(linea)).hasMatch());
        EXPECT_TRUE(linea.endsWith(c.finLinea)) << linea.toStdString();
        EXPECT_EQ(linea.count('\n'), 1);
    }
}

TEST(TratamientoErrores, ErrorCeroYArchivoPropio)
{
    DB_Dll db;
    // Error number 0 returns 0 at once, with no box and no log file.
    EXPECT_EQ(db.TratamientoErrores(ErrorVB(0, "nada")), 0);
    EXPECT_FALSE(QFile::exists(LogPrograma()));
    EXPECT_TRUE(Mensajes::Preguntas().empty());

    const QString propio = QDir(CarpetaPruebaActual()).filePath("otro.log");
    // Once its own error file is set, later entries go there and the default QLERR.LOG is not
    // created.
    db.SetArchivoErrores(Valor(propio));
    EXPECT_EQ(db.ArchivoErrores().Texto(), propio);
    Mensajes::Responder(vbIgnore);
    EXPECT_EQ(db.TratamientoErrores(ErrorVB(13, "tipos"), Valor(), Valor("CAMPO_VALIDA")), vbIgnore);
    EXPECT_TRUE(LeerArchivo(propio).contains("Rutina: - CAMPO_VALIDA Mensaje"));
    EXPECT_FALSE(QFile::exists(LogPrograma()));
}

TEST(TratamientoErrores, DesatendidoSeRegistraUnaVez)
{
    DB_Dll db;
    // Unattended mode answers Ignore without a box. The entry goes to the program's log but not
    // also to the log in the TEMP folder.
    Mensajes::FijarModo(Mensajes::Modo::Desatendido);
    EXPECT_EQ(db.TratamientoErrores(ErrorVB(3704, "cerrado"), Valor(), Valor("AbrirRecordset")), vbIgnore);
    EXPECT_TRUE(LeerArchivo(LogPrograma()).endsWith("Respondi\xf3 : Ignorar\r\n"));
    EXPECT_FALSE(QFile::exists(QDir(qEnvironmentVariable("TEMP")).filePath("QLERR.LOG")));
}

TEST(Truncamiento, SeToleraYSeRegistra)
{
    const struct { long entradas, nativo; QString sql; bool tolera; } casos[] = {
        {1, 8152, "UPDATE T SET A = 'x'", true},
        {2, 8152, "UPDATE T SET A = 'x'", true},
        {3, 8152, "UPDATE T SET A = 'x'", false},
        {1, 8152, "UPDATE MV_TRANSMISIONES SET A = 'x'", false},
        {1, 2627, "UPDATE T SET A = 'x'", false},
    };
    // Tolerance needs native error 8152 within the first two entries and a table other than
    // MV_TRANSMISIONES. A third entry, another native error or that table each refuse it.
    for (const auto& c : casos)
        EXPECT_EQ(EsTruncamientoTolerado(c.entradas, c.nativo, c.sql), c.tolera) << c.entradas << " " << c.sql.toStdString();

    DB_Dll db;
    // ToleraTruncamiento empties the whole Errors collection. It logs the statement with its line
    // break turned into a space.
    db.gCnn.Errors().Agregar({-2147217900, "Los datos se truncarian", "Proveedor", "22001", 8152});
    db.gCnn.Errors().Agregar({-2147217900, "Se termino la instruccion", "Proveedor", "01000", 3621});
    EXPECT_TRUE(db.ToleraTruncamiento("UPDATE T\r\nSET A = 'xyz'"));
    EXPECT_EQ(db.gCnn.Errors().Count(), 0);
    EXPECT_TRUE(LeerArchivo(LogPrograma()).contains(
        "Rutina: - EjecutaConsultaSQL Mensaje Ha ocurrido el Siguiente Error (8152) Los datos se truncarian "
        "Sentencia: UPDATE T SET A = 'xyz'"));
}

TEST(SS_TSinonimos, ProgramaEnLaListaDeExcepciones)
{
    // The settings list 'stock' and the program is named 'Stock', so the exception applies despite
    // the case difference: V_TA_DEPOSITO keeps its name while V_TA_FAMILIAS gets the SS_ prefix.
    EscribirAjustes("[Enrutado]\r\nExcepcionesDeposito=stock\r\n");
    DB_Dll db;
    FijarNombrePrograma("Stock");
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F"),
              "SELECT * FROM V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F");
    db.gEsAdmin = true;
    EXPECT_EQ(db.SS_TSinonimos("SELECT * FROM @Admin_V_TA_FAMILIAS, V_TA_FAMILIAS"),
              "SELECT * FROM V_TA_FAMILIAS, V_TA_FAMILIAS");
}

TEST(CadenasConexion, LleganAlMotorConSusValores)
{
    const struct { QString servidor, base, usuario, clave; bool sqlite; } casos[] = {
        {"sqlite:/datos", "SUC1", "ana", "a;b}c", true},
        {"SRV\\INST", "NEGOCIO", "sa", "a;b}c", false},
        {"#ORA", "XE", "u;PWD=x", "p}", false},
    };
    for (const auto& c : casos) {
        // A sqlite: server resolves to <folder>/<base>.db. Any other server gives an ODBC string
        // whose UID and PWD read back unchanged, even when they hold ';', '}' or a PWD= fragment.
        const ado::DestinoConexion d = ado::ResolverCadena(CadenaServidor(c.servidor, c.base, c.usuario, c.clave, ""));
        if (c.sqlite) {
            EXPECT_EQ(d.tipo, ado::DestinoConexion::Tipo::Sqlite);
            EXPECT_EQ(d.archivo, "/datos/SUC1.db");
            continue;
        }
        EXPECT_EQ(d.tipo, ado::DestinoConexion::Tipo::Odbc) << c.servidor.toStdString();
        EXPECT_EQ(ado::ValorClave(d.odbc, "UID"), c.usuario) << d.odbc.toStdString();
        EXPECT_EQ(ado::ValorClave(d.odbc, "PWD"), c.clave) << d.odbc.toStdString();
    }
}
