#!/usr/bin/env bash
# Rebuilds the program's icon pictures from make_icon.cpp.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
g++ -std=c++20 -fPIC "$HERE/make_icon.cpp" -o "$TMP/make_icon" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$TMP/make_icon" "$ROOT/src/app/icon"
