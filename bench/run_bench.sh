#!/usr/bin/env bash
# Builds the project, starts a throwaway PostgreSQL cluster on loopback (the
# one the tests use), runs the benchmark programs on both engines and stops
# the cluster. Benchmarks are never part of ctest.
#
#   bench/run_bench.sh                                  every figure
#   bench/run_bench.sh initials-rebuild goods-search    the figures so named
#
# An argument selects a figure by its whole name or by a leading part that
# ends before a "-" (goods-search: goods-search-jp and goods-search-all).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/test_env.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kuguan-xdg.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"

# The programs are the executables built from bench/bench_*.cpp, nothing
# else of the build folder (CMake's bench_*_autogen folders among them).
programs=()
for src in "$ROOT"/bench/bench_*.cpp; do
  b="$BUILD/bench/$(basename "$src" .cpp)"
  if [ ! -f "$b" ] || [ ! -x "$b" ]; then
    echo "run_bench.sh: $b was not built" >&2
    exit 1
  fi
  programs+=("$b")
done

selects() { # selects ARGUMENT FIGURE
  [ "$2" = "$1" ] || [ "${2#"$1"-}" != "$2" ]
}

# Which programs have a selected figure; an argument that names none of
# them is refused before anything runs.
run=()
if [ $# -eq 0 ]; then
  run=("${programs[@]}")
else
  declare -A used=()
  for b in "${programs[@]}"; do
    wanted=0
    while IFS= read -r figure; do
      for a in "$@"; do
        if selects "$a" "$figure"; then
          used[$a]=1
          wanted=1
        fi
      done
    done < <("$b" --list)
    [ $wanted -eq 1 ] && run+=("$b")
  done
  for a in "$@"; do
    if [ -z "${used[$a]:-}" ]; then
      echo "run_bench.sh: no benchmark figure is named $a; the figures are:" >&2
      for b in "${programs[@]}"; do "$b" --list; done | sed 's/^/  /' >&2
      exit 2
    fi
  done
fi

for b in "${run[@]}"; do
  echo "# == $(basename "$b")"
  "$b" "$@"
done
