/*
 * Serves lookup requests: AtenderConsulta sends each PedidoConsulta, by its class, to an option
 * menu, a check list, a list read from a text file, or the database search. ConsultaSearch builds
 * the statement and shows the tree or list window modally. It then copies the results into the
 * Lib_ClsCons3, clears the returned-fields collection and only then unloads the window. Windows
 * come from a factory that InstalarFabricaVentanas can swap; by default they are plainly
 * constructed. In an unattended run no window is shown: the request is logged and an empty result
 * returned.
 */
#include "MotorConsulta.h"

#include "ArchivosTexto.h"
#include "ConfiguracionTabla.h"
#include "DB_Dll.h"
#include "GeometriaVB.h"
#include "Lib_ClsCons3.h"
#include "Lib_FrmCons3.h"
#include "Lib_FrmCons3Tree.h"
#include "LogError.h"
#include "MascarasConsultas.h"
#include "Mensajes.h"
#include "Pasos.h"
#include "ReglasConsulta.h"
#include "RutinasComunes.h"
#include "Utilidades.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// A function-local static built on first use; its lista and arbol makers, when set, replace plain
// construction of the windows.
FabricaVentanasConsulta& Fabrica()
{
    static FabricaVentanasConsulta fabrica;
    return fabrica;
}

std::unique_ptr<Lib_FrmCons3> NuevaLista()
{
    return Fabrica().lista ? Fabrica().lista() : std::make_unique<Lib_FrmCons3>();
}

std::unique_ptr<Lib_FrmCons3Tree> NuevoArbol()
{
    return Fabrica().arbol ? Fabrica().arbol() : std::make_unique<Lib_FrmCons3Tree>();
}

bool Desatendido()
{
    return Mensajes::ModoActual() == Mensajes::Modo::Desatendido;
}

// An unattended run has nobody to pick: the lookup is written down instead of shown.
void RegistrarSinVentana(const QString& que)
{
    LineaLogError(ArchivoLogErrores(), QStringLiteral("ConsultaSearch"),
                  QStringLiteral("Consulta no mostrada en una corrida desatendida: ") + que, 0);
}

// A list the program asks a choice in, titled with what to choose: it opens centred over the
// window the person works in, the question's, rather than at the list's own place.
void SobreLaVentanaActiva(QDialog& lista, const QString& titulo)
{
    lista.setWindowTitle(titulo);
    const QWidget* activa = QApplication::activeWindow();
    // Keeps the list's own place when there is no active window or the list itself is active.
    if (!activa || activa == &lista)
        return;
    QRect marco = lista.frameGeometry();
    // Centres the frame, not the client area, so the title bar is included.
    marco.moveCenter(activa->frameGeometry().center());
    lista.move(marco.topLeft());
}

// The column names of a table in its order, from one row read on gDBPrincipal.
QStringList CamposDeTabla(const QString& tabla)
{
    ado::Recordset rs;
    // Only the column names are read, so one row is enough.
    QString sonda = QStringLiteral("select top 1 * from ") + tabla;
    gDBPrincipal->AbrirRecordset(sonda, rs);
    QStringList campos;
    for (ado::Field& f : rs.Fields())
        campos << f.Name();
    gDBPrincipal->CierraRecordset(rs);
    return campos;
}

// The closing steps after either window, and after none.
void Cerrar(Lib_ClsCons3& c, Coleccion& cmps)
{
    c.CampoDevuelto.clear();
    if (cmps)
        cmps->clear();
    cmps = nullptr;
}

