"""Tests of the Python binding: the exchange block against vek.h, the result codes, and the
kernel driven from Python (each kernel run in its own process, headless, in a fresh folder)."""

import ctypes
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import textwrap

import pytest

import vek

RACINE = pathlib.Path(__file__).resolve().parents[2]
ENTETE = (RACINE / "include" / "vek" / "vek.h").read_text(encoding="utf-8")
TAILLES = {"char": 1, "uint8_t": 1, "uint16_t": 2}


def struct_du_h(nom):
    corps = re.search(r"typedef struct %s \{(.*?)\} %s;" % (nom, nom), ENTETE, re.S)
    assert corps, nom + " not found in vek.h"
    return re.findall(r"^\s*(\w+\**)\s+(\**\w+)(?:\[(\d+)\])?;", corps.group(1), re.M)


def test_exchange_block_matches_the_header_field_by_field():
    champs = struct_du_h("VekEchange")
    decalages = {n: int(v, 16) for n, v in
                 re.findall(r"offsetof\(VekEchange, (\w+)\) == (0x[0-9A-Fa-f]+)", ENTETE)}
    taille = int(re.search(r"sizeof\(VekEchange\) == (0x[0-9A-Fa-f]+)", ENTETE).group(1), 16)
    assert [n for _, n, _ in champs] == [n for n, _ in vek.Echange._fields_]
    assert set(decalages) == {n for _, n, _ in champs}, "every field has its offset check"
    for type_c, nom, nombre in champs:
        champ = getattr(vek.Echange, nom)
        assert champ.offset == decalages[nom], nom
        assert champ.size == TAILLES[type_c] * int(nombre or 1), nom
    assert ctypes.sizeof(vek.Echange) == taille == 348


def test_initialisation_table_has_the_header_entries_in_order():
    noms = [n.lstrip("*") for _, n, _ in struct_du_h("VekTableInit")]
    assert noms == [n for n, _ in vek.TableInit._fields_]
    assert ctypes.sizeof(vek.TableInit) == 15 * ctypes.sizeof(ctypes.c_void_p)
    assert int(re.search(r"#define VEK_MM_OBJETS (\d+)", ENTETE).group(1)) == vek.MM_OBJETS


def test_result_codes_are_those_of_the_header():
    codes = {n: int(v) for n, v in re.findall(r"#define VEK_RES_(\w+) (\d+)", ENTETE)}
    assert codes == {r.name: r.value for r in vek.Resultat}
    assert re.search(r'#define VEK_NOYAU "([^"]+)"', ENTETE).group(1) == vek.NOYAU


def test_unknown_command_answers_8_in_the_result_word():
    k = vek.Kernel()
    r = k.cmd("XYZ")
    assert r == 8 and r is vek.Resultat.MOT_CLE_INCONNU
    assert k.resultat == 8
    assert k.cmd("") == vek.Resultat.FAIT and k.resultat == 0


def test_data_text_too_long_for_the_buffer_is_refused_before_the_kernel():
    k = vek.Kernel()
    with pytest.raises(ValueError):
        k.cmd("REM NOM", "x" * vek.Kernel.TAMPON)


# ---- The kernel at work, each run in a child process --------------------------------------

FORMULAIRE = """\
window col=400 row=400 width=40 height=12 background=0 current=-1 movable=1 title_flag=1 title="Essai"
field col=2 row=1 width=24 height=1 name="NOM" fg=0 style=0 state=0 key="" format="T" flags=0 digits=0 decimals=0 content=""
field col=2 row=3 width=12 height=1 name="MONTANT" fg=0 style=0 state=0 key="" format="N" flags=0 digits=7 decimals=2 content=""
field col=2 row=5 width=8 height=1 name="DATE" fg=0 style=0 state=0 key="" format="D" content=""
checkbox col=2 row=7 width=12 height=1 name="ABONNE" fg=0 style=0 state=0 key="" checked=0 label="Abonné"
choice col=16 row=7 width=8 height=1 name="SEXE" fg=0 style=0 state=0 key="" checked=1 label="Mme"
choice col=26 row=7 width=8 height=1 name="SEXE" fg=0 style=0 state=0 key="" checked=0 label="M."
list col=28 row=1 width=10 height=4 name="VILLES" fg=0 background=2 content_object=-1 selection=255 style=0 state=0 key=""
button col=14 row=9 width=12 height=1 name="OK" colours=0 style=3 state=0 key="F10" label="OK" action=""
"""


def outil_vekpg():
    chemin = os.environ.get("VEK_VEKPG") or str(RACINE / "build" / "default" / "tools" / "vekpg" / "vekpg")
    if not os.access(chemin, os.X_OK):
        pytest.skip("vekpg not built")
    return chemin


