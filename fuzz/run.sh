#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for SECONDS (default 30):
#   bash fuzz/run.sh [SECONDS] [TARGET...]
# e.g. bash fuzz/run.sh 120 message_box file_viewer
# Each target starts from a copy of its seeds in fuzz/corpus/TARGET, made in
# a temporary folder, so the committed corpus never grows. A crash, a leak,
# a timeout or a broken invariant is saved under build-fuzz/fuzz-crashes/
# TARGET/ and makes the script exit 1 once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
# libFuzzer reads a total time of 0 as "no limit": at least 1 second.
case $seconds in
  '' | *[!0-9]* | 0) echo "usage: fuzz/run.sh [SECONDS >= 1] [TARGET...]" >&2; exit 2 ;;
esac

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzzer}")
  done
fi

echo "== fuzz build (clang, libFuzzer, address, undefined) =="
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ=ON -DVX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

work=$(mktemp -d /tmp/vx-fuzz-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
logs=build-fuzz/fuzz-logs
mkdir -p "$logs"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets make their drive folders here, so even a crash leaves none.
export TMPDIR=$work
failed=()
echo "== fuzzing, ${seconds} s a target =="
for target in "${targets[@]}"; do
  binary=build-fuzz/fuzz/${target}_fuzzer
  corpus=$work/$target
  crashes=build-fuzz/fuzz-crashes/$target
  log=$logs/$target.log
  mkdir -p "$corpus" "$crashes"
  if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$corpus/"; fi

  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1 || status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    printf '%-14s %10s executions  no crash\n' "$target" "${runs:-?}"
  else
    failed+=("$target")
    printf '%-14s %10s executions  CRASH (exit %d)\n' "$target" "${runs:-?}" "$status"
    grep -E 'invariant broken|ERROR: |SUMMARY: |runtime error|^artifact_prefix|Test unit written' "$log" |
      head -n 8 | sed 's/^/    /'
    echo "    log: $log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "crashes in: ${failed[*]} (inputs under build-fuzz/fuzz-crashes/; see fuzz/README.md)"
  exit 1
fi
echo "no crashes"
