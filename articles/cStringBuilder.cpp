/*
 * Keeps text in buffer_, a string of capacity characters whose first Length() hold the content and
 * the rest blank filler. Writes replace characters in place within that buffer, and Crecer
 * enlarges it only in whole chunks when a write would not fit. Sizes are tracked in bytes and
 * halved for characters.
 */
#include "cStringBuilder.h"

#include "ErrorVB.h"

namespace {

[[noreturn]] void FueraDeIntervalo()
{
    throw ErrorVB(9, QStringLiteral("El subíndice está fuera del intervalo"));
}

} // namespace

void cStringBuilder::ChunkSize(int iChunkSize)
{
    // The upper limit keeps the doubled byte count within an int.
    if (iChunkSize > 0 && iChunkSize <= (1 << 29))
        bloque_ = iChunkSize * 2;
}

QString cStringBuilder::toString() const
{
    return largo_ <= 0 ? QString() : buffer_.left(largo_ / 2);
}

void cStringBuilder::Crecer(qint64 necesarios)
{
    if (necesarios <= capacidad_)
        return;
    // Rounds the shortfall up to whole chunks: at capacity 0 with the default 16384-byte chunk, a
    // need of 10 bytes gives one chunk, or 8192 characters.
    const qint64 bloques = (necesarios - capacidad_ + bloque_ - 1) / bloque_;
    const qint64 nueva = capacidad_ + bloques * bloque_;
    // Beyond 2^31 - 2 bytes the size no longer fits an int, so this raises error 7 and changes
    // nothing.
    if (nueva > (qint64(1) << 31) - 2)
        throw ErrorVB(7, QStringLiteral("Memoria insuficiente"));
    capacidad_ = int(nueva);
    buffer_.resize(capacidad_ / 2, QLatin1Char(' '));
}

void cStringBuilder::TheString(const QString& sThis)
{
    // An empty text drops the buffer entirely, capacity included.
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    Crecer(qint64(sThis.size()) * 2);
    buffer_.replace(0, sThis.size(), sThis);
    largo_ = int(sThis.size()) * 2;
}

void cStringBuilder::Clear()
{
    buffer_.clear();
    largo_ = 0;
    capacidad_ = 0;
}

void cStringBuilder::AppendNL(const QString& sThis)
{
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& sThis)
{
    if (sThis.isEmpty())
        return;
    Crecer(qint64(largo_) + qint64(sThis.size()) * 2);
    buffer_.replace(largo_ / 2, sThis.size(), sThis);
    largo_ += int(sThis.size()) * 2;
}

void cStringBuilder::Insert(int iIndex, const QString& sThis)
{
    if (iIndex < 0 || iIndex > Length())
        FueraDeIntervalo();
    if (sThis.isEmpty())
        return;
    Crecer(qint64(largo_) + qint64(sThis.size()) * 2);
    const int n = int(sThis.size());
    // The tail is copied out before it moves right, because source and destination overlap.
    const QString cola = buffer_.mid(iIndex, Length() - iIndex);
    buffer_.replace(iIndex + n, cola.size(), cola);
    buffer_.replace(iIndex, n, sThis);
    largo_ += n * 2;
}

void cStringBuilder::Remove(int iIndex, int lLen)
{
    if (iIndex < 0 || lLen < 0 || iIndex > Length() || qint64(iIndex) + lLen > Length())
        FueraDeIntervalo();
    const QString cola = buffer_.mid(iIndex + lLen, Length() - iIndex - lLen);
    // Characters past the new length stay behind as filler.
    buffer_.replace(iIndex, cola.size(), cola);
    largo_ -= lLen * 2;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const
{
    if (sToFind.isEmpty())
        return 0;
    const int desde = lStartIndex <= 0 ? 0 : lStartIndex - 1;
    if (desde >= Length())
        return 0;
    // Limiting the view to the content keeps matches out of the filler.
    const QStringView contenido = QStringView(buffer_).left(Length());
    const qsizetype i = contenido.indexOf(sToFind, desde,
                                          compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return i < 0 ? 0 : int(i) + 1;
}

void cStringBuilder::HeapMinimize()
{
    // Spare room is cut in whole chunks until at most one chunk is left.
    while (capacidad_ - largo_ > bloque_)
        capacidad_ -= bloque_;
    buffer_.resize(capacidad_ / 2);
}