QString ConsultaSearch(const PedidoConsulta& p)
{
    Lib_ClsCons3& c = *p.consulta;
    QString& where = *p.where;
    QString& campoBusqueda = *p.campoBusqueda;
    Coleccion& cmps = *p.cmpsDevueltos;
    Pasos pasos(QStringLiteral("ConsultaSearch"), Pasos::Regla::OmitirFallidos);

    pasos([&] { where = EnvolverCondicion(where); });
    // n starts at 1000, the value used when the TopConsArt step does not set it.
    int n = 1000;
    pasos([&] { n = LimiteFilas(Cfg(QStringLiteral("TopConsArt"))); });

    QString sentencia = p.sql;
    bool derivada = false;
    // Three sources: a text containing SELECT is a full statement completed with the condition.
    // Otherwise, with masks in use, the mask file's entry for the table is used; failing that, a
    // statement is derived from the table's columns.
    if (p.sql.contains(QLatin1String("SELECT"), CI)) {
        pasos([&] { sentencia = SentenciaCompleta(p.sql, where); });
    } else if (c.gUsarMascarasConsultas) {
        // Without the file every table counts as one the file does not list.
        std::optional<MascaraConsulta> mascara;
        pasos([&] {
            if (ExisteArchivo(c.gRutaMascaraConsultas))
                mascara = BuscarMascaraConsulta(c.gRutaMascaraConsultas, p.sql.trimmed());
        });
        if (!mascara) {
            derivada = true;
        } else {
            std::optional<QString> s;
            bool hecho = pasos([&] { s = SentenciaDeMascara(*mascara, n, campoBusqueda, where); });
            // A mask exists but gives no statement: the operator is told to configure it, and the
            // lookup ends with an empty value and no window.
            if (hecho && !s) {
                c.ValorDevuelto.clear();
                MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), vbInformation + vbOKOnly,
                       QStringLiteral("Aviso al operador"));
                return c.ValorDevuelto;
            }
            if (s)
                sentencia = *s;
        }
    } else {
        derivada = true;
    }
    if (derivada) {
        // A statement supplied by the caller takes the place of derivation.
        if (!p.sentenciaOpcional.isEmpty()) {
            sentencia = p.sentenciaOpcional;
        } else {
            QString columnas;
            // V_TA_DEPOSITO has fixed columns and always searches IDDEPOSITO, skipping the column
            // probe.
            if (p.sql.compare(QLatin1String("V_TA_DEPOSITO"), CI) == 0) {
                columnas = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
                campoBusqueda = QStringLiteral("IDDEPOSITO");
            } else {
                pasos([&] {
                    QString cb = campoBusqueda;
                    const QStringList campos = CamposDeTabla(p.sql);
                    columnas = ColumnasDerivadas(campos, p.sql, cb);
                    campoBusqueda = cb;
                });
            }
            pasos([&] { sentencia = SentenciaDerivada(p.sql, columnas, n, campoBusqueda, where); });
        }
    }

    // Unattended: results are cleared, Checks reset, the built statement logged, and the
    // collection closed as after a window.
    if (Desatendido()) {
        c.ValorDevuelto.clear();
        c.Valores = nullptr;
        c.Checks = false;
        RegistrarSinVentana(sentencia);
        Cerrar(c, cmps);
        return c.ValorDevuelto;
    }

    if (p.treeView) {
        std::unique_ptr<Lib_FrmCons3Tree> arbol = NuevoArbol();
        pasos([&] {
            arbol->sql = sentencia;
            arbol->CampoDevuelto = c.CampoDevuelto;
            arbol->CheckBoxes = c.Checks;
            // c.Valores is nulled first, so a failure before MostrarModal returns leaves no
            // earlier picks in c.
            c.Valores = nullptr;
            arbol->Cargar();
            Mensajes::MostrarModal(*arbol);
            c.ValorDevuelto = arbol->ValorDevuelto.Texto();
            c.Valores = arbol->Valores;
            c.Checks = false;
        });
        // Cerrar runs before unloading, and the tree drops its reference to Valores first, so
        // Descargar no longer reaches the collection handed to c.
        Cerrar(c, cmps);
        pasos([&] {
            arbol->Valores = nullptr;
            arbol->Descargar();
        });
        return c.ValorDevuelto;
    }

    std::unique_ptr<Lib_FrmCons3> lista = NuevaLista();
    pasos([&] {
        Lib_FrmCons3& v = *lista;
        v.StkNivel1 = c.StkNivel1;
        v.StkNivel2 = c.StkNivel2;
        v.StkNivel3 = c.StkNivel3;
        v.StkNivel4 = c.StkNivel4;
        v.MuestraStock = c.MuestraStock;
        v.CfgUsaConsultaLIKE = c.UsaLike();
        // A statement without its own ORDER BY lets the list sort its rows; one ending "ORDER BY
        // Descripcion" keeps the server's order.
        v.OrdenarPorLwv = !sentencia.contains(QLatin1String("ORDER BY"), CI);
        v.FiltroInicial = p.clave;
        v.CampoBusqueda = campoBusqueda;
        // An empty connection string is taken from gDBPrincipal and kept in c for later lookups.
        if (c.gConnString.isEmpty())
            c.gConnString = gDBPrincipal->gConnString;
        v.sql = sentencia;
        v.gConnString = c.gConnString;
        v.CampoDevuelto = c.CampoDevuelto;
        v.CheckBoxes = c.Checks;
        v.UsaCantidades = c.UsaCantidades;
        v.ValoresDefault = p.valoresDefault;
        // The window starts with null Valores and Cantidades and with cmps as its returned fields.
        c.Valores = nullptr;
        c.Cantidades = nullptr;
        v.CmpsDevueltos = nullptr;
        v.Valores = nullptr;
        v.Cantidades = nullptr;
        v.CmpsDevueltos = cmps;
        v.Valores = c.Valores;
        v.Cantidades = c.Cantidades;
        v.Cargar();
        // With check boxes, every top-level row is unticked after loading.
        if (c.Checks)
            for (int i = 0; i < v.ListView1->topLevelItemCount(); ++i)
                v.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        if (!p.titulo.isEmpty())
            SobreLaVentanaActiva(v, p.titulo);
    });
    pasos([&] { Mensajes::MostrarModal(*lista); });
    pasos([&] {
        c.Checks = false;
        c.Valores = lista->Valores;
        c.Cantidades = lista->Cantidades;
        c.ValorDevuelto = lista->ValorDevuelto.Texto();
        lista->CampoDevuelto.clear();
    });
    Cerrar(c, cmps);
    pasos([&] {
        // As with the tree, the window lets go of the collections handed to c before it is
        // unloaded.
        lista->Valores = nullptr;
        lista->Cantidades = nullptr;
        lista->Descargar();
    });
    return c.ValorDevuelto;
}

