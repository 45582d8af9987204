#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>

// The progress of one table's long work (an export, an import) for whoever reads an unattended
// run in a terminal or a cron mail: a line as the table starts, a line every few seconds while a
// big table runs, and a line as it ends, however it ends. A run with a person at the window
// prints none of them: the window shows the same.
class ProgresoTerminal {
public:
    static constexpr qint64 kFilasGrandes = 10000;   // a table with fewer rows runs in silence
    static constexpr qint64 kIntervaloMs = 5000;

    // Prints `inicio` at once. `total` is the table's number of rows, -1 when unknown (a table of
    // unknown size may be big). `intervaloMs` only changes in tests.
    explicit ProgresoTerminal(const QString& inicio, qint64 total = -1, qint64 intervaloMs = kIntervaloMs);
    // Prints what `fin` gives as the object goes: the table's end, also when left by an error.
    ~ProgresoTerminal();
    ProgresoTerminal(const ProgresoTerminal&) = delete;
    ProgresoTerminal& operator=(const ProgresoTerminal&) = delete;

    bool Activo() const { return activo_; }
    qint64 Total() const { return total_; }
    // True once the interval has passed since the start or the last running line, for a table
    // that is big or of unknown size; the caller then prints its line with Linea. Cheap enough
    // to ask for every row.
    bool Toca();
    void Linea(const QString& texto) const;
    void AlTerminar(std::function<QString()> fin) { fin_ = std::move(fin); }

private:
    bool activo_ = false;
    qint64 total_ = -1;
    qint64 intervaloMs_ = kIntervaloMs;
    QElapsedTimer reloj_;
    std::function<QString()> fin_;
};
