#!/usr/bin/env bash
# Rewrites src/core/resources/data.qrc from the files under data/catalog,
# data/share and data/demo, and the print templates under data/templates
# (run after adding or removing a data file; tests check that the list is
# complete).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/src/core/resources/data.qrc"
{
  echo '<RCC>'
  echo '  <qresource prefix="/">'
  for dir in catalog share demo; do
    [ -d "$ROOT/data/$dir" ] || continue
    (cd "$ROOT/data/$dir" && find . -type f -name '*.tsv' | sed 's|^\./||' | LC_ALL=C sort) | while read -r f; do
      echo "    <file alias=\"$dir/$f\">../../../data/$dir/$f</file>"
    done
  done
  (cd "$ROOT/data/templates" && find . -type f -name '*.kgr' | sed 's|^\./||' | LC_ALL=C sort) | while read -r f; do
    echo "    <file alias=\"templates/$f\">../../../data/templates/$f</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} >"$OUT"
