#!/usr/bin/env bash
# One scripted run of the client file application: clients_e2e.sh CASE PROGRAM SOURCES PRELOAD.
# The run happens in a fresh folder holding a copy of the sample CLIENTS.DAT; screenshots stay
# there when VEK_GARDER names a folder to copy them to.
set -euo pipefail
cas=$1 programme=$2 sources=$3 panne=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$sources/CLIENTS.DAT" CLIENTS.DAT
cp CLIENTS.DAT avant.dat

lancer() { # runs the program on the script in entrees.txt; expects exit code 0
    local rc=0
    VEK_ENTREES=entrees.txt "$@" "$programme" > sortie.txt 2> erreurs.txt || rc=$?
    if [ "$rc" -ne 0 ]; then
        cat sortie.txt erreurs.txt
        echo "exit code $rc"
        exit 1
    fi
    if [ -n "${VEK_GARDER:-}" ]; then mkdir -p "$VEK_GARDER" && cp -- *.png "$VEK_GARDER"/ 2>/dev/null || true; fi
}
inchange() {
    cmp -s avant.dat CLIENTS.DAT || { diff avant.dat CLIENTS.DAT; echo "the data file changed"; exit 1; }
}
attendu() { # the data file equals the sample with sed expression $1 applied
    sed "$1" avant.dat > attendu.dat
    cmp -s attendu.dat CLIENTS.DAT || { diff attendu.dat CLIENTS.DAT; echo "unexpected data file"; exit 1; }
}
sans_temporaire() {
    [ ! -e 'CLIENTS.$$$' ] || { echo "temporary file left behind"; exit 1; }
}
bernard='^3;2;BERNARD;Luc;13001;MARSEILLE;15\/07\/92;310.50;N;N;O;2$'

case $cas in
modifier_enregistrer)
    # The first client's credit becomes 2500,00, "Abonné" is ticked, and the card is saved.
    cat > entrees.txt <<'SCRIPT'
touche RC
touche TAB TAB TAB TAB TAB
touche ^BS
texte 2500,00
touche TAB TAB
touche _
ecran fiche-modifiee.png
touche F10
ecran liste-apres.png
touche F10
SCRIPT
    # A temporary file left as a link by an earlier run: replaced, never written through.
    echo "autre fichier" > victime.txt
    ln -s victime.txt 'CLIENTS.$$$'
    lancer
    [ "$(cat victime.txt)" = "autre fichier" ] || { echo "written through the link"; exit 1; }
    attendu "s/$bernard/3;2;BERNARD;Luc;13001;MARSEILLE;15\/07\/92;2500.00;O;N;O;2/"
    sans_temporaire
    ;;
echap_abandonne)
    # Changes typed into the card and then Escape: nothing is written.
    cat > entrees.txt <<'SCRIPT'
touche FLB FLB
touche RC
texte ZZ
touche TAB TAB TAB TAB TAB
touche ^BS
texte 1
touche ESC
touche F10
SCRIPT
    lancer
    inchange
    sans_temporaire
    ;;
supprimer_demande)
    # Delete asks first: "Non" (Escape) keeps the client, "Oui" deletes it.
    cat > entrees.txt <<'SCRIPT'
touche DEL
ecran confirmation.png
touche ESC
touche DEL
touche _o
touche F10
SCRIPT
    lancer
    attendu "/$bernard/d"
    ;;
date_refusee)
    # 31/04/91 does not exist: the message window says so, the card is not saved, the focus goes
    # back to the date; a valid date typed there is then saved.
    cat > entrees.txt <<'SCRIPT'
touche RC
touche TAB TAB TAB TAB
texte 310491
touche F10
ecran message-date.png
touche RC
texte 010491
touche F10
touche F10
SCRIPT
    lancer
    attendu "s/$bernard/3;2;BERNARD;Luc;13001;MARSEILLE;01\/04\/91;310.50;N;N;O;2/"
    ;;
panne_ecriture)
    # The disk is full while the file is saved: the disk error window comes (twice: once more
    # after "R"), the previous file is intact and no temporary file is left.
    cat > entrees.txt <<'SCRIPT'
touche RC
touche TAB TAB TAB TAB TAB
texte 7
touche F10
ecran erreur-disque.png
touche _r
touche ESC
touche ESC
touche F10
SCRIPT
    # The loader splits LD_PRELOAD at blanks: the library is named from the work folder.
    cp "$panne" panne.so
    lancer env LD_PRELOAD="$work/panne.so" PANNE_FICHIER='CLIENTS.$$$'
    inchange
    sans_temporaire
    n=$(grep -c 'No space left on device' erreurs.txt || true)
    [ "$n" -eq 2 ] || { cat erreurs.txt; echo "expected the disk error twice, got $n"; exit 1; }
    ;;
souris_defilement)
    # Down past the visible rows scrolls the list: the 21st client is the one deleted. Then a
    # double click on the third row opens that client's card.
    { echo "touche$(printf ' FLB%.0s' $(seq 20))"
      cat <<'SCRIPT'
touche DEL
touche _o
touche HOME
clic 100 120
clic 100 120
touche TAB TAB TAB TAB TAB
touche ^BS
texte 1
touche F10
touche F10
SCRIPT
    } > entrees.txt
    lancer
    attendu '/^19;1;MOREL;Sylvie;/d; s/^\(22;2;BONNET;Patrick;29200;BREST;25\/03\/91;\)0.00;/\11.00;/'
    ;;
fleches_souris)
    # Three clicks on the list's down arrow scroll it by three rows: the highlighted first row
    # is then the fourth client, the one deleted.
    cat > entrees.txt <<'SCRIPT'
