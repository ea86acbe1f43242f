#!/usr/bin/env bash
# Every measurement of bench/ in one go, optimised builds in build-bench:
#   bash bench/run_all.sh
# the Google Benchmark parts (medians of three); vxutil's whole commands
# against cp and the block-copy floor; vxutil stats; vx's own export and
# report against vxutil's; the system calls of vx's report and export; and
# the wake-ups and CPU of vx while it waits for a key.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/run.sh --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
bash bench/whole_process.sh
bash bench/stats_timings.sh
cmake --build build-bench -j"$(nproc)" --target vx_in_program >/dev/null
build-bench/bench/vx_in_program
bash bench/report_syscalls.sh
bash bench/idle_wakeups.sh
