#!/usr/bin/env bash
# The speed table: every figure the speed work watches, measured by one command, on SQLite and
# on a throwaway PostgreSQL server. Whole commands print "wall, CPU (user+system)" of their
# process; the benchmark programs print their own real and CPU time per iteration.
#   bash bench/table.sh [build-dir]
#   KEEP=folder   keeps the generated files there (demo databases, workbooks) for later runs
#   BIG=1         also makes a 100,000-employee sample for the list's search (several minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
B=$(realpath "${1:-build}")
CLI=$B/orgbook-cli
if [ -n "${KEEP:-}" ]; then
  D=$(realpath -m "$KEEP")
  mkdir -p "$D"
else
  D=$(mktemp -d)
  trap 'rm -rf "$D"' EXIT
fi
export B CLI D

# timed LABEL COMMAND...: runs the command, prints its wall and CPU time, stops on failure.
timed() {
  local label=$1
  shift
  if ! /usr/bin/time -f "%e %U %S" -o "$D/time" "$@" >"$D/out" 2>&1; then
    echo "$label: failed" >&2
    cat "$D/out" >&2
    exit 1
  fi
  awk -v l="$label" '{ printf "%-44s %7.2f s wall %7.2f s CPU\n", l, $1, $2 + $3 }' "$D/time"
}
export -f timed
# bench PROGRAM FILTER: the benchmark lines of one program (name, real time, CPU time).
bench() { "$B/bench/$1" --benchmark_filter="$2" 2>/dev/null | grep '^BM_'; }
export -f bench
pg() { bash scripts/with-postgres.sh bash -c "$1"; }

echo "== sample company"
rm -f "$D/demo10k.mdb"
timed "demo 10,000 employees, SQLite" "$CLI" --db "$D/demo10k.mdb" demo --employees 10000
pg 'timed "demo 10,000 employees, PostgreSQL" "$CLI" --conn "$ORGBOOK_TEST_PG" demo --employees 10000'
pg 'timed "copy 10,000 employees SQLite -> PostgreSQL" "$CLI" copy --from "$D/demo10k.mdb" --to "$ORGBOOK_TEST_PG"'

echo "== employee list, search at the root (SQLite)"
ORGBOOK_BENCH_CONN="$D/demo10k.mdb" bench bench_employees 'BM_SearchRoot'
if [ -n "${BIG:-}" ]; then
  [ -f "$D/demo100k.mdb" ] || timed "demo 100,000 employees, SQLite" "$CLI" --db "$D/demo100k.mdb" demo --employees 100000
  ORGBOOK_BENCH_CONN="$D/demo100k.mdb" bench bench_employees 'BM_SearchRoot'
fi

echo "== payroll on PostgreSQL (10,000 employees): new month copying the last, saving every row, item totals by department"
# Each program fills its own database, so each gets a server of its own.
pg 'bench bench_payroll "BM_CreateMonthCopying/1|BM_SaveSheet/1/10000"'
pg 'bench bench_payroll_totals "BM_ItemsByDepartment/1"'

echo "== import of 10,000 rows (20 columns)"
ORGBOOK_BENCH_IMPORT_DIR="$D/files" bench bench_import 'BM_ImportXlsx/10000/|BM_ImportCsv/10000/'
# A database with the departments the lists name (codes 01..20).
rm -f "$D/base.mdb"
"$CLI" --db "$D/base.mdb" init >/dev/null
for d in $(seq 1 20); do echo "insert into department(Code, Name) values ('$(printf %02d "$d")', '部门$d');"; done |
  sqlite3 "$D/base.mdb"
for f in csv xlsx; do
  cp "$D/base.mdb" "$D/import.mdb"
  timed "orgbook-cli import .$f, SQLite" "$CLI" --db "$D/import.mdb" import "$D/files/staff10000.$f"
done
pg '"$CLI" copy --from "$D/base.mdb" --to "$ORGBOOK_TEST_PG" >/dev/null 2>&1
    timed "orgbook-cli import .csv, PostgreSQL" "$CLI" --conn "$ORGBOOK_TEST_PG" import "$D/files/staff10000.csv"'

echo "== export of a 10,000 x 60 grid to .xlsx"
QT_QPA_PLATFORM=offscreen bench bench_export 'BM_GridExport|BM_ExportXlsx'
