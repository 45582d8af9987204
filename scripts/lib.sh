# Shared by the entry points: install what is missing, configure and build.
# Sourced, not run.
set -euo pipefail

RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PAQUETES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libgl-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev libsqliteodbc tdsodbc
  libssl-dev libcurl4-openssl-dev libarchive-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev
  python3 python3-pyftpdlib python3-aiosmtpd python3-openpyxl unar faketime
  fonts-crosextra-carlito fonts-liberation2 qt6-translations-l10n
  locales xvfb openbox
)

# The users' locale, and the decimal-comma and dotless-i locales the tests export and connect
# under.
LOCALES=(es_AR de_DE tr_TR)

instalar_faltantes() {
  local faltan=()
  for p in "${PAQUETES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  if [ ${#faltan[@]} -gt 0 ]; then
    echo "intercambio: installing ${faltan[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${faltan[@]}"
  fi
  # Compiled where missing (a bare image has only C and POSIX).
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for l in "${LOCALES[@]}"; do
    if ! locale -a 2>/dev/null | grep -ix "$l.utf-\?8" >/dev/null; then
      echo "intercambio: making the locale $l.UTF-8" >&2
      $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
    fi
  done
  # The SQL Server driver by the name intercambio.ini gives by default ([ODBC] SQLServer).
  if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
  fi
}

# compilar <build dir> <build type> [target...]: every target unless some are named; the array
# OPCIONES_CMAKE, when set, adds to the configure line.
compilar() {
  local dir=$1 tipo=$2
  shift 2
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake -S "$RAIZ" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$tipo" -DINTERCAMBIO_WERROR="$werror" \
    ${OPCIONES_CMAKE[@]+"${OPCIONES_CMAKE[@]}"} >/dev/null
  local objetivos=()
  for t in "$@"; do objetivos+=(--target "$t"); done
  cmake --build "$dir" --parallel "$(nproc)" "${objetivos[@]}"
}
