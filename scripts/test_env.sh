# Sourced by test.sh and bench/run_bench.sh once ROOT is set: installs what
# is missing, builds everything into $BUILD and starts the throwaway
# PostgreSQL cluster, which stops when the calling script exits.
source "$ROOT/scripts/deps.sh"
source "$ROOT/scripts/pg_test_cluster.sh"
kuguan_install "${KUGUAN_PACKAGES[@]}" "${KUGUAN_TEST_PACKAGES[@]}"
BUILD=${KUGUAN_BUILD_DIR:-$ROOT/build}
kuguan_build "$ROOT" "$BUILD"
kuguan_pg_start
trap kuguan_pg_stop EXIT
