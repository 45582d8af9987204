// The article window's saves: a new article numbered and written, an existing one updated.
#include "BaseArticulos.h"
#include "FrmArtAlta.h"
#include "SentenciasArticulo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Pads an id on the left to 25 characters, as IDARTICULO stores it; Id("11") is 23 blanks followed
// by 11.
QString Id(const char* id)
{
    return QString::fromLatin1(id).rightJustified(25);
}

class Grabar : public BaseArticulos {
protected:
    QStringList Extra() const override
    {
        // Seeds category Almacen '  10', brand '  20', unit '  UN', and the article Yerba: id 10,
        // barcode 7790001234567, cost 100, price 130, rate 10.5. Also sale list '   1' and the
        // rates 21 and 10.5.
        return {
            "INSERT INTO V_TA_RUBROS (IdRubro, DESCRIPCION) VALUES ('  10', 'Almacen')",
            "INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('  20', 'La Marca')",
            "INSERT INTO V_TA_UNIDAD (IdUnidad, DESCRIPCION) VALUES ('  UN', 'Unidad')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CODIGOBARRA, IDUNIDAD, IDRUBRO, IDTIPO, COSTO, PRECIO1, "
            "TASAIVA) VALUES (printf('%25s', '10'), 'Yerba', printf('%25s', '7790001234567'), '  UN', '  10', '  20', 100, 130, "
            "10.5)",
            "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'Lista Uno')",
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'PIVA', '21'), ('DATOS', 'PIVAREC', '10.5')",
        };
    }

    // A new article typed into the window: barcode, description, descriptions of category,
    // brand and unit, cost and margin.
    void Escribir(FrmArtAlta& f, const QString& codigo)
    {
        f.txtFields[8]->setText(codigo);
        // When the barcode is known, validating its box loads the stored article, as
        // TheUpdateWritesTheExemptionTheWindowShows relies on.
        f.CampoValida(f.txtFields[8]);
        f.Caja("Descripcion")->setText(QStringLiteral("Fideos"));
        f.CajaDescripcion("IdRubro")->setText(QStringLiteral("Almacen"));
        f.CajaDescripcion("IdTipo")->setText(QStringLiteral("Marca O'Brien, \"X\""));
        f.CajaDescripcion("IdUnidad")->setText(QStringLiteral("Kilo"));
        f.Caja("Costo")->setText(QStringLiteral("100"));
        f.Caja("Utl_P1")->setText(QStringLiteral("30"));
        // Validating the margin box derives the price: cost 100 plus 30 percent gives 130.00.
        f.CampoValida(f.Caja("Utl_P1"));
        f.Caja("TasaIva")->setText(QStringLiteral("10.5"));
    }

    QString Articulos() { return Valor1("SELECT COUNT(*) FROM V_MA_ARTICULOS"); }
    // The article's statement in the last transaction.
    static QString SentenciaArticulo(const FrmArtAlta& f)
    {
        // Sentencias holds the last transaction's statements. The filter is case-sensitive and
        // returns empty when no statement updates v_ma_articulos.
        const QStringList s = f.Sentencias.filter(QStringLiteral("UPDATE v_ma_articulos"));
        return s.isEmpty() ? QString() : s.first();
    }
};

// Ten is the highest id, so the new article is 11. The brand text loses its quotes and comma and
// becomes a new brand. Kilo becomes a new unit. List '   1' gets a sale row with the description,
// while the purchase row already under id 11 keeps its 95.
TEST_F(Grabar, ANewArticleIsNumberedAndWrittenWithItsLookupAndPriceRows)
{
    // A row that a purchase list of the same number holds under the new id keeps its price.
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TipoLista, IDARTICULO, PRECIO1) VALUES ('   1', 'C', printf('%25s', '11'), 95)");
    FrmArtAlta f;
    f.pIdLista = QStringLiteral("1");
    Escribir(f, QStringLiteral("7790002"));
    EXPECT_EQ(f.Caja("Precio")->text(), "130.00");
    // The exemption box checked is stored as EXENTO 1.
    f.ChkFields[0]->setChecked(true);
    f.CmdAlta_Click();

    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.CodArtNuevo, Id("11"));
    EXPECT_EQ(f.Caja("Descripcion")->text(), "");   // ready for the next barcode
    const QString marca = Valor1("SELECT IDTIPO FROM V_TA_TIPOARTICULO WHERE DESCRIPCION = 'Marca O''Brien X'");
    const QString unidad = Valor1("SELECT IdUnidad FROM V_TA_UNIDAD WHERE DESCRIPCION = 'Kilo'");
    EXPECT_EQ(S(marca), " 021");    // after the blank-led "  20"
    EXPECT_EQ(S(unidad), " 001");   // "  UN" reads as 0
    EXPECT_EQ(Lineas("SELECT trim(CODIGOBARRA), DESCRIPCION, IDUNIDAD, IDRUBRO, IDTIPO, COSTO, PRECIO1, TASAIVA, EXENTO, "
                     "USASERIE, USALOTE, SUSPENDIDO, FHALTA IS NOT NULL, FHULTIMOCOSTO IS NOT NULL, RUTAIMAGEN, "
                     "trim(CODIGOARTPROVEEDOR), CUENTAPROVEEDOR FROM V_MA_ARTICULOS WHERE IDARTICULO = printf('%25s', '11')"),
              (QStringList{"7790002|Fideos| 001|  10| 021|100|130|10.5|1|0|0|0|1|1|||"}));
    EXPECT_EQ(Lineas("SELECT IDLISTA, TipoLista, NOMBRE, CONIVA, PRECIO1, PRECIO2, PRECIO5 FROM V_MA_PRECIOS ORDER BY TipoLista"),
              (QStringList{"   1|C||0|95|0|0", "   1|V|Fideos|1|130|0|0"}));
}

