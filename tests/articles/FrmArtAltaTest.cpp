// The article window: its controls, keys, lookups and field validation.
#include "BaseArticulos.h"
#include "CajaFoto.h"
#include "ControlesPrueba.h"
#include "FrmArtAlta.h"
#include "MotorConsultas.h"
#include "Servidores.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// An engine for the field lookups for one scope, recording what it was asked.
struct MotorGuion {
    // The constructor installs a lambda as the query engine and keeps the engine it replaced; the
    // destructor puts that one back. Two instances nested in one scope, as at 388, restore in
    // reverse order, so the outer one ends with the original engine.
    explicit MotorGuion(QString respuesta) : respuesta_(std::move(respuesta))
    {
        anterior_ = InstalarMotorConsultas([this](const PedidoConsulta& p) {
            // Every request is recorded, and the same fixed text is answered whatever was asked.
            pedidos.push_back(p);
            return respuesta_;
        });
    }
    ~MotorGuion() { InstalarMotorConsultas(anterior_); }
    std::vector<PedidoConsulta> pedidos;

private:
    QString respuesta_;
    MotorConsultas anterior_;
};

// Only a key press is sent, with no release. It goes synchronously to the widget itself, whatever
// has focus.
void Tecla(QWidget* w, Qt::Key tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Enfocar runs the widget's focus-in handling with a Tab reason, without moving the application's
// real focus.
void Enfocar(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &e);
}

// The fixture adds category 10, brand 20 and unit UN, and three articles. Article 10 has every
// field, including the supplier code P-1 under account 2.1.01. Article 11 has no category or brand
// and a NULL rate. Article 12 has rate 0. The accounts are a supplier with optional code PROV1, a
// non-supplier, and a supplier whose code and name hold an apostrophe. The enabled rates are 21,
// 10.5 and 10.7.
class Articulo : public BaseArticulos {
protected:
    QStringList Extra() const override
    {
        return {
            "INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('  10', 'Almacen')",
            "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('  20', 'La Marca')",
            "INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION) VALUES ('UN', 'Unidad')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, IDRUBRO, IDTIPO, COSTO, PRECIO1, "
            "TASAIVA, CODIGOARTPROVEEDOR, CUENTAPROVEEDOR) VALUES (printf('%25s', '10'), 'Yerba', printf('%25s', "
            "'7790001234567'), 'UN', '  10', '  20', 100, 130, 10.5, printf('%25s', 'P-1'), '2.1.01')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, COSTO, PRECIO1, TASAIVA) "
            "VALUES (printf('%25s', '11'), 'Sin marca', printf('%25s', '7790009'), 'UN', 10, 12, NULL)",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, COSTO, PRECIO1, TASAIVA) "
            "VALUES (printf('%25s', '12'), 'Exento', printf('%25s', '7790010'), 10, 12, 0)",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, TipoVista) VALUES "
            "('2.1.01', 'Proveedor Uno', 'PROV1', 'PR'), ('1.1.01', 'Caja', NULL, 'XX'), ('O''Brien', 'O''Brien SA', NULL, 'PR')",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'PIVA', '21'), ('DATOS', 'PIVAREC', '10.5'), "
            "('DATOS', 'PIVADIF', '10.7')",
        };
    }
};

