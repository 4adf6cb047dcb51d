# Sourced by the engine-parametrised command-line tests: sets DB to the options that open a
# fresh database of $ENGINE (a file in $DIR, or the emptied PostgreSQL test database; exit 77
# when that is not configured), and run_sql to run statements on it behind the program's back.
if [ "$ENGINE" = postgres ]; then
  [ -n "${ORGBOOK_TEST_PG:-}" ] || { echo "ORGBOOK_TEST_PG is not set"; exit 77; }
  val() { sed -n "s/.*$1=\([^;]*\).*/\1/p" <<<"$ORGBOOK_TEST_PG"; }
  ds=$(val "Data Source")
  run_sql() {
    PGPASSWORD=$(val Password) psql -X -q -h "${ds%,*}" -p "${ds#*,}" -U "$(val "User ID")" -d "$(val "Initial Catalog")" \
      -v ON_ERROR_STOP=1 -c "set client_min_messages to warning" "${@/#/-c}" >/dev/null
  }
  run_sql "drop schema if exists public cascade" "create schema public"
  DB=(--conn "$ORGBOOK_TEST_PG")
else
  run_sql() { local s; for s in "$@"; do sqlite3 "$DIR/x.mdb" "$s"; done; }
  DB=(--db "$DIR/x.mdb")
fi
