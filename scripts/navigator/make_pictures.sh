#!/usr/bin/env bash
# Rebuilds the navigation page's pictures from make_pictures.cpp.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
g++ -std=c++20 -fPIC "$HERE/make_pictures.cpp" -o "$TMP/make_pictures" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$TMP/make_pictures" "$ROOT/src/app/navigator/images"
