#!/usr/bin/env bash
# Installs what is missing for building and running vx, builds vx, vxutil,
# their manual pages and the data files (no tests) into build-demo, and
# starts vx in the demo folder on the bundled sample data. Words after the
# command go to vx ("/B", "x OFF"). vxutil is then
# build-demo/cli/vxutil; run in demo/, it reads the same sample file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF >/dev/null
cmake --build build-demo -j"$(nproc)" --target vx vxutil manual_pages sample_users help_image
bash scripts/make-demo.sh demo build-demo
cd demo
exec ../build-demo/shell/vx "$@"
