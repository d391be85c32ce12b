#!/usr/bin/env bash
# Kills an exam save loop at random moments, KILLS times (200 unless given), and after each
# kill runs the start-up's check of the exam files as the next start of the program would:
# no row may be left without its three files, no exam file without its row, no temporary.
#
#   tests/kill/run.sh [KILLS] [SAVE_LOOP]     SAVE_LOOP: build/tests/kill/orvia-save-loop
set -euo pipefail

kills=${1:-200}
here=$(cd "$(dirname "$0")" && pwd)
loop=${2:-$here/../../build/tests/kill/orvia-save-loop}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

"$loop" init "$work"
failed=0
completed=0
removed=0
for ((i = 1; i <= kills; i++)); do
  "$loop" save "$work" >/dev/null 2>&1 &
  pid=$!
  # 200 to 800 ms: past the process start (about 250 ms) into the saves (about 85 ms each,
  # most of it waiting for the disk), so that kills land in every step of a save.
  sleep "0.$(printf '%03d' $((200 + RANDOM % 601)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! report=$("$loop" start "$work"); then
    echo "kill $i: $report"
    failed=$((failed + 1))
  fi
  # What the starts had to do: the kills that landed inside a save.
  completed=$((completed + $(sed -E 's/.*completed ([0-9]+),.*/\1/' <<<"$report")))
  removed=$((removed + $(sed -E 's/.*temporaries removed ([0-9]+);.*/\1/' <<<"$report")))
done
echo "$kills kills: the starts put $completed files of saved exams in place and removed $removed temporaries"
echo "last start: $("$loop" start "$work")"
if [ "$failed" -ne 0 ]; then
  echo "FAILED: $failed of $kills starts found rows without files, files without rows or temporaries"
  exit 1
fi
echo "OK: no orphan row, no orphan file, no temporary after any start"
