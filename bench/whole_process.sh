#!/usr/bin/env bash
# Whole-process timings of vxutil, side by side in one run:
#
#   bash bench/whole_process.sh [ROUNDS] [RECORDS...]   (default 11; 32767 1000000)
#
# Builds vxutil, the user-file generator and the block-copy floor optimised
# into build-bench, writes a user file of each size (the varied records of
# bench_support.h) in a temporary directory, and times, each writing to a
# file that is truncated first:
#   vxutil export, csv, json, report --sort and list --sort on that file;
#   cp of a file of that command's output (on ext4 an in-kernel copy);
#   vx_block_copy of it: read in 64 KiB blocks, written in 1 MiB blocks,
#     the floor for any program that reads and writes the bytes itself;
#   at 32 767 records, bench/export_plain.py, the export as a plain Python
#     script, checked first to write vxutil's bytes exactly.
# Every round runs every command once (bench/side_by_side.py), so that the
# machine's load, which drifts, weighs on all of them alike. Prints the
# medians, the largest resident set of each command, and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-11}
shift || true
counts=("$@")
((${#counts[@]})) || counts=(32767 1000000)
[[ $rounds =~ ^[0-9]+$ ]] || { echo "whole_process: ROUNDS must be a number" >&2; exit 1; }

cmake -S . -B build-bench -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target vxutil make_bench_users vx_block_copy >/dev/null
vxutil=$PWD/build-bench/cli/vxutil
copy=$PWD/build-bench/bench/vx_block_copy
runner=$PWD/bench/side_by_side.py
plain=$PWD/bench/export_plain.py

work=$(mktemp -d /tmp/vx-whole-process-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

commands=("export" "csv" "json" "report --sort" "list --sort")
for count in "${counts[@]}"; do
  "$OLDPWD/build-bench/bench/make_bench_users" "$count" USERS
  specs=() ratios=()
  for command in "${commands[@]}"; do
    tag=${command%% *}
    # shellcheck disable=SC2086  # the command's words on purpose
    "$vxutil" $command --users USERS > "$tag.ref"
    specs+=("vxutil $command|out.$tag|$vxutil|${command// /|}|--users|USERS"
            "cp ($tag size)||$(command -v cp)|$tag.ref|copy.$tag"
            "floor ($tag size)||$copy|$tag.ref|floor.$tag")
    ratios+=("=vxutil $command/cp ($tag size)" "=vxutil $command/floor ($tag size)")
  done
  ratios+=("=floor (export size)/cp (export size)")
  if [[ $count -le 32767 ]]; then
    python3 "$plain" USERS > plain.txt
    cmp -s plain.txt export.ref || { echo "whole_process: export_plain.py does not write vxutil's bytes" >&2; exit 1; }
    specs+=("python export|out.python|$(command -v python3)|$plain|USERS")
    ratios+=("=python export/vxutil export")
  fi
  echo "== $count records: user file $(stat -c %s USERS) bytes;" \
       "outputs: export $(stat -c %s export.ref), csv $(stat -c %s csv.ref)," \
       "json $(stat -c %s json.ref), report $(stat -c %s report.ref), list $(stat -c %s list.ref) bytes"
  python3 "$runner" "$rounds" "${specs[@]}" "${ratios[@]}"
  echo
  rm -f USERS out.* copy.* floor.* ./*.ref plain.txt
done
