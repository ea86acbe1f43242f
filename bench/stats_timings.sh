#!/usr/bin/env bash
# Whole-process timings of vxutil stats with hyperfine (Debian hyperfine):
#
#   bash bench/stats_timings.sh [RECORDS]      (default 1000000)
#
# Builds vxutil and the user-file generator optimised into build-bench,
# writes a user file of RECORDS varied records whose last calls spread over
# 35 years (make_bench_users --spread-calls) in a temporary directory, and
# times, each as a whole process:
#   cp of the user file                  (the floor: one read and one write
#                                         of every byte the command reads);
#   vxutil stats                         the table;
#   vxutil stats --chart                 the bars (in '#', as into a file);
#   vxutil stats --json --svg FILE       the JSON and the picture.
# Prints hyperfine's table and each command's time against cp's.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
[[ $records =~ ^[0-9]+$ ]] || { echo "stats_timings: RECORDS must be a number" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "stats_timings: hyperfine is not installed (scripts/deps.sh)" >&2; exit 1; }

cmake -S . -B build-bench -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target vxutil make_bench_users >/dev/null
vxutil=$PWD/build-bench/cli/vxutil

work=$(mktemp -d /tmp/vxutil-stats-timings-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build-bench/bench/make_bench_users" "$records" USERS --spread-calls
"$vxutil" stats --users USERS > table.txt
echo "user file: $records records, $(stat -c %s USERS) bytes; the table:"
cat table.txt
echo

hyperfine --warmup 3 --min-runs 20 --export-json results.json \
  -n "cp USERS" "cp USERS copy" \
  -n "vxutil stats" "'$vxutil' stats --users USERS > out.txt" \
  -n "vxutil stats --chart" "'$vxutil' stats --chart --users USERS > out.txt" \
  -n "vxutil stats --json --svg" "'$vxutil' stats --json --svg board.svg --users USERS > out.txt"

python3 - results.json <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
t = lambda name: runs[name]["median"] * 1000
print()
print("%-28s %10s %8s" % ("command", "median ms", "x cp"))
for name in runs:
    print("%-28s %10.1f %8.2f" % (name, t(name), t(name) / t("cp USERS")))
PY
