/*
 * Modal window that enters a new article by its barcode, or shows one that already exists.
 * CrearControles builds every control at twip positions and routes the boxes' and the window's
 * events through eventFilter. Enter, leaving a box and F5 all end in CampoValida, which dispatches
 * on the box's DataField to lookups and price recalculation and sets HuboError when it refuses a
 * value. Keys and buttons pass through Ejecutar, one command at a time. F2 runs AltaArticulos,
 * then Inicializa clears the boxes for the next barcode. Lookups by field name (Caja and the like)
 * let the web-service code read and write the window without indices.
 */
#include "FrmArtAlta.h"

#include "AvisoError.h"
#include "AyudaCampos.h"
#include "CajaFoto.h"
#include "ConfiguracionTabla.h"
#include "ControlesVB.h"
#include "DB_Dll.h"
#include "ElCodigo.h"
#include "GeneradorSentencias.h"
#include "GeometriaVB.h"
#include "Mensajes.h"
#include "MotorConsultas.h"
#include "Pasos.h"
#include "PreciosArticulo.h"
#include "Regional.h"
#include "RutinasComunes.h"
#include "SentenciasArticulo.h"
#include "Utilidades.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Trimmed, case-insensitive equality, used for DataField and Tag names throughout, so "idTipo"
// matches "IdTipo".
bool Igual(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A configuration switch is on only when its value is "SI" in any letter case; any other value,
// empty included, is off.
bool Activo(const QString& clave)
{
    return Cfg(clave).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// Sets both the window and the base colour, so labels, line edits and frames all take it; autofill
// makes a label paint its background at all.
void Fondo(QWidget& control, const QColor& color)
{
    QPalette p = control.palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    p.setColor(control.backgroundRole(), color);   // a check box fills with its button colour
    control.setPalette(p);
    control.setAutoFillBackground(true);
}

// Text colour for labels (WindowText) and boxes (Text).
void Letra(QWidget& control, const QColor& color)
{
    QPalette p = control.palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    control.setPalette(p);
}

// The header above the frame holds the banner, the hint's two lines and the ESC line one under
// another; the frame's top moves down by this much to leave them room, and its contents move up
// by as much, so that they keep their places in the window and the window its size.
constexpr double kBajaMarco = 360;

// A hidden description label shows "..." before a code names a row: it stands for no text.
QString SinMarcador(const QString& texto)
{
    return texto == QLatin1String("...") ? QString() : texto;
}

// Trims a code and formats it to the given width, as codes are kept: 25 for barcodes and supplier
// article codes.
QString Ajustado(const QString& texto, int ancho)
{
    return gUtil->FormatoCodigo(texto.trimmed(), ancho);
}

const QColor Cian = ColorVB(0xFFFF00);     // &HFFFF00: red 0, green 255, blue 255
const QColor Blanco = ColorVB(0xFFFFFF);

} // namespace

// Looks an account up by main or optional code, in the order porCodigoOpcional asks. Starting on
// the main code, a miss retries on CodigoOpcional; a hit there sets the flag and replaces codigo
// with the main code, so "P1" typed for account "000123" returns "000123". Starting on the
// optional code, a miss retries on Codigo. A given rs is left on the found row; otherwise a local
// recordset is used.
bool BuscarCuenta(QString& codigo, ado::Recordset* rs, bool soloLectura, bool& porCodigoOpcional)
{
    ado::Recordset propio;
    ado::Recordset& r = rs ? *rs : propio;
    auto abrir = [&](const char* columna) {
        QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + QLatin1String(columna) +
                      QStringLiteral(" =  ") + Literal(codigo);
        // ADO cursor and lock: forward-only read-only, or dynamic optimistic when the row is to be
        // edited.
        gDBPrincipal->AbrirRecordset(sql, r, nullptr, soloLectura ? 0 : 2, soloLectura ? 1 : 3, -1, true);
        // State 0 means the recordset did not open, which counts as not found.
        return r.State() != 0 && !(r.BOF_() && r.EOF_());
    };
    bool encontrada = false;
    const Paso paso = ConAviso(QString(), [&] {
        if (abrir(porCodigoOpcional ? "CodigoOpcional" : "Codigo")) {
            encontrada = true;
            codigo = r.Fields("Codigo").Value().Texto();
        } else if (porCodigoOpcional) {
            encontrada = abrir("Codigo");
        } else if (abrir("CodigoOpcional")) {
            encontrada = true;
            porCodigoOpcional = true;
            codigo = r.Fields("Codigo").Value().Texto();
        }
    });
    // An aborted lookup counts as not found, even if a row was read.
    return paso != Paso::Abortado && encontrada;
}

// The controls must exist before Form_Load, which sets the tab order and the initial values on
// them.
FrmArtAlta::FrmArtAlta(bool desdeConsulta, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), DesdeConsulta(desdeConsulta)
{
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    setModal(true);
    TamanoFijoTwips(*this, 11115, 6255);
    Fondo(*this, Blanco);
    CrearControles();
    Form_Load();
}

FrmArtAlta::~FrmArtAlta() = default;

void FrmArtAlta::CrearControles()
{
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSizeF(8.25);
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    setFont(sans);

    auto etiqueta = [&](QWidget* padre, const QString& texto, double l, double t, double w, double h) {
        auto* e = new QLabel(texto, padre);
        Fondo(*e, Blanco);
        UbicarTwips(*e, l, t, w, h);
        return e;
    };
    auto nombrada = [&](QWidget* padre, const char* nombre, const QString& texto, double l, double t, double w,
                        double h) {
        QLabel* e = etiqueta(padre, texto, l, t, w, h);
        e->setObjectName(QLatin1String(nombre));
        return e;
    };
    auto boton = [&](const char* nombre, const QString& texto, double l, double t, double w, double h,
                     QWidget* padre = nullptr) {
        auto* b = new QPushButton(texto, padre ? padre : this);
        b->setObjectName(QLatin1String(nombre));
        b->setAutoDefault(false);   // Enter confirms a box; it never presses a button
        UbicarTwips(*b, l, t, w, h);
        return b;
    };

    // Red banner, shown only for a barcode not found and only outside a lookup window (see
    // Inicializa, CampoValida and AsignarDatos).
    Label1 = nombrada(this, "Label1", QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"),
                      120, 0, 8055, 375);
    {
        QFont f(QStringLiteral("Calibri"));
        f.setPointSize(12);
        f.setBold(true);
        Label1->setFont(f);
        Fondo(*Label1, ColorVB(0x0000FF));
        Letra(*Label1, Blanco);
        Label1->setAlignment(Qt::AlignCenter);
    }
    Label2 = nombrada(this, "Label2",
                      QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y "
                                     "pulsar F2 para dar de alta el producto desde esta misma pantalla. El Rubro unidad y "
                                     "Marca pueden ser cambiados."),
                      120, 375, 7695, 450);
    Label3 = nombrada(this, "Label3", QStringLiteral("Pulse ESC para cerrar esta pantalla. "), 120, 825, 8055, 255);
    for (QLabel* l : {Label2, Label3}) {
        l->setFont(calibri);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    lblMensaje = nombrada(this, "lblMensaje", QStringLiteral("..."), 8400, 120, 2655, 495);
    // "No se encontro la imagen para el Codigo " and a barcode are wider than the label: two lines.
    lblMensaje->setWordWrap(true);
    PicLogo = new CajaFoto(this);
    PicLogo->setObjectName(QStringLiteral("PicLogo"));
    UbicarTwips(*PicLogo, 8280, 720, 2775, 2415);
    // Hidden label on the same rectangle as the picture box.
    imglogo = nombrada(this, "imglogo", QString(), 8280, 720, 2775, 2415);
    imglogo->hide();
    CmdPegar = boton("CmdPegar", QStringLiteral("PEGAR"), 8280, 3120, 735, 315);
    CmdBuscar1 = boton("CmdBuscar1", QStringLiteral("Buscar"), 9000, 3120, 615, 315);
    CmdBuscarWeb = boton("CmdBuscarWeb", QStringLiteral("Web"), 9600, 3120, 735, 315);
    CmdQuitar1 = boton("CmdQuitar1", QStringLiteral("Quitar"), 10320, 3120, 735, 315);
    CmdAlta = boton("CmdAlta", QStringLiteral("[F2] Grabar"), 8760, 4200, 1815, 495);
    CmdConsultar = boton("CmdConsultar", QStringLiteral("[F5] Consultar"), 8760, 4680, 1815, 495);
    CmdCancelar = boton("CmdCancelar", QStringLiteral("[ESC] Cancelar"), 8760, 5160, 1815, 495);

    FramAlta = new QFrame(this);
    FramAlta->setObjectName(QStringLiteral("FramAlta"));
    FramAlta->setFrameShape(QFrame::Box);
    Fondo(*FramAlta, Blanco);
    // With kBajaMarco at 360, the frame spans 1080 to 6135 twips, keeping the same bottom it would
    // have without the offset.
    UbicarTwips(*FramAlta, 120, 720 + kBajaMarco, 8055, 5415 - kBajaMarco);

    // The data boxes: DataField, Tag, MaxLength and place (inside the frame but for 13).
    struct DatosCaja {
        const char* campo;
        const char* tag;
        int largo;
        double l, t, w, h;
    };
    // Row order is the index into txtFields used throughout: 0 IdArticulo, 1 Descripcion, 7 Costo,
    // 8 Codigo (the barcode), 9 TasaIVA, 12 CuentaProveedor, 13 RutaImagen. A Tag names the table
    // F5 consults; a Tag of one blank counts as none.
    static const DatosCaja cajas[] = {
        {"IdArticulo", "v_ma_articulos", 25, 6360, 2040, 1455, 285},
        {"Descripcion", "", 150, 1920, 1080, 3255, 525},
        {"Precio", "", 0, 1920, 2400, 1455, 285},
        {"IdUnidad", "V_ta_unidad", 4, 1920, 2760, 855, 285},
        {"IdRubro", "v_ta_rubros", 4, 1920, 3120, 855, 285},
        {"IdTipo", "v_ta_tipoArticulo", 4, 1920, 3480, 855, 285},
        {"IdFamilia", "v_ta_familias", 4, 1920, 4560, 855, 285},
        {"Costo", "", 0, 1920, 2040, 1455, 285},
        {"Codigo", "", 25, 1920, 720, 3255, 285},
        {"TasaIVA", "", 0, 1920, 1680, 735, 285},
        {"Utl_P1", "", 0, 4440, 2040, 660, 285},
        {"CodigoArtProveedor", " ", 25, 1920, 4200, 1935, 285},
        {"CuentaProveedor", "vt_proveedores", 15, 1920, 3840, 1305, 285},
        {"RutaImagen", " ", 150, 8280, 5760, 855, 285},
    };
    const QString ayudaProveedor = QStringLiteral("Este es el codigo de articulo que utiliza el proveedor");
    for (int i = 0; i < int(std::size(cajas)); ++i) {
        const DatosCaja& c = cajas[i];
        // Only RutaImagen sits on the window itself, under the picture, so the frame's upward
        // shift leaves it where it is.
        auto* caja = new QLineEdit(i == 13 ? static_cast<QWidget*>(this) : FramAlta);
        MarcarEnArreglo(*caja, QStringLiteral("txtFields"), i, QString::fromLatin1(c.campo));
        caja->setProperty("Tag", QString::fromLatin1(c.tag));
        // Amount boxes have largo 0 and so no length limit.
        if (c.largo > 0)
            caja->setMaxLength(c.largo);
        UbicarTwips(*caja, c.l, c.t, c.w, c.h);
        // Each box's focus and key events reach txtFields_Evento together with its index.
        caja->installEventFilter(this);
        txtFields.push_back(caja);
    }
    txtFields[9]->setAlignment(Qt::AlignRight);
    txtFields[11]->setToolTip(ayudaProveedor);
    txtFields[13]->setToolTip(ayudaProveedor);
    txtFields[13]->hide();
    // The family box can be neither seen nor reached; its caption lbRubro[2] and TxtDesc[3] are
    // hidden as well.
    txtFields[6]->hide();
    txtFields[6]->setEnabled(false);

    struct DatosDesc {
        const char* campo;
        const char* ayuda;
        double t;
    };
    // TxtDesc and lblDesc share the order rubro, marca (idTipo), unit, family; CampoValida pairs
    // them by index 0 to 2 when copying descriptions.
    static const DatosDesc descripciones[] = {
        {"IdRubro", "Ingrese la descripcion del rubro", 3120},
        {"idTipo", "Ingrese la descripcion de la Marca", 3480},
        {"IdUnidad", "Ingrese la descripcion de la Unidad de Medida", 2760},
        {"idFamilia", "", 4560},
    };
    for (int i = 0; i < 4; ++i) {
        auto* d = new QLineEdit(FramAlta);
        MarcarEnArreglo(*d, QStringLiteral("TxtDesc"), i, QString::fromLatin1(descripciones[i].campo));
        d->setProperty("Tag", QStringLiteral("Descripcion"));
        d->setToolTip(QString::fromLatin1(descripciones[i].ayuda));
        UbicarTwips(*d, 2880, descripciones[i].t, 4215, 285);
        TxtDesc.push_back(d);
    }
    TxtDesc[3]->hide();
    // Each label's Tag is the column VerRelacion reads for it. Only the fifth label, the
    // supplier's name, stays visible.
    static const DatosDesc etiquetas[] = {
        {"IdRubro", "Descripcion", 3120}, {"idTipo", "Descripcion", 3480}, {"IdUnidad", "descripcion", 2760},
        {"idFamilia", "Descripcion", 4320}, {"CuentaProveedor", "RazonSocial", 3840}};
    for (int i = 0; i < 5; ++i) {
        QLabel* e = etiqueta(FramAlta, QStringLiteral("..."), i == 4 ? 3360 : 7200, etiquetas[i].t, i == 4 ? 4095 : 735,
                             285);
        MarcarEnArreglo(*e, QStringLiteral("lblDesc"), i, QString::fromLatin1(etiquetas[i].campo));
        e->setProperty("Tag", QString::fromLatin1(etiquetas[i].ayuda));
        if (i < 4)
            e->hide();
        lblDesc.push_back(e);
    }
    lblDesc[3]->setEnabled(false);
    lblDesc[4]->setEnabled(false);   // the supplier's name, in grey

    Label9 = nombrada(FramAlta, "Label9", QStringLiteral("Codigo de Barras"), 240, 720, 1620, 285);
    {
        QFont f = sans;
        f.setBold(true);
        Label9->setFont(f);
    }
    Image1 = nombrada(FramAlta, "Image1", QString(), 5400, 840, 2370, 555);
    Image1->setScaledContents(true);
    Label10 = nombrada(FramAlta, "Label10", QString::fromUtf8("Descripción"), 240, 1080, 1620, 285);
    CmdMaestro = boton("CmdMaestro", QStringLiteral("[F7] Obtener de Base Maestra"), 5400, 1560, 2415, 375, FramAlta);
    Label4 = {etiqueta(FramAlta, QStringLiteral("Costo......................"), 240, 2040, 1620, 285),
              etiqueta(FramAlta, QStringLiteral("Alicuota de IVA......"), 240, 1680, 1620, 285)};
    Label6 = {etiqueta(FramAlta, QStringLiteral("%"), 5040, 2040, 240, 285),
              etiqueta(FramAlta, QStringLiteral("%"), 2640, 1680, 240, 285)};
    for (int i = 0; i < 2; ++i) {
        MarcarEnArreglo(*Label4[i], QStringLiteral("Label4"), i);
        MarcarEnArreglo(*Label6[i], QStringLiteral("Label6"), i);
    }
    // The exemption check box gets the same filter, so Enter moves on from it through
    // ChkFields_Evento.
    auto* exento = new QCheckBox(QStringLiteral("Exento de IVA"), FramAlta);
    MarcarEnArreglo(*exento, QStringLiteral("ChkFields"), 0, QStringLiteral("Exento"));
    UbicarTwips(*exento, 3720, 1680, 1500, 285);
    Fondo(*exento, Blanco);
    exento->installEventFilter(this);
    ChkFields = {exento};

    struct DatosRubro {
        const char* texto;
        double l, t;
    };
    static const DatosRubro rubros[] = {{"Rubro:", 240, 3120},
                                        {"Marca", 240, 3480},
                                        {"Familia ( ** NO **)", 240, 4560},
                                        {"Codigo:", 5520, 2040},
                                        {"Utilidad", 3840, 2040},
                                        {"Codigo Proveedor", 240, 3840},
                                        {"Artículo Proveedor", 240, 4200}};
    for (int i = 0; i < 7; ++i) {
        QLabel* e = etiqueta(FramAlta, QString::fromUtf8(rubros[i].texto), rubros[i].l, rubros[i].t, i == 3 || i == 4 ? 600 : 1620,
                             285);
        MarcarEnArreglo(*e, QStringLiteral("lbRubro"), i);
        lbRubro.push_back(e);
    }
    lbRubro[2]->hide();
    lbRubro[2]->setEnabled(false);
    Label11 = nombrada(FramAlta, "Label11", QStringLiteral("Precio de venta...."), 240, 2400, 1620, 285);
    lblPreciosIva = nombrada(FramAlta, "lblPreciosIva", QStringLiteral("El precios de Venta informado incluye IVA"), 3480,
                             2400, 4395, 300);
    lblPreciosIva->setFrameShape(QFrame::Box);
    lblPreciosIva->setAlignment(Qt::AlignCenter);
    {
        QFont f = sans;
        f.setBold(true);
        lblPreciosIva->setFont(f);
    }
    lblPreciosIva->hide();
    // Only element 8 is created; elements 0 to 7 stay null.
    lblLabels.assign(9, nullptr);
    lblLabels[8] = etiqueta(FramAlta, QStringLiteral("Unidad Medida:"), 240, 2760, 1620, 285);
    MarcarEnArreglo(*lblLabels[8], QStringLiteral("lblLabels"), 8);
    LblProceso = nombrada(FramAlta, "LblProceso", QStringLiteral("..."), 240, 4680, 7695, 615);
    LblProceso->setFrameShape(QFrame::Box);
    LblProceso->setAlignment(Qt::AlignCenter);
    LblProceso->setWordWrap(true);
    // Moves every direct child of the frame up by the same 360 twips the frame moved down,
    // converted to pixels.
    for (QWidget* w : FramAlta->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->move(w->x(), w->y() - TwipsAPixeles(kBajaMarco));

    // Buttons run through the same one-command-at-a-time gate as the keys.
    auto conectar = [this](QPushButton* b, void (FrmArtAlta::*metodo)()) {
        // A click that arrives while a command is running is dropped, not queued.
        connect(b, &QPushButton::clicked, this, [this, metodo] { Ejecutar([this, metodo] { (this->*metodo)(); }); });
    };
    conectar(CmdAlta, &FrmArtAlta::CmdAlta_Click);
    conectar(CmdCancelar, &FrmArtAlta::cmdCancelar_Click);
    conectar(CmdConsultar, &FrmArtAlta::ConsultaCampo);
    conectar(CmdMaestro, &FrmArtAlta::CmdMaestro_Click);
    conectar(CmdPegar, &FrmArtAlta::CmdPegar_Click);
    conectar(CmdBuscar1, &FrmArtAlta::CmdBuscar1_Click);
    conectar(CmdBuscarWeb, &FrmArtAlta::CmdBuscarWeb_Click);
    conectar(CmdQuitar1, &FrmArtAlta::CmdQuitar1_Click);

    // The key preview: the window sees the function keys of every control (they are not
    // consumed; a control that ignores them hands them on to the window).
    installEventFilter(this);
}

void FrmArtAlta::Form_Load()
{
    Pasos pasos(QStringLiteral("Form_Load"), Pasos::Regla::OmitirFallidos);
    pasos([&] {
        if (DesdeConsulta)
            Label1->hide();
    });
    pasos([&] { Inicializa(); });
    // The image folder is read once, when the window loads.
    pasos([&] { CarpetaImagenes = Cfg(QStringLiteral("RutaImagenes")).trimmed(); });
    pasos([&] {
        // The tab order: barcode first; without a web service to fill the description, the
        // description follows it at once, else it comes last.
        const bool sinServicio = Cfg(QStringLiteral("WSArticulos")).trimmed().isEmpty();
        // The tab order without WSArticulos runs barcode, description, IVA rate, exemption, cost,
        // margin, id, price, then unit, rubro and marca each with its description, then supplier
        // account and supplier code. With the service configured, the description moves to the
        // end.
        std::vector<QWidget*> orden{txtFields[8]};
        if (sinServicio)
            orden.push_back(txtFields[1]);
        for (QWidget* w : std::initializer_list<QWidget*>{txtFields[9], ChkFields[0], txtFields[7], txtFields[10],
                                                          txtFields[0], txtFields[2], txtFields[3], TxtDesc[2],
                                                          txtFields[4], TxtDesc[0], txtFields[5], TxtDesc[1],
                                                          txtFields[12], txtFields[11]})
            orden.push_back(w);
        if (!sinServicio)
            orden.push_back(txtFields[1]);
        // setTabOrder chains each consecutive pair, so the whole sequence holds from first to
        // last.
        for (size_t i = 1; i < orden.size(); ++i)
            setTabOrder(orden[i - 1], orden[i]);
    });
}

// Resets the window for the next barcode. It runs from Form_Load and after each save that ends
// without error. Grabando and the cached amounts are reset at the end, outside the steps.
void FrmArtAlta::Inicializa()
{
    Pasos pasos(QStringLiteral("Inicializa"), Pasos::Regla::OmitirFallidos);
    pasos([&] { EsRetail = Activo(QStringLiteral("RETAIL")); });
    pasos([&] {
        gCampos->PrepararFormulario(this);
        gCampos->PrepararCampo(txtFields[8]);
        // A new barcode starts on empty boxes; the description labels start on "...", so that
        // the next article never takes the descriptions of the one saved before it.
        for (QLineEdit* c : txtFields)
            c->clear();
        for (QLineEdit* d : TxtDesc)
            d->clear();
        ChkFields[0]->setChecked(false);
        for (QLabel* l : lblDesc) {
            l->setText(QStringLiteral("..."));
            l->setToolTip(QStringLiteral("..."));
        }
    });
    pasos([&] { txtFields[8]->setFocus(); });
    pasos([&] {
        PicLogo->SetPicture(QImage());
        PicLogo->Cls();
    });
    pasos([&] {
        EsClase2ConIva = Activo(QStringLiteral("Clase2ConIva"));
        EsMaestroConIva = Activo(QStringLiteral("MaestroArticuloConIva"));
    });
    pasos([&] { lblPreciosIva->setVisible(EsMaestroConIva); });
    pasos([&] {
        if (!EsRetail)
            return;
        // In retail, the price and margin boxes are hidden and the price box is disabled.
        // ImportesLegibles still checks the price text but does not move the focus to it.
        Caja(QStringLiteral("Precio"))->setEnabled(false);
        Caja(QStringLiteral("Precio"))->hide();
        Caja(QStringLiteral("utl_p1"))->hide();
        Label11->setText(QStringLiteral("Precio (Modificar Lista)"));
        lbRubro[4]->hide();
        lblPreciosIva->hide();
    });
    pasos([&] {
        // The default rate is read from PIVA only while it is zero, so once set it carries over
        // between articles; AsignarDatos may reread it.
        if (TasaIvaDefecto.escalado == 0)
            TasaIvaDefecto = gUtil->ANumero(Cfg(QStringLiteral("PIVA")));
    });
    pasos([&] { Caja(QStringLiteral("TasaIva"))->setText(TextoMoneda(TasaIvaDefecto)); });
    pasos([&] {
        for (int i = 0; i < 3; ++i)
            TxtDesc[i]->clear();
    });
    pasos([&] { Fondo(*LblProceso, Blanco); });
    // A new barcode is a new article until its check finds it; a lookup's window has no banner.
    pasos([&] { Label1->setVisible(!DesdeConsulta); });
    // Clearing Grabando switches price recalculation in CampoValida back on after a save.
    Grabando = false;
    // With the cache zeroed, a first non-zero Costo or Precio differs from it and triggers a
    // recalculation.
    PrecioVenta = CostoArticulo = MargenUtilidad = Moneda{};
}

// Moves the preset code into the barcode box and empties CodArtNuevo. AsignarDatos later sets it
// to the id of an article found, and AltaDirectaArticulo reads it after F2.
void FrmArtAlta::PonerCodigo()
{
    txtFields[8]->setText(CodArtNuevo.trimmed());
    CodArtNuevo.clear();
}

// The index comes from gCampos by field name; the result is null when no box has that DataField.
QLineEdit* FrmArtAlta::Caja(const QString& campo) const
{
    const int i = gCampos->IndiceCampo(campo, txtFields);
    return i < 0 ? nullptr : txtFields[i];
}

QLineEdit* FrmArtAlta::CajaDescripcion(const QString& campo) const
{
    const int i = gCampos->IndiceCampo(campo, TxtDesc);
    return i < 0 ? nullptr : TxtDesc[i];
}

QLabel* FrmArtAlta::EtiquetaDescripcion(const QString& campo) const
{
    const int i = gCampos->IndiceCampo(campo, lblDesc);
    return i < 0 ? nullptr : lblDesc[i];
}

// One command at a time: while a command runs, including any modal message it opens, another key
// or click gets false and does nothing. The guard clears the flag both on return and when the
// command throws.
bool FrmArtAlta::Ejecutar(const std::function<void()>& comando)
{
    if (ocupado_)
        return false;
    ocupado_ = true;
    struct Liberar {
        bool& b;
        ~Liberar() { b = false; }
    } liberar{ocupado_};
    comando();
    return true;
}

// Each key is tested on its own and at most one matches; Ejecutar drops it when a command is
// already running.
void FrmArtAlta::Teclas(int tecla)
{
    if (tecla == vbKeyF2)
        Ejecutar([this] { CmdAlta_Click(); });
    if (tecla == vbKeyEscape)
        Ejecutar([this] { cmdCancelar_Click(); });
    if (tecla == vbKeyF7)
        Ejecutar([this] { CmdMaestro_Click(); });
    if (tecla == vbKeyF5)
        Ejecutar([this] { ConsultaCampo(); });
}

// The window's own key presses are seen first, as a key preview, and then passed to the base
// filter, so they are not consumed. Box and check-box events go to their handlers, whose return
// value decides whether the control still gets the event.
bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == this) {
        if (evento->type() == QEvent::KeyPress)
            Teclas(CodigoTeclaVB(*static_cast<QKeyEvent*>(evento)));
        return QDialog::eventFilter(objeto, evento);
    }
    for (int i = 0; i < int(txtFields.size()); ++i)
        if (objeto == txtFields[i])
            return txtFields_Evento(i, evento);
    if (!ChkFields.empty() && objeto == ChkFields[0])
        return ChkFields_Evento(*ChkFields[0], evento);
    return QDialog::eventFilter(objeto, evento);
}

