#!/usr/bin/env bash
# instalacion.sh <build dir>: the program installed as the README says and run as cron runs it.
# Installs the build into a temporary prefix, then, in a bare environment (env -i, PATH holding
# <prefix>/bin, no display): --help, a run without a run parameter, a run whose database cannot
# be opened, and the demo's branch sends and head office cycle; then, on the demo's databases
# with its FTP server running, wrong command lines (status 2, nothing sent or received), a send
# refused because another holds its program folder (status 75), and the README's cron lines as
# cron runs them (env -i, PATH=/usr/bin:/bin, /bin/sh). The installed tree must be the same
# afterwards, file for file, and uninstalling by the manifest leaves the prefix as it was.
set -euo pipefail

falla() { echo "instalacion: $*" >&2; exit 1; }
[ $# -eq 1 ] || { echo "usage: instalacion.sh <build dir>" >&2; exit 2; }
BUILD=$(cd "$1" && pwd)
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

TMP_PRUEBA=$(mktemp -d)
trap 'rm -rf "$TMP_PRUEBA"' EXIT
PREFIJO=$TMP_PRUEBA/prefijo
CASA=$TMP_PRUEBA/casa
TEMPORAL=$TMP_PRUEBA/temp
mkdir -p "$CASA" "$TEMPORAL"

# A prefix that holds something already, as /usr/local does.
mkdir -p "$PREFIJO/bin" "$PREFIJO/lib"
echo otro >"$PREFIJO/bin/otro-programa"
prefijo() { (cd "$PREFIJO" && { find . -type d -printf '%p %y %m\n'; find . ! -type d -printf '%p %y %m %s %l\n'; } | sort); }
PREFIJO_ANTES=$(prefijo)

cmake --install "$BUILD" --prefix "$PREFIJO" >/dev/null
for enlace in corvexa4 quintrelo dolvenar; do
  grep -qx "$PREFIJO/bin/$enlace" "$BUILD/install_manifest.txt" || falla "install_manifest.txt does not list bin/$enlace"
done

for archivo in bin/intercambio bin/corvexa4 bin/quintrelo bin/dolvenar lib/intercambio/rar \
               lib/intercambio/qlftp lib/intercambio/plumaro lib/intercambio/intercambio_sqlite.so; do
  [ -e "$PREFIJO/$archivo" ] || falla "$archivo not installed"
done

# Every file and link of the tree with its mode, size, time and contents.
inventario() {
  (cd "$PREFIJO" && find . -printf '%p %y %m %s %T@ %l\n' | sort &&
   find . -type f -print0 | sort -z | xargs -0 sha256sum)
}
ANTES=$(inventario)

# The sanitizers' own settings, when a sanitizer build is tested, are no part of cron's
# environment but must reach the programs: without their suppressions a clean run fails.
cron() {
  env -i HOME="$CASA" PATH="$PREFIJO/bin:/usr/bin:/bin" TEMP="$TEMPORAL" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "$@"
}

estado=0
ayuda=$(cron corvexa4 --help) || estado=$?
[ "$estado" -eq 0 ] || falla "corvexa4 --help: status $estado"
for palabra in "Uso: corvexa4" AUTOM "<r>@<id>@<desde>-<hasta>" quintrelo --tablas --articulo --version \
               INTERCAMBIO_HOME TEMP "Estado de salida" "  75  otra corrida tiene el trabajo"; do
  grep -qF -- "$palabra" <<<"$ayuda" || falla "corvexa4 --help does not name $palabra"
done
version=$(cron intercambio --version)
[[ "$version" =~ ^intercambio\ [0-9.]+\ \(commit\ [^\)]+\)$ ]] || falla "intercambio --version: $version"

# A run that needs a person, without a display: status 2 at once.
estado=0
cron intercambio "@Server=sqlite:$TMP_PRUEBA;@DbName=NADA;@Usuario=ADMIN;" >/dev/null 2>&1 || estado=$?
[ "$estado" -eq 2 ] || falla "a run without a run parameter ended with status $estado, not 2"

# No INTERCAMBIO_HOME: the default program folder, outside the installed tree. A database that
# cannot be opened ends the unattended run with its first and last lines and status 1.
estado=0
salida=$(cron intercambio "@Server=sqlite:$TMP_PRUEBA/no-existe;@DbName=NADA;@Usuario=ADMIN;@ParametroAdicional=AUTO;" 2>/dev/null) ||
  estado=$?
[ "$estado" -eq 1 ] || falla "a database that cannot be opened: status $estado, not 1"
[[ "$(head -n1 <<<"$salida")" == "Inicio del ciclo: intercambio, base NADA del servidor sqlite:$TMP_PRUEBA/no-existe, "*", carpeta del programa $CASA/.local/share/intercambio" ]] ||
  falla "first line: $(head -n1 <<<"$salida")"
