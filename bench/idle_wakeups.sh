#!/usr/bin/env bash
# How often vx wakes up, and how much of a core it uses, while it waits for
# a key with nothing timed pending:
#
#   bash bench/idle_wakeups.sh [VX_BINARY] [SECONDS]
#     VX_BINARY  the built program (default: build-bench/shell/vx, built
#                optimised first)
#     SECONDS    how long to watch each state (default: 20)
#
# vx runs in a detached 80x25 tmux session on a private tmux server, in a
# temporary directory with a user file of 32 767 records and the help text,
# with VX_SOUND=off and the command line "x OFF" (no tune). The script
# brings it to each state in turn and, once the state is on screen and has
# settled, reads the process's counters in /proc, waits, and reads them
# again:
#   voluntary context switches (/proc/PID/status): the program went to
#     sleep, so each one is one wake-up from the last;
#   utime + stime (/proc/PID/stat): the CPU it used.
# States: the main menu; a page of the list of all users; the help text
# viewer (F10); the field editor of the find tool; the pick list of the
# first-run setup dialog (a second vx, started without VX.CFG).
# Prints wake-ups per second and the share of one core for each. (strace
# -c -f -p PID over the same time counts the same waits as its poll and
# read calls.)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=${1:-}
duration=${2:-20}
die() {
  echo "idle_wakeups: $*" >&2
  exit 1
}
[[ $duration =~ ^[0-9]+$ && $duration -gt 0 ]] || die "the duration must be a whole number of seconds"
command -v tmux >/dev/null || die "tmux is not installed"
# The user-file generator, and vx unless another is named, optimised.
cmake -S "$repo" -B "$repo/build-bench" -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repo/build-bench" -j"$(nproc)" --target vx make_bench_users >/dev/null
binary=${binary:-$repo/build-bench/shell/vx}
[[ -x $binary ]] || die "no executable at '$binary'"
binary=$(realpath "$binary")
users=$repo/build-bench/bench/make_bench_users

clk_tck=$(getconf CLK_TCK)
socket="vx-idle-wakeups-$$"
work=$(mktemp -d)
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/board" "$work/fresh"
"$users" 32767 "$work/board/USERS"
cp "$repo/data/VX_HELP.TXT" "$work/board/"
# The drive C is the whole file system: VX.CFG names the user file by its
# host path in DOS form.
printf 'C:%s\r\n' "$(printf '%s' "$work/board/USERS" | tr '/' '\\')" >"$work/board/VX.CFG"

# Starts vx in `dir` in tmux window `name` and prints its PID.
start() {
  local dir=$1 name=$2 command
  printf -v command 'exec env VX_SOUND=off %q x OFF' "$binary"
  if tmux_ has-session -t vx 2>/dev/null; then
    tmux_ new-window -d -t vx -n "$name" -c "$dir" "$command"
  else
    tmux_ new-session -d -s vx -n "$name" -x 80 -y 25 -c "$dir" "$command"
  fi
  tmux_ display-message -p -t "vx:$name" '#{pane_pid}'
}

# Waits until window `name` shows `text`.
await() {
  local name=$1 text=$2 deadline=$((SECONDS + 60))
  until [[ $(tmux_ capture-pane -p -t "vx:$name" 2>/dev/null) == *"$text"* ]]; do
    ((SECONDS < deadline)) || die "'$text' did not appear; the screen was:
$(tmux_ capture-pane -p -t "vx:$name" 2>/dev/null)"
    sleep 0.3
  done
  sleep 1  # let the screen settle: the last paint and the terminal's answer
}

wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }
  # shellcheck disable=SC2086  # split the fields on purpose
  set -- $rest
  echo $((${12} + ${13}))
}

# Watches process `pid` for `duration` seconds and prints one line.
measure() {
  local what=$1 pid=$2 w0 c0 t0 w1 c1 t1
  w0=$(wakeups "$pid") c0=$(cpu_ticks "$pid") t0=$(date +%s%N)
  sleep "$duration"
  w1=$(wakeups "$pid") c1=$(cpu_ticks "$pid") t1=$(date +%s%N)
  awk -v what="$what" -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v hz="$clk_tck" -v ns=$((t1 - t0)) \
    'BEGIN { s = ns / 1e9; printf "%-34s %8.2f wake-ups/s %8.3f %% of one core\n", what, w / s, 100 * (c / hz) / s }'
}

echo "each state watched for $duration s ($binary)"
pid=$(start "$work/board" board)
await board "Find/View One User"
measure "main menu" "$pid"

tmux_ send-keys -t vx:board F10
await board "Esc"
measure "help text viewer (F10)" "$pid"
tmux_ send-keys -t vx:board Escape
await board "Find/View One User"

tmux_ send-keys -t vx:board Right Enter
await board "Any other Key will continue"
tmux_ send-keys -t vx:board Enter
await board "Page  1"
measure "list of all users, page 1" "$pid"
tmux_ send-keys -t vx:board Escape
await board "Find/View One User"

tmux_ send-keys -t vx:board Home Enter
await board "Users Name"
measure "find tool's field editor" "$pid"

fresh=$(start "$work/fresh" fresh)
await fresh "Any other key to Continue"
tmux_ send-keys -t vx:fresh x
await fresh "DRIVE where the USER"
measure "setup dialog's pick list" "$fresh"
