#include "Arriendo.h"

#include "ErrorVB.h"
#include "Tipos.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include <atomic>

#include <unistd.h>

namespace {

const QString kTabla = QStringLiteral("QL_ARRIENDOS");

// The kernel's start time of a process (clock ticks since boot), empty when it is gone: with
// the pid it names one process, even after the pid is given to another.
QString InicioDeProceso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray linea = f.readAll();
    // The command name, in parentheses, may hold blanks: fields are counted after its end.
    const qsizetype fin = linea.lastIndexOf(')');
    if (fin < 0)
        return {};
    const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
    constexpr int kInicio = 19;   // starttime, the 22nd field, counted from the 3rd
    return campos.size() > kInicio ? QString::fromLatin1(campos[kInicio]) : QString();
}

QString Arranque()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

qint64 Ahora() { return QDateTime::currentSecsSinceEpoch(); }

bool ExisteTabla(ado::Connection& cn)
{
    return !cn.OpenSchema(ado::adSchemaTables, {Valor(), Valor(), Valor(kTabla)}).EOF_();
}

// Made on first use, so that a database of any age can hold leases.
void CrearTabla(ado::Connection& cn)
{
    if (ExisteTabla(cn))
        return;
    const bool oracle = cn.Dialecto() == ado::Motor::Oracle;
    try {
        cn.Execute(QStringLiteral("CREATE TABLE ") + kTabla +
                   (oracle ? QStringLiteral("(NOMBRE VARCHAR2(120) NOT NULL PRIMARY KEY, DUENO VARCHAR2(200) NOT NULL, "
                                            "VENCE NUMBER(19) NOT NULL)")
                           : QStringLiteral("(NOMBRE varchar(120) NOT NULL PRIMARY KEY, DUENO varchar(200) NOT NULL, "
                                            "VENCE bigint NOT NULL)")));
    } catch (const ErrorVB&) {
        if (!ExisteTabla(cn))
            throw;   // not another run making it at the same moment
    }
}

struct Fila {
    bool existe = false;
    QString dueno;
    qint64 vence = 0;
};

Fila Leer(ado::Connection& cn, const QString& nombre)
{
    ado::Recordset rs = cn.Execute(
        QStringLiteral("SELECT DUENO, VENCE FROM ") + kTabla + QStringLiteral(" WHERE NOMBRE = ?"),
        {Valor(nombre)});
    Fila f;
    if (!rs.EOF_()) {
        f.existe = true;
        f.dueno = rs.Fields(0).Value().Texto();
        f.vence = rs.Fields(1).Value().Entero();
    }
    return f;
}

} // namespace

QString Arriendo::ProcesoDe(qint64 pid)
{
    const QString inicio = InicioDeProceso(pid);
    if (inicio.isEmpty())
        return {};
    return QSysInfo::machineHostName() + QLatin1Char('|') + Arranque() + QLatin1Char('|') +
           QString::number(pid) + QLatin1Char('|') + inicio;
}

namespace {

// A holder name of its own for every lease this process takes.
QString NuevoDueno()
{
    static const QString proceso = Arriendo::ProcesoDe(::getpid());
    static std::atomic<qint64> siguiente{0};
    return proceso + QLatin1Char('|') + QString::number(++siguiente);
}

} // namespace

bool Arriendo::Abandonado(const QString& dueno, qint64 vence)
{
    const QStringList partes = dueno.split(QLatin1Char('|'));
    if (partes.size() >= 4 && partes[0] == QSysInfo::machineHostName()) {
        if (partes[1] != Arranque())
            return true;   // held before this host last started
        bool ok = false;
        const qint64 pid = partes[2].toLongLong(&ok);
        return !ok || InicioDeProceso(pid) != partes[3];
    }
    return vence < Ahora();
}

Arriendo Arriendo::Tomar(ado::Connection& cn, const QString& nombre, int segundos)
{
    CrearTabla(cn);
    const QString yo = NuevoDueno();
    // Another run may insert or take the row between our read and our write: each write
    // checks what it read, and a lost race reads again.
    for (int intento = 0; intento < 5; ++intento) {
        const Fila f = Leer(cn, nombre);
        const qint64 vence = Ahora() + segundos;
        if (!f.existe) {
            try {
                cn.Execute(QStringLiteral("INSERT INTO ") + kTabla +
                               QStringLiteral(" (NOMBRE, DUENO, VENCE) VALUES (?, ?, ?)"),
                           {Valor(nombre), Valor(yo), Valor(vence)});
                return Arriendo(&cn, nombre, yo, segundos);
            } catch (const ErrorVB&) {
                if (!Leer(cn, nombre).existe)
                    throw;   // not a race: the insert itself failed
                continue;
            }
        }
        if (!Abandonado(f.dueno, f.vence))
            return {};
        long tocadas = 0;
        cn.Execute(QStringLiteral("UPDATE ") + kTabla +
                       QStringLiteral(" SET DUENO = ?, VENCE = ? WHERE NOMBRE = ? AND DUENO = ? AND VENCE = ?"),
                   {Valor(yo), Valor(vence), Valor(nombre), Valor(f.dueno), Valor(f.vence)}, &tocadas);
        if (tocadas == 1)
            return Arriendo(&cn, nombre, yo, segundos);
    }
    return {};
}

bool Arriendo::Renovar()
{
    if (!cn_)
        return false;
    long tocadas = 0;
    cn_->Execute(QStringLiteral("UPDATE ") + kTabla + QStringLiteral(" SET VENCE = ? WHERE NOMBRE = ? AND DUENO = ?"),
                 {Valor(Ahora() + segundos_), Valor(nombre_), Valor(dueno_)}, &tocadas);
    return tocadas == 1;
}

void Arriendo::Soltar()
{
    if (!cn_)
        return;
    ado::Connection* cn = std::exchange(cn_, nullptr);
    const QString dueno = std::exchange(dueno_, QString());
    cn->Execute(QStringLiteral("DELETE FROM ") + kTabla + QStringLiteral(" WHERE NOMBRE = ? AND DUENO = ?"),
                {Valor(nombre_), Valor(dueno)});
}

void Arriendo::SoltarSinErrores() noexcept
{
    try {
        Soltar();
    } catch (...) {
        // Released here all the same: the row expires, and a holder on this host is seen gone.
    }
}

bool Arriendo::EnUso(ado::Connection& cn, const QString& nombre)
{
    CrearTabla(cn);
    const Fila f = Leer(cn, nombre);
    return f.existe && !Abandonado(f.dueno, f.vence);
}

Arriendo::~Arriendo() { SoltarSinErrores(); }

Arriendo::Arriendo(Arriendo&& otro) noexcept
    : cn_(std::exchange(otro.cn_, nullptr)), nombre_(std::move(otro.nombre_)), dueno_(std::move(otro.dueno_)),
      segundos_(otro.segundos_)
{
}

Arriendo& Arriendo::operator=(Arriendo&& otro) noexcept
{
    if (this != &otro) {
        SoltarSinErrores();
        cn_ = std::exchange(otro.cn_, nullptr);
        nombre_ = std::move(otro.nombre_);
        dueno_ = std::move(otro.dueno_);
        segundos_ = otro.segundos_;
    }
    return *this;
}
