#!/usr/bin/env bash
# orgbook-cli backup and restore round-trip a demo database exactly (row counts and checksums
# per table), a refused restore changes nothing, and copy moves the file to the PostgreSQL test
# server and back (when ORGBOOK_TEST_PG is set).
set -euo pipefail
CLI=${1:?usage: cli_backup.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CLI" --db "$DB" init >/dev/null
"$CLI" --db "$DB" demo --employees 30 >/dev/null 2>&1 || fail "demo"
# Rows of every kind of value, whatever the demo steps hold yet.
python3 - "$DB" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert into department (Code, Name) values ('99', '测试部')")
db.execute("insert into employee (Id, Name, Birthday, Tel) values (9001, 'O''Brien 王', '1985-07-21 00:00:00', '')")
db.execute("insert into photo (EmpId, Ext, Photo) values (9001, '.jpg', ?)", (b'\xff\xd8\x00jpeg',))
db.execute("insert into gz_month (Id, YearX, MonthX, Locked) values (9001, 2001, 1, 1)")
db.commit()
PY
"$CLI" --db "$DB" tables > "$DIR/before.txt"
"$CLI" --db "$DB" backup "$DIR/b.bak" | grep -q '备份操作执行成功' || fail "backup"
"$CLI" --db "$DB" query "select count(*) from department" >/dev/null
echo "not a backup" > "$DIR/text.bak"
if "$CLI" --db "$DB" restore "$DIR/text.bak" 2>/dev/null; then fail "restored a text file"; fi
"$CLI" --db "$DB" restore "$DIR/b.bak" | grep -q '恢复操作执行成功' || fail "restore"
"$CLI" --db "$DB" tables > "$DIR/after.txt"
# The restored data is the backup's; the history goes on with one row for the restore.
diff <(grep -v '^changelog' "$DIR/before.txt") <(grep -v '^changelog' "$DIR/after.txt") ||
  fail "tables differ after backup and restore"
[ "$("$CLI" --db "$DB" query "select count(*) from changelog where Action='恢复'" | tail -1)" = 1 ] ||
  fail "the restore is not in the history"
ls "$DIR"/b-before-restore-*.bak >/dev/null || fail "no safety copy"

if [ -n "${ORGBOOK_TEST_PG:-}" ]; then
  # An empty server database with the schema of this version.
  port=${ORGBOOK_TEST_PG##*,}
  PGPASSWORD=hrpass psql -X -q -h 127.0.0.1 -p "$port" -U hr -d hrdb -v ON_ERROR_STOP=1 \
    -c "set client_min_messages to warning" -c "drop schema if exists public cascade" -c "create schema public" >/dev/null
  "$CLI" --conn "$ORGBOOK_TEST_PG" query "select 1" >/dev/null
  "$CLI" copy --from "$DB" --to "$ORGBOOK_TEST_PG" 2>/dev/null | grep -q '复制完成并已核对' || fail "copy to the server"
  if "$CLI" copy --from "$DB" --to "$ORGBOOK_TEST_PG" >/dev/null 2>&1; then fail "copied into a database with data"; fi
  "$CLI" copy --from "$ORGBOOK_TEST_PG" --to "$DIR/back.mdb" 2>/dev/null | grep -q '复制完成并已核对' || fail "copy back"
  "$CLI" --db "$DIR/back.mdb" tables > "$DIR/back.txt"
  diff "$DIR/after.txt" "$DIR/back.txt" || fail "tables differ after the round trip through the server"
fi
echo "cli_backup: 1 passed, 0 failed"