TEST_F(Articulo, ControlsCarryTheirFieldsTagsAndLengths)
{
    FrmArtAlta f;
    EXPECT_EQ(f.objectName(), "FrmArtAlta");
    EXPECT_EQ(f.windowTitle(), "Articulos");
    EXPECT_EQ(f.size(), QSize(741, 417));
    // The table lists each text box in order with its DataField, its Tag (the lookup table for F5,
    // or blank) and its maximum length. 32767 is QLineEdit's default, meaning no limit was set.
    const struct { const char* campo; const char* tag; int largo; } cajas[] = {
        {"IdArticulo", "v_ma_articulos", 25}, {"Descripcion", "", 150},   {"Precio", "", 32767},
        {"IdUnidad", "V_ta_unidad", 4},       {"IdRubro", "v_ta_rubros", 4}, {"IdTipo", "v_ta_tipoArticulo", 4},
        {"IdFamilia", "v_ta_familias", 4},    {"Costo", "", 32767},        {"Codigo", "", 25},
        {"TasaIVA", "", 32767},               {"Utl_P1", "", 32767},       {"CodigoArtProveedor", " ", 25},
        {"CuentaProveedor", "vt_proveedores", 15}, {"RutaImagen", " ", 150}};
    ASSERT_EQ(f.txtFields.size(), std::size(cajas));
    for (size_t i = 0; i < std::size(cajas); ++i) {
        EXPECT_EQ(f.txtFields[i]->objectName(), "txtFields");
        EXPECT_EQ(S(f.txtFields[i]->property("DataField").toString()), cajas[i].campo);
        EXPECT_EQ(S(f.txtFields[i]->property("Tag").toString()), cajas[i].tag) << i;
        EXPECT_EQ(f.txtFields[i]->maxLength(), cajas[i].largo) << i;
    }
    // Lookups by field name ignore case. The description boxes and labels are indexed by the
    // field's place among the looked-up fields, for example IDTIPO to TxtDesc[1] and
    // cuentaproveedor to lblDesc[4].
    EXPECT_EQ(f.Caja("tasaiva"), f.txtFields[9]);
    EXPECT_EQ(f.CajaDescripcion("IDTIPO"), f.TxtDesc[1]);
    EXPECT_EQ(f.EtiquetaDescripcion("cuentaproveedor"), f.lblDesc[4]);
    EXPECT_EQ(f.ChkFields[0]->property("DataField").toString(), "Exento");
    EXPECT_EQ(f.CmdAlta->text(), "[F2] Grabar");
    EXPECT_TRUE(f.txtFields[13]->isHidden());
    // The default rate, and the description right after the barcode when no service can fill it.
    EXPECT_EQ(f.txtFields[9]->text(), "21");
    EXPECT_EQ(f.txtFields[8]->nextInFocusChain(), f.txtFields[1]);
}

TEST_F(Articulo, SettingsShapeTheWindow)
{
    // Without PIVA there is no default rate. With a web service address set, the barcode box no
    // longer jumps straight to the description (checked at 350).
    Sql("DELETE FROM TA_CONFIGURACION WHERE Clave = 'PIVA'");
    Clave("RETAIL", "si");
    Clave("MaestroArticuloConIva", "SI");
    Clave("WSArticulos", "http://127.0.0.1:1/ws/");
    // Opening from a lookup (true) hides the banner. Retail mode hides the price and the margin
    // and relabels the price caption.
    FrmArtAlta f(true);
    EXPECT_TRUE(f.Label1->isHidden());   // opened from a lookup: no banner
    EXPECT_TRUE(f.Caja("Precio")->isHidden());
    EXPECT_FALSE(f.Caja("Precio")->isEnabled());
    EXPECT_TRUE(f.Caja("Utl_P1")->isHidden());
    EXPECT_EQ(f.Label11->text(), "Precio (Modificar Lista)");
    EXPECT_TRUE(f.lbRubro[4]->isHidden());
    EXPECT_TRUE(f.lblPreciosIva->isHidden());   // retail hides it even with VAT-included prices
    EXPECT_EQ(f.Caja("TasaIva")->text(), "0");
    EXPECT_NE(f.txtFields[8]->nextInFocusChain(), f.txtFields[1]);

    Clave("PIVA", "27");
    Sql("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'RETAIL'");
    // Inicializa reads the settings again, so the new PIVA of 27 replaces the shown 0 and RETAIL
    // 'NO' shows the VAT label again.
    f.Inicializa();   // a rate of 0 is read again
    EXPECT_EQ(f.Caja("TasaIva")->text(), "27");
    EXPECT_FALSE(f.lblPreciosIva->isHidden());
}

