#!/usr/bin/env bash
# orgbook-cli init and query on a throwaway database file: the README's example, a refused
# non-select, and init refusing an existing file.
set -euo pipefail
CLI=${1:?usage: cli_basic.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CLI" --db "$DB" init >/dev/null || fail "init of a new file"
[ -s "$DB" ] || fail "init left no database"
out=$("$CLI" --db "$DB" query "select LoginId from operator")
[ "$out" = $'LoginId\nsa' ] || fail "query printed: $out"

# Brackets and top N go through the same translation as in the program.
out=$("$CLI" --db "$DB" query "select top 1 [Label] from options where [Key] >= 29 order by [Key]")
[ "$out" = $'Label\n考核类别' ] || fail "translated query printed: $out"

# Only a single select runs; nothing is changed by the refused ones.
for sql in "delete from operator" "update operator set Name = 'x'" "select 1; delete from operator" \
           "with x as (select 1) delete from operator"; do
  if "$CLI" --db "$DB" query "$sql" >/dev/null 2>&1; then fail "ran: $sql"; fi
done
out=$("$CLI" --db "$DB" query "select count(*) as n from operator")
[ "$out" = $'n\n1' ] || fail "operator rows after refused statements: $out"

# init never overwrites: an existing database, or any other file.
sum=$(md5sum < "$DB")
if "$CLI" --db "$DB" init >/dev/null 2>&1; then fail "init overwrote a database"; fi
[ "$(md5sum < "$DB")" = "$sum" ] || fail "existing database changed"
echo "not a database" > "$DIR/notes.mdb"
if "$CLI" --db "$DIR/notes.mdb" init >/dev/null 2>&1; then fail "init overwrote a text file"; fi
[ "$(cat "$DIR/notes.mdb")" = "not a database" ] || fail "text file changed"
# A file that is not a database is refused with a message, and left alone.
if err=$("$CLI" --db "$DIR/notes.mdb" query "select 1" 2>&1 >/dev/null); then fail "queried a text file"; fi
[[ "$err" == *"不是本系统的数据库"* ]] || fail "message for a text file: $err"
[ "$(cat "$DIR/notes.mdb")" = "not a database" ] || fail "text file changed by query"
# A missing file is not created by a query.
if "$CLI" --db "$DIR/none.mdb" query "select 1" >/dev/null 2>&1; then fail "queried a missing file"; fi
[ ! -e "$DIR/none.mdb" ] || fail "query created a file"
echo "cli ok"
