#!/usr/bin/env bash
# Two workstations saving, editing and deleting at once on the tests' PostgreSQL server
# (ORVIA_TEST_PG_HOST ...), in a database of their own: afterwards no row lacks its files, no
# file lacks its row, no exam lacks its patient, no edit of the shared patients is lost, and
# the start-up's check finds nothing to report. Skipped (77) without a server.
#
#   two-workstations.sh DRIVER [EXAMS]
set -euo pipefail
load=$1
exams=${2:-10}
if [ -z "${ORVIA_TEST_PG_HOST:-}" ]; then
  echo "no PostgreSQL test server: ORVIA_TEST_PG_HOST is not set"
  exit 77
fi
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
database=orvia_load_$$_$RANDOM
drop() {
  psql_dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r | head -1)
  "${psql_dir:-/usr/bin}/psql" -h "$ORVIA_TEST_PG_HOST" -p "$ORVIA_TEST_PG_PORT" -U "$ORVIA_TEST_PG_USER" -d postgres \
    -qc "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap drop EXIT
cat >"$work/ORVIA.INI" <<INI
[DIRETORIOS]
DIRCT=$work
EXAMES=$work/EXAMES
LAUDOS=$work/LAUDOS

[BANCO]
TIPO=POSTGRESQL
HOST=$ORVIA_TEST_PG_HOST
PORTA=$ORVIA_TEST_PG_PORT
NOME=$database
USUARIO=$ORVIA_TEST_PG_USER
INI
"$load" setup "$work/ORVIA.INI" --shared 2
"$load" run "$work/ORVIA.INI" --exams "$exams" --seed 1 >"$work/1" &
first=$!
"$load" run "$work/ORVIA.INI" --exams "$exams" --seed 2 >"$work/2"
wait "$first"
cat "$work/1" "$work/2"
saved=0
edits=0
for file in "$work/1" "$work/2"; do
  saved=$((saved + $(sed -nE 's/.*"gravados":([0-9]+).*/\1/p' "$file")))
  edits=$((edits + $(sed -nE 's/.*"edicoes":([0-9]+).*/\1/p' "$file")))
done
[ "$saved" -eq $((2 * exams)) ] || { echo "saved $saved of $((2 * exams))"; exit 1; }
"$load" check "$work/ORVIA.INI" --after-start --edits "$edits"
"$load" start "$work/ORVIA.INI"