TEST_F(Articulo, KeysSaveCancelAndLookUp)
{
    FrmArtAlta f;
    // F2 sets pAceptar even when validation stops the save. The count stays at the three seeded
    // articles.
    Tecla(f.txtFields[8], Qt::Key_F2);   // no description: nothing saved, accepted all the same
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "3");
    Tecla(f.txtFields[8], Qt::Key_Escape);
    EXPECT_FALSE(f.pAceptar);
    f.pAceptar = true;
    f.close();   // the close box runs no handler
    EXPECT_TRUE(f.pAceptar);

    // The engine answers "un " for the lookups of this scope.
    MotorGuion motor(QStringLiteral("un "));
    Enfocar(f.Caja("Costo"));
    // 7 is Costo's place in the txtFields order, and the focused box turns cyan.
    EXPECT_EQ(f.CampoActual, 7);
    EXPECT_EQ(f.Caja("Costo")->palette().color(QPalette::Base), QColor(0, 255, 255));
    Tecla(f.Caja("Costo"), Qt::Key_F5);   // no Tag: no lookup
    EXPECT_TRUE(motor.pedidos.empty());

    Enfocar(f.Caja("IdUnidad"));
    Tecla(f.Caja("IdUnidad"), Qt::Key_F5);
    ASSERT_EQ(motor.pedidos.size(), 1u);
    // The table's default lookup reaches the engine as its statement.
    EXPECT_TRUE(motor.pedidos[0].sql.contains("V_ta_unidad", Qt::CaseInsensitive)) << motor.pedidos[0].sql.toStdString();
    // The trailing space of the engine's answer is trimmed. The lowercase 'un' still finds the
    // unit stored as 'UN', since its description is filled in.
    EXPECT_EQ(f.Caja("IdUnidad")->text(), "un");
    EXPECT_EQ(f.CajaDescripcion("IdUnidad")->text(), "Unidad");   // the pick was validated
    EXPECT_EQ(f.lblDesc[2]->text(), "Unidad");

    // The supplier lookup asks for the account code.
    MotorGuion proveedor(QStringLiteral("2.1.01"));
    Enfocar(f.Caja("CuentaProveedor"));
    f.CmdConsultar->click();
    ASSERT_EQ(proveedor.pedidos.size(), 1u);
    // The supplier lookup asks the engine to return the CODIGO column. The returned 2.1.01 is then
    // validated into its label.
    EXPECT_EQ(proveedor.pedidos[0].campoDevuelto, "CODIGO");
    EXPECT_EQ(f.lblDesc[4]->text(), "Proveedor Uno");
}

TEST_F(Articulo, LeavingABoxValidatesItUnlessAKeyDid)
{
    FrmArtAlta f;
    f.show();
    QLineEdit* tasa = f.Caja("TasaIva");
    auto salir = [&](Qt::FocusReason razon) {
        QFocusEvent e(QEvent::FocusOut, razon);
        QCoreApplication::sendEvent(tasa, &e);
    };
    Enfocar(tasa);
    tasa->setText(QStringLiteral("105"));
    // A focus loss caused by another window becoming active skips validation. A Tab loss
    // validates, and 105 gives one error box.
    salir(Qt::ActiveWindowFocusReason);   // another window came to the front: no check
    EXPECT_TRUE(Mensajes::Preguntas().empty());
    Mensajes::Responder(vbOK);
    salir(Qt::TabFocusReason);
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(f.HuboError);

    Enfocar(tasa);
    tasa->setText(QStringLiteral("10.5"));
    // The Enter validation of 10.5 clears HuboError. The later Tab exit with 105 raises no second
    // box, so the question count stays at one.
    Tecla(tasa, Qt::Key_Return);   // checked by the key, so leaving does not check again
    EXPECT_FALSE(f.HuboError);
    tasa->setText(QStringLiteral("105"));
    salir(Qt::TabFocusReason);
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    f.hide();
}

