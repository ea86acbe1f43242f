#!/usr/bin/env bash
# Measures the CPU that vx uses while it idles at its main menu.
#
# Usage: bench/idle_cpu.sh [VX_BINARY] [SECONDS]
#   VX_BINARY  the built program (default: build/shell/vx of this checkout)
#   SECONDS    how long to measure (default: 30)
#
# vx runs in a detached 80x25 tmux session on a private tmux server, in a
# temporary directory, with VX_SOUND=off and the command line "x OFF" (the
# second word silences the start-up tune). Once the main menu's last row is
# on screen, the script samples utime+stime of the vx process from
# /proc/PID/stat, sleeps, samples again and prints the share of one core.
# Exits non-zero when vx cannot be started or the menu never appears.

set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=${1:-$script_dir/../build/shell/vx}
duration=${2:-30}
menu_text="Find/View One User"
menu_timeout=60

die() {
  echo "idle_cpu: $*" >&2
  exit 1
}

[[ $duration =~ ^[0-9]+$ && $duration -gt 0 ]] || die "the duration must be a whole number of seconds, not '$duration'"
[[ -x $binary ]] || die "no executable at '$binary' (build it first)"
command -v tmux >/dev/null || die "tmux is not installed"
binary=$(realpath "$binary")

clk_tck=$(getconf CLK_TCK)
socket="vx-idle-cpu-$$"
session="vx"
workdir=$(mktemp -d)
# A configuration, so that the title leads to the main menu rather than to
# the first-run setup; the user file it names is not opened while idle.
printf 'C:\\USERS\r\n' > "$workdir/VX.CFG"

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }

cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# utime + stime of process $1, in clock ticks. Field 2 (the command name)
# may hold spaces and parentheses, so the fields are counted after its last ')'.
cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat") || return 1
  rest=${stat##*) }
  # shellcheck disable=SC2086  # split the fields on purpose
  set -- $rest
  # After the name: $1 state, ..., $12 utime, $13 stime.
  echo $((${12} + ${13}))
}

# exec hands the pane over to vx itself, so #{pane_pid} is vx's PID.
printf -v command 'exec env VX_SOUND=off %q x OFF' "$binary"
tmux_ new-session -d -s "$session" -x 80 -y 25 -c "$workdir" "$command" ||
  die "could not start the tmux session"
pid=$(tmux_ display-message -p -t "$session" '#{pane_pid}')
[[ $pid =~ ^[0-9]+$ ]] || die "could not find the PID of the vx pane"

# Wait for the main menu: its last row names the first menu choice.
deadline=$((SECONDS + menu_timeout))
screen=""
until [[ $(tmux_ capture-pane -p -t "$session" -S 24 -E 24 2>/dev/null) == *"$menu_text"* ]]; do
  screen=$(tmux_ capture-pane -p -t "$session" 2>/dev/null) ||
    die "vx ended before its main menu appeared"
  if ((SECONDS >= deadline)); then
    echo "idle_cpu: the main menu did not appear within $menu_timeout s; the screen was:" >&2
    printf '%s\n' "$screen" >&2
    exit 1
  fi
  sleep 0.5
done

exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
[[ $exe == "$binary" ]] || die "process $pid is '$exe', not $binary"

before=$(cpu_ticks "$pid") || die "vx ended before the measurement began"
start_ns=$(date +%s%N)
sleep "$duration"
after=$(cpu_ticks "$pid") || die "vx ended during the measurement"
end_ns=$(date +%s%N)

awk -v used="$((after - before))" -v hz="$clk_tck" -v ns="$((end_ns - start_ns))" \
  -v secs="$duration" 'BEGIN {
    printf "idle CPU at main menu: %.2f %% of one core over %d s\n", 100 * (used / hz) / (ns / 1e9), secs
  }'
