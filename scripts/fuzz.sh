#!/usr/bin/env bash
# Builds parsurf's libFuzzer targets with clang and runs each one.
#   scripts/fuzz.sh [OUT [SECONDS [TARGET...]]]
# OUT (default fuzz-out) holds the build, the growing corpus (seeded from
# fuzz/corpus/<target>), the logs and any crashing input (OUT/artifacts).
# Each target runs for SECONDS (default 60). Exits non-zero when a target
# found a fault; the summary lists the executions per target.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-fuzz-out}
seconds=${2:-60}
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(evaluator expression integer_power numeric_field polyline program run scene title)

CC=clang CXX=clang++ cmake -S fuzz -B "$out/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/build" -j "${JOBS:-2}" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$out/artifacts"
status=0
summary=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$out/artifacts/$t-")
  [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
  { [ "$t" = run ] || [ "$t" = scene ]; } && options+=(-max_len=512)
  echo "== fuzz_$t for ${seconds}s"
  rc=0
  "$out/build/fuzz_$t" "${options[@]}" "$out/corpus/$t" "fuzz/corpus/$t" >"$out/$t.log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log" | tail -1)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  if [ "$rc" -ne 0 ]; then
    status=1
    grep -E 'ERROR|invariant broken|runtime error|Test unit written' "$out/$t.log" | head -5 || true
    summary+=("$(printf '%-14s FAILED (exit %s), log %s' "$t" "$rc" "$out/$t.log")")
  else
    summary+=("$(printf '%-14s %10s executions  %5s corpus files' "$t" "${runs:-?}" "$corpus")")
  fi
done
echo
echo "Fuzzing summary (${seconds}s per target):"
printf '  %s\n' "${summary[@]}"
exit "$status"
