#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server on 127.0.0.1 (initdb into a temporary
# folder, a free port) and its connection string in ORGBOOK_TEST_PG. The server is stopped and
# its folder removed when the command ends, also on failure or interruption.
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
PGD=$(mktemp -d /tmp/orgbook-pg.XXXXXX)
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()' 2>/dev/null || echo 55432)
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  as_pg "$PGBIN/pg_ctl" -D "$PGD" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$PGD"
}
trap cleanup EXIT INT TERM
[ "$(id -u)" = 0 ] && chown postgres:postgres "$PGD"
chmod 700 "$PGD"
as_pg "$PGBIN/initdb" -D "$PGD" -E UTF8 --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >/dev/null
as_pg "$PGBIN/pg_ctl" -D "$PGD" -l "$PGD/server.log" -w \
  -o "-p $PORT -k $PGD -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" start >/dev/null
as_pg psql -X -q -h "$PGD" -p "$PORT" -d postgres -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE hr LOGIN PASSWORD 'hrpass'" \
  -c "CREATE DATABASE hrdb OWNER hr ENCODING 'UTF8' TEMPLATE template0" >/dev/null
export ORGBOOK_TEST_PG="Provider=SQLOLEDB.1;Persist Security Info=False;User ID=hr;Password=hrpass;Initial Catalog=hrdb;Data Source=127.0.0.1,$PORT"
"$@"
