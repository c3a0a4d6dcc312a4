#!/usr/bin/env bash
# Reads a few thousand damaged copies of the counting-machine files kept
# with the tests (tests/data/count_files) through the spreadsheet reader;
# the run must end without a crash. Not part of ctest.
#
#   scripts/fuzz_count_file.sh [COUNT]      (default 5000; FUZZ_SEED picks the run)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KUGUAN_BUILD_DIR:-$ROOT/build}
source "$ROOT/scripts/deps.sh"
kuguan_install "${KUGUAN_PACKAGES[@]}"
kuguan_build "$ROOT" "$BUILD" kuguan-fuzz-spreadsheet
"$BUILD/kuguan-fuzz-spreadsheet" "${1:-5000}" "$ROOT"/tests/data/count_files/*.xls "$ROOT"/tests/data/count_files/*.xlsx
