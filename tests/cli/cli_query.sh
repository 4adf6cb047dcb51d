#!/usr/bin/env bash
# orgbook-cli query on both engines: texts that hide writes behind every quoting form run
# nothing, because the engine itself judges the text (one statement, read-only connection).
#   cli_query.sh path/to/orgbook-cli sqlite|postgres
set -euo pipefail
CLI=${1:?usage: cli_query.sh path/to/orgbook-cli sqlite|postgres}
ENGINE=${2:?engine}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL ($ENGINE): $*" >&2; exit 1; }

source "$(dirname "$0")/engine_db.sh"
"$CLI" "${DB[@]}" init >/dev/null || fail "init"
"$CLI" "${DB[@]}" query "update operator set Name = 'x'" >/dev/null 2>&1 && fail "an update ran"
before=$("$CLI" "${DB[@]}" query "select LoginId, Name, Rights from operator")
# Column names as the statement writes them, on both engines (the server folds them).
[[ "$before" == $'LoginId\tName\tRights\nsa'* ]] || fail "query printed: $before"
out=$("$CLI" "${DB[@]}" query "select o.loginid as \"Who\", count(*) as Total from operator o group by o.LoginId")
[ "$out" = $'Who\tTotal\nsa\t1' ] || fail "named columns printed: $out"

attacks=(
  "select 1; delete from operator"
  "select 1; commit; delete from operator; select 1"
  'select "a;" from (select 1 as "a;") t; delete from operator'
  "select 1 /* ' */; delete from operator"
  "select 'a\\'; delete from operator; --'"
  'select $x$;$x$; delete from operator'
  "with d as (delete from operator returning *) select * from d"
  "delete from operator returning *"
  "update operator set Name = 'x' returning Name"
  "select 1; update operator set Name = 'x'"
  "select * from operator for update"
  "set default_transaction_read_only = off"
  # functions that change something although the statement only reads
  "select lo_from_bytea(0, 'abc')"
  "select pg_catalog.lo_create(0)"
  'select "lo_import"('"'"'/etc/hostname'"'"')'
  "select lo_from_bytea /* x */ (0, 'abc') as o"
  "select pg_advisory_lock(1)"
  "select pg_try_advisory_lock(1), 1 as x"
  "select nextval('no_such_seq')"
  "select set_config('default_transaction_read_only', 'off', false)"
  "select pg_terminate_backend(pg_backend_pid())"
  "select pg_sleep(600)"
  "select 1 from operator where exists (select pg_reload_conf())"
)
for sql in "${attacks[@]}"; do
  if "$CLI" "${DB[@]}" query "$sql" >/dev/null 2>&1; then fail "ran: $sql"; fi
done
after=$("$CLI" "${DB[@]}" query "select LoginId, Name, Rights from operator")
[ "$after" = "$before" ] || fail "operator rows changed: $after"
if [ "$ENGINE" = postgres ]; then
  objects=$("$CLI" "${DB[@]}" query "select count(*) as n from pg_largeobject_metadata" | tail -1)
  [ "$objects" = 0 ] || fail "large objects were made: $objects"
  # Functions that only measure still work.
  "$CLI" "${DB[@]}" query "select pg_typeof(1) as t" >/dev/null || fail "pg_typeof refused"
fi
# Queries still work, also with comments and top N.
out=$("$CLI" "${DB[@]}" query "select top 1 LoginId -- it's the first
from operator order by LoginId")
[ "$out" = $'LoginId\nsa' ] || fail "query with a comment printed: $out"
echo "cli query ok ($ENGINE)"
