#!/usr/bin/env bash
# instalacion.sh <build dir>: the program installed as the README says and run as cron runs it.
# Installs the build into a temporary prefix, then, in a bare environment (env -i, PATH holding
# <prefix>/bin, no display): --help, a run without a run parameter, a run whose database cannot
# be opened, and the demo's branch sends and head office cycle; the installed tree must be the
# same afterwards, file for file.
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

cmake --install "$BUILD" --prefix "$PREFIJO" >/dev/null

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
               INTERCAMBIO_HOME TEMP "Estado de salida"; do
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
[[ "$(head -n1 <<<"$salida")" == "Inicio del ciclo: intercambio, base NADA del servidor sqlite:$TMP_PRUEBA/no-existe, "* ]] ||
  falla "first line: $(head -n1 <<<"$salida")"
[[ "$(tail -n1 <<<"$salida")" == "Fin del ciclo: no se pudo abrir la base de datos NADA"*"; estado 1" ]] ||
  falla "last line: $(tail -n1 <<<"$salida")"
[ -d "$CASA/.local/share/intercambio" ] || falla "the default program folder was not made"
grep -q "No se pudo abrir la base de datos NADA" "$TEMPORAL/QLERR.LOG" || falla "QLERR.LOG does not say why"

# The demo's job through the installed program: both branches send, the head office receives.
"$RAIZ/scripts/demo-datos" "$BUILD" "$TMP_PRUEBA/demo" "$PREFIJO" >"$TMP_PRUEBA/demo.log" 2>&1 ||
  { cat "$TMP_PRUEBA/demo.log" >&2; falla "the demo job through the installed program failed"; }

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
echo "instalacion: installed, run as cron runs it, tree unchanged"
