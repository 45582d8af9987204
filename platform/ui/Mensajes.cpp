#include "Mensajes.h"
#include "CajasQt.h"

#include "LogError.h"
#include "Regional.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <variant>

namespace Mensajes {
namespace {

struct Texto { QString valor; };
struct Ruta { QString valor; };
using Accion = std::function<void(QDialog&)>;
using Respuesta = std::variant<int, Texto, Ruta, QDate, Accion>;

struct Estado {
    std::optional<Modo> modo;
    std::deque<Respuesta> cola;
    std::vector<Pregunta> preguntas;
    std::function<void(const QString&)> alFallar;
    QStringList fallos;
    std::map<int, std::function<void()>> antesDeEsperar;
    int siguienteClave = 1;
};

Estado& E()
{
    static Estado e;
    return e;
}

const char* NombreClase(ClasePregunta c)
{
    switch (c) {
    case ClasePregunta::Caja: return "MsgBox";
    case ClasePregunta::Entrada: return "InputBox";
    case ClasePregunta::Archivo: return "ElegirArchivo";
    case ClasePregunta::Fecha: return "ElegirFecha";
    case ClasePregunta::Ventana: return "MostrarModal";
    }
    return "?";
}

QString Describir(const Pregunta& p)
{
    // Concatenated, not arg()-chained: a text holding "%1" must show as it stands.
    return QLatin1String(NombreClase(p.clase)) + QStringLiteral("(\"") + p.texto + QStringLiteral("\", ") +
           QString::number(p.estilo) + QStringLiteral(", \"") + p.titulo + QStringLiteral("\")");
}

QString Describir(const Respuesta& r)
{
    switch (r.index()) {
    case 0: return QStringLiteral("código %1").arg(std::get<int>(r));
    case 1: return QStringLiteral("texto \"%1\"").arg(std::get<Texto>(r).valor);
    case 2: return QStringLiteral("ruta \"%1\"").arg(std::get<Ruta>(r).valor);
    case 3: return QStringLiteral("fecha %1").arg(std::get<QDate>(r).toString(Qt::ISODate));
    default: return QStringLiteral("acción sobre una ventana");
    }
}

void Fallar(const QString& descripcion)
{
    if (E().alFallar)
        E().alFallar(descripcion);
    else
        E().fallos << descripcion;
}

// Scripted mode: records the question and takes the next answer if it is of the kind T;
// a missing or mismatched answer is a fault of the test.
template <typename T>
std::optional<T> Tomar(const Pregunta& p)
{
    E().preguntas.push_back(p);
    if (E().cola.empty()) {
        Fallar(QStringLiteral("Pregunta sin respuesta en la cola: ") + Describir(p));
        return std::nullopt;
    }
    Respuesta r = std::move(E().cola.front());
    E().cola.pop_front();
    if (!std::holds_alternative<T>(r)) {
        Fallar(QStringLiteral("Respuesta de otra clase (%1) para ").arg(Describir(r)) + Describir(p));
        return std::nullopt;
    }
    return std::get<T>(std::move(r));
}

int Botones(int estilo) { return estilo & 0x0F; }

// The codes of a style's buttons, left to right.
std::vector<int> CodigosBotones(int estilo)
{
    switch (Botones(estilo)) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int BotonPredeterminado(int estilo)
{
    const std::vector<int> botones = CodigosBotones(estilo);
    const size_t i = size_t((estilo >> 8) & 0x03);
    return i < botones.size() ? botones[i] : botones.front();   // as Windows: else the first
}

QString Leyenda(int codigo)
{
    switch (codigo) {
    case vbOK: return QStringLiteral("Aceptar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbAbort: return QStringLiteral("Anular");
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Omitir");
    case vbYes: return QStringLiteral("Sí");
    case vbNo: return QStringLiteral("No");
    }
    return {};
}

QMessageBox::ButtonRole Papel(int codigo)
{
    switch (codigo) {
    case vbOK: case vbYes: return QMessageBox::AcceptRole;
    case vbNo: return QMessageBox::NoRole;
    case vbCancel: case vbAbort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

QString TituloVisible(const QString& titulo)
{
    return titulo.isEmpty() ? QCoreApplication::applicationName() : titulo;
}

// Unattended: the box becomes one line of the error log, its title as the
// routine. A text of several lines is joined with blanks so that the log keeps one line per box.
void Registrar(const QString& rutina, const QString& texto, int respuesta)
{
    static const QRegularExpression saltos(QStringLiteral("[\\r\\n]+"));
    QString linea = texto;
    linea.replace(saltos, QStringLiteral(" "));
    LineaLogError(ArchivoLogErrores(), rutina, linea, respuesta);
}

// A message box that never reaches past its screen's available area. QMessageBox makes itself
// as tall as its text, whatever the screen: a long list (the end of a run that names every
// request) would push the buttons below the edge, where nobody can answer. A box that would not
// fit holds its text in a scrolling area, and its buttons stay below it, on the screen.
class CajaAcotada : public QMessageBox {
protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);   // sizes the box for its text
        Acotar();
    }

private:
    void Acotar();

    QScrollArea* desplazable_ = nullptr;
};

void CajaAcotada::Acotar()
{
    const QScreen* pantalla = screen();
    auto* rejilla = qobject_cast<QGridLayout*>(layout());
    auto* etiqueta = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (desplazable_ || !pantalla || !rejilla || !etiqueta)
        return;
    const int i = rejilla->indexOf(etiqueta);
    const QRect area = pantalla->availableGeometry();
    // The frame around the box: known once a window manager framed it; before, room for a title
    // bar of twice the style's height, as a window manager's are often taller.
    const int marcoAlto = std::max(frameGeometry().height() - height(), 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const int marcoAncho = frameGeometry().width() - width();
    const int sobra = height() + marcoAlto - area.height();
    if (sobra <= 0 || i < 0)
        return;
    int fila = 0, columna = 0, filas = 1, columnas = 1;
    rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
    const QSize texto = etiqueta->size();
    rejilla->removeWidget(etiqueta);
    desplazable_ = new QScrollArea(this);
    desplazable_->setObjectName(QStringLiteral("desplazableTexto"));
    desplazable_->setFrameShape(QFrame::NoFrame);
    desplazable_->setWidgetResizable(true);
    // Lines too long for the screen break (QMessageBox wraps long ones already): the text
    // scrolls one way only.
    desplazable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable_->setWidget(etiqueta);
    // As wide as the text was plus its scroll bar, so that its lines break where they did, within
    // the screen's width; as tall as the screen leaves room for.
    const int barra = desplazable_->verticalScrollBar()->sizeHint().width();
    const int ancho = std::min(width() + barra, area.width() - marcoAncho);
    desplazable_->setFixedSize(texto.width() + (ancho - width()),
                               std::max(texto.height() - sobra, 3 * etiqueta->fontMetrics().height()));
    rejilla->addWidget(desplazable_, fila, columna, filas, columnas);
    desplazable_->show();   // the box is on the screen already
    rejilla->activate();
    setFixedSize(QSize(ancho, height() - sobra).expandedTo(rejilla->totalMinimumSize()));
    // Centred on the available area, its frame within it.
    const QSize fuera(width() + marcoAncho, height() + marcoAlto);
    move(area.left() + std::max(0, (area.width() - fuera.width()) / 2),
         area.top() + std::max(0, (area.height() - fuera.height()) / 2));
}

int CajaInteractiva(const QString& texto, int estilo, const QString& titulo)
{
    const std::unique_ptr<QMessageBox> caja = CajaDeMensaje(texto, estilo, titulo);
    caja->exec();
    const std::vector<int> codigos = CodigosBotones(estilo);
    if (const QAbstractButton* pulsado = caja->clickedButton())
        return pulsado->property("codigo").toInt();
    return codigos.size() == 1 ? vbOK : vbCancel;
}

} // namespace

std::unique_ptr<QMessageBox> CajaDeMensaje(const QString& texto, int estilo, const QString& titulo)
{
    std::unique_ptr<QMessageBox> caja = std::make_unique<CajaAcotada>();
    caja->setWindowTitle(TituloVisible(titulo));
    caja->setText(texto);
    switch (estilo & 0x70) {
    case vbCritical: caja->setIcon(QMessageBox::Critical); break;
    case vbQuestion: caja->setIcon(QMessageBox::Question); break;
    case vbExclamation: caja->setIcon(QMessageBox::Warning); break;
    case vbInformation: caja->setIcon(QMessageBox::Information); break;
    default: break;
    }
    const std::vector<int> codigos = CodigosBotones(estilo);
    const int predeterminado = BotonPredeterminado(estilo);
    for (int codigo : codigos) {
        QPushButton* b = caja->addButton(Leyenda(codigo), Papel(codigo));
        b->setProperty("codigo", codigo);
        if (codigo == predeterminado)
            caja->setDefaultButton(b);
        // Escape answers Cancel where there is one, OK on a box with OK alone.
        if (codigo == vbCancel || codigos.size() == 1)
            caja->setEscapeButton(b);
    }
    // A short text ("Finalizado") would make the box narrower than its title, which the frame
    // then cuts: the box is at least as wide as the title with the frame's icon and buttons.
    if (auto* rejilla = qobject_cast<QGridLayout*>(caja->layout())) {
        const QFontMetrics medida(QApplication::font("QMdiSubWindowTitleBar"));
        const int ancho = medida.horizontalAdvance(caja->windowTitle()) + 6 * medida.height() + 40;
        rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), rejilla->rowCount(), 0,
                         1, rejilla->columnCount());
    }
    return caja;
}

void FijarModo(Modo modo) { E().modo = modo; }

int AntesDeEsperar(std::function<void()> accion)
{
    const int clave = E().siguienteClave++;
    E().antesDeEsperar.emplace(clave, std::move(accion));
    return clave;
}

void QuitarAntesDeEsperar(int clave) { E().antesDeEsperar.erase(clave); }

namespace {

} // namespace

// Before anything waits for the person (or the script standing in for one).
void PrepararEspera()
{
    if (ModoActual() == Modo::Desatendido)
        return;
    const auto acciones = E().antesDeEsperar;   // an action may take itself back
    for (const auto& [clave, accion] : acciones)
        accion();
}

Modo ModoActual()
{
    if (!E().modo)
        E().modo = ModoParaArranque(false);
    return *E().modo;
}

bool HayPantalla()
{
    QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        plataforma = QGuiApplication::platformName();
    else if (QCoreApplication::instance())
        return false;   // a QtCore-only program has no windows at all
    if (plataforma.startsWith(QLatin1String("offscreen")) || plataforma.startsWith(QLatin1String("minimal")))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Modo ModoParaArranque(bool corridaDesatendida)
{
    return corridaDesatendida || !HayPantalla() ? Modo::Desatendido : Modo::Interactivo;
}

int RespuestaDesatendida(int estilo, int pedida)
{
    const std::vector<int> botones = CodigosBotones(estilo);
    if (pedida != 0 && pedida != vbRetry && std::find(botones.begin(), botones.end(), pedida) != botones.end())
        return pedida;
    switch (Botones(estilo)) {
    case vbOKOnly: return vbOK;
    case vbAbortRetryIgnore: return vbIgnore;
    case vbYesNo:
    case vbYesNoCancel: return BotonPredeterminado(estilo);
    default: return vbCancel;   // OK/Cancel, Retry/Cancel: never try again unattended
    }
}

QString FiltroQt(const QString& filtroVB)
{
    if (filtroVB.isEmpty())
        return {};
    const QStringList partes = filtroVB.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i < partes.size(); i += 2) {
        const QString desc = partes[i].trimmed();
        QString patrones = i + 1 < partes.size() ? partes[i + 1].trimmed() : QStringLiteral("*");
        patrones.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description often repeats the patterns: "Bases (*.mdb)"; Qt reads the last
        // parenthesis as the patterns, so keep the description as it is then.
        filtros << (desc.endsWith(QLatin1Char(')')) && desc.contains(patrones)
                        ? desc
                        : desc + QStringLiteral(" (") + patrones + QLatin1Char(')'));
    }
    return filtros.join(QStringLiteral(";;"));
}

int MsgBox(const QString& texto, int estilo, const QString& titulo, const OpcionesCaja& opciones)
{
    PrepararEspera();
    switch (ModoActual()) {
    case Modo::Guion: {
        const auto r = Tomar<int>({ClasePregunta::Caja, texto, estilo, titulo});
        if (!r)
            return vbCancel;
        const std::vector<int> botones = CodigosBotones(estilo);
        if (std::find(botones.begin(), botones.end(), *r) == botones.end())
            Fallar(QStringLiteral("La respuesta %1 no es un botón de ").arg(*r)
                   + Describir(Pregunta{ClasePregunta::Caja, texto, estilo, titulo}));
        return *r;
    }
    case Modo::Desatendido: {
        const int r = RespuestaDesatendida(estilo, opciones.respuestaDesatendida);
        if (!opciones.sinLineaLog)
            Registrar(opciones.rutina.isEmpty() ? titulo : opciones.rutina, texto, r);
        return r;
    }
    case Modo::Interactivo:
        break;
    }
    return CajaInteractiva(texto, estilo, titulo);
}

QString InputBox(const QString& texto, const QString& titulo, const QString& predeterminado)
{
    PrepararEspera();
    switch (ModoActual()) {
    case Modo::Guion:
        if (const auto r = Tomar<Texto>({ClasePregunta::Entrada, texto, 0, titulo}))
            return r->valor;
        return {};
    case Modo::Desatendido:
        Registrar(titulo, texto, 0);
        return {};
    case Modo::Interactivo:
        break;
    }
    QInputDialog d;
    d.setWindowTitle(TituloVisible(titulo));
    d.setLabelText(texto);
    d.setTextValue(predeterminado);
    d.setOkButtonText(QStringLiteral("Aceptar"));
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    return d.exec() == QDialog::Accepted ? d.textValue() : QString();
}

QString ElegirArchivo(const PedidoArchivo& pedido)
{
    PrepararEspera();
    switch (ModoActual()) {
    case Modo::Guion:
        if (const auto r = Tomar<Ruta>({ClasePregunta::Archivo, pedido.filtro, pedido.guardar ? 1 : 0, pedido.titulo}))
            return r->valor;
        return {};
    case Modo::Desatendido:
        Registrar(pedido.titulo, pedido.filtro, 0);
        return {};
    case Modo::Interactivo:
        break;
    }
    const std::unique_ptr<QFileDialog> dialogo = DialogoDeArchivo(pedido);
    return dialogo->exec() == QDialog::Accepted ? dialogo->selectedFiles().value(0) : QString();
}

namespace {

// Qt's file dialog writes sizes and dates in the C library's form and the kind of entry in
// English ("15 Dec 2026", "279.00 KiB", "Folder") whatever its translation: its size, type and
// date columns are written again in the regional form, with Spanish words.
class ColumnasRegionales final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int rol) const override
    {
        const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || archivos == nullptr || indice.column() == 0)
            return QIdentityProxyModel::data(indice, rol);
        const QFileInfo info = archivos->fileInfo(mapToSource(indice));
        const QLocale local = LocalRegional();
        switch (indice.column()) {
        case 1:
            return info.isDir() ? QString() : local.formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return QStringLiteral("Carpeta");
            return info.suffix().isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + info.suffix();
        case 3:
            return FechaHora(local, info.lastModified());
        default:
            return QIdentityProxyModel::data(indice, rol);
        }
    }

    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override
    {
        static const QString titulos[] = {QStringLiteral("Nombre"), QStringLiteral("Tama\u00f1o"),
                                          QStringLiteral("Tipo"), QStringLiteral("Fecha de modificaci\u00f3n")};
        if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < 4)
            return titulos[seccion];
        return QIdentityProxyModel::headerData(seccion, orientacion, rol);
    }

    // The regional short date with the year whole, and the time.
    static QString FechaHora(const QLocale& local, const QDateTime& momento)
    {
        QString formato = local.dateFormat(QLocale::ShortFormat);
        if (!formato.contains(QLatin1String("yyyy")))
            formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        return local.toString(momento.date(), formato) + QLatin1Char(' ') +
               local.toString(momento.time(), QLocale::ShortFormat);
    }
};

} // namespace

