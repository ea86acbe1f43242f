#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the program's
# sources (not the tests) in a configured build folder: tidy.sh [DIR].
# Exits non-zero on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -f "$dir/compile_commands.json" ] || { echo "tidy.sh: no $dir/compile_commands.json; build first" >&2; exit 2; }
mapfile -t sources < <(git ls-files '*.cpp' | grep -E '^(platform|ui|userfile|listings|tools|config|shell|cli|data)/')
printf '%s\n' "${sources[@]}" | xargs -P"$(nproc)" -n4 clang-tidy -p "$dir" --quiet 2>/dev/null
echo "clang-tidy: ${#sources[@]} files clean"
