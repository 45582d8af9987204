#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QProcess;
class ServidorFtp;
struct LineaLenta;

// A demo installation for the end-to-end tests: the demo databases from schema/demo beside the
// test's program folder, the built rar and qlftp in that folder, intercambio.ini naming the
// remote control database, and an FTP server on a free loopback port whose settings are in
// QL_ESTADISTICAS. The program runs as a real process: corvexa4 at a branch, intercambio at the
// head office, both unattended and without a display.

struct Corrida {
    int codigo = -1;
    QString salida;   // standard output and error
};

// The computer a run is started on: this one by default. Another host name or boot id puts the
// run in its own UTS and mount namespaces (host name set, boot id file bound over the kernel's);
// a clock offset runs it under faketime ("+6m", "-2h"). Every run is the leader of a process
// group of its own, so that a signal to it reaches its tools too.
struct Computadora {
    QString host;       // empty: this computer's
    QString arranque;   // boot id; empty: this computer's
    QString reloj;      // faketime offset ("+6m x10" also runs its clock ten times as fast), or a date and time
                        // its clock stays at ("2026-12-16 10:02:13"); empty: the real clock
    QString pausa;      // the program's test point where the run stops itself (SIGSTOP), in the program's
                        // build for the tests; empty: none, and the program as it is installed
};

class InstalacionDemo {
public:
    InstalacionDemo();
    ~InstalacionDemo();

    bool Lista() const { return lista_; }
    QString Datos() const { return datos_; }
    QString RaizFtp() const { return raizFtp_; }
    int PuertoFtp() const { return puerto_; }

    // The FTP server: stopped (a refused connection), and started again on a new port that
    // QL_ESTADISTICAS then names; `bytesPorSegundo` > 0 makes its downloads that slow,
    // `subidaPorSegundo` > 0 its uploads.
    void DetenerFtp();
    bool IniciarFtp(int bytesPorSegundo = 0, int subidaPorSegundo = 0);
    // The same as a slow, steady line (see LineaLenta), that answers the commands `desconocidas`
    // as unknown.
    bool IniciarFtp(LineaLenta linea, const QStringList& desconocidas = {});
    // Another FTP server over the same folder, at full speed, which QL_ESTADISTICAS then names;
    // the one before goes on serving the transfers it has under way (a frozen run's upload).
    bool IniciarOtroFtp();

    // A request of the head office's client account for a branch, as the central server queues it.
    long Solicitud(const QString& sucursal);
    // The branch's unattended send answering a request ("1@<id>@01/11/2026-30/11/2026").
    Corrida Enviar(const QString& sucursal, long solicitud);
    // The same answer as a send of new rows: "0@<id>@01/11/2026-30/11/2026" marks what it sends.
    Corrida EnviarMarcando(const QString& sucursal, long solicitud);
    // The branch's unattended send from cron ("AUTO"): new rows of yesterday and today.
    Corrida EnviarAuto(const QString& sucursal);
    // The head office's unattended cycle ("AUTO").
    Corrida Recibir();
    // A second installation over the same databases, as another computer of the branch has
    // one: its own program folder with the first one's tools and settings. Answers the folder.
    QString OtraInstalacion() const;

    // The same runs started and left running; Esperar waits for one (bounded). `home` names
    // another installation's program folder; empty, the test's own.
    std::unique_ptr<QProcess> LanzarEnvioMarcando(const QString& sucursal, long solicitud, const QString& home = {},
                                                  const Computadora& en = {});
    // The retransmission answering a request ("1@..."), started and left running.
    std::unique_ptr<QProcess> LanzarEnvio(const QString& sucursal, long solicitud, const Computadora& en = {});
    std::unique_ptr<QProcess> LanzarRecepcion(const QString& home = {}, const Computadora& en = {});
    static Corrida Esperar(QProcess& proceso);

    // Statements and rows ("|"-joined columns) on a database of the installation. Wherever a
    // database is named, "<folder>/<name>" names one of a server of its own (a folder under the
    // data folder), as another point of sale's is.
    void Sql(const QString& base, const QString& sql) const;
    QStringList Filas(const QString& base, const QString& sql) const;
    QString Valor(const QString& base, const QString& sql) const;
    // The error log of the runs (QLERR.LOG in the temporary folder).
    QString Log() const;

private:
    void FijarFtp();
    bool FtpIniciado();
    Corrida Correr(const QString& programa, const QString& base, const QString& parametro);
    std::unique_ptr<QProcess> Lanzar(const QString& programa, const QString& base, const QString& parametro,
                                     const QString& home = {}, const Computadora& en = {});

    bool lista_ = false;
    QString datos_, raizFtp_;
    int puerto_ = 0;
    std::unique_ptr<ServidorFtp> ftp_;
    std::vector<std::unique_ptr<ServidorFtp>> anteriores_;
};