// Enter from the rate reaches the exemption box, marked as the text boxes are, and goes on
// from there.
TEST_F(Articulo, EnterGoesThroughTheExemptionBox)
{
    FrmArtAlta f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QCheckBox* exento = f.ChkFields[0];
    // One pixel near the top-right corner of the rendered checkbox is read. It is compared with
    // white and with the cyan focus colour the text boxes use.
    const auto fondo = [&] { return exento->grab().toImage().pixelColor(exento->width() - 2, 1); };
    EXPECT_EQ(fondo(), QColor(Qt::white));
    Mensajes::ResponderTexto({});   // leaving the empty barcode box asks for the picture's barcode
    // One Enter from the rate box lands on the exemption box, and one Enter from there lands on
    // txtFields(7), the cost.
    EXPECT_EQ(RecorridoTeclas(f.Caja("TasaIva"), 1, Qt::Key_Return), QStringList({"ChkFields(0)"}));
    EXPECT_EQ(fondo(), QColor(0, 255, 255));
    EXPECT_EQ(RecorridoTeclas(exento, 1, Qt::Key_Return), QStringList({"txtFields(7)"}));
    EXPECT_FALSE(exento->isChecked());   // Enter moves on; the space bar ticks
    EXPECT_EQ(fondo(), QColor(Qt::white));
    f.hide();
}

