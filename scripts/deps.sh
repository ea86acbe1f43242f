#!/usr/bin/env bash
# Installs the Debian packages that are missing for building, running and
# testing vx. Safe to run again: it installs only what is not there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config       # the build
  libncurses-dev                         # the terminal
  libgtest-dev libgmock-dev              # unit tests
  libbenchmark-dev                       # benchmarks (bench/, -DVX_BENCHMARKS=ON)
  hyperfine                              # whole-process timings (bench/vxutil_timings.sh)
  python3                                # vxutil's CSV/JSON read-back test, bench/export_plain.py
  libvterm-dev                           # end-to-end tests in a terminal emulator
  tmux                                   # trying screens by hand, idle measurement
  libcups2-dev                           # the printer: print jobs on CUPS
  cups                                   # the printer test: a private CUPS scheduler
  cups-filters poppler-utils fonts-dejavu-core # the driver-queue test: text to PDF, PDF read back
  clang libclang-rt-14-dev               # the fuzz targets (fuzz/): clang and libFuzzer
  clang-tidy clang-format                # the static checks and the formatting
)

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
