#pragma once

#include "DialogoArchivo.h"
#include "Recordset.h"
#include "ServicioArticulos.h"
#include "Valor.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CajaFoto;
class QImage;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// An account by its code or its optional code: a row found sets `codigo` to the account's
// main code (and `porCodigoOpcional` when found by the optional one); `rs` keeps the row.
// Errors go to the shared error box (Retry, Ignore; another answer gives False).
bool BuscarCuenta(QString& codigo, ado::Recordset* rs, bool soloLectura, bool& porCodigoOpcional);

// "Articulos": registers an article from its barcode, or updates the one the barcode names.
// A caller sets DesdeConsulta (at construction), pIdLista and CodArtNuevo, calls PonerCodigo,
// shows the window modally and then reads pAceptar and CodArtNuevo.
class FrmArtAlta : public QDialog, public VentanaArticulo {
    Q_OBJECT
public:
    // The window loads as it is made: DesdeConsulta must be known by then (it hides the banner).
    explicit FrmArtAlta(bool desdeConsulta = false, QWidget* padre = nullptr);
    ~FrmArtAlta() override;

    // ---- Calling protocol ----
    bool pAceptar = false;      // F2 ran (True), ESC ran (False); nothing else sets it
    QString CodArtNuevo;        // in: a barcode for PonerCodigo; out: the article last shown or created
    QString pIdLista;           // price list the sale price is written to; empty: none
    bool DesdeConsulta = false; // opened from a lookup: no banner, F2 keeps the window open
    bool Grabado = false;       // the last F2 wrote the article's row (created or updated)

    // ---- Controls, each with its system name as objectName ----
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblMensaje = nullptr;
    CajaFoto* PicLogo = nullptr;
    QLabel* imglogo = nullptr;
    QPushButton* CmdPegar = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdBuscarWeb = nullptr;   // the web search for the description
    QPushButton* CmdQuitar1 = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QFrame* FramAlta = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* CmdMaestro = nullptr;
    QLabel* lblPreciosIva = nullptr;
    QLabel* LblProceso = nullptr;
    std::vector<QLineEdit*> txtFields;   // 0 IdArticulo .. 13 RutaImagen, bound by DataField
    std::vector<QLineEdit*> TxtDesc;     // 0 rubro, 1 marca, 2 unidad, 3 familia
    std::vector<QLabel*> lblDesc;        // 0 rubro, 1 marca, 2 unidad, 3 familia, 4 proveedor
    std::vector<QCheckBox*> ChkFields;   // 0 Exento
    std::vector<QLabel*> Label4;         // 0 Costo, 1 IVA
    std::vector<QLabel*> Label6;         // 0 and 1: "%"
    std::vector<QLabel*> lbRubro;        // 0..6
    std::vector<QLabel*> lblLabels;      // only element 8 exists (the others are null)

    // ---- Window state ----
    int CampoActual = 0;
    bool HuboError = false;
    ado::Recordset RsArticulo;
    ado::Recordset RsAuxiliar;
    QStringList Sentencias;
    QString ListaPrecio;
    QString ClasePrecio;
    bool EsNuevo = false;
    Valor ImagenModificada;   // nothing sets it: the automatic barcode step always runs
    bool ArticuloExiste = false;
    Moneda TasaIvaDefecto;
    bool Grabando = false;
    bool EsClase2ConIva = false;
    bool EsMaestroConIva = false;
    Moneda PrecioVenta;
    Moneda CostoArticulo;
    Moneda MargenUtilidad;
    bool EsRetail = false;
    QString CarpetaImagenes;
    std::unique_ptr<DialogoArchivo> DialogoImagen;   // made at the first "Buscar"

    // ---- Operations ----
    void AsignarDatos();
    void AsignarFoto(const QString& Imagen);
    void Inicializa();
    void PonerCodigo();
    void ActualizarDatos();
    void AltaArticulos();
    QString ObtenerDescMaestra(const QString& Codigo, bool& pError, QString& Mensaje);
    void CmdAlta_Click();
    void cmdCancelar_Click();
    void CmdMaestro_Click();
    void CampoValida(QLineEdit* campo);
    void EnfocaProveedor();
    void VerRelacion();
    QString ElCodigo(const QString& tabla, QString& descripcion) override;
    void DescargarImagen();
    // Img1 drawn into Destino's drawing layer, fitted and centred; nothing for a null picture.
    void Escalar_Imagen(const QImage& Img1, CajaFoto* Destino);
    // The window's own copies of the proportional fit (Stuff10.h).
    static void AjustarProporcion(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                                  float& altoAjustado);
    static void ReducirProporcional(float& lado, float& otroLado, float reduccion);

    // The boxes by DataField (letter case ignored); null when none is bound to it.
    QLineEdit* Caja(const QString& campo) const;
    QLineEdit* CajaDescripcion(const QString& campo) const;
    QLabel* EtiquetaDescripcion(const QString& campo) const;

    // ---- The window as the article master web service sees it ----
    void MostrarProceso(const QString& texto) override;
    void ColorProceso(quint32 colorVB) override;
    QString TextoProceso() const override;
    QString TextoCampo(const QString& dataField) const override;
    void PonerCampo(const QString& dataField, const QString& texto) override;
    void PonerDescripcionOculta(const QString& dataField, const QString& texto) override;
    void Enfocar(const QString& dataField) override;

    // The key events of a data box, as the window receives them (tests call them too).
    void txtFields_KeyDown(int indice, int tecla, int shift = 0);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void CrearControles();
    // The refusal's text when the prices cannot be kept consistent; "" otherwise.
    QString CalcularPrecios(QString& campo, const QString& valor, bool modo);
    void ConsultaCampo();
    void Teclas(int tecla);
    bool txtFields_Evento(int indice, QEvent* evento);
    // The exemption box: a focus mark, and Enter or Down moving on as in the text boxes.
    bool ChkFields_Evento(QCheckBox& casilla, QEvent* evento);

    // The picture steps, filled by the picture store: the buttons, the stored picture of an
    // article shown, the picture path of a saved article and the picture stored with it.
    void CmdPegar_Click();
    void CmdBuscar1_Click();
    void CmdBuscarWeb_Click();
    void CmdQuitar1_Click();
    void MostrarImagenGuardada();
    QString RutaImagenArticulo(const QString& idArticulo);
    void GuardarImagen(const QString& idArticulo);
    // The picture folder resolved (Rt_ImgThumbs.h), and the temporary picture of a paste or a
    // download for the article id in its box.
    QString CarpetaDeImagenes() const;
    QString RutaTemporal() const;

    // One command at a time: a key or click that arrives while one runs (through the event
    // processing of the id search) is ignored instead of running on half-written boxes.
    bool Ejecutar(const std::function<void()>& comando);
    // Whether any article already answers to a candidate id (by id or any other code).
    bool CodigoEnUso(const QString& candidato);
    // Whether every amount the save writes reads whole; the first that does not is refused
    // with a line and gets the focus.
    bool ImportesLegibles();

    bool ocupado_ = false;
    bool validando_ = false;
};
