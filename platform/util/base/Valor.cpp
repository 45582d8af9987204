#include "Valor.h"

#include "ErrorVB.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void Falla(long numero)
{
    switch (numero) {
    case ErroresVB::DesbordamientoNumero:
        throw ErrorVB(numero, QStringLiteral("Desbordamiento"));
    case ErroresVB::UsoInvalidoNulo:
        throw ErrorVB(numero, QStringLiteral("Uso no válido de Null"));
    default:
        throw ErrorVB(ErroresVB::TiposNoCoinciden, QStringLiteral("No coinciden los tipos"));
    }
}

// A whole text that is a number: blanks around, a sign, digits and one decimal mark.
bool NumeroCompleto(const QString& texto, double& d)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(texto).hasMatch())
        return false;
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    d = t.toDouble(&ok);
    return ok;
}

qint64 RedondeoPar(double d, double minimo, double maximo)
{
    if (std::isnan(d))
        Falla(ErroresVB::DesbordamientoNumero);
    const double r = std::nearbyint(d); // the default rounding mode is to nearest, ties to even
    if (r < minimo || r > maximo)
        Falla(ErroresVB::DesbordamientoNumero);
    return qint64(r);
}

} // namespace

Moneda Moneda::DesdeDoble(double d)
{
    const double escalado = std::nearbyint(d * 10000.0);
    if (std::isnan(escalado) || std::fabs(escalado) >= 9.2e18)
        Falla(ErroresVB::DesbordamientoNumero);
    return {qint64(escalado)};
}

QString Moneda::Texto() const
{
    const bool negativo = escalado < 0;
    const quint64 abs = negativo ? quint64(-(escalado + 1)) + 1 : quint64(escalado);
    QString t = QString::number(abs / 10000);
    quint64 fraccion = abs % 10000;
    if (fraccion != 0) {
        QString f = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        t += QLatin1Char('.') + f;
    }
    return negativo ? QLatin1Char('-') + t : t;
}

QString TextoDoble(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    QString t = QString::number(d, 'g', 15);
    if (t.contains(QLatin1Char('e'))) {
        // VB writes large and small numbers as "1E+20", "1E-05".
        const int e = t.indexOf(QLatin1Char('e'));
        QString mant = t.left(e);
        int exp = t.mid(e + 1).toInt();
        t = mant + (exp < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
            QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
    }
    return t;
}

QString TextoFecha(const QDateTime& fecha)
{
    const QString dia = fecha.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (fecha.time() == QTime(0, 0))
        return dia;
    return dia + QLatin1Char(' ') + fecha.time().toString(QStringLiteral("HH:mm:ss"));
}

double NumeroInicial(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)\\s*(\\d*)(?:[.,](\\d*))?"));
    const auto m = re.match(texto);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return 0;
    const QString t = m.captured(1) + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2)) +
                      QLatin1Char('.') + (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
    return t.toDouble();
}

