#!/usr/bin/env bash
# orgbook-cli report: refusals leave no file and exit non-zero; a registered group renders.
set -euo pipefail
CLI=${1:?usage: cli_report.sh path/to/orgbook-cli}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
DB="$DIR/x.mdb"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CLI" --db "$DB" init >/dev/null || fail "init"
for args in "--group 99999 --out $DIR/a.pdf" "--group 1 --out $DIR/a.doc" "--group x --out $DIR/a.pdf" "--out $DIR/a.pdf"; do
  # shellcheck disable=SC2086
  if "$CLI" --db "$DB" report $args >/dev/null 2>"$DIR/err"; then fail "accepted: $args"; fi
  [ -s "$DIR/err" ] || fail "no message for: $args"
done
[ -z "$(ls -A "$DIR" | grep -v -e '^x.mdb$' -e '^err$')" ] || fail "a refused report left a file: $(ls -A "$DIR")"

# Group 1 (the employees in service) once the employee list has registered it.
if "$CLI" --db "$DB" demo >/dev/null 2>&1 && "$CLI" --db "$DB" report --group 1 --title 在职员工 --out "$DIR/g1.pdf" >/dev/null 2>"$DIR/err"; then
  text=$(pdftotext -layout "$DIR/g1.pdf" -)
  grep -q "在职员工" <<<"$text" || fail "group 1 lacks its title"
  grep -Eq "第 ?1 ?页" <<<"$text" || fail "group 1 lacks page numbers"
  grep -q "澄岳机械有限公司" <<<"$text" || fail "group 1 lacks the company name"
  name=$("$CLI" --db "$DB" query "select Name from employee where JoutId is null order by Id" 2>/dev/null | sed -n 2p)
  grep -q "$name" <<<"$(pdftotext "$DIR/g1.pdf" -)" || fail "group 1 lacks the employee $name"
elif ! grep -q "没有登记" "$DIR/err"; then
  fail "group 1: $(cat "$DIR/err")"
fi

# The ready roster: 40 employees a page, every phone number whole in the page's text, and the
# same rows as one HTML table.
if "$CLI" --db "$DB" report --list 2>/dev/null | grep -q "^1\b"; then
  "$CLI" --db "$DB" report --group 1 --title 员工花名册 --out "$DIR/roster.pdf" >/dev/null || fail "roster pdf"
  layout=$(pdftotext -layout "$DIR/roster.pdf" -)
  n=$("$CLI" --db "$DB" query "select count(*) from employee where JoutId is null" 2>/dev/null | sed -n 2p)
  pages=$(pdfinfo "$DIR/roster.pdf" | awk '/^Pages:/ {print $2}')
  [ "$pages" -eq $(( (n + 39) / 40 )) ] || fail "roster of $n employees on $pages pages"
  grep -q "员工花名册" <<<"$layout" || fail "roster lacks its title"
  phones=0
  while read -r tel; do
    [[ "$tel" =~ ^[0-9]{11}$ ]] || continue
    phones=$((phones + 1))
    grep -qF "$tel" <<<"$layout" || fail "phone $tel cut in the roster"
  done < <("$CLI" --db "$DB" query "select Tel from employee where JoutId is null" 2>/dev/null | tail -n +2)
  [ "$phones" -gt 0 ] || fail "no 11-digit phone numbers in the sample company"
  "$CLI" --db "$DB" report --group 1 --title 员工花名册 --table --out "$DIR/roster.html" >/dev/null || fail "roster table"
  [ "$(grep -o "<table" "$DIR/roster.html" | wc -l)" -eq 1 ] || fail "the table form holds more than one table"
  [ "$(grep -o "<tr>" "$DIR/roster.html" | wc -l)" -eq $((n + 2)) ] || fail "table rows: captions, $n employees, the count"
  grep -q "<th>联系电话</th>" "$DIR/roster.html" || fail "table lacks its captions"
fi
echo ok