// New stock lines at a branch, `veces` copies of the demo's 480 with keys of their own (their
// SECUENCIA above `desde`), not sent yet.
void NuevasFilasStock(InstalacionDemo& demo, const QString& sucursal, int desde, int veces);

// The branch's movement tables its sends carry (the voucher tables with their lines, stock,
// entries, applications).
inline const QStringList kMovimientosSucursal = {"V_MV_CPTE",        "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
                                                 "V_MV_CPTEENCOMISION", "V_MV_CPTEINSUMOS", "V_MV_CPTETAREAS",
                                                 "V_MV_CPTETERCEROS", "V_MV_STOCK",       "MV_ASIENTOS",
                                                 "MV_APLICACION"};

// What a till writes at a branch between sends, each with %1 for a number of its own: a line
// added to a voucher that a send carried (once per test: its key is fixed), an entry added to an
// accounting voucher, and a header changed, marked unsent as the suite marks a row it writes again.
inline const QString kLineaNueva = QStringLiteral(
    "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, "
    "PRECIO, TASAIVA, TOTAL, TRANSMISION) SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA + 1000, IDARTICULO, "
    "'Agregada %1', IDUNIDAD, CANTIDAD, PRECIO, TASAIVA, TOTAL, 0 FROM V_MV_CPTEINSUMOS WHERE ID = (SELECT MIN(ID) FROM "
    "V_MV_CPTEINSUMOS)");
inline const QString kAsientoNuevo = QStringLiteral(
    "INSERT INTO MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, SUCURSAL, "
    "NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, AJUSTE_HASTA, TRANSMISION) SELECT PERIODO, TIPO_REG, "
    "MES_OPERATIVO, [NUMERO ASIENTO], 100 + %1, CUENTA, FECHA, TC, SUCURSAL, NUMERO, LETRA, 'H', 0.5, 'Redondeo %1', "
    "UNEGOCIO, AJUSTE_HASTA, 0 FROM MV_ASIENTOS WHERE ID = (SELECT MIN(ID) FROM MV_ASIENTOS)");
inline const QString kCabeceraCambiada = QStringLiteral(
    "UPDATE V_MV_CPTE SET OBSERVACION = 'Cambiada %1', TRANSMISION = 0 WHERE ID = (SELECT MIN(ID) FROM V_MV_CPTE)");

// The tables of a branch's last send, as its send rows of MV_TRANSMISIONESLOG name them (the
// account files of the entries, which are no tables, left out).
QStringList TablasEnviadas(const InstalacionDemo& demo, const QString& sucursal);
// The branch's last transmission number, "" before any send.
QString UltimaTransmision(const InstalacionDemo& demo, const QString& sucursal);

// The archive a request was answered with, on the FTP server's disk; "" for no such request.
QString ArchivoSubido(const InstalacionDemo& demo, long solicitud);

// The columns of a table that the receiver keeps as sent, "[A],[B]": the identity is the
// receiver's own, TRANSMISION and RECEPCION are bookkeeping marks.
QString ColumnasDatos(const InstalacionDemo& demo, const QString& tabla);

// The branch rows of `tabla` that the head office does not hold with the same values in every
// data column, and the head office rows held more than once; both empty when every row arrived
// once and whole.
struct Diferencias {
    QStringList faltan;
    QStringList repetidas;
};
Diferencias Comparar(const InstalacionDemo& demo, const QString& sucursal, const QString& tabla);

// Each of `tablas` of `sucursal` at the head office CASA_CENTRAL once and whole (as Comparar
// sees it), and no request left open.
void ExpectFilasUnaVez(const InstalacionDemo& demo, const QString& sucursal, const QStringList& tablas);
// The same, and every branch row marked by a send that was delivered.
void ExpectTodoEntregado(const InstalacionDemo& demo, const QString& sucursal, const QStringList& tablas);
// The head office's reception log: every finished reception received what its package declared
// and recorded its sender, no package was received twice, and no log row of a reception that
// did not finish is left.
void ExpectLogIgualAlEnviado(const InstalacionDemo& demo);

// Polls `condicion` while `p` runs (two minutes at most), and once more when `p` ends or the
// time is up: true when it held.
bool Mientras(QProcess& p, const std::function<bool()>& condicion);
// A process of this machine as /proc/<pid>/stat tells it.
struct ProcesoVisto {
    QByteArray nombre;   // the command's name
    char estado = 0;     // 'R', 'S', 'T' (stopped), ...
    qint64 padre = 0;
    qint64 sesion = 0;
};
// Whether a process of this machine matches `es`.
bool HayProceso(const std::function<bool(const ProcesoVisto&)>& es);
// Whether a process named `nombre` runs in the session led by `lider` (every run leads its own).
bool EnSesion(qint64 lider, const QByteArray& nombre);
// Whether the command `orden` runs and ends well here (unshare needs root, faketime its package).
bool Disponible(const QStringList& orden);
// Whether the program run by `p` (the leader of its own session) stopped itself at its test point.
bool Detenida(const QProcess& p);