bool EsFecha(const QString& texto)
{
    static const QRegularExpression dma(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    QDateTime f;
    if (auto m = dma.match(texto); m.hasMatch()) {
        int anio = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            anio += anio < 30 ? 2000 : 1900;
        f = QDateTime(QDate(anio, m.captured(2).toInt(), m.captured(1).toInt()),
                      QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
        return f.date().isValid() && f.time().isValid();
    }
    if (auto m = iso.match(texto); m.hasMatch()) {
        f = QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                      QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
        return f.date().isValid() && f.time().isValid();
    }
    return false;
}

QDateTime AFecha(const QString& texto)
{
    if (!EsFecha(texto))
        Falla(ErroresVB::TiposNoCoinciden);
    const QString t = texto.trimmed();
    if (t.size() >= 10 && t[4] == QLatin1Char('-')) {
        QDateTime f = QDateTime::fromString(t.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                            t.size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                          : QStringLiteral("yyyy-MM-dd"));
        if (!f.isValid() && t.size() == 16)
            f = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
        return f;
    }
    const QStringList partes = t.split(QRegularExpression(QStringLiteral("\\s+")));
    const QStringList dma = partes[0].split(QLatin1Char('/'));
    int anio = dma[2].toInt();
    if (dma[2].size() == 2)
        anio += anio < 30 ? 2000 : 1900;
    QTime hora(0, 0);
    if (partes.size() > 1) {
        const QStringList hms = partes[1].split(QLatin1Char(':'));
        hora = QTime(hms[0].toInt(), hms[1].toInt(), hms.size() > 2 ? hms[2].toInt() : 0);
    }
    return QDateTime(QDate(anio, dma[1].toInt(), dma[0].toInt()), hora);
}

bool Valor::EsNumero() const
{
    switch (tipo()) {
    case Tipo::Entero: case Tipo::Doble: case Tipo::Moneda: case Tipo::Booleano:
        return true;
    default:
        return false;
    }
}

QString Valor::Texto() const
{
    switch (tipo()) {
    case Tipo::Vacio: return {};
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Texto: return std::get<QString>(v_);
    case Tipo::Entero: return QString::number(std::get<qint64>(v_));
    case Tipo::Doble: return TextoDoble(std::get<double>(v_));
    case Tipo::Moneda: return std::get<::Moneda>(v_).Texto();
    case Tipo::Fecha: return TextoFecha(std::get<QDateTime>(v_));
    case Tipo::Booleano: return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

double Valor::Doble() const
{
    switch (tipo()) {
    case Tipo::Vacio: return 0;
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Texto: {
        double d = 0;
        if (NumeroCompleto(std::get<QString>(v_), d))
            return d;
        const QString t = std::get<QString>(v_).trimmed();
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return -1;
        if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return 0;
        Falla(ErroresVB::TiposNoCoinciden);
    }
    case Tipo::Entero: return double(std::get<qint64>(v_));
    case Tipo::Doble: return std::get<double>(v_);
    case Tipo::Moneda: return std::get<::Moneda>(v_).ADoble();
    case Tipo::Fecha: {
        // VB's date serial: days since 30/12/1899 plus the fraction of the day.
        const QDateTime& f = std::get<QDateTime>(v_);
        const qint64 dias = QDate(1899, 12, 30).daysTo(f.date());
        return double(dias) + f.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case Tipo::Booleano: return std::get<bool>(v_) ? -1 : 0;
    }
    return 0;
}

qint64 Valor::Entero() const
{
    if (tipo() == Tipo::Entero)
        return std::get<qint64>(v_);
    if (tipo() == Tipo::Moneda) {
        const qint64 e = std::get<::Moneda>(v_).escalado;
        qint64 q = e / 10000, r = e % 10000;
        if (r > 5000 || (r == 5000 && (q & 1))) ++q;
        else if (r < -5000 || (r == -5000 && (q & 1))) --q;
        return q;
    }
    return RedondeoPar(Doble(), -9.2e18, 9.2e18);
}

int Valor::CInt() const
{
    const qint64 n = Entero();
    if (n < -32768 || n > 32767)
        Falla(ErroresVB::DesbordamientoNumero);
    return int(n);
}

qint64 Valor::CLng() const
{
    const qint64 n = Entero();
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        Falla(ErroresVB::DesbordamientoNumero);
    return n;
}

::Moneda Valor::AMoneda() const
{
    switch (tipo()) {
    case Tipo::Moneda: return std::get<::Moneda>(v_);
    case Tipo::Entero: return ::Moneda::DesdeEntero(std::get<qint64>(v_));
    case Tipo::Texto: {
        // Exact decimal reading, so "0.1" is 1000 and not a rounded double.
        double d = 0;
        if (!NumeroCompleto(std::get<QString>(v_), d))
            return ::Moneda::DesdeDoble(Doble());
        return ::Moneda::DesdeDoble(d);
    }
    default: return ::Moneda::DesdeDoble(Doble());
    }
}

QDateTime Valor::Fecha() const
{
    switch (tipo()) {
    case Tipo::Nulo: Falla(ErroresVB::UsoInvalidoNulo);
    case Tipo::Fecha: return std::get<QDateTime>(v_);
    case Tipo::Texto: return AFecha(std::get<QString>(v_));
    case Tipo::Vacio: return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    default: {
        const double d = Doble();
        const qint64 dias = qint64(std::floor(d));
        const qint64 ms = qint64(std::llround((d - double(dias)) * 86400000.0));
        return QDateTime(QDate(1899, 12, 30).addDays(dias), QTime(0, 0)).addMSecs(ms);
    }
    }
}

bool Valor::Booleano() const
{
    if (tipo() == Tipo::Booleano)
        return std::get<bool>(v_);
    if (tipo() == Tipo::Texto) {
        const QString t = std::get<QString>(v_).trimmed();
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return Doble() != 0;
}
