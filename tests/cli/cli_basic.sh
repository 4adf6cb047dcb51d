#!/usr/bin/env bash
# orgbook-cli init and query on a throwaway database file: the README's example, a refused
# non-select, init refusing an existing file, and demo creating a new one.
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
# demo on a file that does not exist yet creates it as init does.
"$CLI" --db "$DIR/new.mdb" demo --employees 3 >/dev/null 2>&1 || fail "demo on a new file"
[ "$("$CLI" --db "$DIR/new.mdb" query "select count(*) as n from employee")" = $'n\n3' ] || fail "demo employees"
# Help after a subcommand, and usage errors, change nothing: no default database appears
# beside the program, no folder named "--help".
mkdir "$DIR/prog"
cp "$CLI" "$DIR/prog/orgbook-cli"
for args in "init --help" "query --help" "screenshots --help" "demo -h" "query" "query a b" "init extra"; do
  (cd "$DIR/prog" && ./orgbook-cli $args >/dev/null 2>&1) || true
  [ ! -e "$DIR/prog/orgbook.mdb" ] || fail "'$args' created the default database"
  [ ! -e "$DIR/prog/--help" ] && [ ! -e "$DIR/prog/-h" ] || fail "'$args' created a folder"
done
out=$("$DIR/prog/orgbook-cli" query --help)
[[ "$out" == *"query \"SELECT ...\""* ]] || fail "query --help printed: $out"
if "$DIR/prog/orgbook-cli" query >/dev/null 2>&1; then fail "query without its text succeeded"; fi

# Several programs starting at once on a missing default database: every one of them works
# on the one database that results.
pids=()
for i in 1 2 3 4 5 6; do
  "$DIR/prog/orgbook-cli" query "select count(*) as n from operator" >"$DIR/out.$i" 2>&1 & pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || fail "start $((i + 1)) failed: $(cat "$DIR/out.$((i + 1))")"
done
for i in 1 2 3 4 5 6; do [ "$(cat "$DIR/out.$i")" = $'n\n1' ] || fail "start $i printed: $(cat "$DIR/out.$i")"; done
[ "$(ls "$DIR/prog")" = $'orgbook-cli\norgbook.mdb' ] || fail "left behind: $(ls "$DIR/prog")"

# Every window renders over the sample company in one run: one screenshot's sample data must
# not break another's.
QT_QPA_PLATFORM=offscreen "$CLI" screenshots "$DIR/shots" >"$DIR/shots.log" 2>&1 ||
  fail "screenshots: $(grep -v '^/' "$DIR/shots.log" | tail -3)"
echo "cli ok"
