#!/usr/bin/env python3
"""The table of scripts/bench.sh: every measure against its baseline of the same run, the ratio
(median of the repetitions, and their range) and its target; then every other benchmark.

    bench_table.py RESULTS_FOLDER BUILD_FOLDER REPETITIONS

RESULTS_FOLDER holds one Google Benchmark JSON file per benchmark program; the start-up measures
(whole processes against /bin/true) are taken here.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

resultats, build, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])


def charger():
    """name -> list of the repetitions' entries."""
    runs = {}
    for f in sorted(os.listdir(resultats)):
        if not f.endswith(".json"):
            continue
        try:
            with open(os.path.join(resultats, f)) as fh:
                data = json.load(fh)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            runs.setdefault(b["run_name"] if "run_name" in b else b["name"], []).append(b)
    return runs


RUNS = charger()


def microsecondes(b):
    facteur = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * facteur


def valeurs(nom, cle):
    return [b[cle] for b in RUNS.get(nom, []) if cle in b]


def processus(commande, env, dossier, fois=20):
    """Seconds of one run of the command in that folder, the mean of 'fois' runs."""
    debut = time.perf_counter()
    for _ in range(fois):
        subprocess.run(commande, env=env, cwd=dossier, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - debut) / fois


def demarrages(commande, env, dossier):
    """Per repetition: (the command's time, /bin/true's time), taken alternately."""
    paires = []
    for _ in range(repetitions):
        vrai = processus(["/bin/true"], env, dossier)
        mesure = processus(commande, env, dossier)
        paires.append((mesure, vrai))
    return paires


lignes = []  # (measure, value, baseline, ratios, target, met(ratio median) -> bool, None: a floor)


def ligne(titre, mesure, base, ratios, cible, atteint, unite=""):
    lignes.append((titre, mesure, base, ratios, cible, atteint, unite))


def ratio_par_repetition(num, den):
    return [a / b for a, b in zip(num, den) if b]


# Redraw and fills: each repetition carries its own memset baseline, timed in turn with the drawing.
for titre, nom, cible in [
    ("ECRREAFF whole screen, 10 windows (x memset)", "BM_ReaffEcranComplet/10", 5.0),
]:
    r = valeurs(nom, "x_memset")
    if r:
        ligne(titre, statistics.median(valeurs(nom, "reaff_ns")) / 1e3,
              statistics.median(valeurs(nom, "memset_ns")) / 1e3, r, "<= %g" % cible,
              lambda m, c=cible: m <= c, "us")
# Not a target: the same redraw's driver calls played straight into the driver, which is what the
# kernel's own work comes on top of.
r = valeurs("BM_ReaffPiloteSeul/10", "x_memset")
if r:
    ligne("  its driver calls alone, no kernel (x memset)",
          statistics.median(valeurs("BM_ReaffPiloteSeul/10", "pilote_ns")) / 1e3,
          statistics.median(valeurs("BM_ReaffPiloteSeul/10", "memset_ns")) / 1e3, r, "floor", None,
          "us")
r10, r40 = valeurs("BM_ReaffEcranComplet/10", "reaff_ns"), valeurs("BM_ReaffEcranComplet/40", "reaff_ns")
if r10 and r40:
    ligne("ECRREAFF whole screen, 40 windows (x the 10-window figure)", statistics.median(r40) / 1e3,
          statistics.median(r10) / 1e3, ratio_par_repetition(r40, r10), "<= 1.5",
          lambda m: m <= 1.5, "us")
for titre, nom in [("filled full-screen rectangle, VGA (x memset)", "BM_RectanglePlein/1"),
                   ("filled full-screen rectangle, EGA (x memset)", "BM_RectanglePlein/0")]:
    r = valeurs(nom, "x_memset")
    if r:
        ligne(titre, statistics.median(valeurs(nom, "dessin_ns")) / 1e3,
              statistics.median(valeurs(nom, "memset_ns")) / 1e3, r,
              "<= 1.5", lambda m: m <= 1.5, "us")

