#!/usr/bin/env bash
# Wage tax month by month from the command line: a set made from the wage-tax template, one
# employee with 20,000 base pay, 2,500 of insurance and housing fund shares and 2,000 of 专项附加扣除 from January, saved and shown one month after the other.
set -euo pipefail
CLI=${1:?usage: cli_payroll_tax.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }
q() { "$CLI" --db "$DB" query "$1" | tail -n +2; }
# The column of an item: f followed by its key.
col() { echo "f$(q "select Id from gz_accountfields where AcountId=1 and FieldLabel='$1'")"; }
# The value a sheet printed under a column heading, for the one employee.
cellOf() { awk -F'\t' -v h="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == h) c = i; next } { print $c }' <<<"$1"; }

"$CLI" --db "$DB" init >/dev/null || fail "init"
out=$("$CLI" --db "$DB" payroll new-set 职员工资 --template 1) || fail "new-set"
[ "$out" = "已建立工资账套 1 职员工资 (19 个项目)" ] || fail "new-set: $out"
if "$CLI" --db "$DB" payroll new-set X --template 7 >/dev/null 2>&1; then fail "unknown template"; fi
if "$CLI" --db "$DB" payroll new-set " " >/dev/null 2>&1; then fail "empty name"; fi

sqlite3 "$DB" "insert into employee(Id, Name) values(1, '张三');
  insert into empjoin(EmpId, Code, DutyDeptId, DutyName, JoinDate) values(1, 'E0001', '01', '技术员', '2020-03-01 00:00:00');
  insert into gz_accountemp(EmpId, AccountId) values(1, 1);
  insert into empdeduction(Id, EmpId, Kind, Amount, BeginDate, EndDate) values(1, 1, '子女教育', 2000, '2026-01-01 00:00:00', null);"

# Insurance 10,000 x 10.5% = 1,050 and housing fund 14,500 x 10% = 1,450: 2,500 a month.
want=(315.00 315.00 315.00 735.00)
for m in 1 2 3 4; do
  if [ "$m" = 1 ]; then
    "$CLI" --db "$DB" payroll create-month 2026 1 >/dev/null || fail "create 1"
    sqlite3 "$DB" "update gz_accoutable1 set $(col 基本工资)=20000, $(col 社保基数)=10000, $(col 公积金基数)=14500, $(col 公积金比例)=10"
  else
    "$CLI" --db "$DB" payroll create-month 2026 "$m" --copy >/dev/null || fail "create $m"
  fi
  saved=$("$CLI" --db "$DB" payroll save --year 2026 --month "$m" --set 1) || fail "save $m"
  [[ "$saved" == "已保存 1 行"* ]] || fail "save $m: $saved"
  sheet=$("$CLI" --db "$DB" payroll sheet --year 2026 --month "$m" --set 1)
  [ "$(cellOf "$sheet" 专项扣除合计)" = 2500.00 ] || fail "month $m insurance: $(cellOf "$sheet" 专项扣除合计)"
  [ "$(cellOf "$sheet" 专项附加)" = 2000.00 ] || fail "month $m deductions: $(cellOf "$sheet" 专项附加)"
  [ "$(cellOf "$sheet" 个人所得税)" = "${want[m - 1]}" ] || fail "month $m tax: $(cellOf "$sheet" 个人所得税), want ${want[m - 1]}"
  [ "$(cellOf "$sheet" 实发工资)" = "$(awk -v t="${want[m - 1]}" 'BEGIN { printf "%.2f", 20000 - 2500 - t }')" ] || fail "month $m net pay"
done
# 4 x (20,000 - 2,500 - 2,000 - 5,000) = 42,000 taxable by April.
[ "$(cellOf "$sheet" 累计应纳税所得额)" = 42000.00 ] || fail "April taxable: $(cellOf "$sheet" 累计应纳税所得额)"
"$CLI" --db "$DB" payroll check >/dev/null || fail "stored months differ from their formulas"
echo "cli payroll tax ok"