clic 483 359
attendre 10
clic 483 359
attendre 10
clic 483 359
touche DEL
touche _o
touche F10
SCRIPT
    lancer
    attendu '/^17;1;DAVID;Nathalie;/d'
    ;;
parcourir_ega)
    # The whole demo script on EGA (29 rows): every window it opens, and the save it makes.
    cp "$sources/demo.txt" entrees.txt
    lancer env VEK_ADAPTATEUR=EGA
    for f in clients-1-liste clients-3-fiche clients-6-aide clients-7-english; do
        [ -s "$f.png" ] || { echo "$f.png not written"; exit 1; }
    done
    ;;
langue_anglaise)
    # In English (F9) the card shows the English categories; picking the next one with Down
    # stores its number, whatever the language.
    cat > entrees.txt <<'SCRIPT'
touche F9
touche RC
touche TAB TAB TAB TAB TAB TAB
touche FLB
ecran fiche-anglais.png
touche F10
touche F9
touche F10
SCRIPT
    lancer
    attendu "s/$bernard/3;2;BERNARD;Luc;13001;MARSEILLE;15\/07\/92;310.50;N;N;O;3/"
    ;;
console)
    # Alt+0 opens the developer console over the list; Escape closes it and the application's
    # dialog goes on where it was (Del then deletes the first client).
    cat > entrees.txt <<'SCRIPT'
touche !0
ecran console.png
touche ESC
touche DEL
touche _o
touche F10
SCRIPT
    lancer
    [ -s console.png ] || { echo "no screenshot of the console"; exit 1; }
    attendu "/$bernard/d"
    ;;
fichier_illisible)
    # A data file with a line that cannot be read: the program says which line and does not
    # start (so nothing can overwrite the file).
    sed -i '5s/;/,/g' CLIENTS.DAT
    cp CLIENTS.DAT avant.dat
    : > entrees.txt
    rc=0
    VEK_ENTREES=entrees.txt "$programme" > sortie.txt 2> erreurs.txt || rc=$?
    [ "$rc" -eq 1 ] || { cat erreurs.txt; echo "exit code $rc, expected 1"; exit 1; }
    grep -q 'CLIENTS.DAT, ligne 5 : client illisible' erreurs.txt || { cat erreurs.txt; exit 1; }
    inchange
    # A data file that cannot be read to its end (here a folder) is not an empty list.
    mkdir DOSSIER.DAT
    rc=0
    VEK_ENTREES=entrees.txt "$programme" DOSSIER.DAT > sortie.txt 2> erreurs.txt || rc=$?
    [ "$rc" -eq 1 ] || { cat erreurs.txt; echo "exit code $rc for a folder, expected 1"; exit 1; }
    grep -q 'DOSSIER.DAT : Is a directory' erreurs.txt || { cat erreurs.txt; exit 1; }
    ;;
fichier_bom)
    # A data file saved by an editor that writes a byte order mark first: read as the same file.
    { printf '\xEF\xBB\xBF'; cat avant.dat; } > CLIENTS.DAT
    cp CLIENTS.DAT avant.dat
    printf 'touche DEL\ntouche _o\ntouche F10\n' > entrees.txt
    lancer
    grep -q "^# Fichier clients" CLIENTS.DAT || { echo "the header comment is gone"; exit 1; }
    sed -i "1s/^\xEF\xBB\xBF//" avant.dat
    attendu "/$bernard/d"
    ;;
fichier_lien)
    # The data file is a link to a file kept elsewhere: the save goes there, the link stays.
    mkdir ailleurs
    mv CLIENTS.DAT ailleurs/CLIENTS.DAT
    ln -s ailleurs/CLIENTS.DAT CLIENTS.DAT
    cat > entrees.txt <<'SCRIPT'
touche DEL
touche _o
touche F10
SCRIPT
    lancer
    [ -L CLIENTS.DAT ] || { echo "the link was replaced by a file"; exit 1; }
    attendu "/$bernard/d"
    [ ! -e 'ailleurs/CLIENTS.$$$' ] || { echo "temporary file left behind"; exit 1; }
    ;;
fichier_prive)
    # A data file that only its owner may read stays so after a save; a shared one stays shared.
    printf 'touche DEL\ntouche _o\ntouche F10\n' > entrees.txt
    for mode in 600 664; do
        cp avant.dat CLIENTS.DAT
        chmod "$mode" CLIENTS.DAT
        lancer
        attendu "/$bernard/d"
        [ "$(stat -c %a CLIENTS.DAT)" = "$mode" ] ||
            { echo "mode $(stat -c %a CLIENTS.DAT) after the save, was $mode"; exit 1; }
    done
    ;;
dossier_accentue)
    # The program and its screens in a folder whose name has accents (a French user's home): it
    # starts, and finds its settings and its help screen there.
    dossier="$work/Développement/clients"
    mkdir -p "$dossier"
    cp "$programme" "$(dirname "$programme")"/*.PG "$(dirname "$programme")"/VEK.CFG "$dossier"/
    ln -s "$(cd "$(dirname "$programme")/../lib" && pwd -P)" "$work/Développement/lib"
    programme="$dossier/vekclients"
    cat > entrees.txt <<'SCRIPT'
touche F1
ecran aide.png
touche ESC
touche F10
SCRIPT
    lancer
    [ -s aide.png ] || { echo "no screenshot of the help window"; exit 1; }
    inchange
    ;;
*)
    echo "unknown case $cas"
    exit 2
    ;;
esac
echo "clients $cas: ok"