// The rows of an option list: the list window without a statement.
QString Opciones(const PedidoConsulta& p, const QStringList& textos, const std::vector<bool>& marcas, bool checks)
{
    Lib_ClsCons3& c = *p.consulta;
    if (Desatendido()) {
        RegistrarSinVentana(p.titulo);
        return {};
    }
    std::unique_ptr<Lib_FrmCons3> lista = NuevaLista();
    Pasos pasos(QStringLiteral("Opciones"), Pasos::Regla::OmitirFallidos, false);
    Lib_FrmCons3& v = *lista;
    // The list loads first with an empty statement and is then reshaped into one column headed by
    // the title, with the new-row button hidden.
    pasos([&] { v.Cargar(); });
    pasos([&] {
        v.setWindowTitle(p.titulo);
        v.CmdNueva->hide();
        v.sql.clear();
        v.gConnString.clear();
        v.CampoDevuelto = p.titulo;
        v.CheckBoxes = checks;
        v.CmbSearch[0]->resize(v.ListView1->width(), v.CmbSearch[0]->height());
        v.ListView1->clear();
        v.ListView1->setColumnCount(1);
        v.ListView1->setHeaderLabels({p.titulo});
        v.ListView1->header()->resizeSection(0, v.ListView1->width());
    });
    qsizetype largo = p.titulo.size();
    for (qsizetype i = 0; i < textos.size(); ++i) {
        pasos([&] {
            // Missing marks count as unticked; in a check list each text loses its first
            // character, the mark.
            const bool marcada = i < qsizetype(marcas.size()) && marcas[std::size_t(i)];
            v.AgregarTexto(checks ? textos[i].mid(1) : textos[i], marcada);
            largo = std::max(largo, textos[i].size());
        });
    }
    // Width is 120 twips per character of the longest text or title, capped at the primary
    // screen's width. Example: 30 characters ask for 3600 twips. Without a screen the cap is 1e9
    // twips, so the request stands.
    pasos([&] {
        const QScreen* pantalla = QGuiApplication::primaryScreen();
        const double ancho = pantalla ? PixelesATwips(pantalla->geometry().width()) : 1e9;
        const double pedido = double(largo) * 120;
        v.resize(TwipsAPixeles(pedido < ancho ? pedido : ancho), v.height());
    });
    pasos([&] { Mensajes::MostrarModal(v); });
    QString resultado;
    pasos([&] {
        // A check list hands its ticked values to c and returns an empty string; other lists
        // return the picked value as text.
        if (p.clase == PedidoConsulta::Clase::CheckOpciones)
            c.Valores = v.Valores;
        else
            resultado = v.ValorDevuelto.Texto();
    });
    pasos([&] { v.Descargar(); });
    return resultado;
}

