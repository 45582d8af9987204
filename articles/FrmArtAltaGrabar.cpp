// The article window's save paths: a new article, and an article whose barcode exists.
#include "FrmArtAlta.h"

#include "AvisoError.h"
#include "BuscarArticuloPorCodigo.h"
#include "AyudaCampos.h"
#include "CajaFoto.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "ElCodigo.h"
#include "GeneradorSentencias.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "PreciosArticulo.h"
#include "RutinasComunes.h"
#include "SentenciasArticulo.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// Trims before fitting, so blanks typed around a box's text never reach FormatoCodigo. The widths
// used in this file are 25 for article ids and codes and 4 for rubro, marca, unidad and list ids.
QString Ajustado(const QString& texto, int ancho)
{
    return gUtil->FormatoCodigo(texto.trimmed(), ancho);
}

// Falls back to "1" when the setting is missing or blank. Otherwise it returns the value
// untrimmed, which is why every caller trims the result itself.
QString ClaseConfigurada(const char* clave)
{
    const QString v = Cfg(QLatin1String(clave));
    return v.trimmed().isEmpty() ? QStringLiteral("1") : v;
}

// A label showing "..." counts as having no description, so no row is named with that marker.
QString SinMarcador(const QString& texto)
{
    return texto == QLatin1String("...") ? QString() : texto;
}

// An amount box's text as a statement's pair takes it: read as the person typed it, written
// in the form statements are written in.
QString Importe(const QString& texto)
{
    return ImporteEscrito(texto).Texto();
}

// The texts of the three description boxes. They are used to look a code up when its box is blank,
// and to write the lookup rows.
struct Descripciones {
    QString rubro, marca, unidad;
};

} // namespace

// Runs a read-only search that takes the candidate as an article code, not as a barcode, and
// returns whatever that search reports. AltaArticulos passes the candidate fitted to 25 characters
// and refuses the new id when this returns true.
bool FrmArtAlta::CodigoEnUso(const QString& candidato)
{
    ArgumentosBusqueda a;
    a.codigo = candidato;
    a.solo_lectura = true;
    a.es_codigo_barra = false;
    return BuscarArticuloPorCodigo(a);
}