TEST_F(Articulo, ABarcodeShowsItsArticleOrStartsANewOne)
{
    FrmArtAlta f;
    // Each case resets the window and puts "..." in the process label, then validates a barcode. A
    // blank code leaves the label untouched. Unknown 123 starts a new article with the default
    // rate 21. Article 11's NULL rate shows 21 with only the unit described. Article 12's rate 0
    // is kept.
    const struct {
        const char* codigo;
        const char* proceso;
        const char* tasa;
        QStringList descripciones;   // category, brand, unit boxes
        bool nuevo;
    } casos[] = {
        {"7790001234567", "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS", "10.5", {"Almacen", "La Marca", "Unidad"}, false},
        // After a save the window starts afresh: the previous article's descriptions are gone.
        {"123", "NO ESTA CONFIGURADO", "21", {"", "", ""}, true},
        {"7790009", "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS", "21", {"", "", "Unidad"}, false},
        {"7790010", "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS", "0", {"", "", ""}, false},
        {"  ", "...", "21", {"", "", ""}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        f.Inicializa();
        f.LblProceso->setText(QStringLiteral("..."));
        f.txtFields[8]->setText(QString::fromLatin1(c.codigo));
        // A blank barcode makes the window ask for the picture's barcode. The empty answer stops
        // that download.
        if (QString::fromLatin1(c.codigo).trimmed().isEmpty())
            Mensajes::ResponderTexto({});   // the picture download asks for the barcode
        f.CampoValida(f.txtFields[8]);
        EXPECT_FALSE(f.HuboError);
        EXPECT_TRUE(f.LblProceso->text().startsWith(QString::fromLatin1(c.proceso))) << S(f.LblProceso->text());
        EXPECT_EQ(S(f.Caja("TasaIva")->text()), c.tasa);
        EXPECT_EQ((QStringList{f.TxtDesc[0]->text(), f.TxtDesc[1]->text(), f.TxtDesc[2]->text()}), c.descripciones);
        EXPECT_EQ(f.EsNuevo, c.nuevo);
        EXPECT_EQ(f.ArticuloExiste, !c.nuevo);
        EXPECT_EQ(f.Label1->isHidden(), !c.nuevo) << "the banner says the article does not exist";
    }
    // The first article as shown: its id handed back, its price and margin.
    f.Inicializa();
    f.txtFields[8]->setText(QStringLiteral("7790001234567"));
    f.CampoValida(f.txtFields[8]);
    // The id is handed back padded to 25 characters, as stored. The margin 30 comes from price 130
    // over cost 100: (130 − 100) / 100 × 100.
    EXPECT_EQ(f.CodArtNuevo, QStringLiteral("10").rightJustified(25));
    EXPECT_EQ(f.Caja("Precio")->text(), "130");
    EXPECT_EQ(f.Caja("Utl_P1")->text(), "30");
    EXPECT_EQ(f.Caja("Descripcion")->text(), "Yerba");
}

// Under the users' regional form every amount the window shows has its decimal comma: the
// default rate, and an article's loaded cost, price and rate beside the margin computed from them.
TEST_F(Articulo, AmountsShowInTheRegionalForm)
{
    // Under the Argentine locale, amounts use a decimal comma. The margin is (2800.5 / 1850.4 − 1)
    // × 100 = 51.3456…, shown with two decimals as 51,35.
    FijarLocalRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    Sql("UPDATE TA_CONFIGURACION SET Valor = '10.5' WHERE Clave = 'PIVA'");
    Sql("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, COSTO, PRECIO1, TASAIVA) VALUES "
        "(printf('%25s', '20'), 'Cafe', printf('%25s', '7790020'), 1850.4, 2800.5, 10.7)");
    FrmArtAlta f;
    f.show();
    EXPECT_EQ(S(f.Caja("TasaIva")->text()), "10,5");
    f.txtFields[8]->setText(QStringLiteral("7790020"));
    f.CampoValida(f.txtFields[8]);
    ASSERT_TRUE(f.ArticuloExiste);
    const QStringList montos = {f.Caja("Costo")->text(), f.Caja("Precio")->text(), f.Caja("TasaIva")->text(),
                                f.Caja("Utl_P1")->text()};
    EXPECT_EQ(montos, QStringList({"1850,4", "2800,5", "10,7", "51,35"}));
}

TEST_F(Articulo, AnUnknownBarcodeIsFilledFromTheWebService)
{
    const QDir programa(CarpetaPruebaActual());
    const QString respuestas = programa.filePath(QStringLiteral("respuestas"));
    // The reply is served at /ws/7790555. The service's descriptions fill the description field
    // and the three description boxes, and the ids are found by those descriptions.
    EscribirArchivo(respuestas + QStringLiteral("/ws/7790555"),
                    R"({"descripcion": "Fideos 500g", "descRubro": "Almacen", "descMarca": "Nueva", "descUnidad": "Paquete"})");
    ServidorPython servidor(QStringLiteral("servidor_http.py"),
                            QStringList{respuestas, programa.filePath(QStringLiteral("pedidos.log"))});
    ASSERT_NE(servidor.Puerto(), 0) << S(servidor.Diagnostico());
    Clave("WSArticulos", QStringLiteral("http://127.0.0.1:%1/ws/").arg(servidor.Puerto()));

    FrmArtAlta f;
    f.txtFields[8]->setText(QStringLiteral("7790555"));
    f.CampoValida(f.txtFields[8]);
    EXPECT_EQ(f.Caja("Descripcion")->text(), "Fideos 500g");
    EXPECT_EQ(f.LblProceso->text(), "Encontrado...");
    EXPECT_EQ((QStringList{f.TxtDesc[0]->text(), f.TxtDesc[1]->text(), f.TxtDesc[2]->text()}),
              (QStringList{"Almacen", "Nueva", "Paquete"}));
    EXPECT_EQ(f.Caja("IdRubro")->text(), "  10");   // found by its description
    // Brand 'Nueva' and unit 'Paquete' are not seeded. The ids in the boxes must equal the ids of
    // the rows that now carry those descriptions.
    EXPECT_EQ(Valor1("SELECT IDTIPO FROM V_TA_TIPOARTICULO WHERE DESCRIPCION = 'Nueva'"), f.Caja("IdTipo")->text());
    EXPECT_EQ(Valor1("SELECT IdUnidad FROM V_TA_UNIDAD WHERE DESCRIPCION = 'Paquete'"), f.Caja("IdUnidad")->text());
    EXPECT_TRUE(f.EsNuevo);

    f.Caja("Descripcion")->clear();
    // F7 asks the service again: the emptied description comes back and the label reads
    // "Correcto.".
    Tecla(f.txtFields[8], Qt::Key_F7);
    EXPECT_EQ(f.LblProceso->text(), "Correcto.");
    EXPECT_EQ(f.Caja("Descripcion")->text(), "Fideos 500g");
}

TEST_F(Articulo, BadRepliesOfTheWebServiceEndInTheirMessage)
{
    const QDir programa(CarpetaPruebaActual());
    const QString respuestas = programa.filePath(QStringLiteral("respuestas"));
    const int n = 100000;
    EscribirArchivo(respuestas + QStringLiteral("/ws/vacio"), {});
    // With n = 100000, the bodies nest 100000 arrays or objects deep. There are also a 10 MB body,
    // an empty one and plain text, to see that each ends in a message rather than leaving the
    // window.
    EscribirArchivo(respuestas + QStringLiteral("/ws/arreglos"), QByteArray(n, '[') + QByteArray(n, ']'));
    EscribirArchivo(respuestas + QStringLiteral("/ws/objetos"), QByteArray("{\"a\":").repeated(n) + QByteArray(n, '}'));
    EscribirArchivo(respuestas + QStringLiteral("/ws/grande"),
                    "{\"descripcion\": \"" + QByteArray(10 * 1024 * 1024, 'x') + "\"}");
    EscribirArchivo(respuestas + QStringLiteral("/ws/texto"), "esto no es JSON");
    ServidorPython servidor(QStringLiteral("servidor_http.py"),
                            QStringList{respuestas, programa.filePath(QStringLiteral("pedidos.log"))});
    ASSERT_NE(servidor.Puerto(), 0) << S(servidor.Diagnostico());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(servidor.Puerto());
    const QString noExiste = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
    const QString noConecta = QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS");
    const struct {
        const char* nombre;
        const char* ruta;
        const char* codigo;
        QString proceso;
        const char* enCaja;   // the error box's text holds it; "" for no box
    } casos[] = {
        {"200 vacio", "/ws/", "vacio", noExiste, ""},
        {"204", "/204/ws/", "7790001", noExiste, ""},
        {"arreglos anidados", "/ws/", "arreglos", noConecta, "no es un objeto JSON"},
        {"objetos anidados", "/ws/", "objetos", noExiste, ""},
        {"10 MB", "/ws/", "grande", noConecta, "supera los 4 MB"},
        {"no es JSON", "/ws/", "texto", noConecta, "no es un objeto JSON"},
    };
    FrmArtAlta f;
    f.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The row is deleted first so that the address for this case is the only WSArticulos
        // setting.
        Sql(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'WSARTICULOS'"));
        Clave("WSArticulos", base + QString::fromLatin1(c.ruta));
        f.Inicializa();
        f.Caja("Descripcion")->setText(QStringLiteral("anterior"));
        const size_t antes = Mensajes::Preguntas().size();
        // The error box is answered with vbIgnore only in cases that expect one. Each case checks
        // that the leftover description is cleared, the window stays open and the box's title
        // names AltaArticulos.
        if (*c.enCaja)
            Mensajes::Responder(vbIgnore);
        Enfocar(f.txtFields[8]);
        f.txtFields[8]->setText(QString::fromLatin1(c.codigo));
        Tecla(f.txtFields[8], Qt::Key_Return);
        EXPECT_EQ(f.LblProceso->text(), c.proceso);
        EXPECT_EQ(f.Caja("Descripcion")->text(), QString());
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + (*c.enCaja ? 1 : 0));
        if (*c.enCaja) {
            EXPECT_TRUE(Mensajes::Preguntas().back().texto.contains(QString::fromLatin1(c.enCaja)))
                << S(Mensajes::Preguntas().back().texto);
            EXPECT_TRUE(Mensajes::Preguntas().back().titulo.contains(QStringLiteral("AltaArticulos")))
                << S(Mensajes::Preguntas().back().titulo);
        }
    }
    f.hide();
}