// Each case clears the articles and the lookup rows an earlier save added, stores other articles,
// and saves a new one. '00123' gives '00124', keeping its zeros, and '99' grows to '100'. Ids
// stored unpadded, such as '12345', or holding 'e', such as '9999e', are passed over, so the
// highest counted is 5 and the new id is 6. The save is refused when that candidate is already
// held unpadded or is another article's barcode.
TEST_F(Grabar, NumberingSkipsIdsThatDoNotQualifyAndRefusesWhenNoIdIsFree)
{
    const struct {
        const char* nombre;
        QStringList ids;        // ids of other articles, as stored
        QStringList barras;     // barcodes of those articles, as stored
        const char* nuevo;      // the new id trimmed, "" when the save is refused
    } casos[] = {
        {"ninguno", {}, {}, "1"},
        {"ceros a la izquierda", {Id("00123")}, {}, "00124"},
        {"cambia de largo", {Id("99")}, {}, "100"},
        {"con e o empezando por digito", {Id("5"), Id("9999e"), "12345"}, {}, "6"},
        {"candidato tomado", {Id("5"), "6"}, {}, ""},
        {"busqueda sin fin", {" 7", "8"}, {}, ""},
        {"el candidato es codigo de otro articulo", {Id("5"), "X1"}, {"", Id("6")}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Sql("DELETE FROM V_MA_ARTICULOS; DELETE FROM V_TA_UNIDAD WHERE DESCRIPCION = 'Kilo'; "
            "DELETE FROM V_TA_TIPOARTICULO WHERE IDTIPO <> '  20'");
        for (int i = 0; i < c.ids.size(); ++i)
            Sql(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, CODIGOBARRA) VALUES ('%1', '%2')")
                    .arg(c.ids[i], i < c.barras.size() ? c.barras[i] : QString()));
        FrmArtAlta f;
        Escribir(f, QStringLiteral("7790002"));
        // An empty expected id marks a refusal, which shows a critical box and so needs a queued
        // answer.
        const bool rechazo = !*c.nuevo;
        if (rechazo)
            Mensajes::Responder(vbOK);
        f.AltaArticulos();
        if (rechazo) {
            ASSERT_FALSE(Mensajes::Preguntas().empty());
            EXPECT_TRUE(Mensajes::Preguntas().back().texto.startsWith(QLatin1String("Error al obtener el nuevo codigo ")));
            EXPECT_TRUE(Mensajes::Preguntas().back().texto.endsWith(QLatin1String("\r\nNo se pudo dar de alta automaticamente")));
            EXPECT_EQ(Mensajes::Preguntas().back().estilo, vbCritical);
            // A refusal writes nothing: the article count is unchanged, Kilo was never created and
            // CodArtNuevo stays empty.
            EXPECT_EQ(Articulos(), QString::number(c.ids.size()));
            EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_TA_UNIDAD WHERE DESCRIPCION = 'Kilo'"), "0");   // nothing written
            EXPECT_EQ(f.CodArtNuevo, "");
        } else {
            EXPECT_EQ(S(f.CodArtNuevo.trimmed()), c.nuevo);
            EXPECT_EQ(S(Valor1("SELECT trim(IDARTICULO) FROM V_MA_ARTICULOS WHERE CODIGOBARRA = printf('%25s', '7790002')")),
                      c.nuevo);
        }
    }
}

