#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL server on 127.0.0.1 (initdb into a temporary
# folder, a free port) and its connection string in ORGBOOK_TEST_PG. The server is stopped and
# its folder removed when the command ends, also on failure or interruption. The command's exit
# status is the script's.
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
PGD=$(mktemp -d /tmp/orgbook-pg.XXXXXX)
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  if [ -f "$PGD/postmaster.pid" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$PGD" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PGD"
}
CHILD=""
stop_child() { if [ -n "$CHILD" ]; then kill -TERM "$CHILD" 2>/dev/null || true; wait "$CHILD" 2>/dev/null || true; fi; }
trap cleanup EXIT
trap 'stop_child; exit 130' INT
trap 'stop_child; exit 143' TERM

# A port nobody listens on (bash's /dev/tcp connects when something does).
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=""
for _ in $(seq 1 50); do
  p=$(( 40000 + RANDOM % 20000 ))
  if ! port_in_use "$p"; then PORT=$p; break; fi
done
[ -n "$PORT" ] || { echo "with-postgres: no free port found" >&2; exit 1; }

[ "$(id -u)" = 0 ] && chown postgres:postgres "$PGD"
chmod 700 "$PGD"
as_pg "$PGBIN/initdb" -D "$PGD" -E UTF8 --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >/dev/null
if ! as_pg "$PGBIN/pg_ctl" -D "$PGD" -l "$PGD/server.log" -w \
  -o "-p $PORT -k $PGD -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null; then
  echo "with-postgres: the server did not start:" >&2
  cat "$PGD/server.log" >&2 || true
  exit 1
fi
as_pg psql -X -q -h "$PGD" -p "$PORT" -d postgres -v ON_ERROR_STOP=1 \
  -c "CREATE ROLE hr LOGIN PASSWORD 'hrpass'" \
  -c "CREATE DATABASE hrdb OWNER hr ENCODING 'UTF8' TEMPLATE template0" >/dev/null
export ORGBOOK_TEST_PG="Provider=SQLOLEDB.1;Persist Security Info=False;User ID=hr;Password=hrpass;Initial Catalog=hrdb;Data Source=127.0.0.1,$PORT"
# In the background (stdin kept) so that an interruption reaches the traps at once.
"$@" <&0 &
CHILD=$!
wait "$CHILD"