TEST_F(Articulo, ANumberTooLargeForAnAmountIsAnErrorOfTheValidation)
{
    // Typed in each numeric box and confirmed with Enter: the database error box of the
    // validation, the window still there and the box's text kept.
    FrmArtAlta f;
    f.show();
    for (const char* campo : {"Costo", "Precio", "Utl_P1", "TasaIVA"}) {
        // Twenty nines, with either sign, are confirmed with Enter in each numeric box. Each entry
        // must raise exactly one validation error box and leave HuboError false.
        for (const char* texto : {"99999999999999999999", "-99999999999999999999"}) {
            SCOPED_TRACE(std::string(campo) + " " + texto);
            QLineEdit* caja = f.Caja(QString::fromLatin1(campo));
            Enfocar(caja);
            caja->setText(QString::fromLatin1(texto));
            const size_t antes = Mensajes::Preguntas().size();
            Mensajes::Responder(vbAbort);
            Tecla(caja, Qt::Key_Return);
            ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1);
            EXPECT_TRUE(Mensajes::Preguntas().back().titulo.contains(QStringLiteral("CAMPO_VALIDA")) ||
                        Mensajes::Preguntas().back().texto.contains(QStringLiteral("CAMPO_VALIDA")))
                << S(Mensajes::Preguntas().back().titulo) << " / " << S(Mensajes::Preguntas().back().texto);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(caja->text(), QString::fromLatin1(texto));
            EXPECT_FALSE(f.HuboError);
            caja->clear();   // a later focus move may validate it again
        }
    }
    f.hide();
}

