#!/usr/bin/env bash
# orgbook-cli payroll bankfile and payslips on the demo company: the transfer file of the last
# locked month read back (GBK, rows summing to the month's net pay to the cent), refusals that
# leave no file, and one payslip PDF per employee holding that employee only.
set -euo pipefail
CLI=${1:?usage: cli_paying.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }
q() { "$CLI" --db "$DB" query "$1" | tail -n +2; }

"$CLI" --db "$DB" demo --employees 12 >/dev/null 2>&1 || fail "demo"
read -r Y M < <(q "select YearX || ' ' || MonthX from gz_month where Locked=1 order by YearX desc, MonthX desc limit 1")
[ -n "$Y" ] || fail "the demo has no locked month"
NET=$(q "select Id from gz_accountfields where AcountId=1 and FieldLabel='实发工资'")
[ -n "$NET" ] || fail "the demo set has no 实发工资"
month="gz_accoutable1 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=$Y and m.MonthX=$M"
rows=$(q "select count(*) from $month")
cents=$(q "select sum(cast(round(d.f$NET * 100) as integer)) from $month")

# The file of the locked month, read back as GBK: one line per employee, the total to the cent.
out=$("$CLI" --db "$DB" payroll bankfile --year "$Y" --month "$M" --set 1 --format 通用文本 --out "$DIR/bank.txt") || fail "bankfile: $out"
[[ "$out" == *"已生成 $rows 笔, 合计 "*" 元" ]] || fail "bankfile summary: $out"
read -r lines filecents < <(python3 - "$DIR/bank.txt" <<'PY'
import sys
from decimal import Decimal
text = open(sys.argv[1], 'rb').read().decode('gbk')
assert text.endswith('\r\n'), 'lines end with CRLF'
rows = text[:-2].split('\r\n')
for r in rows:
    acct, name, amount = r.split(',')
    assert acct.isdigit() and 12 <= len(acct) <= 30, r
    assert name and not name.isascii(), r
print(len(rows), int(sum(Decimal(r.split(',')[2]) for r in rows) * 100))
PY
) || fail "the file does not read back as GBK"
[ "$lines" = "$rows" ] || fail "lines $lines, rows $rows"
[ "$filecents" = "$cents" ] || fail "file total $filecents, month total $cents"
grep -q "$(printf '%d.%02d' $((cents / 100)) $((cents % 100)))" <<<"${out//,/}" || fail "summary total: $out"

# The workbook layout writes an .xlsx.
"$CLI" --db "$DB" payroll bankfile --year "$Y" --month "$M" --set 1 --format 通用Excel --out "$DIR/bank.xlsx" >/dev/null || fail "xlsx"
[ "$(head -c 2 "$DIR/bank.xlsx")" = PK ] || fail "xlsx is no workbook"

# An account number given to a second employee: refused, the list on stdout, no file.
first=$(q "select min(me.EmpId) from $month")
second=$(q "select max(me.EmpId) from $month")
sqlite3 "$DB" "update empjoin set BankId=(select BankId from empjoin where EmpId=$first) where EmpId=$second"
if "$CLI" --db "$DB" payroll bankfile --year "$Y" --month "$M" --set 1 --format 通用文本 --out "$DIR/dup.txt" >"$DIR/msg"; then
    fail "a duplicate account was written"
fi
grep -q "相同" "$DIR/msg" || fail "duplicate not named: $(cat "$DIR/msg")"
grep -q "代发文件没有生成" "$DIR/msg" || fail "refusal heading: $(cat "$DIR/msg")"
[ ! -e "$DIR/dup.txt" ] || fail "a refused file was left behind"

# An unlocked month is refused unless asked for; an unknown layout names the ones there are.
read -r UY UM < <(q "select YearX || ' ' || MonthX from gz_month where Locked=0 order by YearX desc, MonthX desc limit 1")
if [ -n "${UY:-}" ]; then
    if "$CLI" --db "$DB" payroll bankfile --year "$UY" --month "$UM" --set 1 --format 通用文本 --out "$DIR/u.txt" 2>"$DIR/err" >/dev/null; then
        fail "an unlocked month was written"
    fi
    grep -q "尚未锁定" "$DIR/err" || fail "unlocked: $(cat "$DIR/err")"
fi
if "$CLI" --db "$DB" payroll bankfile --year "$Y" --month "$M" --set 1 --format 无此格式 --out "$DIR/x.txt" 2>"$DIR/err" >/dev/null; then
    fail "unknown layout"
fi
grep -q "通用文本" "$DIR/err" || fail "unknown layout: $(cat "$DIR/err")"

# Payslips: one PDF per employee of the month, named by code and name, holding that employee only.
sqlite3 "$DB" "update empjoin set BankId='6222000000000099' where EmpId=$second"
"$CLI" --db "$DB" payroll payslips --year "$Y" --month "$M" --set 1 --out "$DIR/slips" --one-file "$DIR/all.pdf" >"$DIR/msg" || fail "payslips: $(cat "$DIR/msg")"
[ "$(ls "$DIR/slips" | grep -c '\.pdf$')" = "$rows" ] || fail "payslip files: $(ls "$DIR/slips")"
code=$(q "select Code from empjoin where EmpId=$first")
name=$(q "select Name from employee where Id=$first")
other=$(q "select Name from employee where Id=$second")
file="$DIR/slips/${code}_${name}_${Y}年${M}月工资条.pdf"
[ -f "$file" ] || fail "no payslip $file: $(ls "$DIR/slips")"
text=$(pdftotext -layout "$file" -)
grep -q "$name" <<<"$text" || fail "payslip without the name: $text"
grep -q "实发工资" <<<"$text" || fail "payslip without the net pay: $text"
grep -q "元" <<<"$text" || fail "payslip without amounts in words: $text"
if [ "$name" != "$other" ] && grep -q "$other" <<<"$text"; then fail "another employee on the payslip"; fi
[ "$(pdftotext "$DIR/all.pdf" - | grep -c "$name")" -ge 1 ] || fail "one file of all"
echo "cli_paying: ok"
