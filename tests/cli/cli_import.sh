#!/usr/bin/env bash
# orgbook-cli import of a small list: problems are listed and nothing is imported (exit 1),
# --dry-run writes nothing, --map names a column, a successful import exits 0, and importing
# the same list again adds nobody. A list on the second sheet under a title row: the sheet is
# suggested, the title row found or given.
set -euo pipefail
CLI=${1:?usage: cli_import.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }
count() { "$CLI" --db "$DB" query "select count(*) as n from employee" | tail -1; }

"$CLI" --db "$DB" init >/dev/null
sqlite3 "$DB" "insert into department(Code, Name) values ('01', '总部')"
printf '姓名,档案号,部门,手机\n张三,0012,01,13800138000\n李四,0013,09,\n' > "$DIR/list.csv"

# Without a department column the required field is named.
if err=$("$CLI" --db "$DB" import "$DIR/list.csv" 2>&1 >/dev/null); then fail "imported without departments"; fi
[[ "$err" == *"部门编码"* ]] || fail "missing column message: $err"
# With the column named, the unknown department of row 3 stops everything.
if err=$("$CLI" --db "$DB" import "$DIR/list.csv" --map "部门=DutyDeptId,手机=联系电话" 2>&1 >/dev/null); then
  fail "imported a row with an unknown department"
fi
[[ "$err" == *'第3行 "部门"列: 没有编码为"09"的部门'* ]] || fail "problem list: $err"
[ "$(count)" = 0 ] || fail "rows stayed after a refused import"

sed -i 's/李四,0013,09/李四,0013,01/' "$DIR/list.csv"
"$CLI" --db "$DB" import "$DIR/list.csv" --map "部门=DutyDeptId,手机=Tel" --dry-run >/dev/null || fail "dry run"
[ "$(count)" = 0 ] || fail "dry run wrote rows"
out=$("$CLI" --db "$DB" import "$DIR/list.csv" --map "部门=DutyDeptId,手机=Tel") || fail "import: $out"
[[ "$out" == *"导入成功: 2名职员"* ]] || fail "import said: $out"
tel=$("$CLI" --db "$DB" query "select Tel from employee where Name = '张三'" | tail -1)
[ "$tel" = 13800138000 ] || fail "phone stored as $tel"
if "$CLI" --db "$DB" import "$DIR/list.csv" --map "部门=DutyDeptId" >/dev/null 2>&1; then fail "imported twice"; fi
[ "$(count)" = 2 ] || fail "employees after the second import: $(count)"
TITLED="$(dirname "$0")/../personnel/fixtures/titled.xls"
sqlite3 "$DB" "insert into department(Code, Name) values ('0101', '车间'), ('02', '销售')"
if err=$("$CLI" --db "$DB" import "$TITLED" 2>&1 >/dev/null); then fail "imported the note sheet"; fi
[[ "$err" == *"1 说明, 2 花名册"*"请加 --sheet 2"* ]] || fail "second sheet message: $err"
if err=$("$CLI" --db "$DB" import "$TITLED" --sheet 2 --header-row 2 2>&1 >/dev/null); then fail "imported row 2 as titles"; fi
[[ "$err" == *"--header-row N"* ]] || fail "title row message: $err"
out=$("$CLI" --db "$DB" import "$TITLED" --sheet 2) || fail "titled import: $out"
[[ "$out" == *"标题在第3行, 2行数据"*"导入成功: 2名职员"* ]] || fail "titled import said: $out"
[ "$(count)" = 4 ] || fail "employees after the titled import: $(count)"
sqlite3 "$DB" "delete from empjoin where Code in ('0201', '0202')"
"$CLI" --db "$DB" import "$TITLED" --sheet 花名册 --header-row 3 --dry-run >/dev/null || fail "--header-row 3"
echo ok