// Reads the boxes, then takes one of two paths. If the barcode already exists, the work is handed
// to ActualizarDatos as an update. Otherwise it finds a free id, writes the lookup rows, inserts
// the article, stores the picture and, when pIdLista is set, adds the list row and its price.
void FrmArtAlta::AltaArticulos()
{
    // Any other error: the library's box; Retry runs the step again, Ignore goes on with the
    // next, any other answer ends the save with what was written.
    auto paso = [](const std::function<void()>& f) {
        // A step counts as done unless ConReintento reports Paso::Abortado, so an ignored error
        // still lets the save go on.
        return ConReintento(f, [](const ErrorVB& e) {
                   return gUtil->ReportarError(e, 18, QStringLiteral("AltaArticulos"));
               }) != Paso::Abortado;
    };

    QString claseLista, codigo, descripcion, clase;
    if (!paso([&] {
            // The list price class is read only in retail mode. Elsewhere it stays empty.
            claseLista = EsRetail ? ClaseConfigurada("ClasePrecioListaProv").trimmed() : QString();
            codigo = Caja(QStringLiteral("Codigo"))->text();
            descripcion = Caja(QStringLiteral("Descripcion"))->text();
            clase = ClaseConfigurada("ClasePrecioVenta");
        }))
        return;

    bool existe = false;
    if (!paso([&] {
            ado::Recordset rs;
            // A blank barcode never counts as existing, so such an article always goes down the
            // new-id path.
            existe = !codigo.trimmed().isEmpty() &&
                     gDBPrincipal->ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("codigobarra"), &rs,
                                                 Valor(8), QString(), true);
        }))
        return;
    // For an article that already exists, the update path does all the work and nothing below
    // runs. HuboError is cleared after it returns.
    if (existe) {
        EsNuevo = false;
        ArticuloExiste = true;
        ActualizarDatos();
        HuboError = false;
        return;
    }
    // If both the barcode and the description are blank, EsNuevo and ArticuloExiste keep whatever
    // values they had before.
    if (codigo.trimmed().isEmpty() && !descripcion.isEmpty()) {
        EsNuevo = true;
        ArticuloExiste = false;
    }

    // The new id: one more than the highest id that begins with a blank and holds no "e";
    // while the candidate is taken, one more than the highest above it.
    CodArtNuevo.clear();
    QString candidato;
    bool sinSalida = false;
    if (!paso([&] {
            ado::Recordset rs = gDBPrincipal->AbrirRecordset(ConsultaMaximoId());
            // An empty result means there is no id to build on, so the first article gets "1".
            if (rs.BOF_()) {
                candidato = QStringLiteral("1");
                return;
            }
            candidato = SiguienteIdArticulo(rs.Fields("Maximo").Value());
            // Each pass asks for the highest id above the taken candidate and steps one past it.
            // For example, if "57" is taken and the highest above it is "60", the next candidate
            // is "61".
            while (gDBPrincipal->ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), candidato, QStringLiteral("IdArticulo"))) {
                ado::Recordset mayor = gDBPrincipal->AbrirRecordset(ConsultaMaximoId(candidato));
                // If there is no higher id, the candidate is cleared. The check below then reports
                // that the new code could not be obtained.
                if (mayor.BOF_() || mayor.Fields("Maximo").Value().EsNulo()) {
                    candidato.clear();
                    break;
                }
                const QString siguiente = SiguienteIdArticulo(mayor.Fields("Maximo").Value());
                // Ids of other widths, or with characters the number reading skips, can give
                // back a candidate already passed: the search would go round for ever.
                if (gUtil->ADoble(siguiente) <= gUtil->ADoble(candidato)) {
                    sinSalida = true;
                    break;
                }
                candidato = siguiente;
                // processEvents lets the label repaint while the loop keeps running on the same
                // thread.
                LblProceso->setText(QStringLiteral("Buscando Codigo ") + candidato);
                QCoreApplication::processEvents();
                // When the highest-above query is at its end, the loop stops without testing the
                // new candidate. That candidate is still checked by CodigoEnUso below.
                if (mayor.EOF_())
                    break;
            }
        }))
        return;

    bool enUso = false;
    // This second check searches through the article search, with the id fitted to 25 characters.
    if (!paso([&] { enUso = !candidato.isEmpty() && !sinSalida && CodigoEnUso(Ajustado(candidato, 25)); }))
        return;
    // Any of the three failures shows the message and writes nothing: no statement has run yet.
    if (candidato.isEmpty() || sinSalida || enUso) {
        MsgBox(QStringLiteral("Error al obtener el nuevo codigo ") + candidato +
                   QStringLiteral("\r\nNo se pudo dar de alta automaticamente"),
               vbCritical + vbOKOnly, QString::fromUtf8("Atención"));
        return;
    }

    // The image path comes from the candidate id. RutaImagenArticulo gives an empty path when
    // PicLogo holds no picture.
    if (!paso([&] { Caja(QStringLiteral("RutaImagen"))->setText(RutaImagenArticulo(candidato.trimmed())); }))
        return;

    QString rubro, marca, unidad, cuenta, articuloProveedor;
    Descripciones d;
    if (!paso([&] {
            rubro = Ajustado(Caja(QStringLiteral("idRubro"))->text(), 4);
            marca = Ajustado(Caja(QStringLiteral("idTipo"))->text(), 4);
            unidad = Ajustado(Caja(QStringLiteral("idUnidad"))->text(), 4);
            cuenta = Caja(QStringLiteral("CuentaProveedor"))->text().trimmed();
            articuloProveedor = Ajustado(Caja(QStringLiteral("CodigoArtProveedor"))->text(), 25);
            d.rubro = CajaDescripcion(QStringLiteral("idRubro"))->text();
            d.unidad = CajaDescripcion(QStringLiteral("idunidad"))->text();
            d.marca = CajaDescripcion(QStringLiteral("idTipo"))->text();
        }))
        return;
    // The members are references, so assigning b.codigo fills rubro, marca or unidad directly.
    struct Buscar {
        QString& codigo;
        QString& descripcion;
        const char* tabla;
    };
    // A code is looked up by its description only when its box is blank and a description was
    // typed. A typed code is never replaced.
    for (const Buscar& b : {Buscar{rubro, d.rubro, "v_ta_rubros"}, Buscar{marca, d.marca, "V_TA_TipoArticulo"},
                            Buscar{unidad, d.unidad, "v_ta_unidad"}})
        if (b.codigo.trimmed().isEmpty() && !b.descripcion.isEmpty())
            if (!paso([&] { b.codigo = ElCodigo(QLatin1String(b.tabla), b.descripcion); }))
                return;

    // Every statement is built under the error box too: a value the literal builder cannot
    // write (an amount too large) is an error of this save, not of the program.
    QStringList relaciones;
    if (!paso([&] {
            relaciones << SentenciasRelacion(ClaseRelacion::Rubro, rubro, d.rubro, d.rubro)
                       << SentenciasRelacion(ClaseRelacion::Marca, marca, d.marca, d.marca)
                       << SentenciasRelacion(ClaseRelacion::Unidad, unidad, d.unidad, d.unidad);
        }))
        return;
    // Each lookup statement runs on its own. A failure is shown, but the article insert still goes
    // ahead.
    for (const QString& s : relaciones)
        EjecutarMostrandoError(s);

    FilaArticulo fila;
    if (!paso([&] {
            fila.idArticulo = candidato;
            fila.codigoBarra = codigo;
            fila.descripcion = descripcion;
            fila.idUnidad = unidad;
            fila.idTipo = marca;
            fila.idRubro = rubro;
            // The first check box carries the exemption.
            fila.exento = ChkFields[0]->isChecked();
            fila.tasaIva = Caja(QStringLiteral("TasaIva"))->text();
            // The last-cost date and the creation date both take the same operation date.
            fila.fechaUltimoCosto = Valor(FechaOperacion());
            fila.fechaAlta = Valor(FechaOperacion());
            fila.costo = Caja(QStringLiteral("costo"))->text();
            fila.precio = Caja(QStringLiteral("precio"))->text();
            fila.clasePrecio = clase.trimmed();
            fila.claseLista = claseLista;
            fila.cuentaProveedor = cuenta;
            fila.codigoArtProveedor = articuloProveedor;
            fila.rutaImagen = Caja(QStringLiteral("RutaImagen"))->text();
        }))
        return;
    QString alta;
    // A statement that could not be built (its error ignored) writes nothing and is no save.
    if (!paso([&] { alta = SentenciaAltaArticulo(fila); }) || alta.isEmpty() || !EjecutarMostrandoError(alta))
        return;
    // The id "1" is kept unfitted. Any other id is fitted to 25 characters, so for example "61"
    // becomes Ajustado("61", 25).
    CodArtNuevo = candidato == QLatin1String("1") ? candidato : Ajustado(candidato, 25);
    // The article counts as saved as soon as its insert runs. A later failure with the picture or
    // the list does not undo this.
    Grabado = true;

    if (!paso([&] { GuardarImagen(candidato.trimmed()); }))
        return;
    // With no list configured, the save ends after the picture.
    if (pIdLista.isEmpty())
        return;
    FilaListaAlta lista;
    QString altaLista, precioLista;
    if (!paso([&] {
            // The list id is fitted to four characters and the article id to 25, matching the
            // widths used on the update path.
            lista.idLista = Ajustado(pIdLista, 4);
            lista.nombre = descripcion;
            lista.idArticulo = Ajustado(candidato, 25);
            lista.tipoLista = TipoListaPrograma();
            lista.clasePrecio = clase.trimmed();
            lista.precio = Caja(QStringLiteral("precio"))->text();
            altaLista = SentenciaAltaLista(lista);
        }) ||
        altaLista.isEmpty() || !EjecutarMostrandoError(altaLista))
        return;
    // The price statement runs only after the list row was inserted. Its own failure ends nothing
    // more.
    if (paso([&] { precioLista = SentenciaPrecioLista(lista); }) && !precioLista.isEmpty())
        EjecutarMostrandoError(precioLista);
}