std::unique_ptr<QFileDialog> DialogoDeArchivo(const PedidoArchivo& pedido)
{
    QString inicial = pedido.carpeta;
    if (!pedido.nombre.isEmpty())
        inicial = inicial.isEmpty() ? pedido.nombre : QDir(inicial).filePath(pedido.nombre);
    auto dialogo = std::make_unique<QFileDialog>(nullptr, pedido.titulo, inicial, FiltroQt(pedido.filtro));
    dialogo->setAcceptMode(pedido.guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo->setFileMode(pedido.guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's own dialog opens small, cutting the file names and the columns beside them: the
    // name column takes the room left, the others what their headings and values need.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setProxyModel(new ColumnasRegionales(dialogo.get()));
    dialogo->resize(dialogo->sizeHint().expandedTo(QSize(760, 460)));
    if (auto* detalle = dialogo->findChild<QTreeView*>()) {
        QHeaderView* columnas = detalle->header();
        columnas->setStretchLastSection(false);
        columnas->setSectionResizeMode(QHeaderView::ResizeToContents);
        columnas->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return dialogo;
}

QDate ElegirFecha(const QString& titulo, const QDate& inicial)
{
    PrepararEspera();
    switch (ModoActual()) {
    case Modo::Guion:
        if (const auto r = Tomar<QDate>({ClasePregunta::Fecha, inicial.toString(QStringLiteral("dd/MM/yyyy")), 0, titulo}))
            return *r;
        return {};
    case Modo::Desatendido:
        Registrar(titulo, inicial.toString(QStringLiteral("dd/MM/yyyy")), 0);
        return {};
    case Modo::Interactivo:
        break;
    }
    QDialog d;
    d.setWindowTitle(TituloVisible(titulo));
    auto* calendario = new QCalendarWidget(&d);
    calendario->setSelectedDate(inicial.isValid() ? inicial : QDate::currentDate());
    auto* botones = new QDialogButtonBox(&d);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(calendario, &QCalendarWidget::activated, &d, &QDialog::accept);
    auto* capa = new QVBoxLayout(&d);
    capa->addWidget(calendario);
    capa->addWidget(botones);
    return d.exec() == QDialog::Accepted ? calendario->selectedDate() : QDate();
}

int MostrarModal(QDialog& ventana)
{
    PrepararEspera();
    switch (ModoActual()) {
    case Modo::Guion: {
        ventana.setResult(QDialog::Rejected);
        if (const auto accion = Tomar<Accion>({ClasePregunta::Ventana, ventana.objectName(), 0, ventana.windowTitle()})) {
            (*accion)(ventana);
            return ventana.result();
        }
        return QDialog::Rejected;
    }
    case Modo::Desatendido:
        Registrar(ventana.windowTitle(), ventana.objectName(), 0);
        return QDialog::Rejected;
    case Modo::Interactivo:
        break;
    }
    return ventana.exec();
}

void IniciarPrueba(std::function<void(const QString&)> alFallar)
{
    E() = Estado{};
    E().modo = Modo::Guion;
    E().alFallar = std::move(alFallar);
}

QStringList TerminarPrueba()
{
    QStringList fallos = E().fallos;
    for (const Respuesta& r : E().cola)
        fallos << QStringLiteral("Respuesta nunca usada: ") + Describir(r);
    E() = Estado{};
    E().modo = Modo::Guion;
    return fallos;
}

void Responder(int codigo) { E().cola.emplace_back(codigo); }
void ResponderTexto(const QString& texto) { E().cola.emplace_back(Texto{texto}); }
void ResponderRuta(const QString& ruta) { E().cola.emplace_back(Ruta{ruta}); }
void ResponderFecha(const QDate& fecha) { E().cola.emplace_back(fecha); }
void ResponderVentana(std::function<void(QDialog&)> accion) { E().cola.emplace_back(Accion(std::move(accion))); }

const std::vector<Pregunta>& Preguntas() { return E().preguntas; }
int RespuestasPendientes() { return int(E().cola.size()); }

} // namespace Mensajes
