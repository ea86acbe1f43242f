#!/usr/bin/env python3
"""Runs commands side by side and prints their medians and ratios.

    side_by_side.py ROUNDS SPEC...

Each SPEC is NAME|OUTPUT|PROGRAM|ARG|ARG...: the command's standard output
goes to OUTPUT, truncated first (as a shell's "> OUTPUT" does), or
nowhere special when OUTPUT is empty. Every round runs every command once,
in the order given, so that a machine whose load drifts slows them all
alike; the order is reversed every other round. Prints, per command, the
median wall-clock time, the median CPU time (user + system) and the
largest resident set, as a table that later lines can refer to by NAME:

    ratio NAME / NAME   (lines of the form "=A/B" after the specs)
"""

import os
import statistics
import sys
import time


def run(argv, output):
    actions = []
    if output:
        flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC
        actions = [(os.POSIX_SPAWN_OPEN, 1, output, flags, 0o644)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter_ns() - start) / 1e6
    if status != 0:
        sys.exit("side_by_side: %s failed (status %d)" % (" ".join(argv), status))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    specs, ratios = [], []
    for arg in sys.argv[2:]:
        if arg.startswith("="):
            ratios.append(arg[1:].split("/"))
        else:
            name, output, *argv = arg.split("|")
            specs.append((name, output, argv))
    runs = {name: [] for name, _, _ in specs}
    for r in range(rounds):
        order = specs if r % 2 == 0 else list(reversed(specs))
        for name, output, argv in order:
            runs[name].append(run(argv, output))
    median = {}
    print("%-28s %10s %10s %10s" % ("command", "wall ms", "cpu ms", "max RSS MB"))
    for name, _, _ in specs:
        wall = statistics.median(x[0] for x in runs[name])
        cpu = statistics.median(x[1] for x in runs[name])
        rss = max(x[2] for x in runs[name]) / 1024
        median[name] = wall
        print("%-28s %10.2f %10.2f %10.1f" % (name, wall, cpu, rss))
    if ratios:
        print()
    for a, b in ratios:
        print("%-44s %6.2f" % (a + " / " + b, median[a] / median[b]))


if __name__ == "__main__":
    main()
