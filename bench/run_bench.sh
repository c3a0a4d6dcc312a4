#!/usr/bin/env bash
# Builds the project, starts a throwaway PostgreSQL cluster on loopback (the
# one the tests use), generates the account sets the selected figures read
# once for the whole run, runs the benchmark programs on both engines (the
# SQLite and the PostgreSQL sides in two lanes side by side) and
# stops the cluster. Benchmarks are never part of ctest.
#
#   bench/run_bench.sh                                  every figure but the -10m ones
#   bench/run_bench.sh initials-rebuild goods-search    the figures so named
#   bench/run_bench.sh --10m                            every figure, the -10m ones too
#   bench/run_bench.sh --10m period-statement           the period statements, at 10m too
#   bench/run_bench.sh --data DIR ...                   the sets kept in DIR and its
#                                                       cluster (bench/bench_sets.sh)
#
# An argument selects a figure by its whole name or by a leading part that
# ends before a "-" (goods-search: goods-search-jp and goods-search-all). A
# figure on the set of 10,000,000 lines (its name ends in -10m) runs only
# when named whole or with --10m.
#
# The sets (kuguan-prepare --bench, 1,000,000 lines and, for the -10m
# figures, 10,000,000) are made before the first program, in a folder of
# the run removed at its end, and on the cluster; the programs find them
# through KUGUAN_BENCH_SETS. With --data DIR they are kept in DIR for later
# runs, on the cluster in DIR/pg, which is left running.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

with10m=0
data=
figures=()
while [ $# -gt 0 ]; do
  case $1 in
    --10m) with10m=1 ;;
    --data)
      [ $# -ge 2 ] || { echo "run_bench.sh: --data needs a folder" >&2; exit 2; }
      data=$2
      shift
      ;;
    *) figures+=("$1") ;;
  esac
  shift
done

# What the run leaves behind is removed at its end, however it ends, the
# last thing set up first.
at_exit=()
trap 'status=$?; for ((step = ${#at_exit[@]} - 1; step >= 0; step--)); do eval "${at_exit[step]}" || true; done; exit $status' EXIT

source "$ROOT/scripts/deps.sh"
source "$ROOT/scripts/pg_test_cluster.sh"
source "$ROOT/bench/bench_sets.sh"
kuguan_install "${KUGUAN_PACKAGES[@]}" "${KUGUAN_TEST_PACKAGES[@]}"
BUILD=${KUGUAN_BUILD_DIR:-$ROOT/build}
kuguan_build "$ROOT" "$BUILD"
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
if [ ${#figures[@]} -eq 0 ]; then
  run=("${programs[@]}")
else
  declare -A used=()
  for b in "${programs[@]}"; do
    wanted=0
    while IFS= read -r figure; do
      for a in "${figures[@]}"; do
        if selects "$a" "$figure"; then
          used[$a]=1
          wanted=1
        fi
      done
    done < <("$b" --list)
    [ $wanted -eq 1 ] && run+=("$b")
  done
  for a in "${figures[@]}"; do
    if [ -z "${used[$a]:-}" ]; then
      echo "run_bench.sh: no benchmark figure is named $a; the figures are:" >&2
      for b in "${programs[@]}"; do "$b" --list; done | sed 's/^/  /' >&2
      exit 2
    fi
  done
fi

args=("${figures[@]}")
[ $with10m -eq 1 ] && args+=(--10m)

# The sets the selected figures read, each made once for every program.
declare -A need=()
for b in "${run[@]}"; do
  while IFS= read -r set; do need[$set]=1; done < <("$b" --sets "${args[@]}")
done
sets=()
for set in 1m 10m; do [ -n "${need[$set]:-}" ] && sets+=("$set"); done

if [ -n "$data" ]; then
  mkdir -p "$data"
  data=$(cd "$data" && pwd)
  kuguan_bench_pg_start "$data"
else
  kuguan_pg_start
  data=$(mktemp -d "${TMPDIR:-/tmp}/kuguan-bench-sets.XXXXXX")
  at_exit+=('rm -rf "$data"' kuguan_pg_stop)
fi
export KUGUAN_BENCH_SETS=$data
if [ ${#sets[@]} -gt 0 ]; then
  echo "# == the sets ${sets[*]} in $data"
  started=$SECONDS
  kuguan_bench_make_sets "$data" "${sets[@]}"
  echo "# == the sets took $((SECONDS - started)) s"
fi

# Every program runs once per engine (KUGUAN_BENCH_ENGINE), in two lanes
# side by side: the SQLite lane runs each program's SQLite side in turn,
# the PostgreSQL lane each program's PostgreSQL side. The engines share
# nothing but the machine's cores (a file of its own, the server's
# databases), and one side after the other a run took over half an hour.
# A program's lines are printed once both its sides have ended, the SQLite
# side's first; its "took" line gives each side's time and the load
# average at its end. KUGUAN_BENCH_ENGINE given to the run keeps it to
# that engine; KUGUAN_BENCH_ONE_SIDE_AT_A_TIME=1 runs one side at a time.
sides=(sqlite postgres)
[ -n "${KUGUAN_BENCH_ENGINE:-}" ] && sides=("$KUGUAN_BENCH_ENGINE")
side_dir=$(mktemp -d "${TMPDIR:-/tmp}/kuguan-bench-sides.XXXXXX")
at_exit+=('rm -rf "$side_dir"')

run_side() { # run_side INDEX ENGINE: its output and its end kept for the printer below
  local runtime="$side_dir/xdg-$2" began=$SECONDS status=0
  mkdir -p "$runtime" && chmod 700 "$runtime" # its own one-instance lock
  KUGUAN_BENCH_ENGINE=$2 XDG_RUNTIME_DIR=$runtime "${run[$1]}" "${args[@]}" >"$side_dir/$1.$2.out" 2>&1 || status=$?
  echo "$status $((SECONDS - began)) $(cut -d' ' -f1 /proc/loadavg)" >"$side_dir/$1.$2.end"
  return $status
}

lane() { # lane ENGINE...: each program's sides of these engines in turn, up to a failure
  local i engine
  for i in "${!run[@]}"; do
    for engine in "$@"; do run_side "$i" "$engine" || return 1; done
  done
}

lanes=()
if [ ${#sides[@]} -eq 1 ] || [ -n "${KUGUAN_BENCH_ONE_SIDE_AT_A_TIME:-}" ]; then
  lane "${sides[@]}" &
  lanes+=($!)
else
  for side in "${sides[@]}"; do
    lane "$side" &
    lanes+=($!)
  done
fi
# A run that stops early stops its lanes and the programs they run.
at_exit+=('for pid in "${lanes[@]}"; do pkill -P "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done')

began=$SECONDS
for i in "${!run[@]}"; do
  name=$(basename "${run[$i]}")
  echo "# == $name"
  took=()
  failed=0
  for side in "${sides[@]}"; do
    end="$side_dir/$i.$side.end"
    while [ ! -f "$end" ]; do
      alive=0
      for pid in "${lanes[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
      # A lane that stopped at an earlier failure never gets here.
      if [ $alive -eq 0 ] && [ ! -f "$end" ]; then
        echo "run_bench.sh: $name did not run on $side" >&2
        exit 1
      fi
      sleep 1
    done
    cat "$side_dir/$i.$side.out"
    read -r status seconds load <"$end"
    took+=("$side $seconds s (load average $load)")
    [ "$status" -eq 0 ] || failed=$status
  done
  echo "# == $name took $(IFS=,; echo "${took[*]}" | sed 's/,/, /g')"
  [ $failed -eq 0 ] || exit $failed
done
echo "# == the programs took $((SECONDS - began)) s"
