#!/usr/bin/env bash
# Whole-process timings of vxutil with hyperfine (Debian hyperfine):
#
#   bash bench/vxutil_timings.sh [RECORDS]      (default 32767)
#
# Builds vxutil and the user-file generator optimised into build-bench,
# writes a user file of RECORDS varied records in a temporary directory,
# and times, each writing to a file:
#   vxutil export, vxutil csv, vxutil report --sort   on that file;
#   cp of a file of each one's output size             (the floor: one read,
#                                                       one write);
#   bench/export_plain.py                              (the same export as a
#                                                       plain Python script).
# The Python script's output is checked to be byte for byte vxutil's
# before anything is timed. Prints hyperfine's table and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-32767}
[[ $records =~ ^[0-9]+$ ]] || { echo "vxutil_timings: RECORDS must be a number" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "vxutil_timings: hyperfine is not installed (scripts/deps.sh)" >&2; exit 1; }

cmake -S . -B build-bench -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target vxutil make_bench_users >/dev/null
vxutil=$PWD/build-bench/cli/vxutil
plain=$PWD/bench/export_plain.py

work=$(mktemp -d /tmp/vxutil-timings-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$OLDPWD/build-bench/bench/make_bench_users" "$records" USERS

"$vxutil" export --users USERS > export.txt
"$vxutil" csv --users USERS > csv.txt
"$vxutil" report --sort --users USERS > report.txt
python3 "$plain" USERS > plain.txt
cmp -s plain.txt export.txt || { echo "vxutil_timings: export_plain.py does not write vxutil's bytes" >&2; exit 1; }
echo "user file: $records records, $(stat -c %s USERS) bytes;" \
     "outputs: export $(stat -c %s export.txt), csv $(stat -c %s csv.txt)," \
     "report $(stat -c %s report.txt) bytes"

hyperfine --warmup 3 --min-runs 30 --export-json results.json \
  -n "vxutil export" "'$vxutil' export --users USERS > out.txt" \
  -n "cp export-size" "cp export.txt out.txt" \
  -n "python export" "python3 '$plain' USERS > out.txt" \
  -n "vxutil csv" "'$vxutil' csv --users USERS > out.txt" \
  -n "cp csv-size" "cp csv.txt out.txt" \
  -n "vxutil report --sort" "'$vxutil' report --sort --users USERS > out.txt" \
  -n "cp report-size" "cp report.txt out.txt"

python3 - results.json <<'EOF'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
t = lambda name: runs[name]["median"] * 1000
print()
print("%-22s %10s" % ("command", "median ms"))
for name in runs:
    print("%-22s %10.2f" % (name, t(name)))
print()
print("vxutil export / cp of its size:        %5.1f" % (t("vxutil export") / t("cp export-size")))
print("vxutil csv / cp of its size:           %5.1f" % (t("vxutil csv") / t("cp csv-size")))
print("vxutil report --sort / cp of its size: %5.1f" % (t("vxutil report --sort") / t("cp report-size")))
print("python export / vxutil export:         %5.1f" % (t("python export") / t("vxutil export")))
EOF
