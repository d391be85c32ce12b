#!/bin/bash
# Reliability of the backup: a copy of the built installation gets a made-up clinic of 1000
# exams with reports (on top of the demonstration clinic), is backed up to a directory with
# orvia-cli, loses its data, and is restored; every file's SHA-256 and every table row must
# come back. A medium with one altered byte must then be refused. Prints files, bytes and
# seconds.
#
#   tests/backup-reliability.sh [BUILD_DIR]     (default: build)
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inst="$work/orvia"
medium="$work/pendrive"
cp -a "$build/orvia" "$inst"
mkdir -p "$medium"
# The copy points at its own directories.
sed -i "s#$build/orvia#$inst#g" "$inst/ORVIA.INI"
data="$inst/dados"
cli="$inst/orvia-cli"

"$build/tools/demo-clinic/orvia-demo-clinic" --large "$inst" 1000 3

# Every data file with its SHA-256, and every row of the five tables.
fingerprint() {
    (cd "$data" && find EXAMES LAUDOS -type f -print0 | sort -z | xargs -0 sha256sum) > "$1.files"
    : > "$1.rows"
    for table in Medicos Pacientes Exames Laudos LaudoTextos; do
        sqlite3 "$data/Banco de Dados/$table.db" "SELECT * FROM \"$table\" ORDER BY 1;" >> "$1.rows"
    done
}

fingerprint "$work/before"
files=$(wc -l < "$work/before.files")
rows=$(wc -l < "$work/before.rows")

start=$(date +%s.%N)
"$cli" backup --to "$medium" > "$work/backup.log"
backed=$(date +%s.%N)
"$cli" verify-backup "$medium"
# The marks are part of what must come back.
fingerprint "$work/marked"

rm -rf "$data/EXAMES" "$data/LAUDOS" "$data/Banco de Dados"
mkdir -p "$data/EXAMES" "$data/LAUDOS" "$data/Banco de Dados"
restore_start=$(date +%s.%N)
"$cli" restore --from "$medium" > "$work/restore.log"
restored=$(date +%s.%N)
fingerprint "$work/after"

diff -q "$work/marked.files" "$work/after.files" >/dev/null || { echo "FALHA: arquivos diferentes após a restauração"; diff "$work/marked.files" "$work/after.files" | head; exit 1; }
diff -q "$work/marked.rows" "$work/after.rows" >/dev/null || { echo "FALHA: linhas das tabelas diferentes após a restauração"; diff "$work/marked.rows" "$work/after.rows" | head; exit 1; }
cmp -s "$work/before.files" "$work/after.files" || { echo "FALHA: arquivos de exames ou laudos alterados"; exit 1; }
unmarked=$(sqlite3 "$data/Banco de Dados/Exames.db" "SELECT COUNT(*) FROM Exames WHERE BackUp IS NULL OR BackUp = '';")
[ "$unmarked" = 0 ] || { echo "FALHA: $unmarked exames sem marca de backup"; exit 1; }

# One altered byte on the medium: refused, and nothing replaced.
victim=$(cd "$medium" && find EXAMES -type f | sort | sed -n 500p)
printf 'X' | dd of="$medium/$victim" bs=1 seek=7 conv=notrunc status=none
if "$cli" verify-backup "$medium" 2> "$work/verify.err"; then echo "FALHA: disco alterado aceito"; exit 1; fi
if "$cli" restore --from "$medium" 2> "$work/restore.err"; then echo "FALHA: restauração de disco alterado"; exit 1; fi
grep -q "$victim" "$work/restore.err" || { echo "FALHA: a mensagem não nomeia $victim"; cat "$work/restore.err"; exit 1; }
fingerprint "$work/refused"
cmp -s "$work/after.files" "$work/refused.files" && cmp -s "$work/after.rows" "$work/refused.rows" ||
    { echo "FALHA: a restauração recusada mudou os dados"; exit 1; }

bytes=$(du -sb --apparent-size "$medium" | cut -f1)
medium_files=$(find "$medium" -type f | wc -l)
printf 'arquivos de exames e laudos: %d; linhas das tabelas: %d\n' "$files" "$rows"
printf 'disco de backup: %d arquivos, %d bytes\n' "$medium_files" "$bytes"
awk -v a="$start" -v b="$backed" -v c="$restore_start" -v d="$restored" \
    'BEGIN { printf "backup: %.2f s; restauração: %.2f s\n", b - a, d - c }'
echo "recusado: $(cat "$work/restore.err")"
echo "OK: nada perdido"
