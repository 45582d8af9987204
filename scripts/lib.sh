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
  asegurar_locales
  # The SQL Server driver by the name intercambio.ini gives by default ([ODBC] SQLServer).
  if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
  fi
}

# The locales, made where missing (a bare image has only C and POSIX). Where the system keeps its
# list in /etc/locale.gen they go there and locale-gen makes them: every update of the `locales`
# package runs locale-gen, which rebuilds the locale archive from that list alone and drops a
# locale that localedef made by itself.
asegurar_locales() {
  local sudo="" gen=/etc/locale.gen hechos l faltan=()
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  hechos=$(locale -a 2>/dev/null)
  for l in "${LOCALES[@]}"; do
    grep -ix "$l.utf-\?8" <<<"$hechos" >/dev/null || faltan+=("$l")
  done
  if [ ! -f "$gen" ] || ! command -v locale-gen >/dev/null 2>&1; then
    for l in ${faltan[@]+"${faltan[@]}"}; do
      echo "intercambio: making the locale $l.UTF-8" >&2
      $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
    done
    return
  fi
  # Written as the package writes its own lines: an update keeps only a line that begins with the
  # locale's name and has one blank before the charset.
  for l in "${LOCALES[@]}"; do
    grep -q "^$l\.UTF-8 UTF-8 *$" "$gen" && continue
    echo "intercambio: adding the locale $l.UTF-8 to $gen" >&2
    if grep -q "^[# ]*$l\.UTF-8 UTF-8 *$" "$gen"; then
      $sudo sed -i "0,/^[# ]*$l\.UTF-8 UTF-8 *$/ s//$l.UTF-8 UTF-8/" "$gen"
    else
      [ -z "$(tail -c 1 "$gen")" ] || echo | $sudo tee -a "$gen" >/dev/null
      echo "$l.UTF-8 UTF-8" | $sudo tee -a "$gen" >/dev/null
    fi
  done
  [ ${#faltan[@]} -gt 0 ] || return 0
  echo "intercambio: making the locales ${faltan[*]/%/.UTF-8}" >&2
  # Those there stay while the missing ones are made: a test running beside this never finds
  # its locale gone.
  $sudo locale-gen --keep-existing >/dev/null
  hechos=$(locale -a 2>/dev/null)
  for l in "${faltan[@]}"; do
    if ! grep -ix "$l.utf-\?8" <<<"$hechos" >/dev/null; then
      echo "intercambio: locale-gen did not make the locale $l.UTF-8" >&2
      return 1
    fi
  done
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
