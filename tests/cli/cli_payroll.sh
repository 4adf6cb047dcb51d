#!/usr/bin/env bash
# orgbook-cli payroll on the demo company: the sheet as the grid shows it, saving, months
# created, copied, locked and deleted, and refused arguments.
set -euo pipefail
CLI=${1:?usage: cli_payroll.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }
q() { "$CLI" --db "$DB" query "$1" | tail -n +2; }

"$CLI" --db "$DB" init >/dev/null || fail "init"
"$CLI" --db "$DB" demo --employees 12 >/dev/null 2>&1 || fail "demo"
[ "$(q "select count(*) from gz_accountfields")" = 30 ] || fail "sample items"
[ "$(q "select count(*) from gz_accountfields where FieldFormula is not null and FieldFormula <> ''")" = 20 ] || fail "sample formulas"
Y=$(date +%Y); M=$((10#$(date +%m)))
staff=$(q "select count(*) from employee where JoutId is null")

# The sheet: a header of labels, one line per employee, values as formatted.
out=$("$CLI" --db "$DB" payroll sheet --year "$Y" --month "$M" --set 1)
header=$(head -1 <<<"$out")
[[ "$header" == $'Id\t年\t月\t姓名\t档案号\t部门编码'* ]] || fail "header: $header"
[[ "$header" == *$'\t应发合计\t'*$'\t实发工资\t工资档次\t实发' ]] || fail "item labels: $header"
[ "$(($(wc -l <<<"$out") - 1))" = "$staff" ] || fail "rows: $out"

"$CLI" --db "$DB" payroll save --year "$Y" --month "$M" --set 1 >/dev/null || fail "save"
[ "$(q "select count(*) from gz_monthemp where MonthTotal is null")" = 0 ] || fail "totals not saved"

# The next month, copied; locked months refuse deletion until unlocked.
if [ "$M" = 12 ]; then NY=$((Y + 1)); NM=1; else NY=$Y; NM=$((M + 1)); fi
"$CLI" --db "$DB" payroll create-month "$NY" "$NM" --copy >/dev/null || fail "create with copy"
[ "$(q "select count(*) from gz_month")" = 13 ] || fail "twelve demo months and the new one"
[ "$(q "select count(*) from gz_accoutable1 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=$NY and m.MonthX=$NM and d.f1 is not null")" = "$staff" ] || fail "copied month rows"
if "$CLI" --db "$DB" payroll create-month "$NY" "$NM" >/dev/null 2>&1; then fail "created twice"; fi
if "$CLI" --db "$DB" payroll create-month 2026 13 >/dev/null 2>&1; then fail "month 13"; fi
"$CLI" --db "$DB" payroll lock "$NY" "$NM" >/dev/null || fail "lock"
if "$CLI" --db "$DB" payroll delete-month "$NY" "$NM" >/dev/null 2>&1; then fail "deleted a locked month"; fi
stored=$("$CLI" --db "$DB" payroll sheet --year "$NY" --month "$NM" --set 1 --stored)
[ "$(wc -l <<<"$stored")" = "$((staff + 1))" ] || fail "stored sheet"
"$CLI" --db "$DB" payroll unlock "$NY" "$NM" >/dev/null || fail "unlock"
"$CLI" --db "$DB" payroll delete-month "$NY" "$NM" >/dev/null || fail "delete"
[ "$(q "select count(*) from gz_month")" = 12 ] || fail "months after delete"
# The demo's older months are locked, the last two open; each month's totals are saved.
[ "$(q "select count(*) from gz_month where Locked=1")" = 10 ] || fail "locked demo months"
if "$CLI" --db "$DB" payroll sheet --year "$Y" --month "$M" --set 9 >/dev/null 2>&1; then fail "unknown set"; fi
if "$CLI" --db "$DB" payroll frobnicate >/dev/null 2>&1; then fail "unknown action"; fi
echo "cli payroll ok"
