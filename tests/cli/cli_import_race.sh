#!/usr/bin/env bash
# Two imports of the same 3,000 file numbers started together (two workstations): one adds
# the 3,000 employees, the other is refused naming the numbers, and no number is stored twice.
#   cli_import_race.sh path/to/orgbook-cli sqlite|postgres
set -euo pipefail
CLI=${1:?usage: cli_import_race.sh path/to/orgbook-cli sqlite|postgres}
ENGINE=${2:?engine}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL ($ENGINE): $*" >&2; exit 1; }
source "$(dirname "$0")/engine_db.sh"
q() { "$CLI" "${DB[@]}" query "$1" | tail -1; }

"$CLI" "${DB[@]}" init >/dev/null || fail "init"
run_sql "insert into department(Code, Name) values ('01', '总部')"
{ echo '姓名,档案号,部门编码'; for i in $(seq 1 3000); do echo "员工$i,R$i,01"; done; } > "$DIR/list.csv"

"$CLI" "${DB[@]}" import "$DIR/list.csv" >"$DIR/a.out" 2>&1 & a=$!
"$CLI" "${DB[@]}" import "$DIR/list.csv" >"$DIR/b.out" 2>&1 & b=$!
ra=0; rb=0
wait $a || ra=$?
wait $b || rb=$?
[ "$(q "select count(*) as n from employee")" = 3000 ] || fail "employees: $(q "select count(*) as n from employee")"
[ "$(q "select count(distinct Code) as n from empjoin")" = 3000 ] || fail "file numbers stored twice"
[ $((ra == 0)) -ne $((rb == 0)) ] || fail "exit codes $ra and $rb: $(cat "$DIR/a.out" "$DIR/b.out")"
refused=$([ $ra -ne 0 ] && cat "$DIR/a.out" || cat "$DIR/b.out")
[[ "$refused" == *'档案号"R1"已经有职员在用'* ]] || fail "refusal said: ${refused:0:400}"
echo ok
