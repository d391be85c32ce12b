#!/bin/sh
# Times one orvia-cli summary run over 1000 exams the size of the installation's examples (the
# thirty EXEMPLOS taken in turn) and checks that every line is a summary, not an error.
# Usage: tools/orvia-cli/bench/summary-batch.sh [PROGRAM_DIR] (default build/orvia)
set -eu
program=${1:-build/orvia}
examples=$(sed -n 's/^EXEMPLOS=//p' "$program/ORVIA.INI" | tr -d '\r')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ls "$examples" | sed -n 's/m\.txt$//p' | sort > "$work/names"
[ -s "$work/names" ] || { echo "no example exams in $examples" >&2; exit 2; }
i=0
while [ "$i" -lt 1000 ]; do
    while read -r name && [ "$i" -lt 1000 ]; do
        echo "$examples/$name"
        i=$((i + 1))
    done < "$work/names"
done > "$work/list"
start=$(date +%s.%N)
status=0
"$program/orvia-cli" summary --plugin "$program/mapas/Axial.so" --factor 0.024 --list "$work/list" > "$work/out" || status=$?
end=$(date +%s.%N)
lines=$(wc -l < "$work/out")
errors=$(grep -c '"error"' "$work/out" || true)
echo "$lines summaries ($errors errors, exit $status) in $(awk "BEGIN { print $end - $start }") s"
[ "$lines" -eq 1000 ] && [ "$errors" -eq 0 ] && [ "$status" -eq 0 ]
