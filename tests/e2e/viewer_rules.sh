#!/usr/bin/env bash
# The viewer follows the input-script rules like any application, refuses an unknown driver on
# standard error, and shows a screen source given with --suivre, its compile errors on the
# terminal.
set -euo pipefail
build=$1
viewer=$build/examples/vekvoir
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*"; cat err.txt; exit 1; }
run() { # run EXPECTED_RC ARGS...
    local attendu=$1
    shift
    set +e
    timeout 20 "$viewer" "$@" >out.txt 2>err.txt
    local rc=$?
    set -e
    [ "$rc" -eq "$attendu" ] || fail "vekvoir $* gave exit code $rc, not $attendu"
}
# A script that runs out while the viewer waits for its key: exit code 3.
printf 'ecran pendant.png\n' > court.txt
VEK_ENTREES=court.txt run 3
[ -s pendant.png ] || fail "the script's screenshot is missing"
grep -q "est termine" err.txt || fail "no message for the exhausted script"
# A malformed script is reported before anything is written.
printf 'ecran avant.png\ntouche ENTER\n' > faux.txt
VEK_ENTREES=faux.txt run 4 -o image.png
grep -q "faux.txt, ligne 2" err.txt || fail "the script error does not name its line"
[ ! -e image.png ] && [ ! -e avant.png ] || fail "an image was written before the script error"
# Lines left when the key comes are reported.
printf 'touche RC\nattendre 2\ntouche ESC\n' > long.txt
VEK_ENTREES=long.txt run 0
grep -q "long.txt was not played from line 2" err.txt || fail "unplayed lines not reported"
# An unknown driver: a message and exit code 1, no wait.
run 1 -p XGA
grep -q "unknown driver 'XGA'" err.txt || fail "no message for the unknown driver"
run 2 --echelle 0
# --suivre: compiled and shown; a source with errors names its line and fails.
printf 'window col=478 row=480 width=30 height=6 title_flag=1 title="Suivi"\n' > fiche.txt
run 0 --suivre fiche.txt -o fiche.png
[ -s fiche.png ] || fail "--suivre wrote no image"
printf 'window col=478 row=480 width=30 height=6\nfield col=2 row=1 width=10 height=1 name=A\n' > faute.txt
run 1 --suivre faute.txt -o faute.png
grep -q "^faute.txt:2: field 'name'" err.txt || fail "the compile error does not name the line"
run 2 --suivre fiche.txt AUTRE
# The swap file lies in the viewer's own folder, not in the folder of the screens (which may be
# one this user cannot write, or hold another viewer's): here a folder named MM.TMP stands in
# its way.
mkdir MM.TMP
run 0 -o rien.png
rmdir MM.TMP
# A screen named with accents, in a folder named with accents.
mkdir Écrans
"$build/tools/vekpg/vekpg" compile fiche.txt Écrans/FICHÉ.PG
run 0 Écrans/FICHÉ -o accents.png
# A compiled screen that cannot be written (no room for files) is reported, not left unsaid.
set +e
(trap '' XFSZ; ulimit -f 0; exec timeout 20 "$viewer" --suivre fiche.txt -o plein.png) 2>&1 >/dev/null |
    cat > err.txt
set -e
grep -q "cannot write the compiled screen" err.txt || fail "no message for the unwritten compiled screen"
echo "viewer rules: ok"
