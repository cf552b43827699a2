#!/usr/bin/env bash
# A complete dialog on a form, headless with an input script, through the kernel file: the exit
# commands the application gets and the values it reads at the end.
set -euo pipefail
build=$1 source=$2 application=$3 noyau=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/tools/vekpg/vekpg" compile "$source/fiche.txt" FICHE.PG
# VGA: the form's content starts at column 12, row 6 (cells of 8 x 16 pixels).
cat > script.txt <<'SCRIPT'
texte Dupont
touche TAB
texte Lyon
touche TAB _
clic 268 184
touche F1
ecran fiche.png
clic 116 152
touche ESC
SCRIPT
VEK_ENTREES=script.txt "$application" "$noyau" > sortie.txt
cat sortie.txt
cat > attendu.txt <<'EXPECTED'
champ NOM
DIA CHA VILLE [0] TAB
  CHA VILLE = 0, champ VILLE
DIA CHA OPT [0] TAB
  CHA OPT = 0, champ OPT
DIA VAL OPT [0] _ 
  VAL OPT = 0, champ OPT
DIA VAL L. [2] 
  VAL L. = 0, champ L
DIA TOU F1 [2] F1
DIA VAL OK [0] 
  VAL OK = 0, champ OK
DIA VAL ECHAP [0] ESC
NOM = DUPONT
VILLE = LYON
OPT = X
L = 2
EXPECTED
diff attendu.txt sortie.txt
[ -s fiche.png ] || { echo "no screenshot"; exit 1; }
echo "application: ok"
