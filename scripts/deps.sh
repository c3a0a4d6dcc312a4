# Installs the Debian packages the program, its tests and its benchmarks
# need, when any is missing. Sourced by run.sh and test.sh.
KUGUAN_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-5compat-dev libqt6sql6-sqlite libqt6sql6-psql libpq-dev libgl-dev qt6-translations-l10n
  # the camera window: Qt Multimedia and the GStreamer plugins it reads a camera through
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxlsxwriter-dev libfreexl-dev libminizip-dev libzint-dev libsqlite3-dev
  fonts-wqy-microhei sqlite3 postgresql-client
)
KUGUAN_TEST_PACKAGES=(postgresql postgresql-contrib poppler-utils zbar-tools xvfb xauth)

kuguan_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

kuguan_install() {
  local missing
  missing=$(kuguan_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing
}

# kuguan_build ROOT BUILD [TARGET...]: configures and builds (all targets
# when none is named). KUGUAN_WERROR=ON or OFF sets whether a compiler
# warning stops the build; unset, the build directory keeps its setting.
kuguan_build() {
  local root=$1 build=$2
  shift 2
  local targets=() options=()
  for t in "$@"; do targets+=(--target "$t"); done
  if [ -n "${KUGUAN_WERROR:-}" ]; then options+=("-DKUGUAN_WERROR=$KUGUAN_WERROR"); fi
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)" "${targets[@]}"
}
