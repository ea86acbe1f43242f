#!/usr/bin/env bash
# Installs what is missing, builds vx and runs every test: once in a normal
# build (the installed tree included), then builds the programs optimised
# with warnings as errors, makes and checks the Debian package (lintian
# included), runs the tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh all

jobs=$(nproc)
# The end-to-end tests spend most of their time waiting on the program's
# ticks (its title alone lasts ten seconds), so more of them run side by
# side than there are cores.
test_jobs=$(( jobs * 3 > 8 ? jobs * 3 : 8 ))
echo "== build and test =="
bash scripts/build.sh build -DVX_TESTS=ON -DVX_WERROR=ON
ctest --test-dir build --output-on-failure -j"$test_jobs"

# The optimised build that run-demo.sh and most users make warns on other
# things than the default one (the optimiser's own analyses): it must be
# free of warnings too. The programs alone are enough to see them.
echo "== optimised build (Release, warnings as errors) =="
bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_WERROR=ON

echo "== Debian package =="
bash scripts/check-package.sh build

echo "== sanitizer build and test (address, undefined) =="
bash scripts/build.sh build-sanitize -DVX_TESTS=ON -DVX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVX_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$test_jobs"

echo "== clang-tidy =="
bash scripts/tidy.sh build

echo "== fuzz targets (libFuzzer, 30 s each) =="
bash fuzz/run.sh 30
