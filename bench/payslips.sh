#!/usr/bin/env bash
# Times payslips and the bank transfer file of one month of about 1,000 employees (a demo of
# 1,100 staff; October is its last locked month): one PDF of all in each layout, one PDF per
# employee, and the GBK transfer file. Wall and CPU seconds per run.
#   bash bench/payslips.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build}
CLI=$(realpath "$B/orgbook-cli")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export QT_QPA_PLATFORM=offscreen
"$CLI" --db "$TMP/d.mdb" demo --employees 1100 >/dev/null 2>&1
read -r Y M < <("$CLI" --db "$TMP/d.mdb" query "select YearX || ' ' || MonthX from gz_month where Locked=1 order by YearX desc, MonthX desc limit 1" | tail -1)
rows=$("$CLI" --db "$TMP/d.mdb" query "select count(*) from gz_monthemp me, gz_month m where me.MonthId=m.Id and m.YearX=$Y and m.MonthX=$M" | tail -1)
echo "== $Y-$M, $rows employees"
run() {
  local what=$1; shift
  /usr/bin/time -f "$what: wall %e s, CPU %U s user + %S s sys" "$CLI" --db "$TMP/d.mdb" payroll "$@" --year "$Y" --month "$M" --set 1 \
    >/dev/null 2>"$TMP/err" || { cat "$TMP/err"; exit 1; }
  grep "$what:" "$TMP/err"
}
run "one PDF, strips" payslips --one-file "$TMP/strips.pdf" --title 工资条
run "one PDF, a page each" payslips --one-file "$TMP/pages.pdf" --title "工资单(每人一页)"
run "a PDF per employee" payslips --out "$TMP/each"
run "transfer file (GBK)" bankfile --format 通用文本 --out "$TMP/bank.txt"
