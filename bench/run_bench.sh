#!/usr/bin/env bash
# Builds the project, starts a throwaway PostgreSQL cluster on loopback (the
# one the tests use), runs every benchmark program on both engines and stops
# the cluster. Benchmarks are never part of ctest.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/deps.sh"
source "$ROOT/scripts/pg_test_cluster.sh"
kuguan_install "${KUGUAN_PACKAGES[@]}" "${KUGUAN_TEST_PACKAGES[@]}"
BUILD=${KUGUAN_BUILD_DIR:-$ROOT/build}
kuguan_build "$ROOT" "$BUILD"
kuguan_pg_start
trap kuguan_pg_stop EXIT
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
