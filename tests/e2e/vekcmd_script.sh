#!/usr/bin/env bash
# vekcmd loads the kernel file, sends a script's commands and prints each result code.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '# a comment\nXYZ\n\n OUV X\nREM NOM | Dupont\nFIN\n' > script.txt
"$build/tools/vekcmd/vekcmd" script.txt > sortie.txt
cat sortie.txt
expected=$'> XYZ\n= 8\n> \n= 0\n>  OUV X\n= 8'
got=$(grep -E '^(>|=)' sortie.txt | head -n 6)
[ "$got" = "$expected" ] || { echo "unexpected results"; exit 1; }
# No window is open: the object NOM does not exist.
grep -q '^= 4' <(grep -A1 '^> REM NOM | Dupont' sortie.txt) || { echo "REM failed"; exit 1; }
echo "vekcmd: ok"
