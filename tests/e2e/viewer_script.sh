#!/usr/bin/env bash
# The viewer driven by an input script: the script's screenshot and the viewer's own image are
# written, and the scripted key ends the viewer with exit code 0.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > entrees.txt <<'SCRIPT'
# look, then press Enter
ecran pendant.png
touche RC
SCRIPT
VEK_ENTREES=entrees.txt "$build/examples/vekvoir" -p EGA -o fiche.png
for f in pendant.png fiche.png; do
    [ -s "$f" ] || { echo "missing $f"; exit 1; }
    head -c 8 "$f" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "$f is not a PNG"; exit 1; }
done
echo "viewer script: ok"
