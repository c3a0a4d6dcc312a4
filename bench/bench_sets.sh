#!/usr/bin/env bash
# The generated account sets the benchmark programs read, made once and
# kept in one folder, with a PostgreSQL cluster of their own beside them:
#
#   bench/bench_sets.sh DIR [1m] [10m]   makes what is missing of the sets
#                                        named (1m when none is), starts the
#                                        cluster in DIR/pg when it is not
#                                        running and leaves it running
#   bench/bench_sets.sh --stop DIR       stops that cluster
#
# What DIR holds (made by `kuguan-prepare --bench`, 100,000 goods, 10
# warehouses, the lines over the year up to the day they were made):
#
#   DIR/sqlite-1m/data/bench.db     1,000,000 document lines, SQLite
#   DIR/sqlite-10m/data/bench.db    10,000,000 document lines, SQLite
#   DIR/pg/                         the cluster (127.0.0.1, port
#                                   $KUGUAN_BENCH_PGPORT or 55432, user
#                                   postgres, no password), with the
#                                   databases kg_bench_1m and kg_bench_10m,
#                                   vacuumed and analysed
#   DIR/pg-1m, DIR/pg-10m           their login lists (data/zt.db)
#
# A set is made only when it is missing, and a set whose making did not
# finish is made again (DIR/*.done marks the finished ones). The programs
# find the sets through KUGUAN_BENCH_SETS=DIR and the cluster through
# KUGUAN_TEST_PGHOST/KUGUAN_TEST_PGPORT (bench/README.md); run_bench.sh
# sources this file and sets both.
#
# Needs the build's kuguan-prepare: $BUILD (or $KUGUAN_BUILD_DIR, else
# build/ of the checkout).

kuguan_bench_pg_bindir() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1; }

# kuguan_bench_as CMD...: CMD as the postgres user when run as root (the
# server refuses to run as root).
kuguan_bench_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# kuguan_bench_pg_start DIR: the cluster of DIR/pg, made when missing and
# started when not running; exports KUGUAN_TEST_PG* for the programs.
kuguan_bench_pg_start() {
  local dir=$1 port=${KUGUAN_BENCH_PGPORT:-55432} bindir
  bindir=$(kuguan_bench_pg_bindir)
  [ -x "$bindir/initdb" ] || { echo "bench_sets.sh: PostgreSQL server not installed" >&2; return 1; }
  if [ ! -f "$dir/pg/data/PG_VERSION" ]; then
    mkdir -p "$dir/pg/sock"
    # The server's user must reach its folder (a run folder of mktemp is
    # its maker's only).
    chmod a+x "$dir"
    [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$dir/pg"
    kuguan_bench_as "$bindir/initdb" -D "$dir/pg/data" -U postgres -E UTF8 --locale=C.UTF-8 \
        --auth-local=peer --auth-host=trust >"$dir/pg/initdb.log" 2>&1 \
      || { cat "$dir/pg/initdb.log" >&2; return 1; }
    # The settings of the tests' throwaway cluster (scripts/pg_test_cluster.sh),
    # so that figures compare with runs on it.
    kuguan_bench_as tee -a "$dir/pg/data/postgresql.conf" >/dev/null <<EOF
port = $port
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir/pg/sock'
fsync = off
full_page_writes = off
max_connections = 200
EOF
  fi
  if ! kuguan_bench_as "$bindir/pg_ctl" -D "$dir/pg/data" status >/dev/null 2>&1; then
    kuguan_bench_as "$bindir/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -t 120 start >/dev/null \
      || { tail -20 "$dir/pg/server.log" >&2; return 1; }
  fi
  port=$(sed -n 4p "$dir/pg/data/postmaster.pid")
  export KUGUAN_TEST_PGHOST=127.0.0.1 KUGUAN_TEST_PGPORT=$port KUGUAN_TEST_PGSOCKET=$dir/pg/sock
  psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "create role kuguan_password_checked nologin" >/dev/null 2>&1 || true
}

kuguan_bench_pg_stop() {
  local dir=$1
  [ -f "$dir/pg/data/PG_VERSION" ] || return 0
  kuguan_bench_as "$(kuguan_bench_pg_bindir)/pg_ctl" -D "$dir/pg/data" -m fast stop >/dev/null 2>&1 || true
}

# kuguan_bench_lines SIZE: 1m → 1000000, 10m → 10000000.
kuguan_bench_lines() {
  case $1 in
    1m) echo 1000000 ;;
    10m) echo 10000000 ;;
    *) echo "bench_sets.sh: unknown set size $1 (1m or 10m)" >&2; return 1 ;;
  esac
}

