#pragma once

#include <QString>

#include <functional>

// The program folder: INTERCAMBIO_HOME when set, else the folder of the running executable,
// or, for an installed program, <XDG_DATA_HOME or ~/.local/share>/intercambio. Configuration
// files, the settings file, the work folder, reports and locks live there.
QString CarpetaPrograma();
// The program folder when INTERCAMBIO_HOME is not set.
QString CarpetaProgramaPorDefecto();
// The folder of the stand-in tools (rar, qlftp, plumaro) and the SQLite module of an installed
// program (<prefix>/lib/intercambio beside <prefix>/bin); empty when the program runs from a
// build or from a folder of its own.
QString CarpetaHerramientasInstaladas();
// Where the stand-in tools are: the installed tools folder, else the program folder.
QString CarpetaHerramientas();
// At the start of a run without INTERCAMBIO_HOME: creates the default program folder (owner
// only) when missing and names it in INTERCAMBIO_HOME, so that the tools the run starts read the
// same settings. Returns why it failed, or an empty text.
QString PrepararCarpetaPrograma();

// The temporary folder: TEMP, else TMP, else TMPDIR, else /tmp (blank values count as unset).
QString CarpetaTemporal();
// The temporary folder the environment names (TEMP, TMP, TMPDIR); "" when none does.
QString CarpetaTemporalNombrada();

// A path inside a folder, with exactly one "/" between them.
QString EnCarpeta(const QString& carpeta, const QString& nombre);
// The file name of a path, after its last "/" or "\" (a path a Windows computer wrote too),
// blanks at the ends aside.
QString NombreEnRuta(const QString& ruta);

// Whether a text holds a control character (a line break could forge a log line or an FTP command).
bool TieneCaracterControl(const QString& texto);
// A file name that can neither leave its folder nor add keys to a parameter string: not empty,
// not ".", no "..", "/", "\", ":", ";" and no control character. Names that come from a peer
// (a request's archive, a package entry) must pass it before they reach a path or a command.
bool EsNombreArchivoSimple(const QString& nombre);
// A name part made from a text a person typed (an article id, a barcode): "/", "\" and control
// characters become "_", and a whole part standing as "." or ".." becomes "_", so the name
// cannot leave the folder it is put in. An empty text stays empty.
QString NombreArchivoSeguro(const QString& texto);
// One or more such names joined by "/".
bool EsSubcarpetaSimple(const QString& carpeta);

// While an object lives, this process is the one run of the installation that works in the
// work folder: a send builds and packs its package there, a reception unpacks there, and each
// empties what it finds. The lock is the folder's own (flock), so every program of the
// installation that shares the folder waits for it, whatever its name, and a process that
// dies releases it. Uses nested in one process share it. A folder that cannot be made or
// opened is not locked: the run then fails on the folder itself.
//
// The wait for it is bounded and says what it waits for: while another run holds the folder the
// event loop keeps running (so this run's leases are renewed), `aviso` is told a few times a
// second which run holds it and since when ("otra corrida de esta instalación" when that
// cannot be known) and may give the wait up by answering true; after kEsperaCarpetaMs the wait gives up by itself. A wait given up is
// the refusal (RechazoPorArriendo) naming the holder. Without `aviso` the wait is told once on
// standard output. `quien` names this run for the runs that wait for it ("el envio 12").
class UsoCarpetaTrabajo {
public:
    static constexpr qint64 kEsperaCarpetaMs = 10 * 60 * 1000;
    UsoCarpetaTrabajo(const QString& carpeta, const QString& quien,
                      const std::function<bool(const QString& espera)>& aviso = {});
    ~UsoCarpetaTrabajo();
    UsoCarpetaTrabajo(const UsoCarpetaTrabajo&) = delete;
    UsoCarpetaTrabajo& operator=(const UsoCarpetaTrabajo&) = delete;
};
