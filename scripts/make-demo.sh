#!/usr/bin/env bash
# Lays out a demo folder: make-demo.sh DIR. It receives the program's data
# files, so that vx started there finds them in its current directory.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-demo}
mkdir -p "$dir"
for f in data/VX_HELP.TXT build/data/VX172B.001 build/data/USERS; do
  [ -f "$f" ] && cp "$f" "$dir/"
done
exit 0