TEST_F(Grabar, AKeyArrivingWhileASaveWaitsIsIgnored)
{
    // Id 5 padded and id 6 unpadded make numbering refuse, as in the 'candidato tomado' case, so
    // the save stops at its error box.
    Sql("DELETE FROM V_MA_ARTICULOS; INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES (printf('%25s', '5')), ('6')");
    FrmArtAlta f;
    Escribir(f, QStringLiteral("7790002"));
    // The operator presses F2 again while the refusal is on screen: the second save would
    // work on the same boxes, so it does not run (it would ask a second, unanswered box).
    const int clave = Mensajes::AntesDeEsperar([&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(f.txtFields[1], &e);
    });
    Mensajes::Responder(vbOK);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(f.txtFields[1], &f2);
    Mensajes::QuitarAntesDeEsperar(clave);
    // One question and still two articles show the inner F2 did nothing.
    EXPECT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_EQ(Articulos(), "2");
    // Once the command ended, the keys work again.

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape closes the window without accepting it.
    QCoreApplication::sendEvent(f.txtFields[1], &esc);
    EXPECT_FALSE(f.pAceptar);
}

TEST_F(Grabar, AnAmountTooLargeForItsStatementIsAnErrorOfTheSave)
{
    // A 20-digit price or cost cannot fit in its statement. With Abort or with Ignore, the save
    // shows one box whose title names AltaArticulos and writes no article or price row. Only the
    // seeded Yerba stays, Grabado stays false and CodArtNuevo empty.
    const struct {
        const char* campo;
        int respuesta;
    } casos[] = {{"Precio", vbAbort}, {"Costo", vbIgnore}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        FrmArtAlta f;
        f.pIdLista = QStringLiteral("1");
        Escribir(f, QStringLiteral("7790002"));
        f.Caja(QString::fromLatin1(c.campo))->setText(QStringLiteral("99999999999999999999"));
        const size_t antes = Mensajes::Preguntas().size();
        Mensajes::Responder(c.respuesta);
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(f.txtFields[1], &f2);
        ASSERT_EQ(Mensajes::Preguntas().size(), antes + 1);
        EXPECT_TRUE(Mensajes::Preguntas().back().titulo.contains(QStringLiteral("AltaArticulos")))
            << S(Mensajes::Preguntas().back().titulo);
        EXPECT_EQ(Articulos(), "1");   // no article row, no price row
        EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_MA_PRECIOS"), "0");
        EXPECT_FALSE(f.Grabado);
        EXPECT_EQ(f.CodArtNuevo, QString());
    }
}

TEST_F(Grabar, TheUpdateWritesTheExemptionTheWindowShows)
{
    // Yerba starts not exempt, so the box is unchecked on the first run and checked on the second,
    // after the first stored 1. Each run writes the box's new state: 1, then 0.
    for (const bool exento : {true, false}) {
        FrmArtAlta f;
        f.txtFields[8]->setText(QStringLiteral("7790001234567"));
        f.CampoValida(f.txtFields[8]);
        EXPECT_EQ(f.ChkFields[0]->isChecked(), !exento);   // the article's own, as stored before
        f.ChkFields[0]->setChecked(exento);
        f.CmdAlta_Click();
        EXPECT_TRUE(f.Grabado);
        EXPECT_EQ(Valor1("SELECT EXENTO FROM V_MA_ARTICULOS WHERE IDARTICULO = printf('%25s', '10')"), exento ? "1" : "0");
    }
}

