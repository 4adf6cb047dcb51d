#!/usr/bin/env bash
# Times `orgbook-cli demo --employees N` and runs bench_employees over the result, on SQLite
# and on PostgreSQL (a throwaway server), for 10,000 and 100,000 employees.
#   bash bench/employees.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build}
CLI=$B/orgbook-cli
BENCH=$B/bench/bench_employees
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
for n in 10000 100000; do
  f=$TMP/demo$n.mdb
  echo "== SQLite, $n employees"
  /usr/bin/time -f "demo: %e s" "$CLI" --db "$f" demo --employees "$n" >/dev/null 2>"$TMP/err" || { cat "$TMP/err"; exit 1; }
  grep 'demo:' "$TMP/err"
  ORGBOOK_BENCH_CONN="$f" "$BENCH" --benchmark_min_time=0.2
done
for n in 10000 100000; do
  echo "== PostgreSQL, $n employees"
  bash scripts/with-postgres.sh bash -c '
    /usr/bin/time -f "demo: %e s" "$0" --conn "$ORGBOOK_TEST_PG" demo --employees "$1" >/dev/null 2>"$2/err" || { cat "$2/err"; exit 1; }
    grep "demo:" "$2/err"
    ORGBOOK_BENCH_CONN="$ORGBOOK_TEST_PG" "$3" --benchmark_min_time=0.2' "$CLI" "$n" "$TMP" "$BENCH"
done