# Start-up: whole processes against /bin/true, in a folder of their own.
env = dict(os.environ, VEK_AFFICHAGE="headless")
with tempfile.TemporaryDirectory() as dossier:
    noyau = os.path.abspath(os.path.join(build, "libvek.so"))
    vekvoir = os.path.abspath(os.path.join(build, "examples", "vekvoir"))
    for titre, commande, cible in [
        ("./libvek.so banner, whole process (x /bin/true)", [noyau], 2.0),
        ("viewer headless to PNG, whole process (x /bin/true)",
         [vekvoir, "-o", os.path.join(dossier, "v.png")], 5.0),
    ]:
        if not os.path.exists(commande[0]):
            continue
        paires = demarrages(commande, env, dossier)
        ligne(titre, statistics.median(p[0] for p in paires) * 1e6,
              statistics.median(p[1] for p in paires) * 1e6, [a / b for a, b in paires],
              "<= %g" % cible, lambda m, c=cible: m <= c, "us")

# The swap file against memcpy + pwrite/pread of the same bytes, which each repetition times right
# after itself ("x_reference"); the separate reference benchmark when the counter is missing.
f, ref = valeurs("BM_MmEchangeFichier", "bytes_per_second"), valeurs("BM_ReferenceMemcpyPwritePread", "bytes_per_second")
paires = valeurs("BM_MmEchangeFichier", "x_reference")
if f and (ref or paires):
    base = [2 * 8000 / (ns * 1e-9) for ns in valeurs("BM_MmEchangeFichier", "reference_ns")] or ref
    ligne("swap out + in through the file (x memcpy + pwrite/pread speed)",
          statistics.median(f) / 2**20, statistics.median(base) / 2**20,
          paires or ratio_par_repetition(f, ref), ">= 0.8", lambda m: m >= 0.8, "MiB/s")
# Not a target: the MM's own rounds with only their file transfers and heap moves, none of its
# decisions, against the same reference.
plancher = valeurs("BM_MmEchangeFichier", "x_reference_plancher")
if plancher:
    ligne("  its transfers and heap moves alone, no MM decisions (x reference)",
          statistics.median(2 * 8000 / (ns * 1e-9) for ns in valeurs("BM_MmEchangeFichier", "plancher_ns")) / 2**20,
          statistics.median(base) / 2**20, plancher, "floor", None, "MiB/s")

# Key latency: what the kernel adds to a plain SDL wait, timed in turn in the same benchmark.
cle = "BM_KeyEventToEvtlire/iterations:50/manual_time"
k, s, parts = valeurs(cle, "noyau_us"), valeurs(cle, "sdl_us"), valeurs(cle, "part_us")
if k and s and parts:
    lignes.append(("key event -> EVTLIRE, vek's share over a plain SDL wait (us)",
                   statistics.median(k), statistics.median(s), parts, "<= 20 us",
                   lambda m: m <= 20, "us"))
else:
    lignes.append(("key event -> EVTLIRE (needs xvfb-run or a display)", None, None, [], "<= 20 us",
                   None, ""))

largeur = max(len(l[0]) for l in lignes) + 2
print()
print("%-*s %14s %14s %22s %10s  %s" % (largeur, "measure", "value", "baseline",
                                         "ratio median [range]", "target", "met"))
for titre, mesure, base, ratios, cible, atteint, unite in lignes:
    if not ratios:
        print("%-*s %14s %14s %22s %10s  %s" % (largeur, titre, "-", "-", "not run", cible, "-"))
        continue
    m = statistics.median(ratios)
    etendue = "%.2f [%.2f-%.2f]" % (m, min(ratios), max(ratios))
    print("%-*s %11.1f %-2s %11.1f %-2s %22s %10s  %s" % (
        largeur, titre, mesure, unite[:2], base, unite[:2], etendue, cible,
        "-" if atteint is None else "yes" if atteint(m) else "NO"))

# Every other benchmark: its median time (and its memset ratio where it has one).
print()
print("other benchmarks (median of %d repetitions)" % repetitions)
dans_table = {"BM_ReaffEcranComplet/10", "BM_ReaffEcranComplet/40", "BM_ReaffPiloteSeul/10", "BM_RectanglePlein/1",
              "BM_RectanglePlein/0", "BM_MmEchangeFichier", "BM_ReferenceMemcpyPwritePread",
              "BM_KeyEventToEvtlire/iterations:50/manual_time"}
for nom in sorted(RUNS):
    if nom in dans_table:
        continue
    t = [microsecondes(b) for b in RUNS[nom]]
    extra = ""
    x = valeurs(nom, "x_memset")
    if x:
        extra = "  x memset %.2f" % statistics.median(x)
    print("  %-58s %12.2f us%s" % (nom, statistics.median(t), extra))
