#!/usr/bin/env bash
# Sets up what is missing, builds, prepares the demo account set when there
# is none, and starts the program.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/deps.sh"
kuguan_install "${KUGUAN_PACKAGES[@]}"
BUILD=${KUGUAN_BUILD_DIR:-$ROOT/build}
kuguan_build "$ROOT" "$BUILD" kuguan kuguan-prepare
# The program folder (account sets, settings, print formats) lives outside
# the source tree unless KUGUAN_HOME names another.
export KUGUAN_HOME=${KUGUAN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kuguan}
mkdir -p "$KUGUAN_HOME"
if [ ! -f "$KUGUAN_HOME/data/zt.db" ]; then
  "$BUILD/kuguan-prepare" --demo "$KUGUAN_HOME"
fi
exec "$BUILD/kuguan" "$@"