TEST_F(Articulo, APriceTheMoneyColumnsCannotHoldIsRefused)
{
    // Typed and confirmed with Enter: a price past the money columns' range is refused with a
    // message and nothing changes; the largest prices that fit are computed whole.
    FrmArtAlta f;
    f.show();
    QLineEdit* costo = f.Caja("Costo");
    QLineEdit* margen = f.Caja("Utl_P1");
    QLineEdit* precio = f.Caja("Precio");
    const struct {
        const char* caso;
        const char* costo;
        const char* margen;
        QLineEdit* confirmada;
        const char* precio;   // what the price box starts with a digit string of; "" when refused
    } casos[] = {
        {"margen sobre un costo al limite", "920000000000000", "1", margen, ""},
        {"costo al limite con margen", "920000000000000", "1", costo, ""},
        {"margen enorme", "1000", "100000000000000", margen, ""},
        {"cabe justo", "900000000000000", "1", margen, "909000000000000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The price box and PrecioVenta start at 5, and the cost at empty. A refusal can then be
        // seen as both staying at 5.
        precio->setText(QStringLiteral("5"));
        f.PrecioVenta = Moneda::DesdeEntero(5);
        f.CostoArticulo = Moneda{};
        costo->setText(QString::fromLatin1(c.costo));
        margen->setText(QString::fromLatin1(c.margen));
        const size_t antes = Mensajes::Preguntas().size();
        const bool rechazado = !*c.precio;
        if (rechazado)
            Mensajes::Responder(vbOK);
        Enfocar(c.confirmada);
        Tecla(c.confirmada, Qt::Key_Return);
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + (rechazado ? 1 : 0));
        EXPECT_EQ(f.HuboError, rechazado);
        if (rechazado) {
            EXPECT_EQ(S(Mensajes::Preguntas().back().texto),
                      "El precio calculado supera el importe máximo que admite la base de datos.");
            EXPECT_EQ(S(Mensajes::Preguntas().back().titulo), "Aviso al operador...");
            EXPECT_EQ(S(precio->text()), "5");
            EXPECT_EQ(f.PrecioVenta, Moneda::DesdeEntero(5));
        } else {
            // Only the leading digits are compared, since the box may show decimals after them.
            EXPECT_TRUE(precio->text().startsWith(QString::fromLatin1(c.precio))) << S(precio->text());
            EXPECT_EQ(f.PrecioVenta, Moneda::DesdeEntero(909000000000000));
        }
    }
    f.hide();
}

