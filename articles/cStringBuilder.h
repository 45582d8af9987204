#pragma once

#include <QString>

// A growable text buffer that grows in whole chunks, so that appending many short texts copies
// only what is appended. Sizes are kept in bytes (two per character) inside; the members speak
// characters. A bad index of Insert or Remove raises ErrorVB 9 and changes nothing.
class cStringBuilder {
public:
    int Length() const { return largo_ / 2; }
    int Capacity() const { return capacidad_ / 2; }
    int ChunkSize() const { return bloque_ / 2; }
    // A size of 0 or less keeps the previous one: a zero step could never grow the buffer.
    void ChunkSize(int iChunkSize);
    QString toString() const;
    void TheString(const QString& sThis);
    void Clear();
    void AppendNL(const QString& sThis);
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Inserts before the 0-based character iIndex (0..Length).
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    void Remove(int iIndex, int lLen);
    // 1-based position of the first match lying wholly inside the content, searched from the
    // 1-based lStartIndex (the start when 0 or less); compare 0 exact, 1 letter case ignored.
    // 0 when none.
    int Find(const QString& sToFind, int lStartIndex = 0, int compare = 0) const;
    void HeapMinimize();

private:
    void Crecer(qint64 necesarios);   // bytes
    QString buffer_;                  // Capacity() characters, the content then blank filler
    int largo_ = 0;                   // bytes
    int capacidad_ = 0;               // bytes
    int bloque_ = 16384;              // bytes
};
