#!/usr/bin/env bash
# Every tool and the viewer follow the command-line conventions: --help on standard output with
# exit 0, --version, usage errors on standard error with exit 2; a file of the wrong type is
# refused with a message naming its type and exit 1.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*"; exit 1; }
run() { # run EXPECTED_RC PROGRAM ARGS...: standard output in out.txt, standard error in err.txt
    local attendu=$1
    shift
    set +e
    timeout 20 "$@" >out.txt 2>err.txt
    local rc=$?
    set -e
    [ "$rc" -eq "$attendu" ] || { cat err.txt; fail "$* gave exit code $rc, not $attendu"; }
}
for tool in tools/vekpg/vekpg tools/vekpmp/vekpmp tools/vekpal/vekpal tools/vekcmd/vekcmd examples/vekvoir; do
    name=$(basename "$tool")
    run 0 "$build/$tool" --help
    grep -q "^usage: $name" out.txt || fail "$name --help does not start with its usage"
    grep -q "Exit codes" out.txt || fail "$name --help does not give its exit codes"
    [ ! -s err.txt ] || fail "$name --help wrote on standard error"
    run 0 "$build/$tool" --version
    grep -q "^$name (vek) [0-9]" out.txt || fail "$name --version"
    run 2 "$build/$tool" --no-such-option
    [ ! -s out.txt ] || fail "$name wrote a usage error on standard output"
    grep -q "^$name: .*--no-such-option" err.txt || fail "$name does not name the wrong option"
done
for args in "vekpg" "vekpg compile" "vekpg link a b" "vekpmp topng a" "vekpal totext a b c"; do
    set -- $args
    tool=$1
    shift
    run 2 "$build/tools/$tool/$tool" "$@"
done

# Files of the wrong type.
printf 'relief 1\n' > palette.txt
"$build/tools/vekpmp/vekpmp" topng "$build/vek3/VEK_VGA.PMP" image.png
cp "$build/vek3/VGA.PAL" VGA.PAL
run 1 "$build/tools/vekpal/vekpal" totext palette.txt x.txt
grep -q "not a palette file: a text file" err.txt || fail "vekpal totext on a text"
run 1 "$build/tools/vekpal/vekpal" totext image.png x.txt
grep -q "not a palette file: a PNG image" err.txt || fail "vekpal totext on a PNG"
run 1 "$build/tools/vekpmp/vekpmp" topng image.png x.png
grep -q "not a .PMP bitmap: a PNG image" err.txt || fail "vekpmp topng on a PNG"
run 1 "$build/tools/vekpmp/vekpmp" topng palette.txt x.png
grep -q "not a .PMP bitmap: a text file" err.txt || fail "vekpmp topng on a text"
run 1 "$build/tools/vekpg/vekpg" decompile palette.txt -
grep -q "not a screen file: a text file" err.txt || fail "vekpg decompile on a text"
run 0 "$build/tools/vekpal/vekpal" totext VGA.PAL vga.txt
echo "tool conventions: ok"
