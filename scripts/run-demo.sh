#!/usr/bin/env bash
# Installs what is missing, builds vx and starts it in the demo folder on
# the bundled sample data. Words after the command go to vx ("/B", "x OFF").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
bash scripts/make-demo.sh demo
cd demo
exec ../build/shell/vx "$@"
