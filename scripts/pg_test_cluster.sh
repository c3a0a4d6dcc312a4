# Starts and stops a throwaway PostgreSQL cluster on a loopback port for the
# tests. Sourced by test.sh; exports KUGUAN_TEST_PG* for the test programs.
kuguan_pg_start() {
  local bindir
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -x "$bindir/initdb" ] || { echo "PostgreSQL server not installed" >&2; return 1; }
  KUGUAN_PG_DIR=$(mktemp -d /tmp/kuguan-pg.XXXXXX)
  mkdir -p "$KUGUAN_PG_DIR/sock"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres:postgres "$KUGUAN_PG_DIR"
    chmod 755 "$KUGUAN_PG_DIR"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bindir/initdb" -D "$KUGUAN_PG_DIR/data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=peer --auth-host=trust >"$KUGUAN_PG_DIR/initdb.log" 2>&1 \
    || { cat "$KUGUAN_PG_DIR/initdb.log" >&2; return 1; }
  # Members of kuguan_password_checked must give their password over TCP
  # (everyone else is trusted there): the tests of server logins make their
  # logins members to see the server check a password.
  "${as[@]}" sed -i '1i host all +kuguan_password_checked 127.0.0.1/32 scram-sha-256' "$KUGUAN_PG_DIR/data/pg_hba.conf"
  local port tries=0
  while :; do
    port=$((20000 + RANDOM % 20000))
    if "${as[@]}" "$bindir/pg_ctl" -D "$KUGUAN_PG_DIR/data" -l "$KUGUAN_PG_DIR/server.log" -w -t 60 \
        -o "-p $port -k $KUGUAN_PG_DIR/sock -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c full_page_writes=off" \
        start >/dev/null; then
      break
    fi
    tries=$((tries + 1))
    [ $tries -ge 5 ] && { cat "$KUGUAN_PG_DIR/server.log" >&2; return 1; }
  done
  KUGUAN_PG_BINDIR=$bindir
  KUGUAN_PG_AS=("${as[@]}")
  export KUGUAN_TEST_PGHOST=127.0.0.1 KUGUAN_TEST_PGPORT=$port KUGUAN_TEST_PGSOCKET=$KUGUAN_PG_DIR/sock
  # The operating-system user gets a role of its own, for connections
  # through the socket without a user name (peer authentication).
  local me
  me=$(id -un)
  psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "create role \"$me\" superuser login" >/dev/null 2>&1 || true
  psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "create role kuguan_password_checked nologin" >/dev/null 2>&1 || true
  echo "PostgreSQL test cluster on 127.0.0.1:$port"
}

kuguan_pg_stop() {
  [ -n "${KUGUAN_PG_DIR:-}" ] || return 0
  "${KUGUAN_PG_AS[@]}" "$KUGUAN_PG_BINDIR/pg_ctl" -D "$KUGUAN_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$KUGUAN_PG_DIR"
  KUGUAN_PG_DIR=
}
