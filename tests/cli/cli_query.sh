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

if [ "$ENGINE" = postgres ]; then
  [ -n "${ORGBOOK_TEST_PG:-}" ] || { echo "ORGBOOK_TEST_PG is not set"; exit 77; }
  val() { sed -n "s/.*$1=\([^;]*\).*/\1/p" <<<"$ORGBOOK_TEST_PG"; }
  ds=$(val "Data Source")
  PGPASSWORD=$(val Password) psql -X -q -h "${ds%,*}" -p "${ds#*,}" -U "$(val "User ID")" -d "$(val "Initial Catalog")" \
    -v ON_ERROR_STOP=1 -c "set client_min_messages to warning" -c "drop schema if exists public cascade" \
    -c "create schema public" >/dev/null
  DB=(--conn "$ORGBOOK_TEST_PG")
else
  DB=(--db "$DIR/x.mdb")
fi
"$CLI" "${DB[@]}" init >/dev/null || fail "init"
"$CLI" "${DB[@]}" query "update operator set Name = 'x'" >/dev/null 2>&1 && fail "an update ran"
before=$("$CLI" "${DB[@]}" query "select LoginId, Name, Rights from operator")
# (The server returns column names in lower case.)
[[ "${before,,}" == $'loginid\tname\trights\nsa'* ]] || fail "query printed: $before"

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
)
for sql in "${attacks[@]}"; do
  if "$CLI" "${DB[@]}" query "$sql" >/dev/null 2>&1; then fail "ran: $sql"; fi
done
after=$("$CLI" "${DB[@]}" query "select LoginId, Name, Rights from operator")
[ "$after" = "$before" ] || fail "operator rows changed: $after"
# Queries still work, also with comments and top N.
out=$("$CLI" "${DB[@]}" query "select top 1 LoginId -- it's the first
from operator order by LoginId")
[ "${out,,}" = $'loginid\nsa' ] || fail "query with a comment printed: $out"
echo "cli query ok ($ENGINE)"
