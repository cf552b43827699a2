#!/usr/bin/env bash
# Builds vek and runs its main job: the kernel file prints its banner; then the screen viewer
# opens the example form (in a window when a display is available, else headless with a PNG).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
build/default/libvek.so
if [ -x build/default/examples/vekvoir ]; then
    build/default/examples/vekvoir "$@"
fi
