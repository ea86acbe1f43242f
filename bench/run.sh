#!/usr/bin/env bash
# Builds the benchmarks optimised into build-bench and runs them:
#   bash bench/run.sh [benchmark options...]
# e.g. bash bench/run.sh --benchmark_filter=WholeExport
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DVX_BENCHMARKS=ON -DVX_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target vx_benchmarks
exec build-bench/bench/vx_benchmarks "$@"
