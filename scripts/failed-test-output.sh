#!/usr/bin/env bash
# Prints the last LINES lines of output of each test the last ctest run in BUILD_DIR failed.
#
#   scripts/failed-test-output.sh BUILD_DIR [LINES]
set -euo pipefail
build=$1
lines=${2:-40}
temporary="$build/Testing/Temporary"
[ -s "$temporary/LastTestsFailed.log" ] || exit 0
# LastTestsFailed.log: one "NUMBER:NAME" per failed test. LastTest.log: each test's block
# from its "N/M Test: NAME" line to "<end of output>".
while IFS= read -r entry; do
  name=${entry#*:}
  echo
  echo "==== last output of the failed test $name ===="
  awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); inside = ($0 == name); next }
    inside && /^<end of output>/ { inside = 0 }
    inside { print }
  ' "$temporary/LastTest.log" | tail -n "$lines"
done < "$temporary/LastTestsFailed.log"
