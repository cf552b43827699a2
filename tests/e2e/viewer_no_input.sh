#!/usr/bin/env bash
# Headless without an input script the viewer writes its image and ends at once instead of
# waiting for a key that can never come; a screen that cannot be opened is reported.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
timeout 20 "$build/examples/vekvoir"
[ -s vekvoir.png ] || { echo "vekvoir.png missing"; exit 1; }
head -c 3000 /dev/urandom > JUNK.PG
set +e
timeout 20 "$build/examples/vekvoir" -o junk.png JUNK 2> erreurs.txt
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "a damaged screen gave exit code $rc"; exit 1; }
grep -q "JUNK cannot be opened" erreurs.txt || { cat erreurs.txt; exit 1; }
echo "viewer without input: ok"
