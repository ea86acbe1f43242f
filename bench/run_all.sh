#!/usr/bin/env bash
# Every measurement of bench/ in one go, optimised builds in build-bench:
#   bash bench/run_all.sh
# the Google Benchmark parts (medians of three), the whole-process timings
# of vxutil and of vxutil stats with hyperfine, and the idle CPU of vx at
# its main menu over 30 s.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/run.sh --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
bash bench/vxutil_timings.sh
bash bench/stats_timings.sh
cmake --build build-bench -j"$(nproc)" --target vx >/dev/null
bash bench/idle_cpu.sh build-bench/shell/vx 30
