#!/usr/bin/env bash
# The load test of the shared server (bench_workstations) on a throwaway PostgreSQL server: a
# 10,000-employee sample company, made by `orgbook-cli demo` into a SQLite file unless
# SAMPLE names one, is copied to the server with `orgbook-cli copy`; the program then grows it
# set-wise to 100,000 employees and runs the workstations.
#   SAMPLE=/path/demo10k.mdb bash bench/workstations.sh [--workstations 10 --seconds 60 --hot 100]
set -euo pipefail
cd "$(dirname "$0")/.."
B=${BUILD_DIR:-build}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
SAMPLE=${SAMPLE:-}
if [ -z "$SAMPLE" ]; then
  SAMPLE=$TMP/sample.mdb
  "$B/orgbook-cli" --db "$SAMPLE" demo --employees 10000 >/dev/null
fi
export WS_TMP=$TMP
bash scripts/with-postgres.sh bash -c '
  set -e
  /usr/bin/time -f "copy to the server: %e s wall %U+%S s cpu" -o "$WS_TMP/copy.time" "$0" copy --from "$1" \
    --to "$ORGBOOK_TEST_PG" >"$WS_TMP/copy.log" 2>&1 || { cat "$WS_TMP/copy.log"; exit 1; }
  cat "$WS_TMP/copy.time"
  ORGBOOK_BENCH_CONN="$ORGBOOK_TEST_PG" "$2" "${@:3}"' "$B/orgbook-cli" "$SAMPLE" "$B/bench/bench_workstations" "$@"