TEST_F(Articulo, FieldChecks)
{
    FrmArtAlta f;
    const struct {
        const char* nombre;
        const char* campo;
        const char* texto;
        bool existe;               // ArticuloExiste
        bool error;                // HuboError
        const char* caja;          // the box's text, "" for none
        const char* titulo;
        const char* despues;       // the box's text afterwards
    } casos[] = {
        {"tasa fuera de rango", "TasaIVA", "105", false, true, "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100",
         "Aviso al operador...", "105"},
        {"tasa no configurada", "TasaIVA", "12", false, true, "Alicuota de IVA no habilitada en configuraci", "Aviso al operador...", "12"},
        {"tasa 0", "TasaIVA", "0", false, false, "", "", "0"},
        {"tasa en blanco", "TasaIVA", " ", false, false, "", "", " "},
        {"tasa 10.7", "TasaIVA", "10.7", false, false, "", "", "10.7"},
        {"unidad desconocida", "IdUnidad", "ZZ", false, false, "", "", "ZZ"},
        {"cuenta por codigo opcional", "CuentaProveedor", "prov1", false, false, "", "", "2.1.01"},
        {"cuenta que no es proveedor", "CuentaProveedor", "1.1.01", false, true,
         "El Codigo Ingresado no Corresponde a un Proveedor ", "Aviso al operador...", "1.1.01"},
        {"cuenta inexistente", "CuentaProveedor", "9.9", false, true, "El Codigo Ingresado es inexistente!!!",
         "Aviso al operador...", "9.9"},
        {"cuenta con apostrofo", "CuentaProveedor", "O'Brien", false, false, "", "", "O'Brien"},
        {"codigo de proveedor repetido", "CodigoArtProveedor", "P-1", false, false,
         "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar", "Atencion", "P-1"},
        {"repetido en su propio articulo", "CodigoArtProveedor", "P-1", true, false, "", "", "P-1"},
        {"codigo de proveedor con apostrofo", "CodigoArtProveedor", "D'Or", false, false, "", "", "D'Or"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The account is reset to 2.1.01 before each case, so supplier-code checks look against
        // that supplier, the owner of P-1. With ArticuloExiste true, a repeated code raises no
        // warning.
        f.Caja("CuentaProveedor")->setText(QStringLiteral("2.1.01"));
        f.ArticuloExiste = c.existe;
        QLineEdit* caja = f.Caja(QString::fromLatin1(c.campo));
        caja->setText(QString::fromLatin1(c.texto));
        const size_t antes = Mensajes::Preguntas().size();
        if (*c.caja)
            Mensajes::Responder(vbOK);
        // From the table: rate 12 is refused as not enabled, while 0, a blank and 10.7 (configured
        // as PIVADIF) pass. An unknown unit passes without a box. The optional code prov1 is
        // replaced by the account code. Apostrophes pass in both account and supplier code.
        f.CampoValida(caja);
        EXPECT_EQ(f.HuboError, c.error);
        EXPECT_EQ(S(caja->text()), c.despues);
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + (*c.caja ? 1 : 0));
        if (*c.caja) {
            EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith(QString::fromLatin1(c.caja)))
                << S(Mensajes::Preguntas().back().texto);
            EXPECT_EQ(S(Mensajes::Preguntas().back().titulo), c.titulo);
        }
    }
    // The supplier-code cases set the account box without validating it, so the label still shows
    // the description from the last account that was validated.
    EXPECT_EQ(f.lblDesc[4]->text(), "O'Brien SA");
}

} // namespace
