#!/usr/bin/env bash
# Builds vek and runs its main job: the kernel file prints its banner, then the client file
# application starts: in a window when a display is available; otherwise headless, playing its
# bundled input script (browse, edit a client, save, help, English) and writing screenshots.
#   scripts/demo.sh            the client file
#   scripts/demo.sh --viewer   the screen viewer instead (any vekvoir options follow)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
build/default/libvek.so
if [ "${1:-}" = "--viewer" ]; then
    shift
    exec build/default/examples/vekvoir "$@"
fi

app=build/default/examples/clients
if [ "${VEK_AFFICHAGE:-}" != headless ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    # The data file of the program's folder keeps the changes from one run to the next.
    cd "$app"
    exec ./vekclients
fi

# No display: a fresh copy of the sample data file, the bundled script, screenshots.
out=build/demo-clients
rm -rf "$out"
mkdir -p "$out"
cp "$app/CLIENTS.DAT" "$out/"
root=$(pwd)
(cd "$out" && VEK_AFFICHAGE=headless VEK_ENTREES="$root/$app/demo.txt" "$root/$app/vekclients")
echo "client file: headless run done; data file and screenshots in $out:"
ls "$out"
