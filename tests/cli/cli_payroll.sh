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
# The demo's set is the wage-tax template: 19 items, 10 of them calculated.
[ "$(q "select count(*) from gz_accountfields")" = 19 ] || fail "demo items"
[ "$(q "select count(*) from gz_accountfields where FieldFormula is not null and FieldFormula <> ''")" = 10 ] || fail "demo formulas"
col() { echo "f$(q "select Id from gz_accountfields where FieldLabel='$1'")"; }
Y=$(date +%Y); M=$((10#$(date +%m)))
staff=$(q "select count(*) from employee where JoutId is null")

# The sheet: a header of labels, one line per employee, values as formatted.
out=$("$CLI" --db "$DB" payroll sheet --year "$Y" --month "$M" --set 1)
header=$(head -1 <<<"$out")
[[ "$header" == $'Id\t年\t月\t姓名\t档案号\t部门编码'* ]] || fail "header: $header"
[[ "$header" == *$'\t应发合计\t'*$'\t个人所得税\t其他扣款\t实发工资\t实发' ]] || fail "item labels: $header"
[ "$(($(wc -l <<<"$out") - 1))" = "$staff" ] || fail "rows: $out"

# Every third employee has 专项附加扣除 (the profile's sample employee two
# kinds), and this month's tax is withheld under the cumulative method: everybody whose pay
# less insurance, fund and deductions is above 5,000 this month pays tax.
with=$(q "select count(distinct EmpId) from empdeduction")
[ "$with" -ge "$(( (staff + 2) / 3 ))" ] && [ "$with" -le "$(( (staff + 2) / 3 + 1 ))" ] || fail "demo deductions: $with"
[ "$(q "select count(*) from empdeduction where EmpId in (select EmpId from empdeduction group by EmpId having count(*) = 2)")" = 2 ] || fail "sample deductions"
month="from gz_accoutable1 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=$Y and m.MonthX=$M"
above="d.$(col 应发合计) - d.$(col 专项扣除合计) - coalesce(d.$(col 专项附加), 0) > 5000"
taxed=$(q "select count(*) $month and $above and d.$(col 个人所得税) > 0")
[ "$taxed" -gt 0 ] || fail "no tax in the demo's month"
[ "$(q "select count(*) $month and $above")" = "$taxed" ] || fail "pay above the threshold without tax"
[ "$(q "select count(*) $month and not ($above) and d.$(col 个人所得税) > 0")" = 0 ] || fail "tax below the threshold"

# Every demo month agrees with its formulas, the locked ones included.
"$CLI" --db "$DB" payroll check >"$DIR/check" || fail "demo months differ from their formulas: $(head -5 "$DIR/check")"
grep -q "存储的工资数据与公式一致" "$DIR/check" || fail "check summary: $(cat "$DIR/check")"
saved=$("$CLI" --db "$DB" payroll save --year "$Y" --month "$M" --set 1) || fail "save"
[[ "$saved" == "已保存 0 行 (共 $staff 行, 其余未改动)"* ]] || fail "saved rows: $saved"
[ "$(q "select count(*) from gz_monthemp where MonthTotal is null")" = 0 ] || fail "totals not saved"

# A formula that fails on a row: the save refuses the whole sheet and writes nothing.
fund=$(col 住房公积金)
sums() { q "select sum(d.$fund) || '/' || sum(me.MonthTotal) || '/' || count(*) from gz_accoutable1 d, gz_monthemp me where d.MonthempId=me.Id"; }
before=$(sums)
sqlite3 "$DB" "update gz_accountfields set FieldFormula='公积金基数*公积金比例%/(其他补贴-其他补贴)' where FieldLabel='住房公积金'"
if "$CLI" --db "$DB" payroll save --year "$Y" --month "$M" --set 1 >"$DIR/out" 2>"$DIR/err"; then fail "saved with a failing formula"; fi
grep -q "住房公积金 的公式 公积金基数\*公积金比例%/(其他补贴-其他补贴) 除数为零" "$DIR/err" || fail "failure not named: $(cat "$DIR/err")"
[ "$(sums)" = "$before" ] || fail "a refused save wrote something"
if "$CLI" --db "$DB" payroll check --year "$Y" --month "$M" >"$DIR/check"; then fail "check passed a failing formula"; fi
grep -q "无法计算: 除数为零" "$DIR/check" || fail "check output: $(head -3 "$DIR/check")"
sqlite3 "$DB" "update gz_accountfields set FieldFormula='公积金基数*公积金比例%' where FieldLabel='住房公积金'"
# A value changed behind the sheet's back is found, with the stored and the recalculated value
# (a locked month's: the later months' tax depends on it, and they are stored as they were).
sqlite3 "$DB" "update gz_accoutable1 set $fund=$fund+1 where Id=(select min(Id) from gz_accoutable1)"
if "$CLI" --db "$DB" payroll check >"$DIR/check"; then fail "check missed a changed value"; fi
[ "$(grep -c $'\t住房公积金\t' "$DIR/check")" = 1 ] || fail "changed value: $(cat "$DIR/check")"

# The tax of a year-to-date taxable income and of an annual bonus, by the shipped tables.
[ "$("$CLI" --db "$DB" payroll tax --income 144000 --year 2026)" = 11880.00 ] || fail "payroll tax --income"
[ "$("$CLI" --db "$DB" payroll tax --bonus 36001 --year 2026)" = 3390.10 ] || fail "payroll tax --bonus"
if "$CLI" --db "$DB" payroll tax --income 1000 --year 2018 >/dev/null 2>"$DIR/err"; then fail "tax without tables"; fi
grep -q "没有适用于2018年的综合所得税率表" "$DIR/err" || fail "tax without tables: $(cat "$DIR/err")"
if "$CLI" --db "$DB" payroll tax --income abc >/dev/null 2>&1; then fail "tax of a word"; fi

# The next month, copied; locked months refuse deletion until unlocked.
if [ "$M" = 12 ]; then NY=$((Y + 1)); NM=1; else NY=$Y; NM=$((M + 1)); fi
"$CLI" --db "$DB" payroll create-month "$NY" "$NM" --copy >/dev/null || fail "create with copy"
[ "$(q "select count(*) from gz_month")" = 13 ] || fail "twelve demo months and the new one"
[ "$(q "select count(*) from gz_accoutable1 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=$NY and m.MonthX=$NM and d.f1 is not null")" = "$staff" ] || fail "copied month rows"
if "$CLI" --db "$DB" payroll create-month "$NY" "$NM" >/dev/null 2>"$DIR/err"; then fail "created twice"; fi
grep -q "该月份工资表已经存在,不能重复创建" "$DIR/err" || fail "created twice: $(cat "$DIR/err")"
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