// An option starting with "1" starts ticked: "1Rojo" shows ticked as "Rojo", "0Azul" unticked as
// "Azul".
QString CheckOpciones(const PedidoConsulta& p)
{
    std::vector<bool> marcas;
    for (const QString& o : p.opciones)
        marcas.push_back(o.startsWith(QLatin1Char('1')));
    return Opciones(p, p.opciones, marcas, true);
}

QString ConsultaDesdeArchivo(const PedidoConsulta& p)
{
    if (!ExisteArchivo(p.archivo)) {
        MsgBox(QStringLiteral("No existe el archivo ") + p.archivo + QStringLiteral(" que desea consultar consulta "));
        return {};
    }
    // The file read is the one tested: the same path without its double quotes.
    QString ruta = p.archivo;
    ruta.remove(QLatin1Char('"'));
    QStringList lineas;
    QFile archivo(ruta);
    if (archivo.open(QIODevice::ReadOnly)) {
        // Text is decoded with DeCp1252, and CRLF and lone CR both become LF. Example:
        // "a\r\nb\r\n" splits into "a", "b" and an empty last piece, which is dropped. A file that
        // fails to open gives an empty list.
        QString texto = DeCp1252(archivo.readAll());
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lineas = texto.split(QLatin1Char('\n'));
        if (!lineas.isEmpty() && lineas.back().isEmpty())
            lineas.removeLast();
    }
    return Opciones(p, lineas, {}, false);
}

} // namespace

FabricaVentanasConsulta InstalarFabricaVentanas(FabricaVentanasConsulta fabrica)
{
    // Returns the factory it replaced, so a caller can put it back later.
    return std::exchange(Fabrica(), std::move(fabrica));
}

QString AtenderConsulta(const PedidoConsulta& p)
{
    // Without a Lib_ClsCons3 there is nothing to fill: the result is empty.
    if (!p.consulta)
        return {};
    switch (p.clase) {
    case PedidoConsulta::Clase::CheckOpciones: return CheckOpciones(p);
    case PedidoConsulta::Clase::MenuOpciones: return Opciones(p, p.opciones, {}, false);
    case PedidoConsulta::Clase::ConsultaDesdeArchivo: return ConsultaDesdeArchivo(p);
    case PedidoConsulta::Clase::Busqueda:
        // A search needs all three output references; without any of them it returns empty without
        // building a statement.
        if (p.where && p.campoBusqueda && p.cmpsDevueltos)
            return ConsultaSearch(p);
        return {};
    case PedidoConsulta::Clase::Predeterminada: return {};
    }
    return {};
}

void InstalarMotorLookup()
{
    // Registers AtenderConsulta as the handler through InstalarMotorConsultas.
    InstalarMotorConsultas(&AtenderConsulta);
}
