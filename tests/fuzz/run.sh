#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang into their own build directory and
# runs each for SECONDS seconds.
#
#   tests/fuzz/run.sh SECONDS [TARGET...]
#
# Each target starts from a corpus it keeps in FUZZ_BUILD_DIR/corpus/TARGET (grown by every
# run) and from seeds it writes of itself from the example exams (BUILD_DIR/orvia/dados/
# EXEMPLOS, written by the main build; without them the seeds are built in). A finding (a
# crash, a sanitizer report, a broken property, an input slower than FUZZ_TIMEOUT seconds or
# memory past the limits) leaves the input in FUZZ_BUILD_DIR/artifacts and makes the script
# exit 1 after the other targets have run; a run that finds nothing exits 0.
#
# Environment: BUILD_DIR (build), FUZZ_BUILD_DIR (BUILD_DIR-fuzz), FUZZ_TIMEOUT (30),
# FUZZ_JOBS (1: libFuzzer processes per target, each for SECONDS), and FUZZ_KEEP_CORPUS (1;
# 0 starts from the seeds alone and keeps nothing: libFuzzer first replays the whole corpus,
# which after long runs takes minutes, too long for the smoke test).
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "uso: tests/fuzz/run.sh SEGUNDOS [ALVO...]" >&2
  exit 2
fi
seconds=$1
shift
ALL=(fuzz_exam_grid fuzz_exam_aux fuzz_bmp fuzz_ini fuzz_export fuzz_visualizar fuzz_processa_imagem)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${ALL[@]}")

./scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-${BUILD_DIR%/}-fuzz}
FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-30}
FUZZ_JOBS=${FUZZ_JOBS:-1}
FUZZ_KEEP_CORPUS=${FUZZ_KEEP_CORPUS:-1}
examples=$(cd "$BUILD_DIR" 2>/dev/null && pwd)/orvia/dados/EXEMPLOS

if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
  cmake -S tests/fuzz -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$FUZZ_BUILD_DIR" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen

fuzz_dir=$(cd "$FUZZ_BUILD_DIR" && pwd)
failed=()
summary=()
for target in "${targets[@]}"; do
  seeds="$fuzz_dir/seeds/$target"
  work="$fuzz_dir/work/$target"
  corpus="$fuzz_dir/corpus/$target"
  [ "$FUZZ_KEEP_CORPUS" = 0 ] && corpus="$work/corpus"
  log="$fuzz_dir/logs/$target.log"
  rm -rf "$seeds" "$work" "$log.leak-check"
  mkdir -p "$work" "$corpus" "$fuzz_dir/artifacts" "$fuzz_dir/logs"
  # The seeds are written by the target itself, without fuzzing and without the leak check.
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ORVIA_FUZZ_SEEDS="$seeds" ORVIA_FUZZ_EXAMPLES="$examples" "$fuzz_dir/$target"
  jobs=()
  [ "$FUZZ_JOBS" -gt 1 ] && jobs=(-jobs="$FUZZ_JOBS" -workers="$FUZZ_JOBS")
  started=$(date +%s)
  status=0
  leaks=""
  # The first directory gets what the run finds; the seeds are read only. Each target works
  # in a directory of its own (libFuzzer's job logs); the map target's program directory
  # (its level file) is the build directory, beside the binary.
  (cd "$work" && "$fuzz_dir/$target" -max_total_time="$seconds" -timeout="$FUZZ_TIMEOUT" \
      -rss_limit_mb=4096 -malloc_limit_mb=2048 -print_final_stats=1 "${jobs[@]}" \
      -artifact_prefix="$fuzz_dir/artifacts/$target-" "$corpus" "$seeds") >"$log" 2>&1 || status=$?
  cat "$work"/fuzz-*.log >>"$log" 2>/dev/null || true
  # The leak check stops the process's threads through ptrace; where the machine forbids
  # that (some containers and CI sandboxes) the check itself fails, which is no finding of
  # ours: the run is made again without leak checks, and says so.
  if [ $status -ne 0 ] && grep -qE 'LeakSanitizer has encountered a fatal error|LeakSanitizer does not work under ptrace' "$log"; then
    leaks=" (leak checks impossible on this machine: run without them)"
    mv "$log" "$log.leak-check"
    status=0
    (cd "$work" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" "$fuzz_dir/$target" -detect_leaks=0 \
        -max_total_time="$seconds" -timeout="$FUZZ_TIMEOUT" -rss_limit_mb=4096 -malloc_limit_mb=2048 \
        -print_final_stats=1 "${jobs[@]}" -artifact_prefix="$fuzz_dir/artifacts/$target-" "$corpus" "$seeds") \
        >"$log" 2>&1 || status=$?
    cat "$work"/fuzz-*.log >>"$log" 2>/dev/null || true
  fi
  elapsed=$(( $(date +%s) - started ))
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | awk '{s += $2} END {print s + 0}')
  if [ $status -ne 0 ]; then
    failed+=("$target")
    summary+=("$(printf '%-22s %5ss %10s runs  FOUND SOMETHING (%s)%s' "$target" "$elapsed" "$runs" "$log" "$leaks")")
    grep -E 'ERROR|runtime error|fuzz finding|Test unit written|SUMMARY' "$log" | head -20 >&2 || true
  else
    summary+=("$(printf '%-22s %5ss %10s runs  nothing found, corpus %s inputs%s' "$target" "$elapsed" "$runs" \
                "$(find "$corpus" -type f | wc -l)" "$leaks")")
  fi
done

printf '%s\n' "${summary[@]}"
echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
