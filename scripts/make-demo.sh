#!/usr/bin/env bash
# Lays out a demo folder: make-demo.sh [DIR [BUILD_DIR]]. It receives the
# sample user file, a VX.CFG naming it, and the help files, so that vx
# started there finds them in its current directory. Needs a build in
# BUILD_DIR (default build/) that made the sample data and the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-demo}
build=${2:-build}
mkdir -p "$dir"
for f in "$build/data/USERS" data/VX_HELP.TXT "$build/data/VX172B.001"; do
  if [ -f "$f" ]; then cp "$f" "$dir/"; fi
done
# VX.CFG names the user file as a DOS path on drive C (C=/ by default):
# upper case, backslashes; the program finds the file whatever its case.
abs=$(cd "$dir" && pwd)
spec="C:$(printf '%s' "$abs/USERS" | tr '/' '\\' | tr '[:lower:]' '[:upper:]')"
printf '%s\r\n' "$spec" > "$dir/VX.CFG"
