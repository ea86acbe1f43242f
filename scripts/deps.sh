#!/usr/bin/env bash
# Installs the Debian packages that are missing for one need:
#   deps.sh run    building and running vx and vxutil (what run-demo.sh needs)
#   deps.sh test   that, plus the tests and the Debian package (scripts/test.sh
#                  without the fuzzers)
#   deps.sh all    that, plus the fuzz targets, the static checks and the benchmarks (what
#                  scripts/test.sh and .ci/run need); the default
# Safe to run again: it installs only what is not there.
set -euo pipefail

need=${1:-all}

run_packages=(
  g++ cmake ninja-build pkg-config       # the build
  libncurses-dev                         # the terminal
  libcups2-dev                           # the printer: print jobs on CUPS
)
test_packages=(
  libgtest-dev libgmock-dev              # unit tests
  libvterm-dev                           # end-to-end tests in a terminal emulator
  cups                                   # the printer test: a private CUPS scheduler
  cups-filters poppler-utils fonts-dejavu-core # the printing test: driver queues, the printed pages, a font with the PC glyphs
  python3                                # vxutil's CSV/JSON read-back test, bench/export_plain.py
  sqlite3                                # vxutil's CSV imported and sorted as a user would
  tmux                                   # trying screens by hand, idle measurement
  strace                                 # the syncs around a rename, seen in a real run's system calls
  dpkg-dev file                          # the Debian package: dpkg-shlibdeps works out its Depends
  lintian                                # the Debian package: checked against Debian's policy
  chromium                               # the bulletin's web page rendered headless (tests/cli)
)
fuzz_bench_packages=(
  clang libclang-rt-14-dev               # the fuzz targets (fuzz/): clang and libFuzzer
  clang-tidy clang-format                # the static checks (scripts/tidy.sh) and the formatting
  libbenchmark-dev                       # benchmarks (bench/, -DVX_BENCHMARKS=ON)
)

case $need in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}" "${fuzz_bench_packages[@]}") ;;
  *) echo "usage: deps.sh [run|test|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
