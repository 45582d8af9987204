// A SQLite extension for the tests of time-outs: DEMORA(ms) takes that many milliseconds and
// gives 1, so that a statement runs a known time. Loaded by the SQLite ODBC driver beside the
// program's own extension.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <chrono>
#include <thread>

namespace {

void Demora(sqlite3_context* contexto, int, sqlite3_value** argumentos)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(sqlite3_value_int64(argumentos[0])));
    sqlite3_result_int(contexto, 1);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char**,
                                                                              const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_function(db, "DEMORA", 1, SQLITE_UTF8, nullptr, Demora, nullptr, nullptr);
}