# kuguan_bench_make_sets DIR SIZE...: the missing sets of those sizes on
# both engines (the cluster running), made side by side, each timed.
kuguan_bench_make_sets() {
  local dir=$1 size lines prepare pids=() made=() failed=0
  shift
  prepare=${BUILD:-${KUGUAN_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}}/kuguan-prepare
  [ -x "$prepare" ] || { echo "bench_sets.sh: $prepare was not built" >&2; return 1; }
  for size in "$@"; do
    lines=$(kuguan_bench_lines "$size") || return 1
    if [ ! -f "$dir/sqlite-$size.done" ]; then
      made+=("sqlite-$size")
      rm -rf "$dir/sqlite-$size"
      (
        start=$SECONDS
        "$prepare" --bench "$dir/sqlite-$size" --lines "$lines" >"$dir/sqlite-$size.log" 2>&1 || exit 1
        echo "generated in $((SECONDS - start)) s" >>"$dir/sqlite-$size.log"
        touch "$dir/sqlite-$size.done"
      ) &
      pids+=($!)
    fi
    if [ ! -f "$dir/pg-$size.done" ]; then
      made+=("pg-$size")
      rm -rf "$dir/pg-$size"
      PGOPTIONS="-c client_min_messages=warning" psql -h 127.0.0.1 -p "$KUGUAN_TEST_PGPORT" -U postgres -d postgres \
          -qc "drop database if exists kg_bench_$size" >/dev/null
      (
        start=$SECONDS
        "$prepare" --bench "$dir/pg-$size" --lines "$lines" \
            --postgres "127.0.0.1,$KUGUAN_TEST_PGPORT" "kg_bench_$size" postgres >"$dir/pg-$size.log" 2>&1 || exit 1
        # As a user's set would be after a while: vacuumed and analysed.
        psql -h 127.0.0.1 -p "$KUGUAN_TEST_PGPORT" -U postgres -d "kg_bench_$size" -qc "vacuum analyze" \
            >>"$dir/pg-$size.log" 2>&1 || exit 1
        echo "generated in $((SECONDS - start)) s (vacuum analyze included)" >>"$dir/pg-$size.log"
        touch "$dir/pg-$size.done"
      ) &
      pids+=($!)
    fi
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  for set in "${made[@]}"; do
    if [ -f "$dir/$set.done" ]; then
      echo "# $set: $(tail -1 "$dir/$set.log")"
    else
      echo "bench_sets.sh: making the set $set failed:" >&2
      tail -5 "$dir/$set.log" >&2
    fi
  done
  return $failed
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ "${1:-}" = "--stop" ]; then
    kuguan_bench_pg_stop "$(cd "${2:?bench_sets.sh --stop DIR}" && pwd)"
    exit 0
  fi
  dir=${1:?usage: bench/bench_sets.sh DIR [1m] [10m] | --stop DIR}
  shift
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  sizes=("$@")
  [ ${#sizes[@]} -eq 0 ] && sizes=(1m)
  kuguan_bench_pg_start "$dir"
  kuguan_bench_make_sets "$dir" "${sizes[@]}"
  echo "KUGUAN_BENCH_SETS=$dir KUGUAN_TEST_PGHOST=127.0.0.1 KUGUAN_TEST_PGPORT=$KUGUAN_TEST_PGPORT"
fi
