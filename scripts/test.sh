#!/usr/bin/env bash
# Sets up what is missing, builds, starts a throwaway PostgreSQL cluster on
# loopback, runs every test on both engines, and stops the cluster.
# Extra arguments go to ctest (for example -R test_login).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# A new compiler warning fails the run as an error would.
KUGUAN_WERROR=${KUGUAN_WERROR:-ON}
source "$ROOT/scripts/test_env.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kuguan-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
cd "$BUILD"
# Three at a time: more starve the one test server of connections on a
# loaded machine and tests fail on connect time-outs.
ctest --output-on-failure -j "${KUGUAN_TEST_JOBS:-3}" "$@"
