#!/usr/bin/env bash
# Several workstations on one PostgreSQL server: a throw-away server (pg-test-server.sh), one
# installation pointing at it (shared EXAMES and LAUDOS directories), and
#   round 1: PROCESSES workstations (orvia_clinic_load run) saving EXAMS exams each at once,
#            then the check of rows against files, the start-up's check, the check again;
#   round 2: the same while one more workstation is killed (kill -9) at random moments, KILLS
#            times, then the same checks: the start-up must finish what the kills left.
# Prints a summary; exits non-zero on any fault.
#
#   scripts/clinic-load.sh [PROCESSES] [EXAMS] [KILLS]      (3, 250, 8)
#   ORVIA_CLINIC_LOAD: the driver (build/tools/clinic-load/orvia_clinic_load)
set -euo pipefail

processes=${1:-3}
exams=${2:-250}
kills=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
load=${ORVIA_CLINIC_LOAD:-$here/../build/tools/clinic-load/orvia_clinic_load}
[ -x "$load" ] || { echo "clinic-load: no driver at $load (build the target orvia_clinic_load)" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
server=$work/server
cleanup() {
  "$here/pg-test-server.sh" stop "$server" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server runs as "nobody" under root and must reach its directory.
chmod 755 "$work"
"$here/pg-test-server.sh" start "$server" >"$work/env"
. "$work/env"

data=$work/dados
ini=$work/ORVIA.INI
mkdir -p "$data"
cat >"$ini" <<INI
[DIRETORIOS]
DIRCT=$data
BANCODADOS=$data/db
EXAMES=$data/EXAMES
LAUDOS=$data/LAUDOS

[BANCO]
TIPO=POSTGRESQL
HOST=$ORVIA_TEST_PG_HOST
PORTA=$ORVIA_TEST_PG_PORT
NOME=orvia_clinica
USUARIO=$ORVIA_TEST_PG_USER
INI
"$load" setup "$ini" --shared 4

faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }
field() { sed -nE "s/.*\"$1\":(-?[0-9]+).*/\1/p" <<<"$2"; }
sum() { local total=0 file; for file in "$@"; do total=$((total + $(field "$key" "$(cat "$file")"))); done; echo "$total"; }

# The three checks after a round: rows against files (what the start must still finish is
# allowed here), the start-up's check (nothing without a row), rows against files again (now
# nothing may be left).
checks() {
  local round=$1 report
  if ! report=$("$load" check "$ini"); then fault "$round: check: $report"; fi
  echo "  check before the start:  $report"
  if ! report=$("$load" start "$ini" 2>"$work/start.err"); then fault "$round: start: $report $(cat "$work/start.err")"; fi
  echo "  start-up check:          $report"
  if ! report=$("$load" check "$ini" --after-start "${@:2}"); then fault "$round: check after the start: $report"; fi
  echo "  check after the start:   $report"
  last=$report
}

echo "round 1: $processes workstations x $exams exams"
start=$(date +%s.%N)
pids=()
for ((p = 1; p <= processes; p++)); do
  "$load" run "$ini" --exams "$exams" --seed "$p" >"$work/round1.$p" 2>"$work/round1.$p.err" &
  pids+=($!)
done
for ((p = 1; p <= processes; p++)); do
  if ! wait "${pids[p - 1]}"; then fault "round 1: workstation $p: $(tail -3 "$work/round1.$p.err")"; fi
  echo "  workstation $p: $(cat "$work/round1.$p")"
done
seconds=$(echo "$(date +%s.%N) - $start" | bc)
key=gravados; saved1=$(sum "$work"/round1.?)
key=edicoes; edits1=$(sum "$work"/round1.?)
key=recusas; refusals1=$(sum "$work"/round1.?)
key=exclusoes; deletions1=$(sum "$work"/round1.?)
printf '  %d exams saved in %.1f s, %d edits of shared patients (%d refused and retried), %d patients deleted\n' \
  "$saved1" "$seconds" "$edits1" "$refusals1" "$deletions1"
# Every edit of the shared patients counted once: none lost to another workstation's.
checks "round 1" --edits "$edits1"

echo "round 2: $((processes - 1)) workstations x $exams exams, one more killed $kills times"
pids=()
for ((p = 1; p < processes; p++)); do
  "$load" run "$ini" --exams "$exams" --seed $((100 + p)) >"$work/round2.$p" 2>"$work/round2.$p.err" &
  pids+=($!)
done
for ((k = 1; k <= kills; k++)); do
  "$load" run "$ini" --exams 100000 --seed $((200 + k)) >/dev/null 2>&1 &
  victim=$!
  # 0.3 to 1.5 s: past the start (tables open) into the saves, edits and deletions.
  wait_ms=$((300 + RANDOM % 1201))
  sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  kill -9 "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true
done
for ((p = 1; p < processes; p++)); do
  if ! wait "${pids[p - 1]}"; then fault "round 2: workstation $p: $(tail -3 "$work/round2.$p.err")"; fi
  echo "  workstation $p: $(cat "$work/round2.$p")"
done
checks "round 2"
# The killed workstation's edits are not known; the others' must all be there.
key=edicoes; edits2=$(sum "$work"/round2.?)
counted=$(field edicoesCompartilhadas "$last")
if [ "$counted" -lt $((edits1 + edits2)) ]; then fault "round 2: $counted shared edits counted, at least $((edits1 + edits2)) made"; fi

echo
if [ "$faults" -ne 0 ]; then
  echo "FAILED: $faults fault(s)"
  exit 1
fi
echo "OK: no row without its files, no file without its row, no patientless exam, no repeated key, no lost edit;"
echo "    the start-up after $kills kills finished what they left and reported nothing wrong"
