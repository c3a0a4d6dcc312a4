#!/usr/bin/env bash
# Builds the project, starts a throwaway PostgreSQL cluster on loopback (the
# one the tests use), runs every benchmark program on both engines and stops
# the cluster. Benchmarks are never part of ctest.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/test_env.sh"
for b in "$BUILD"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