// Fills and fits the code boxes, writes the lookup rows, and collects every statement into
// Sentencias. These are the article's insert or update, its list price row, and the copied unit
// equivalences. It runs them with GActualizarDatoScript, then writes a new article's list row in a
// second run, and finally touches the barcode and saves the picture.
void FrmArtAlta::ActualizarDatos()
{
    int indice = 0;   // the box the error handler names: the box loop's, else the id box
    bool fin = false;
    // Any error: the save's error box naming the box at hand; Retry runs the step again, Abort
    // ends the save, Ignore goes on, any other answer focuses that box and ends the save.
    auto paso = [&](const std::function<void()>& f) {
        // The loop only repeats when Retry is chosen. Every other answer leaves it through a
        // return.
        for (;;) {
            try {
                f();
                return true;
            } catch (const ErrorVB& e) {
                gUtil->RestaurarPuntero(0, false);
                HuboError = true;
                // An index past the end of txtFields falls back to the first box, the id box.
                QLineEdit* caja = txtFields[size_t(indice) < txtFields.size() ? indice : 0];
                // The message names the box's DataField property, the column the box feeds.
                const int respuesta = MensajeErrorGrabacion(e, caja->property("DataField").toString());
                if (respuesta == vbRetry)
                    continue;
                if (respuesta == vbIgnore)
                    return true;
                // Abort ends the save without moving the focus. Other answers, apart from Retry
                // and Ignore, place the cursor on the box in error.
                if (respuesta != vbAbort)
                    caja->setFocus();
                fin = true;
                return false;
            }
        }
    };

    QString claseLista, tipoLista, idArticulo;
    if (!paso([&] {
            claseLista = EsRetail ? ClaseConfigurada("ClasePrecioListaProv").trimmed() : QString();
            tipoLista = TipoListaPrograma();
            idArticulo = Caja(QStringLiteral("idarticulo"))->text().trimmed();
        }))
        return;
    // The path is empty when PicLogo holds no picture, so the box is cleared for an article
    // without one.
    if (!paso([&] { Caja(QStringLiteral("RutaImagen"))->setText(RutaImagenArticulo(idArticulo)); }))
        return;
    ListaPrecio = pIdLista;
    if (!paso([&] { ClasePrecio = ClaseConfigurada("ClasePrecioVenta"); }))
        return;
    const QString clase = ClasePrecio.trimmed();

    Descripciones d;
    if (!paso([&] {
            d.rubro = CajaDescripcion(QStringLiteral("idRubro"))->text();
            d.unidad = CajaDescripcion(QStringLiteral("idunidad"))->text();
            d.marca = CajaDescripcion(QStringLiteral("idTipo"))->text();
        }))
        return;
    QString rubro, marca, unidad;
    struct Buscar {
        QString& codigo;
        QString& descripcion;
        const char* tabla;
    };
    // rubro, marca and unidad start empty here, so every code comes from its description. Two
    // rounds give a code still blank after the first one a second try. Codes found in round one
    // are skipped by the blank test.
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const Buscar& b : {Buscar{rubro, d.rubro, "v_ta_rubros"}, Buscar{marca, d.marca, "V_TA_TipoArticulo"},
                                Buscar{unidad, d.unidad, "v_ta_unidad"}})
            if (b.codigo.trimmed().isEmpty() && !b.descripcion.isEmpty())
                if (!paso([&] { b.codigo = ElCodigo(QLatin1String(b.tabla), b.descripcion); }))
                    return;
    if (!paso([&] {
            // The boxes are overwritten with the codes found. A code with no description leaves
            // its box holding whatever FormatoCodigo gives for an empty text.
            Caja(QStringLiteral("IDRUBRO"))->setText(gUtil->FormatoCodigo(rubro, 4));
            Caja(QStringLiteral("IDTIPO"))->setText(gUtil->FormatoCodigo(marca, 4));
            Caja(QStringLiteral("IDUNIDAD"))->setText(gUtil->FormatoCodigo(unidad, 4));
        }))
        return;

    // The lookup rows: the inserted description is the label's (the row as the code names it),
    // the update the box's as typed.
    QStringList relaciones;
    if (!paso([&] {
            relaciones << SentenciasRelacion(ClaseRelacion::Rubro, rubro, SinMarcador(EtiquetaDescripcion(QStringLiteral("idRubro"))->text()),
                                             CajaDescripcion(QStringLiteral("idRubro"))->text())
                       << SentenciasRelacion(ClaseRelacion::Marca, marca, SinMarcador(EtiquetaDescripcion(QStringLiteral("idTipo"))->text()),
                                             CajaDescripcion(QStringLiteral("idTipo"))->text())
                       << SentenciasRelacion(ClaseRelacion::Unidad, unidad,
                                             SinMarcador(EtiquetaDescripcion(QStringLiteral("idunidad"))->text()),
                                             CajaDescripcion(QStringLiteral("idunidad"))->text());
        }))
        return;
    // Each statement runs at once and on its own, before the article's statements are collected.
    for (const QString& s : relaciones)
        EjecutarMostrandoError(s);

    Sentencias = QStringList{QString()};
    // In retail mode the cost goes to the list price column; when that is the sale price
    // column too, the column is named once and the cost wins.
    const bool mismaClase = !claseLista.isEmpty() && claseLista == clase;
    // indice is shared with paso, so an error raised for a box names that box's column.
    for (indice = 0; indice < int(txtFields.size()); ++indice) {
        if (!paso([&] {
                QLineEdit* caja = txtFields[size_t(indice)];
                QString campo = caja->property("DataField").toString();
                const QString texto = caja->text();
                auto es = [&](const char* n) { return campo.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
                // The id is written as the statement's key, fitted to 25 characters. The barcode
                // box feeds the CodigoBarra column.
                if (es("IdArticulo"))
                    AgregarCampoValor(campo, Ajustado(texto, 25), QStringLiteral("'"), true);
                else if (es("Codigo"))
                    AgregarCampoValor(QStringLiteral("CodigoBarra"), Ajustado(texto, 25));
                else if (es("Precio")) {
                    // In retail mode, when the list class equals the sale class, the price box is
                    // skipped and the cost fills that column.
                    if (!mismaClase)
                        AgregarCampoValor(QStringLiteral("Precio") + clase, Importe(texto), QStringLiteral("@"));
                } else if (es("Costo"))
                    AgregarCampoValor(EsRetail ? QStringLiteral("Precio") + claseLista : QStringLiteral("Costo"),
                                      Importe(texto), QStringLiteral("@"));
                else if (es("Utl_P1"))
                    return;
                else if (es("Descripcion") || es("idFamilia") || es("CuentaProveedor") || es("RutaImagen"))
                    AgregarCampoValor(campo, texto.trimmed());
                else if (es("TasaIva"))
                    AgregarCampoValor(campo, Importe(texto), QStringLiteral("@"));
                else if (es("IdUnidad") || es("IdRubro") || es("IdTipo"))
                    AgregarCampoValor(campo, Ajustado(texto, 4));
                else if (es("CodigoArtProveedor"))
                    AgregarCampoValor(campo, Ajustado(texto, 25));
                else
                    AgregarCampoPorTipo(RsArticulo, campo, texto);
            })) {
            return;
        }
    }
    // From here on, errors name the id box.
    indice = 0;
    if (!paso([&] { idArticulo = Caja(QStringLiteral("IdArticulo"))->text().trimmed(); }))
        return;
    const QString id25 = Ajustado(idArticulo, 25);
    // ArticuloExiste is passed as the update flag. An article that exists gets an update keyed on
    // its id, a new one an insert, and when neither flag is set no article statement is built.
    if (ArticuloExiste || EsNuevo) {
        if (!paso([&] {
                // The exemption as the window shows it (the article's own when it was shown),
                // as the creation writes it: a change of the box is not lost.
                AgregarCampoValor(QStringLiteral("Exento"), ChkFields[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                                  QStringLiteral("@"));
                // The article statement always carries DESDETRIGGER as "0".
                AgregarCampoValor(QStringLiteral("DESDETRIGGER"), QStringLiteral("0"));
                QString condicion = QStringLiteral(" Where IdArticulo = ") + Literal(id25);
                ArmarSentencia(gCamposValores, Sentencias, QStringLiteral("v_ma_articulos"), ArticuloExiste, condicion);
            }))
            return;
    }

    // The list is written fitted to four characters, as every look-up of it is made: a row
    // written unfitted would never be found again and the next save would collide with it.
    const QString lista4 = Ajustado(ListaPrecio, 4);
    // These are the pairs of a new list row. The list's name is read from V_MA_PRECIOSCAB by the
    // fitted list id, and the other values come from the window's boxes.
    auto paresAltaLista = [&] {
        AgregarCampoValor(QStringLiteral("IDLISTA"), lista4, QStringLiteral("'"), true);
        AgregarCampoValor(QStringLiteral("NOMBRE"),
                          gUtil->NuloATexto(gDBPrincipal->DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista4, QStringLiteral("Nombre"),
                                                                     QStringLiteral("IdLista"), Valor(8), QString(), true, false)));
        AgregarCampoValor(QStringLiteral("IDARTICULO"), Ajustado(Caja(QStringLiteral("IDARTICULO"))->text(), 25));
        AgregarCampoValor(QStringLiteral("COSTO"), Importe(Caja(QStringLiteral("COSTO"))->text()), QStringLiteral("@"));
        AgregarCampoValor(QStringLiteral("PRECIO") + clase, Importe(Caja(QStringLiteral("Precio"))->text()),
                          QStringLiteral("@"));
        AgregarCampoValor(QStringLiteral("IDMONEDA"), QStringLiteral("   1"));
        AgregarCampoValor(QStringLiteral("TIPOLISTA"), tipoLista);
        AgregarCampoValor(QStringLiteral("DESCRIPCIONARTICULO"), Caja(QStringLiteral("descripcion"))->text());
        AgregarCampoValor(QStringLiteral("RUBRO"), Ajustado(Caja(QStringLiteral("IdRubro"))->text(), 4));
        AgregarCampoValor(QStringLiteral("Idunidad"), Ajustado(Caja(QStringLiteral("IdUnidad"))->text(), 4));
    };
    // Only an existing article with a list gets its list row checked here. A new article's row is
    // written after the first run.
    if (ArticuloExiste && !ListaPrecio.trimmed().isEmpty()) {
        if (!paso([&] {
                // The list's key is its number, its kind and the article: a purchase list may
                // share the sale list's number, and its prices are not the window's.
                const QString fila = QStringLiteral(" IDLISTA = ") + Literal(lista4) + QStringLiteral(" AND TIPOLISTA = ") +
                                     Literal(tipoLista) + QStringLiteral(" AND IDARTICULO = ") + Literal(id25);
                QString sql = QStringLiteral("SELECT * FROM V_MA_PRECIOS WHERE") + fila;
                ado::Recordset rs;
                gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
                QString vacia;
                // An existing row only has its sale price and currency rewritten, and its cost is
                // kept. A missing row is inserted in full.
                if (!(rs.BOF_() && rs.EOF_())) {
                    AgregarCampoValor(QStringLiteral("PRECIO") + clase, Importe(Caja(QStringLiteral("Precio"))->text()),
                                      QStringLiteral("@"), true);
                    AgregarCampoValor(QStringLiteral("IDMONEDA"), QStringLiteral("   1"));
                    QString condicion = QStringLiteral(" WHERE") + fila;
                    ArmarSentencia(gCamposValores, Sentencias, QStringLiteral("V_MA_PRECIOS"), true, condicion);
                } else {
                    paresAltaLista();
                    ArmarSentencia(gCamposValores, Sentencias, QStringLiteral("V_MA_PRECIOS"), false, vacia);
                }
                gDBPrincipal->CierraRecordset(rs);
            }))
            return;
    }

    // A new article inherits every unit equivalence that other articles share with PARATODOS set
    // and that involves its unit, in either column.
    if (EsNuevo) {
        if (!paso([&] {
                const QString a = Literal(Ajustado(Caja(QStringLiteral("IDARTICULO"))->text(), 25));
                const QString u = Literal(Ajustado(Caja(QStringLiteral("IDUNIDAD"))->text(), 4));
                QString sql = QStringLiteral("SELECT IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE FROM S_TA_EQUIV WHERE (IDARTICULO <> ") + a +
                              QStringLiteral(" AND IDUNIDAD=") + u + QStringLiteral(" AND PARATODOS=1) OR (IDARTICULO <> ") + a +
                              QStringLiteral(" AND IDUNIDAD_EQUIV=") + u +
                              QStringLiteral(" AND PARATODOS=1) GROUP BY IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE");
                ado::Recordset rs;
                gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
                for (; !rs.BOF_() && !rs.EOF_(); rs.MoveNext()) {
                    const QString ud = rs.Fields("idUnidad").Value().Texto();
                    const QString equiv = rs.Fields("IDUNIDAD_EQUIV").Value().Texto();
                    // Each equivalence first deletes the article's own matching row, so running
                    // the save again does not leave two copies.
                    Sentencias << QStringLiteral("delete s_ta_equiv where idarticulo = ") + a + QStringLiteral(" and idunidad = ") +
                                      gDBPrincipal->SQLValue(Valor(ud)) + QStringLiteral(" and IDUNIDAD_EQUIV = ") +
                                      gDBPrincipal->SQLValue(Valor(equiv));
                    AgregarCampoValor(QStringLiteral("IdArticulo"), Ajustado(Caja(QStringLiteral("IDARTICULO"))->text(), 25),
                                      QStringLiteral("'"), true);
                    AgregarCampoValor(QStringLiteral("IdUnidad"), ud);
                    AgregarCampoValor(QStringLiteral("IDUNIDAD_EQUIV"), equiv);
                    AgregarCampoValor(QStringLiteral("Coeficiente"), rs.Fields("COEFICIENTE").Value().Texto(), QStringLiteral("@"));
                    AgregarCampoValor(QStringLiteral("PARATODOS"), QStringLiteral("1"));
                    QString vacia;
                    ArmarSentencia(gCamposValores, Sentencias, QStringLiteral("S_TA_EQUIV"), false, vacia);
                }
            }))
            return;
    }

    long numero = 0;
    QString script, descripcion;
    // All collected statements run in one batch. A failure sets HuboError, and then Grabado stays
    // unchanged.
    GActualizarDatoScript(Sentencias, HuboError, numero, false, false, script, descripcion, true);
    if (HuboError)
        return;
    Grabado = true;

    // A new article's list row gets its own run, begun with Sentencias reset. It happens only
    // after the article's statements have gone through.
    if (EsNuevo) {
        if (!paso([&] {
                Sentencias = QStringList{QString()};
                paresAltaLista();
                QString vacia;
                ArmarSentencia(gCamposValores, Sentencias, QStringLiteral("V_MA_PRECIOS"), false, vacia);
            }))
            return;
        GActualizarDatoScript(Sentencias, HuboError, numero, false, false, script, descripcion, true);
    }

    // This step is skipped only when ImagenModificada holds a true boolean.
    if (!(ImagenModificada.tipo() == Valor::Tipo::Booleano && ImagenModificada.Booleano())) {
        if (!paso([&] {
                QString sql = QStringLiteral("SELECT * FROM v_ma_articulos WHERE IDARTICULO = ") + Literal(id25);
                gDBPrincipal->AbrirRecordset(sql, RsArticulo, nullptr, 2, 3, -1, true);
                if (!(RsArticulo.BOF_() && RsArticulo.EOF_())) {
                    RsArticulo.MoveFirst();
                    // With automatic barcodes set to SI, the article's barcode is rewritten from
                    // its "id" column, fitted to 25 characters.
                    if (Cfg(QStringLiteral("CodigoBarraAutomatico")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
                        RsArticulo.Fields("CodigoBarra") =
                            Valor(gUtil->FormatoCodigo(gUtil->NuloATexto(RsArticulo.Fields("id").Value()), 25));
                    RsArticulo.Update();
                }
                gDBPrincipal->CierraRecordset(RsArticulo);
            }))
            return;
    }
    // The picture is stored under the id in the box, at the path the RutaImagen box holds.
    if (!fin)
        paso([&] { GuardarImagen(Caja(QStringLiteral("IDARTICULO"))->text().trimmed()); });
}
