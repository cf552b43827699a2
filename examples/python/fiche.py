#!/usr/bin/env python3
"""A small form program in Python: the example customer card of the kernel's viewer (VEKVOIR),
filled, edited by the user, checked and printed.

    python3 fiche.py            (PYTHONPATH naming the folder of the vek package)

With VEK_AFFICHAGE=headless and VEK_ENTREES=script.txt the user is an input script."""

import sys

import vek

VILLES = ["Bordeaux", "Brest", "Dijon", "Lille", "Lyon", "Marseille"]


def main():
    k = vek.Kernel()
    if k.cmd("INI") != vek.Resultat.FAIT or k.cmd("OUV VEKVOIR") != vek.Resultat.FAIT:
        print("fiche: the form VEKVOIR cannot be opened", file=sys.stderr)
        return 1
    k.cmd("REM NOM", "Dupont")
    k.cmd("REM MONTANT", "1234,5")
    k.cmd("REM DATE", "200126")
    for i, ville in enumerate(VILLES, 1):
        k.cmd("REM VILLES.%d" % i, ville)
    k.cmd("CHA NOM")
    while True:
        k.cmd("DIA")
        sortie = k.sortie
        if sortie in ("VAL ANNULER", "VAL ECHAP"):
            print("fiche: abandonnée")
            break
        if sortie == "VAL OK":
            if not k.lec("NOM").strip():
                k.cmd("GRO")
                k.cmd("CHA NOM")
                continue
            ligne = int(k.lec("VILLES"))
            ville = k.lec("VILLES.%d" % ligne) if ligne else ""
            paiement = ["", "carte", "chèque", "virement"][int(k.lec("PAIEMENT") or 0)]
            print("nom=%s montant=%s date=%s abonné=%s paiement=%s ville=%s"
                  % (k.lec("NOM"), k.lec("MONTANT"), k.lec("DATE"),
                     "oui" if k.lec("ABONNE").startswith("X") else "non", paiement, ville))
            break
        if sortie == "TOU F1":
            k.cmd("OUV VEKAIDE")
            while True:
                k.cmd("DIA")
                if k.sortie in ("VAL FERMER", "VAL ECHAP"):
                    break
                k.cmd(k.sortie)
            k.cmd("FER")
            continue
        k.cmd(sortie)  # the kernel's own action: focus, ticks, list rows
    k.cmd("FIN")
    return 0


if __name__ == "__main__":
    sys.exit(main())
