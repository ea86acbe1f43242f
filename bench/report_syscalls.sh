#!/usr/bin/env bash
# The system calls the real vx makes while it writes its report and its
# export, counted by strace:
#
#   bash bench/report_syscalls.sh [VX_BINARY] [RECORDS]   (default 32767)
#
# vx runs under strace -f in a detached 80x25 tmux session, in a temporary
# directory with a user file of RECORDS varied records, VX_SOUND=off, the
# tune off and VX_PRINTER=file:PATH (the report's raw bytes into a file).
# The script prints the report in natural order, then sorted (F4), then
# makes the export, and quits. From the trace it takes the calls made for
# the report and for VX_DEL.TXT, from the opening of the user file to the
# rename that puts the finished file in place, and prints them by name,
# with the calls per report page and per thousand records. Terminal input
# and output (the step boundaries look at the keyboard and show the screen
# once a tick) are counted too.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=${1:-}
records=${2:-32767}
die() {
  echo "report_syscalls: $*" >&2
  exit 1
}
command -v tmux >/dev/null || die "tmux is not installed"
command -v strace >/dev/null || die "strace is not installed"
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repo/build-bench" -j"$(nproc)" --target vx make_bench_users >/dev/null
binary=$(realpath "${binary:-$repo/build-bench/shell/vx}")

socket="vx-report-syscalls-$$"
work=$(mktemp -d)
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

"$repo/build-bench/bench/make_bench_users" "$records" "$work/USERS"
printf 'C:%s\r\n' "$(printf '%s' "$work/USERS" | tr '/' '\\')" >"$work/VX.CFG"

printf -v command 'exec strace -f -qq -o %q env VX_SOUND=off VX_PRINTER=file:%q %q x OFF' \
  "$work/trace" "$work/report.prn" "$binary"
tmux_ new-session -d -s vx -x 80 -y 25 -c "$work" "$command"

await() {
  local text=$1 deadline=$((SECONDS + 300))
  until [[ $(tmux_ capture-pane -p -t vx 2>/dev/null) == *"$text"* ]]; do
    ((SECONDS < deadline)) || die "'$text' did not appear"
    sleep 0.3
  done
  sleep 1
}
# The report's file is whole once vx is back at the menu; its pages are its
# form feeds.
report() {
  tmux_ send-keys -t vx Home Right Right Enter
  await "Any other Key will continue"
  tmux_ send-keys -t vx Enter
  sleep 1
  await "Find/View One User"
  tr -cd '\f' <"$work/report.prn" | wc -c >>"$work/pages"
}

await "Find/View One User"
report
# The first press of F4 sets the sort option to OFF, the second to ON.
tmux_ send-keys -t vx F4
sleep 1
tmux_ send-keys -t vx F4
sleep 1
report
tmux_ send-keys -t vx Home Right Right Right Right Enter
await "Any other Key will continue"
tmux_ send-keys -t vx Enter
sleep 2
await "Find/View One User"
tmux_ send-keys -t vx Escape
for _ in $(seq 100); do tmux_ has-session -t vx 2>/dev/null || break; sleep 0.2; done

python3 - "$work/trace" "$work/pages" "$records" <<'EOF'
import collections, re, sys

trace, pages_file, records = sys.argv[1], sys.argv[2], int(sys.argv[3])
pages = [int(p) for p in open(pages_file).read().split()]
call = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")
# A segment runs from the opening of the user file to the rename that puts
# the finished report file or VX_DEL.TXT in place (both are written under a
# temporary name and renamed when whole).
segments, current = [], None
for line in open(trace, errors="replace"):
    m = call.match(line)
    if not m:
        continue
    syscall, args, result = m.group(1), m.group(2), int(m.group(3))
    if syscall == "openat" and '/USERS"' in args and result >= 0:
        current = collections.Counter()
        continue
    if current is None:
        continue
    current[syscall] += 1
    if syscall == "renameat" and result == 0:
        target = args.rsplit(",", 1)[-1]
        if "report.prn" in target or "VX_DEL.TXT" in target:
            segments.append(("report" if "report.prn" in target else "export", current))
        current = None
reports = [c for n, c in segments if n == "report"]
exports = [c for n, c in segments if n == "export"]
labels = ["report, natural order", "report, sorted (F4)"]
for label, counts, page_count in zip(labels, reports, pages):
    total = sum(counts.values())
    print("%s: %d pages, %d system calls, %.2f a page" % (label, page_count, total, total / page_count))
    print("   " + ", ".join("%s %d" % kv for kv in counts.most_common()))
for counts in exports:
    total = sum(counts.values())
    print("export: %d records, %d system calls, %.2f per 1000 records" % (records, total, 1000 * total / records))
    print("   " + ", ".join("%s %d" % kv for kv in counts.most_common()))
EOF