[[ "$(tail -n1 <<<"$salida")" == "Fin del ciclo: no se pudo abrir la base de datos NADA"*"; estado 1" ]] ||
  falla "last line: $(tail -n1 <<<"$salida")"
[ -d "$CASA/.local/share/intercambio" ] || falla "the default program folder was not made"
grep -q "No se pudo abrir la base de datos NADA" "$TEMPORAL/QLERR.LOG" || falla "QLERR.LOG does not say why"

# The demo's job through the installed program: both branches send, the head office receives.
"$RAIZ/scripts/demo-datos" "$BUILD" "$TMP_PRUEBA/demo" "$PREFIJO" >"$TMP_PRUEBA/demo.log" 2>&1 ||
  { cat "$TMP_PRUEBA/demo.log" >&2; falla "the demo job through the installed program failed"; }

# The demo's databases and program folder, with its FTP server running again: what a run sends
# or receives would reach them.
DEMO=$TMP_PRUEBA/demo
EXT=$PREFIJO/lib/intercambio/intercambio_sqlite.so
sql() { sqlite3 -batch -bail "$DEMO/datos/$1.db" ".load $EXT" "$2"; }
exec {ftp_entrada}> >(exec /usr/bin/python3 "$RAIZ/tests/tools/servidor_ftp.py" "$DEMO/ftp" \
                        "$(sql QL_ESTADISTICAS "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FTP_USER'")" \
                        "$(sql QL_ESTADISTICAS "SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FTP_PASS'")" \
                        >"$TMP_PRUEBA/ftp.puerto" 2>"$TMP_PRUEBA/ftp.log")
trap 'exec {ftp_entrada}>&-; rm -rf "$TMP_PRUEBA"' EXIT
for _ in $(seq 100); do
  [ -s "$TMP_PRUEBA/ftp.puerto" ] && break
  sleep 0.1
done
PUERTO=$(head -n1 "$TMP_PRUEBA/ftp.puerto" 2>/dev/null || true)
[[ "$PUERTO" =~ ^[0-9]+$ ]] || falla "the FTP server did not start: $(cat "$TMP_PRUEBA/ftp.log")"
sql QL_ESTADISTICAS "UPDATE TA_CONFIGURACION SET Valor = '127.0.0.1:$PUERTO' WHERE Clave = 'FTP_SERVER'"
linea() { echo "@Server=sqlite:$DEMO/datos;@DbName=$1;@Usuario=ADMIN;@Password=;@ParametroAdicional=AUTO;"; }
demo() { cron env INTERCAMBIO_HOME="$DEMO/programa" "$@"; }
# What a run could send or receive: the FTP server's folder, the sends and receptions recorded.
huella() {
  (cd "$DEMO/ftp" && find . -printf '%p %s\n' | sort)
  for base in SUCURSAL1 CASA_CENTRAL; do sql "$base" "SELECT COUNT(*) FROM MV_TRANSMISIONES"; done
  sql CONTROL "SELECT COUNT(*), SUM(Pendiente) FROM CONTROL_ENVIO"
}
HUELLA=$(huella)

# Wrong command lines: one line on standard error and status 2, before anything is opened.
casos=(
  "corvexa4|$(linea SUCURSAL1)|--dry-run"
  "corvexa4|-n|$(linea SUCURSAL1)"
  "corvexa4|$(linea SUCURSAL1)|$(linea SUCURSAL1)"
  "intercambio|--no-existe|$(linea CASA_CENTRAL)"
  "intercambio|$(linea CASA_CENTRAL)|--no-existe"
)
for caso in "${casos[@]}"; do
  IFS='|' read -r programa uno dos <<<"$caso"
  estado=0
  demo "$programa" "$uno" "$dos" >"$TMP_PRUEBA/salida" 2>"$TMP_PRUEBA/errores" || estado=$?
  [ "$estado" -eq 2 ] || falla "$programa ${uno:0:12}... ${dos:0:12}...: status $estado, not 2"
  [ ! -s "$TMP_PRUEBA/salida" ] || falla "$programa with a wrong command line printed: $(cat "$TMP_PRUEBA/salida")"
  [ "$(wc -l <"$TMP_PRUEBA/errores")" -eq 1 ] || falla "$programa with a wrong command line said: $(cat "$TMP_PRUEBA/errores")"
  [ "$(huella)" = "$HUELLA" ] || falla "$programa with a wrong command line sent or received something"
done

# Another run holds the program folder: this one does nothing and says so, with status 75.
estado=0
salida=$(flock "$DEMO/programa/corvexa4.lock" env -i HOME="$CASA" PATH="$PREFIJO/bin:/usr/bin:/bin" TEMP="$TEMPORAL" \
  INTERCAMBIO_HOME="$DEMO/programa" ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} corvexa4 "$(linea SUCURSAL1)" 2>/dev/null) || estado=$?