bool FrmArtAlta::ChkFields_Evento(QCheckBox& casilla, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::FocusIn:
        // The boxes' mark: the box Enter brings the focus to is cyan, here as in the text boxes.
        Fondo(casilla, Cian);
        return false;
    case QEvent::FocusOut:
        Fondo(casilla, Blanco);
        return false;
    case QEvent::KeyPress: {
        // Enter moves on from the check box as from a text box; the space bar ticks it.
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int codigo = CodigoTeclaVB(*tecla);
        // Every other key, the space bar included, reaches the check box untouched.
        if (!gCampos->EsTeclaAvance(codigo))
            return false;
        gCampos->PasarFoco(codigo, ShiftVB(tecla->modifiers()), &casilla);
        return true;
    }
    default:
        return false;
    }
}

// Per-box handler. FocusIn marks the box as current for F5, colours it and selects its text.
// FocusOut may validate it. KeyPress handles Enter and filters typed characters.
bool FrmArtAlta::txtFields_Evento(int i, QEvent* evento)
{
    QLineEdit* caja = txtFields[i];
    switch (evento->type()) {
    case QEvent::FocusIn: {
        CampoActual = i;
        Fondo(*caja, Cian);
        Letra(*caja, Qt::black);
        // Selects only the trimmed length, so trailing blanks stay unselected.
        caja->setSelection(0, int(caja->text().trimmed().size()));
        // Armed again on each entry; the Enter path clears it after validating.
        caja->setProperty("CausesValidation", true);
        return false;
    }
    case QEvent::FocusOut: {
        Fondo(*caja, Blanco);
        Letra(*caja, Qt::black);
        // Leaving the box validates it unless a key already did (the mark is cleared then);
        // a box the validation itself leaves (a box, a focus move) is not validated again, and
        // neither is one left because the window went to the background or was hidden.
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        // Index 1 is the description box, which is never validated on leaving.
        if (caja->property("CausesValidation").toBool() && i != 1 && !validando_ && isVisible() &&
            razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
            validando_ = true;
            CampoValida(caja);
            validando_ = false;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const int codigo = CodigoTeclaVB(*tecla);
        if (gCampos->EsTeclaAvance(codigo)) {
            txtFields_KeyDown(i, codigo, ShiftVB(tecla->modifiers()));
            return true;   // Enter is the box's own: the dialog must not take it as its default button
        }
        // A key without a character is left to the box itself.
        int ascii = KeyAscii(*tecla);
        if (ascii == 0)
            return false;
        const int antes = ascii;
        // FiltrarTecla may set the character to 0 to drop it, or change it. A changed character is
        // inserted by hand and the original event is consumed.
        gCampos->FiltrarTecla(caja, ascii);
        if (ascii == 0)
            return true;
        if (ascii != antes) {
            caja->insert(TextoDeKeyAscii(ascii));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The Enter path: validate, then clear CausesValidation so the focus loss that follows does not
// validate again, then move on only when the value was accepted. validando_ keeps a focus loss
// during the validation from starting another one.
void FrmArtAlta::txtFields_KeyDown(int indice, int tecla, int shift)
{
    if (!gCampos->EsTeclaAvance(tecla))
        return;
    QLineEdit* caja = txtFields[indice];
    validando_ = true;
    CampoValida(caja);
    caja->setProperty("CausesValidation", false);
    validando_ = false;
    if (!HuboError)
        gCampos->PasarFoco(tecla, shift, caja);
}

// Checked in the order Costo, Precio, TasaIVA; the first unreadable one is reported and focused
// when visible, and the rest are not checked.
bool FrmArtAlta::ImportesLegibles()
{
    for (const char* campo : {"Costo", "Precio", "TasaIVA"}) {
        QLineEdit* caja = Caja(QLatin1String(campo));
        if (!caja || NumeroEscrito(caja->text()))
            continue;
        MsgBox(AvisoNoEsNumero(caja->text(), NombreImporte(QLatin1String(campo))), vbCritical,
               QStringLiteral("Aviso al operador..."));
        if (caja->isVisible())
            caja->setFocus();
        return false;
    }
    return true;
}

void FrmArtAlta::CmdAlta_Click()
{
    // An amount the save cannot read whole is refused before anything is written or the
    // window closes: the operator corrects it and saves again.
    if (!txtFields[1]->text().trimmed().isEmpty() && !ImportesLegibles())
        return;
    // pAceptar stays true even when nothing is saved; Grabado is cleared here, so it reflects only
    // this F2.
    pAceptar = true;
    Grabado = false;
    // Grabando stays set until Inicializa: meanwhile CampoValida does not recalculate prices from
    // Costo, Precio or Utl_P1.
    Grabando = true;
    // With an empty description nothing is saved, yet the window still hides, which
    // AltaDirectaArticulo reports as no article saved. A failed save keeps the boxes as they were.
    if (!txtFields[1]->text().trimmed().isEmpty()) {
        AltaArticulos();
        if (!HuboError)
            Inicializa();
    }
    if (!DesdeConsulta)
        hide();
}

void FrmArtAlta::cmdCancelar_Click()
{
    // ESC leaves pAceptar false, so the caller treats the window as declined.
    pAceptar = false;
    hide();
}

void FrmArtAlta::EnfocaProveedor()
{
    if (QLineEdit* c = Caja(QStringLiteral("cuentaproveedor")))
        c->setFocus();
}

// F5 on the current box: the Tag picks either a date picker or a table lookup. A non-empty pick is
// written into the box and then confirmed as Enter would, so it is validated and the focus moves
// on.
void FrmArtAlta::ConsultaCampo()
{
    if (CampoActual < 0 || CampoActual >= int(txtFields.size()))
        return;
    QLineEdit* caja = txtFields[CampoActual];
    // A Tag of one blank names no table: it counts as empty.
    const QString tag = caja->property("Tag").toString();
    if (tag.trimmed().isEmpty())
        return;
    QString valor;
    const Paso paso = ConReintento(
        [&] {
            if (Igual(tag, QStringLiteral("FECHA"))) {
                // The picker opens on the box's date; "Cancelar" leaves the box as it was.
                valor = caja->text();
                gUtil->ElegirFecha(valor);
                if (valor == caja->text())
                    valor.clear();
                return;
            }
            // The supplier lookup names the account's description and code, so that the pick
            // is the account code the box validates.
            const bool proveedores = Igual(tag, QStringLiteral("vt_proveedores"));
            QString descripcion = proveedores ? QStringLiteral("DESCRIPCION") : QString();
            QString extra;
            valor = proveedores ? QStringLiteral("CODIGO") : QString();
            DefQConsulta(tag, descripcion, valor, extra, true, QString());
        },
        [](const ErrorVB& e) { return gUtil->ReportarError(e); });
    // An aborted lookup or an empty pick leaves the box as it was and confirms nothing.
    if (paso == Paso::Abortado || valor.trimmed().isEmpty())
        return;
    // A date is written back as returned and a COMPROBANTES pick is neither written nor confirmed;
    // any other pick is written trimmed.
    if (Igual(tag, QStringLiteral("FECHA")))
        caja->setText(valor);
    else if (Igual(tag, QStringLiteral("COMPROBANTES")))
        return;
    else
        caja->setText(valor.trimmed());
    txtFields_KeyDown(CampoActual, vbKeyReturn, 0);
}

// ---- Field validation ----

void FrmArtAlta::CampoValida(QLineEdit* campo)
{
    // Dispatches on the box's DataField. Only rechazar sets HuboError, which blocks the Enter
    // path's focus move and shows the message at the end. A step aborted from the database error
    // box returns early, with HuboError false and no message.
    QString texto = campo->text();
    const QString dato = campo->property("DataField").toString();
    QString mensaje;
    HuboError = false;
    auto rechazar = [&](const QString& m) {
        mensaje = m;
        HuboError = true;
    };
    // One statement at a time under the database error box: Retry runs it again, Ignore goes
    // on, any other answer ends the validation without the rejection message.
    auto paso = [&](const std::function<void()>& f) {
        return ConReintento(f, [](const ErrorVB& e) {
                   return gDBPrincipal->TratamientoErrores(e, Valor(), Valor(QStringLiteral("CAMPO_VALIDA")));
               }) != Paso::Abortado;
    };
    // Copies the hidden labels' descriptions, treating "..." as empty, into the rubro, marca and
    // unit description boxes.
    auto copiarDescripciones = [&] {
        for (int i = 0; i < 3; ++i)
            TxtDesc[i]->setText(SinMarcador(lblDesc[i]->text()));
    };

    if (Igual(dato, QStringLiteral("Codigo"))) {
        const QString codigo = texto.trimmed();
        if (!codigo.isEmpty()) {
            bool existe = false;
            if (!paso([&] {
                    // Barcodes are matched formatted to 25 characters; a hit leaves RsArticulo on
                    // the article for AsignarDatos.
                    existe = gDBPrincipal->ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), Ajustado(codigo, 25),
                                                         QStringLiteral("codigobarra"), &RsArticulo, Valor(8), QString(), true);
                }))
                return;
            if (existe) {
                if (!paso([&] { AsignarDatos(); }) || !paso([&] { VerRelacion(); }))
                    return;
                copiarDescripciones();
                EsNuevo = false;
                ArticuloExiste = true;
            } else {
                bool error = false;
                QString aviso;
                QString descripcion;
                // An unknown barcode takes its description from ObtenerDescMaestra.
                if (!paso([&] { descripcion = ObtenerDescMaestra(texto, error, aviso); }))
                    return;
                Caja(QStringLiteral("Descripcion"))->setText(descripcion);
                copiarDescripciones();
                EsNuevo = true;
                ArticuloExiste = false;
            }
        } else {
            EsNuevo = true;
            ArticuloExiste = false;
        }
        // The banner shows for any barcode not found, the empty one included, unless the window
        // came from a lookup.
        if (!ArticuloExiste)
            Label1->setVisible(!DesdeConsulta);
        // The image is fetched only while the picture box is empty, so a photo already shown is
        // kept.
        if (!PicLogo->TieneFoto() && !paso([&] { DescargarImagen(); }))
            return;
    } else if (!NumeroEscrito(texto) && EsImporte(dato)) {
        // A text the amount boxes cannot read whole in the regional form is refused: read as
        // its leading number it would recalculate and save another amount.
        rechazar(AvisoNoEsNumero(texto, NombreImporte(dato)));
    } else if (Igual(dato, QStringLiteral("Utl_P1"))) {
        // A number too large for an amount is an error of the statement that reads it.
        if (!paso([&] { texto = TextoMoneda(ImporteEscrito(texto)); }))
            return;
        // The margin has already been rewritten in its stored form; CalcularPrecios then runs in
        // margin mode (true), and only while not saving.
        QString rechazo;
        if (!Grabando && !paso([&] {
                QString c = dato;
                rechazo = CalcularPrecios(c, texto, true);
            }))
            return;
        if (!rechazo.isEmpty())
            rechazar(rechazo);
    } else if (Igual(dato, QStringLiteral("TasaIVA"))) {
        Moneda x;
        if (!paso([&] { x = ImporteEscrito(texto); }))
            return;
        // An empty or zero rate is accepted as it is. Any other rate must lie between 0 and 100
        // and be one that EsTasaIva finds enabled in the configuration.
        if (!texto.trimmed().isEmpty() && x.escalado != 0) {
            bool habilitada = true;
            if (x < Moneda{} || x > Moneda::DesdeEntero(100))
                rechazar(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
            else if (!paso([&] { habilitada = EsTasaIva(x, [](const QString& clave) { return Cfg(clave); }); }))
                return;
            else if (!habilitada)
                rechazar(QString::fromUtf8("Alicuota de IVA no habilitada en configuración"));
        }
    } else if (Igual(dato, QStringLiteral("Costo")) || Igual(dato, QStringLiteral("Precio"))) {
        // Costo and Precio share one path, each with its own cached amount. Prices are
        // recalculated only when the typed amount differs from the last accepted one, so a cost
        // retyped unchanged does nothing. While saving, nothing is checked.
        const bool costo = Igual(dato, QStringLiteral("Costo"));
        Moneda& ultimo = costo ? CostoArticulo : PrecioVenta;
        if (!Grabando) {
            Moneda nuevo;
            if (!paso([&] { nuevo = ImporteEscrito(texto); }))
                return;
            QString rechazo;
            if (nuevo != ultimo && !paso([&] {
                    QString c = dato;
                    rechazo = CalcularPrecios(c, texto, false);
                }))
                return;
            if (!rechazo.isEmpty())
                rechazar(rechazo);   // asked again when the box is confirmed again
            else
                ultimo = nuevo;
        }
    } else if (Igual(dato, QStringLiteral("IdUnidad")) || Igual(dato, QStringLiteral("idTipo")) ||
               Igual(dato, QStringLiteral("idRubro"))) {
        // Each of the three lookup fields maps to its table and key column; the column name also
        // picks the matching description label and box.
        const QString tabla = Igual(dato, QStringLiteral("IdUnidad"))  ? QStringLiteral("v_ta_unidad")
                              : Igual(dato, QStringLiteral("idTipo")) ? QStringLiteral("v_ta_tipoarticulo")
                                                                      : QStringLiteral("v_ta_rubros");
        const QString columna = Igual(dato, QStringLiteral("IdUnidad"))  ? QStringLiteral("idunidad")
                                : Igual(dato, QStringLiteral("idTipo")) ? QStringLiteral("idTipo")
                                                                        : QStringLiteral("idRubro");
        bool existe = false;
        if (!paso([&] {
                existe = gDBPrincipal->ExisteEnTabla(tabla, texto, columna, &RsAuxiliar, Valor(8), QString(), true);
            }))
            return;
        QLabel* etiqueta = EtiquetaDescripcion(columna);
        QLineEdit* descripcion = CajaDescripcion(columna);
        // A known code fills both its hidden label and its description box. An unknown one sends
        // the focus to the description box, with no rejection.
        if (existe) {
            const QString d = gUtil->NuloATexto(RsAuxiliar.Fields("Descripcion").Value());
            etiqueta->setText(d);
            descripcion->setText(d);
        } else {
            descripcion->setFocus();
        }
    } else if (Igual(dato, QStringLiteral("CuentaProveedor"))) {
        if (!texto.trimmed().isEmpty()) {
            QString codigo = texto;
            bool porOpcional = false;
            ado::Recordset cuenta;
            bool hallada = false;
            // Accepts a main or an optional account code. The box is set to the main code even
            // when the account's type is then refused.
            if (!paso([&] { hallada = BuscarCuenta(codigo, &cuenta, true, porOpcional); }))
                return;
            if (!hallada) {
                rechazar(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
            } else {
                QString principal;
                QString tipo;
                if (!paso([&] {
                        principal = cuenta.Fields("Codigo").Value().Texto();
                        tipo = gUtil->NuloATexto(cuenta.Fields("TipoVista").Value());
                    }))
                    return;
                campo->setText(principal);
                // Only accounts whose TipoVista is PR or CL pass.
                if (!Igual(tipo, QStringLiteral("PR")) && !Igual(tipo, QStringLiteral("CL"))) {
                    rechazar(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                } else {
                    // VerRelacion fills the supplier's name label from MA_CUENTAS; the box is then
                    // set to the main code again.
                    if (!paso([&] { VerRelacion(); }))
                        return;
                    campo->setText(principal);
                    EnfocaProveedor();
                }
            }
        }
    } else if (Igual(dato, QStringLiteral("CodigoArtProveedor"))) {
        if (!texto.trimmed().isEmpty()) {
            bool repetido = false;
            if (!paso([&] {
                    QString sql = QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ") +
                                  gDBPrincipal->SQLValue(Valor(Caja(QStringLiteral("cuentaproveedor"))->text())) +
                                  QStringLiteral(" and codigoartproveedor=") +
                                  gDBPrincipal->SQLValue(Valor(Ajustado(texto, 25)));
                    ado::Recordset rs;
                    gDBPrincipal->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
                    repetido = rs.State() != 0 && !(rs.BOF_() && rs.EOF_());
                }))
                return;
            // A supplier article code already used under this supplier account only warns, and
            // only for an article not yet in the database.
            if (repetido && !ArticuloExiste)
                MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"),
                       vbInformation, QStringLiteral("Atencion"));
        }
    }
    if (HuboError) {
        MsgBox(mensaje, vbCritical, QStringLiteral("Aviso al operador..."));
        return;
    }
    // An amount accepted shows as it is kept ("1.000" typed in es-AR shows 1000), so the
    // operator sees the amount the prices are worked out from and the save writes.
    if (EsImporte(dato) && !campo->text().trimmed().isEmpty()) {
        try {
            campo->setText(TextoMoneda(ImporteEscrito(campo->text())));
        } catch (const ErrorVB&) {
            // beyond the range of an amount: the save reports it
        }
    }
}

// Fills each description label from the table named by the Tag of the box with the same DataField.
// Unit fields are looked up by IDUNIDAD and account fields by CODIGO. A supplier box reads
// DESCRIPCION from MA_CUENTAS; any other reads the label's Tag column, as with IdRubro "0003",
// which reads Descripcion of v_ta_rubros where IdRubro is "0003". An empty box resets its label to
// "...".
void FrmArtAlta::VerRelacion()
{
    for (QLabel* etiqueta : lblDesc) {
        const QString campoEtiqueta = etiqueta->property("DataField").toString().trimmed();
        for (QLineEdit* caja : txtFields) {
            const QString campo = caja->property("DataField").toString().trimmed();
            const QString tag = caja->property("Tag").toString().trimmed();
            if (campo.isEmpty() || tag.isEmpty() || Igual(tag, QStringLiteral("FECHA")) || !Igual(campoEtiqueta, campo))
                continue;
            if (caja->text().trimmed().isEmpty()) {
                etiqueta->setText(QStringLiteral("..."));
                continue;
            }
            QString clave = campoEtiqueta;
            for (const char* unidad : {"UD_CPRA", "UD_STOCK", "UD_TTE", "UMCB1", "UMCB2", "UMCB3", "UMCB4"})
                if (Igual(clave, QLatin1String(unidad)))
                    clave = QStringLiteral("IDUNIDAD");
            for (const char* cuenta : {"CUENTAPROVEEDOR", "CUENTACONTABLE", "CUENTACONTABLEC", "politicaprecios"})
                if (Igual(clave, QLatin1String(cuenta)))
                    clave = QStringLiteral("CODIGO");
            const bool proveedores = Igual(tag, QStringLiteral("VT_PROVEEDORES"));
            const Valor d = gDBPrincipal->DatosTabla(proveedores ? QStringLiteral("MA_CUENTAS") : tag, caja->text().trimmed(),
                                                     proveedores ? QStringLiteral("DESCRIPCION")
                                                                 : etiqueta->property("Tag").toString(),
                                                     clave, Valor(8), QString(), true, false);
            etiqueta->setText(gUtil->NuloATexto(d));
            etiqueta->setToolTip(gUtil->NuloATexto(d));
        }
    }
}

// ---- Prices ----

QString FrmArtAlta::CalcularPrecios(QString& campo, const QString&, bool modo)
{
    // Gathers the amount boxes and flags into one input, runs the shared price calculation and
    // writes back only the outputs it returns. A margin edit is worked as a price edit, since
    // campo becomes "Precio". A rejection returns its text and changes no box.
    if (Igual(campo, QStringLiteral("UTL_P1")))
        campo = QStringLiteral("Precio");
    EntradaPrecios e;
    e.campo = campo;
    e.modo = modo;
    e.costo = Caja(QStringLiteral("Costo"))->text();
    e.precio = Caja(QStringLiteral("Precio"))->text();
    e.tasa = Caja(QStringLiteral("TasaIva"))->text();
    e.margen = Caja(QStringLiteral("UTL_P1"))->text();
    // The default rate is read fresh from PIVA here, not taken from TasaIvaDefecto.
    e.tasaDefecto = gUtil->ANumero(Cfg(QStringLiteral("PIVA")));
    e.exento = ChkFields[0]->isChecked();
    e.clase2ConIva = EsClase2ConIva;
    e.maestroConIva = EsMaestroConIva;
    const SalidaPrecios s = ::CalcularPrecios(e);
    if (!s.rechazo.isEmpty())
        return s.rechazo;
    if (s.precio)
        Caja(QStringLiteral("Precio"))->setText(*s.precio);
    if (s.margen)
        Caja(QStringLiteral("Utl_P1"))->setText(*s.margen);
    if (s.precioVenta)
        PrecioVenta = *s.precioVenta;
    if (s.margenUtilidad)
        MargenUtilidad = *s.margenUtilidad;
    return {};
}

// Shows the found article from RsArticulo, then rebuilds the cached amounts and the margin from
// what is shown.
void FrmArtAlta::AsignarDatos()
{
    Pasos pasos(QStringLiteral("AsignarDatos"), Pasos::Regla::OmitirFallidos);
    pasos([&] {
        // The sale price column is Precio followed by the class: ClasePrecioVenta "3" reads
        // Precio3, and an empty setting reads Precio1.
        ClasePrecio = Cfg(QStringLiteral("ClasePrecioVenta"));
        if (ClasePrecio.trimmed().isEmpty())
            ClasePrecio = QStringLiteral("1");
    });
    ArticuloExiste = true;
    pasos([&] { gCampos->MostrarRegistro(txtFields, RsArticulo); });
    // The exemption is shown too: saving writes back what the window shows.
    pasos([&] {
        const Valor exento = RsArticulo.Fields("Exento").Value();
        ChkFields[0]->setChecked(!exento.EsNulo() && exento.Entero() != 0);
    });
    pasos([&] {
        LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        LblProceso->repaint();
        // The red banner says the article does not exist: not beside an article shown.
        Label1->hide();
    });
    pasos([&] { CodArtNuevo = Caja(QStringLiteral("IdArticulo"))->text(); });
    pasos([&] {
        const Valor precio = RsArticulo.Fields(QStringLiteral("Precio") + ClasePrecio.trimmed()).Value();
        if (!precio.EsNulo())
            Caja(QStringLiteral("Precio"))->setText(NumeroRegional(precio.Texto()));
    });
    pasos([&] {
        // The box shows the article's own rate (saving writes it back); only an article
        // without one shows the default rate.
        QLineEdit* tasa = Caja(QStringLiteral("TasaIva"));
        // A rate box that reads as zero makes the default be reread from PIVA; an article whose
        // rate is Null then shows that default.
        const QString texto = gUtil->NuloATexto(Valor(tasa->text()));
        if (!texto.trimmed().isEmpty() && ImporteEscrito(texto).escalado == 0)
            TasaIvaDefecto = gUtil->ANumero(Cfg(QStringLiteral("PIVA")));
        if (RsArticulo.Fields("TasaIVA").Value().EsNulo())
            tasa->setText(TextoMoneda(TasaIvaDefecto));
    });
    // The shown amounts are cached first, so a later Enter on Costo or Precio without a change
    // does not recalculate.
    pasos([&] {
        PrecioVenta = ImporteEscrito(Caja(QStringLiteral("Precio"))->text());
        CostoArticulo = ImporteEscrito(Caja(QStringLiteral("Costo"))->text());
    });
    // Recalculated in price mode, so the margin box agrees with the shown price and cost.
    pasos([&] {
        QString campo = QStringLiteral("Precio");
        CalcularPrecios(campo, PrecioVenta.Texto(), false);
    });
    pasos([&] { MostrarImagenGuardada(); });
}

QString FrmArtAlta::ElCodigo(const QString& tabla, QString& descripcion)
{
    return ::ElCodigo(tabla, descripcion);
}

// ---- The article master web service ----

QString FrmArtAlta::ObtenerDescMaestra(const QString& Codigo, bool& pError, QString& Mensaje)
{
    // The web-service work is done in free functions that receive the window itself.
    return ::ObtenerDescMaestra(*this, Codigo, pError, Mensaje);
}

void FrmArtAlta::CmdMaestro_Click()
{
    ::CmdMaestro_Click(*this);
}

// Repainted at once, so the text shows during a long step before control returns to the event
// loop.
void FrmArtAlta::MostrarProceso(const QString& texto)
{
    LblProceso->setText(texto);
    LblProceso->repaint();
}

// Takes a VB colour value, blue in the high byte, as Cian's &HFFFF00 shows.
void FrmArtAlta::ColorProceso(quint32 colorVB)
{
    Fondo(*LblProceso, ColorVB(colorVB));
}

QString FrmArtAlta::TextoProceso() const
{
    return LblProceso->text();
}

// Empty when no box has that field.
QString FrmArtAlta::TextoCampo(const QString& dataField) const
{
    const QLineEdit* c = Caja(dataField);
    return c ? c->text() : QString();
}

void FrmArtAlta::PonerCampo(const QString& dataField, const QString& texto)
{
    if (QLineEdit* c = Caja(dataField))
        c->setText(texto);
}

// Sets a hidden label whose text CampoValida later copies into the matching description box.
void FrmArtAlta::PonerDescripcionOculta(const QString& dataField, const QString& texto)
{
    if (QLabel* e = EtiquetaDescripcion(dataField))
        e->setText(texto);
}

void FrmArtAlta::Enfocar(const QString& dataField)
{
    if (QLineEdit* c = Caja(dataField))
        c->setFocus();
}
