#!/usr/bin/env python3
"""Every vxutil command on one user file, against cp of the file.

    python3 bench/every_command.py VXUTIL USERS ROUNDS [CPUS] [COMMANDS]

Each command runs ROUNDS times pinned to CPUS (taskset, default 8-11),
its output written to a file; printed per command: the median wall-clock
ms, ns a record, the peak resident memory in MiB (wait4; at least the
runner's own, which the child shares until it starts), the ratio to the
median of `cp USERS`, the output's size in MB and the exit status.
COMMANDS is a comma-separated list (default: all of them).
"""
import os, subprocess, sys, time, statistics
b, f, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
cpus = sys.argv[4] if len(sys.argv) > 4 else "8-11"
cmds = (sys.argv[5].split(",") if len(sys.argv) > 5 else
        ["export", "csv", "json", "report", "report --sort", "list --sort", "check", "stats"])
out_path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "every_command.out")
cp_path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "every_command.cp")
n = os.path.getsize(f) // 128
def run(argv):
    ts=[]; rss=0
    for _ in range(rounds):
        out = open(out_path,'wb')
        t=time.perf_counter()
        p = subprocess.Popen(['taskset', '-c', cpus]+argv, stdout=out, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        ts.append((time.perf_counter()-t)*1000); rss=max(rss, ru.ru_maxrss)
        out.close()
    return statistics.median(ts), rss, os.path.getsize(out_path), os.waitstatus_to_exitcode(status)
cp = run(['cp', f, cp_path])
print(f"records {n}: cp {cp[0]:.0f} ms, {cp[1]//1024} MB")
for c in cmds:
    ms, rss, size, code = run([b] + c.split() + ['-u', f])
    print(f"| `{c}` | {ms:.0f} | {ms*1e6/n:.0f} | {rss/1024:.0f} | {ms/cp[0]:.2f} | {size/1e6:.0f} | {code}")
os.remove(cp_path); os.remove(out_path)