[ "$estado" -eq 75 ] || falla "a send while another holds the program folder: status $estado, not 75"
[ "$(tail -n1 <<<"$salida")" = "Fin del envio: otra instancia del programa esta en ejecucion, nada enviado; estado 75" ] ||
  falla "last line of a send refused: $(tail -n1 <<<"$salida")"
[ "$(huella)" = "$HUELLA" ] || falla "a send refused for another run sent something"

# The README's lines for cron, as cron runs them: /bin/sh, a bare environment with the crontab's
# variables, PATH=/usr/bin:/bin. Its request 37 is one queued here.
RUTA=$(sql CASA_CENTRAL "SELECT TRIM(SUCURSAL) || '-' || DBNAME FROM V_TA_TPV WHERE DBNAME = 'SUCURSAL1'")
SOLICITUD=$(sql CONTROL "INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, FhDesde, FhHasta, Retransmitir, Tipo)
    SELECT IDCliente, '', '$RUTA', strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), 1, '2026-11-01 00:00:00',
           '2026-11-30 00:00:00', 0, 'A' FROM CONTROL_ENVIO LIMIT 1; SELECT last_insert_rowid();")
adaptar() {
  sed -e "s|/usr/local/bin/|$PREFIJO/bin/|g" -e "s|/var/lib/intercambio/datos|$DEMO/datos|g" \
      -e "s|/var/lib/intercambio|$DEMO/programa|g" -e "s|/var/log/intercambio|$TEMPORAL|g" -e "s|@37@|@$SOLICITUD@|g"
}
mapfile -t variables < <(grep -E '^    [A-Z_]+=[^ ]*$' "$RAIZ/README.md" | sed 's/^    //' | adaptar)
mapfile -t lineas < <(grep -E '^    .*/usr/local/bin/(intercambio|corvexa4) ' "$RAIZ/README.md" | sed 's/^    //' | adaptar)
[ "${#lineas[@]}" -ge 3 ] || falla "the README's cron lines were not found"
for linea_cron in "${lineas[@]}"; do
  # A crontab entry: its five time fields go.
  if [[ "$linea_cron" =~ ^[0-9*/,-]+\ [0-9*/,-]+\ [0-9*/,-]+\ [0-9*/,-]+\ [0-9*/,-]+\ (.*)$ ]]; then
    linea_cron=${BASH_REMATCH[1]}
  fi
  estado=0
  env -i HOME="$CASA" PATH=/usr/bin:/bin TEMP="$TEMPORAL" "${variables[@]}" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} /bin/sh -c "$linea_cron" >"$TMP_PRUEBA/salida" 2>&1 || estado=$?
  [ "$estado" -eq 0 ] || { cat "$TMP_PRUEBA/salida" >&2; falla "a README line ended with status $estado under cron: ${linea_cron:0:60}"; }
  grep -q "^Inicio del .*, carpeta del programa $DEMO/programa\$" "$TMP_PRUEBA/salida" ||
    falla "a README line did not work in its program folder: $(head -n1 "$TMP_PRUEBA/salida")"
done
[ "$(sql CONTROL "SELECT Pendiente FROM CONTROL_ENVIO WHERE ID = $SOLICITUD")" = "0" ] ||
  falla "the README's lines did not answer and receive request $SOLICITUD"

# The systemd units of the repository, pointed at this prefix, as systemd reads them.
if command -v systemd-analyze >/dev/null; then
  UNIDADES=$TMP_PRUEBA/unidades
  mkdir -p "$UNIDADES"
  for unidad in "$RAIZ"/systemd/*.service "$RAIZ"/systemd/*.timer; do
    sed "s|/usr/local/bin/|$PREFIJO/bin/|" "$unidad" >"$UNIDADES/$(basename "$unidad")"
  done
  systemd-analyze verify "$UNIDADES"/* || falla "systemd-analyze verify refuses the units of systemd/"
fi

DESPUES=$(inventario)
[ "$ANTES" = "$DESPUES" ] || { diff <(echo "$ANTES") <(echo "$DESPUES") >&2; falla "a run changed the installed tree"; }

# Uninstalled as the README says: what the manifest lists, then the program's own folder.
xargs rm -f <"$BUILD/install_manifest.txt"
rmdir "$PREFIJO/lib/intercambio"
[ "$(prefijo)" = "$PREFIJO_ANTES" ] ||
  { diff <(echo "$PREFIJO_ANTES") <(prefijo) >&2; falla "uninstalling by the manifest left the prefix otherwise"; }
echo "instalacion: installed, run as cron runs it, tree unchanged, uninstalled"