def lancer(tmp_path, code, entrees=None):
    """Runs code with a Kernel k in a child process in tmp_path, with the screen FORM.PG there;
    returns what the code printed last, read as JSON."""
    subprocess.run([outil_vekpg(), "compile", "-", str(tmp_path / "FORM.PG")],
                   input=FORMULAIRE, text=True, check=True)
    env = dict(os.environ, VEK_AFFICHAGE="headless",
               PYTHONPATH=str(RACINE / "python") + os.pathsep + os.environ.get("PYTHONPATH", ""))
    env.pop("VEK_ENTREES", None)
    if entrees is not None:
        (tmp_path / "entrees.txt").write_text(entrees, encoding="utf-8")
        env["VEK_ENTREES"] = str(tmp_path / "entrees.txt")
    programme = "import json, vek\nk = vek.Kernel()\n" + textwrap.dedent(code)
    r = subprocess.run([sys.executable, "-c", programme], cwd=tmp_path, env=env,
                       capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout.strip().splitlines()[-1])


def test_form_filled_and_read_back(tmp_path):
    lu = lancer(tmp_path, """
        assert k.cmd("OUV FORM") == 0
        for commande, valeur in [("REM NOM", "Hélène Müller"), ("REM MONTANT", "12,5"),
                                 ("REM DATE", "290292"), ("REM ABONNE", "X"),
                                 ("REM SEXE", "2"), ("REM VILLES.2", "Besançon")]:
            assert k.cmd(commande, valeur) == 0, commande
        print(json.dumps({n: k.lec(n) for n in ["NOM", "MONTANT", "DATE", "ABONNE", "SEXE",
                                               "VILLES.2"]}))
        k.cmd("FIN")
    """)
    assert lu == {"NOM": "Hélène Müller", "MONTANT": "12,50", "DATE": "290292", "ABONNE": "X",
                  "SEXE": "2", "VILLES.2": "Besançon"}


def test_unknown_object_raises_with_its_result_code(tmp_path):
    lu = lancer(tmp_path, """
        k.cmd("OUV FORM")
        try:
            k.lec("ABSENT")
            print(json.dumps(None))
        except LookupError as e:
            print(json.dumps(int(e.args[0])))
    """)
    assert lu == vek.Resultat.OBJET_INTROUVABLE


def test_dialog_driven_by_an_input_script(tmp_path):
    lu = lancer(tmp_path, """
        k.cmd("OUV FORM")
        k.cmd("DIA")
        print(json.dumps({"sortie": k.sortie, "touche": k.echange.texte("touche_sortie"),
                          "nom": k.lec("NOM")}))
        k.cmd("FIN")
    """, entrees="texte Légère\ntouche F10\n")
    assert lu == {"sortie": "VAL OK", "touche": "F10", "nom": "Légère"}


def test_mm_object_created_written_and_read_through_the_table(tmp_path):
    lu = lancer(tmp_path, """
        k.cmd("INI")
        mm = k.mm
        mm.mmdebut()
        n = mm.mmcre(100, 0)
        assert 1 <= n < vek.MM_OBJETS
        assert mm.mmuti(n)
        mm.ecrire(n, b"vek" * 10, debut=5)
        mm.mmmodif(n)
        lu = mm.lire(n, 30, debut=5)
        taille = mm.mmtai(n)
        mm.mmrea(n, 200)
        mm.mmuti(n)
        apres = mm.lire(n, 30, debut=5)
        grand = mm.mmtai(n)
        try:
            mm.lire(n, 1, debut=grand)
            dehors = False
        except ValueError:
            dehors = True
        mm.mmfin()
        mm.mmlib(n)
        print(json.dumps([n > 0, lu.decode(), taille, apres.decode(), grand, dehors]))
        k.cmd("FIN")
    """)
    assert lu == [True, "vek" * 10, 100, "vek" * 10, 200, True]


def test_example_form_program_prints_the_card(tmp_path):
    (tmp_path / "entrees.txt").write_text("touche TAB\ntexte 99\ntouche RC\n", encoding="utf-8")
    env = dict(os.environ, VEK_AFFICHAGE="headless", VEK_ENTREES=str(tmp_path / "entrees.txt"),
               PYTHONPATH=str(RACINE / "python"))
    r = subprocess.run([sys.executable, str(RACINE / "examples" / "python" / "fiche.py")],
                       cwd=tmp_path, env=env, capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == ("nom=DUPONT montant=991234,50 date=200126 abonné=oui "
                                "paiement=carte ville=Dijon")
