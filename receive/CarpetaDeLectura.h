#pragma once

#include <QString>

// Where a run reads the packages it downloaded before any of them is received: a folder of the
// run's own under the work folder, <work folder>/VERIFICACION-XXXXXX, which no other run (a
// GRABAR in the window, a cycle of another database or of another computer sharing the work
// folder) empties or fills meanwhile. It holds the record of its owner, .en-uso (this process
// as the leases name it, Arriendo::ProcesoDe, then a line with the computer's machine id), and
// the folder a package is read in; it goes when the object goes.
//
// A run that is killed leaves its folder behind. Making one removes first the VERIFICACION
// folders of the work folder whose owner is provably gone: a process of this computer, in this
// boot, that ended, or any process of this computer before it last started (a power cut leaves
// its runs' folders), known by its host name and its machine id. A folder of a live process or of another computer stays, since nothing
// proves its run is over; so does a folder without a record younger than kEdadSinDueno (see
// there).
class CarpetaDeLectura {
public:
    // A folder left without an owner record (a run killed between making it and writing its
    // record, or a run of a version that wrote none) is judged by its age alone: no run leaves
    // its read folder untouched for a day, while a cycle runs every few minutes. The age is
    // measured against this run's own record, whose time the same file system wrote: two
    // computers sharing the folder never compare their clocks.
    static constexpr qint64 kEdadSinDueno = 24 * 60 * 60;   // seconds

    explicit CarpetaDeLectura(const QString& trabajo);
    ~CarpetaDeLectura();
    CarpetaDeLectura(const CarpetaDeLectura&) = delete;
    CarpetaDeLectura& operator=(const CarpetaDeLectura&) = delete;

    // The folder a package is read in, inside the run's own (the reader may empty and remove
    // it). When the run's folder could not be made there is no other: an ErrorVB says why.
    QString Ruta() const;

private:
    QString propia_;   // the run's folder; empty when there is none
    QString motivo_;   // why there is none
};