TEST_F(Grabar, AnExistingArticleIsUpdatedInOneTransaction)
{
    // A purchase list shares the sale list's number: its row is not the window's.
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TipoLista, IDARTICULO, PRECIO1, PRECIO2, IDMONEDA) VALUES "
        "('   2', 'V', printf('%25s', '10'), 77, 5, NULL)");
    Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TipoLista, IDARTICULO, COSTO, PRECIO1) VALUES "
        "('   1', 'C', printf('%25s', '10'), 90, 95)");
    // Each case saves Yerba at price 150 through list '   1', and list 2 and the list 1 purchase
    // row must come through untouched. An existing list row gets only its price. Otherwise a row
    // is created with cost, list name, description and category. With CodigoBarraAutomatico the
    // stored barcode becomes '1'. Under retail with list class 1, the article's PRECIO1 takes the
    // cost 100 while the list row gets 150.
    const struct {
        const char* nombre;
        bool filaLista;          // the article already has a row in list 1
        bool retail;
        bool automatico;         // CodigoBarraAutomatico
        QStringList articulo;    // PRECIO1, COSTO, TASAIVA, trimmed CODIGOBARRA
        QStringList lista1;      // the list 1 row
    } casos[] = {
        {"fila de lista existente", true, false, false, {"150|100|10.5|7790001234567"}, {"   1|V|0|150|   1|||"}},
        {"fila de lista nueva", false, false, true, {"150|100|10.5|1"},
         {"   1|V|100|150|   1|Lista Uno|Yerba|  10"}},
        {"retail con clases iguales", false, true, false, {"100|100|10.5|7790001234567"},
         {"   1|V|100|150|   1|Lista Uno|Yerba|  10"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Between cases the list 1 sale row and the three keys are dropped, and Yerba's price 130
        // and barcode are restored.
        Sql("DELETE FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND TipoLista = 'V'; DELETE FROM TA_CONFIGURACION WHERE Clave IN "
            "('RETAIL', 'CODIGOBARRAAUTOMATICO', 'CLASEPRECIOLISTAPROV'); UPDATE V_MA_ARTICULOS SET PRECIO1 = 130, "
            "CODIGOBARRA = printf('%25s', '7790001234567') WHERE IDARTICULO = printf('%25s', '10')");
        if (c.filaLista)
            Sql("INSERT INTO V_MA_PRECIOS (IDLISTA, TipoLista, IDARTICULO, COSTO, PRECIO1) VALUES ('   1', 'V', "
                "printf('%25s', '10'), 0, 130)");
        if (c.retail) {
            // Clave stores the key in upper case, which the DELETE above matches.
            Clave("RETAIL", "SI");
            Clave("ClasePrecioListaProv", "1");
        }
        if (c.automatico)
            Clave("CodigoBarraAutomatico", "SI");
        FrmArtAlta f;
        f.pIdLista = QStringLiteral("1");
        f.txtFields[8]->setText(QStringLiteral("7790001234567"));
        f.CampoValida(f.txtFields[8]);
        f.Caja("Precio")->setText(QStringLiteral("150"));
        f.CmdAlta_Click();
        EXPECT_FALSE(f.HuboError);
        EXPECT_EQ(Articulos(), "1");
        EXPECT_EQ(Lineas("SELECT PRECIO1, COSTO, TASAIVA, trim(CODIGOBARRA) FROM V_MA_ARTICULOS"), c.articulo);
        EXPECT_EQ(Lineas("SELECT IDLISTA, TipoLista, COSTO, PRECIO1, IDMONEDA, NOMBRE, DESCRIPCIONARTICULO, RUBRO "
                         "FROM V_MA_PRECIOS WHERE IDLISTA = '   1' AND TipoLista = 'V'"),
                  c.lista1);
        EXPECT_EQ(Lineas("SELECT PRECIO1, PRECIO2 FROM V_MA_PRECIOS WHERE IDLISTA = '   2'"), (QStringList{"77|5"}));
        EXPECT_EQ(Lineas("SELECT COSTO, PRECIO1 FROM V_MA_PRECIOS WHERE TipoLista = 'C'"), (QStringList{"90|95"}));
        EXPECT_EQ(Lineas("SELECT DESCRIPCION FROM V_TA_RUBROS"), (QStringList{"Almacen"}));
        // SQL Server refuses a column named twice; the list price class equal to the sale
        // class must name it once.
        EXPECT_EQ(SentenciaArticulo(f).count(QStringLiteral("precio1 ="), Qt::CaseInsensitive), 1)
            << S(SentenciaArticulo(f));
    }
}

TEST(SentenciaAltaArticulo, TheListPriceColumnIsNamedOnceAndTakesTheCost)
{
    // Price class and list class are both 1. The rate typed with a comma must end the statement as
    // 10.5, and the apostrophe must be doubled.
    FilaArticulo fila;
    fila.idArticulo = QStringLiteral("7");
    fila.descripcion = QStringLiteral("D'Ors");
    fila.costo = QStringLiteral("80");
    fila.precio = QStringLiteral("100");
    fila.clasePrecio = QStringLiteral("1");
    fila.claseLista = QStringLiteral("1");
    fila.exento = true;
    fila.tasaIva = QStringLiteral("10,5");
    const QString sql = SentenciaAltaArticulo(fila);
    EXPECT_EQ(sql.count(QStringLiteral("precio1"), Qt::CaseInsensitive), 1) << S(sql);
    EXPECT_TRUE(sql.contains(QLatin1String(",80,'"))) << S(sql);   // the cost, then the supplier account
    EXPECT_TRUE(sql.contains(QLatin1String("'D''Ors'"))) << S(sql);
    EXPECT_TRUE(sql.endsWith(QLatin1String(",10.5)"))) << S(sql);
}

TEST_F(Grabar, AFailedTransactionKeepsTheLookupRowsAndRecordsTheScript)
{
    // A trigger blocks every update of the article row.
    Sql("CREATE TRIGGER NO_CAMBIO BEFORE UPDATE ON V_MA_ARTICULOS BEGIN SELECT RAISE(ABORT, 'articulo bloqueado'); END");
    FrmArtAlta f;
    f.txtFields[8]->setText(QStringLiteral("7790001234567"));
    f.CampoValida(f.txtFields[8]);
    // The category text is new and its code box is empty. The category row must outlast the failed
    // transaction, and its code is written back into the box.
    f.CajaDescripcion("IdRubro")->setText(QStringLiteral("Rubro Nuevo"));
    f.Caja("IdRubro")->clear();
    Mensajes::Responder(vbOK);
    // The failure shows a box titled 'Aviso al Operador!' with the database message and records
    // the failing script in AUX_ERR. The price stays 130.
    f.ActualizarDatos();
    EXPECT_TRUE(f.HuboError);
    ASSERT_EQ(Mensajes::Preguntas().size(), 1u);
    EXPECT_TRUE(Mensajes::Preguntas()[0].texto.contains(QLatin1String("articulo bloqueado")));
    EXPECT_EQ(Mensajes::Preguntas()[0].titulo, "Aviso al Operador!");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM AUX_ERR WHERE sql LIKE '%UPDATE v_ma_articulos%'"), "1");
    EXPECT_EQ(Valor1("SELECT COUNT(*) FROM V_TA_RUBROS WHERE DESCRIPCION = 'Rubro Nuevo'"), "1");
    EXPECT_EQ(f.Caja("IdRubro")->text(), Valor1("SELECT IdRubro FROM V_TA_RUBROS WHERE DESCRIPCION = 'Rubro Nuevo'"));
    EXPECT_EQ(Lineas("SELECT PRECIO1 FROM V_MA_ARTICULOS"), (QStringList{"130"}));
}

TEST_F(Grabar, ANewArticleThroughTheUpdateCopiesTheSharedUnitEquivalences)
{
    // Yerba's equivalences: the two flagged PARATODOS '1' must be copied to the new article, and
    // the one flagged '0' must not.
    Sql("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS) VALUES "
        "(printf('%25s', '10'), '  UN', '  CJ', 12, '1'), (printf('%25s', '10'), ' DOC', '  UN', 0.0833, '1'), "
        "(printf('%25s', '10'), '  UN', '  PK', 6, '0')");
    FrmArtAlta f;
    f.pIdLista = QStringLiteral("1");
    f.Caja("IdArticulo")->setText(QStringLiteral("77"));
    f.Caja("Codigo")->setText(QStringLiteral("7790077"));
    f.Caja("Descripcion")->setText(QStringLiteral("O'Brien"));
    f.CajaDescripcion("IdUnidad")->setText(QStringLiteral("Unidad"));
    f.Caja("Costo")->setText(QStringLiteral("10"));
    f.Caja("Precio")->setText(QStringLiteral("12"));
    // EsNuevo and ArticuloExiste are set by hand so ActualizarDatos writes article 77 as new. Its
    // unit is found from the description Unidad, and list '   1' gets a row.
    f.EsNuevo = true;
    f.ArticuloExiste = false;
    f.ActualizarDatos();
    EXPECT_FALSE(f.HuboError);
    EXPECT_EQ(Lineas("SELECT trim(CODIGOBARRA), DESCRIPCION, IDUNIDAD, COSTO, PRECIO1 FROM V_MA_ARTICULOS "
                     "WHERE IDARTICULO = printf('%25s', '77')"),
              (QStringList{"7790077|O'Brien|  UN|10|12"}));
    EXPECT_EQ(Lineas("SELECT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, PARATODOS FROM S_TA_EQUIV "
                     "WHERE IDARTICULO = printf('%25s', '77') ORDER BY 1"),
              (QStringList{"  UN|  CJ|12|1", " DOC|  UN|0.0833|1"}));
    EXPECT_EQ(Lineas("SELECT IDLISTA, NOMBRE, COSTO, PRECIO1, DESCRIPCIONARTICULO FROM V_MA_PRECIOS"),
              (QStringList{"   1|Lista Uno|10|12|O'Brien"}));
}

} // namespace
