"""vek: drive the vek display kernel (libvek.so.3) from Python.

Standard library only (ctypes). The kernel is loaded once per process; texts go to it in code
page 850 and come back as str::

    from vek import Kernel, Resultat
    k = Kernel()
    k.cmd("OUV VEKVOIR")
    k.cmd("REM NOM", "Dupont")
    k.cmd("DIA")
    print(k.sortie, k.lec("NOM"))
    k.cmd("FIN")
"""

import ctypes
import enum
import os
import pathlib

__all__ = ["Echange", "TableInit", "Resultat", "Kernel", "Mm", "NOYAU", "CODAGE", "MM_OBJETS"]

#: The kernel file's versioned name, as vek.h's VEK_NOYAU.
NOYAU = "libvek.so.3"
#: The kernel's character set.
CODAGE = "cp850"
#: Entries of the MM's object address table.
MM_OBJETS = 201


class Echange(ctypes.Structure):
    """The exchange block: 348 bytes owned by the application, written by the kernel."""

    _pack_ = 1
    _fields_ = [
        ("commande_sortie", ctypes.c_char * 50),  # 00h exit command of the last dialog step
        ("resultat", ctypes.c_uint16),  # 32h result word of the last command
        ("champ_courant", ctypes.c_char * 31),  # 34h CHAMP_COURANT
        ("touche_sortie", ctypes.c_char * 10),  # 53h TOUCHE_SORTIE
        ("contenu_champ", ctypes.c_char * 81),  # 5Dh CONTENU_CHAMP
        ("ancien_contenu", ctypes.c_char * 81),  # AEh ANCIEN_CONTENU
        ("valeur_lue", ctypes.c_char * 81),  # FFh VALEUR_LUE
        ("indice_courant", ctypes.c_uint8),  # 150h INDICE_COURANT
        ("io_indice", ctypes.c_uint8),  # 151h IO_INDICE
        ("contenu_modifie", ctypes.c_uint8),  # 152h content changed flag
        ("click_souris", ctypes.c_uint8),  # 153h CLICK_SOURIS
        ("double_click", ctypes.c_uint8),  # 154h DOUBLE_CLICK
        ("l_souris", ctypes.c_uint8),  # 155h L_SOURIS
        ("c_souris", ctypes.c_uint8),  # 156h C_SOURIS
        ("fen_gauche", ctypes.c_uint8),  # 157h window origin: left column
        ("fen_haut", ctypes.c_uint8),  # 158h window origin: first content row
        ("fen_droite", ctypes.c_uint8),  # 159h window origin: right column
        ("fen_bas", ctypes.c_uint8),  # 15Ah window origin: last row
        ("langue", ctypes.c_uint8),  # 15Bh language number
    ]

    def texte(self, champ):
        """A text field of the block as str."""
        return getattr(self, champ).decode(CODAGE)


assert ctypes.sizeof(Echange) == 0x15C


class Resultat(enum.IntEnum):
    """Result codes of the commands (vek.h's VEK_RES_...)."""

    FAIT = 0
    ECRAN_INTROUVABLE = 1
    PALETTE_INTROUVABLE = 2
    OBJET_INTROUVABLE = 4
    MOT_CLE_INCONNU = 8
    REFUSE = 10
    PILE_PLEINE = 12
    INIT_REFUSEE = 13
    HORS_LIMITES = 14
    MEMOIRE = 20


_i16 = ctypes.c_int16
_u16 = ctypes.c_uint16
_CmdEntree = ctypes.CFUNCTYPE(_u16, ctypes.c_char_p, ctypes.c_char_p)
_MmIni = ctypes.CFUNCTYPE(_i16, _i16, _i16, _i16, _i16, _i16, _i16, _i16, ctypes.c_char_p)
_MmRien = ctypes.CFUNCTYPE(None)
_MmDebut = ctypes.CFUNCTYPE(_i16)
_MmObjet = ctypes.CFUNCTYPE(_i16, _i16)
_MmCre = ctypes.CFUNCTYPE(_i16, _u16, _i16)
_MmCons = ctypes.CFUNCTYPE(_i16, _i16, _i16)
_MmRea = ctypes.CFUNCTYPE(_i16, _i16, _u16)
_MmTai = ctypes.CFUNCTYPE(_u16, _i16)
_MmDrapeau = ctypes.CFUNCTYPE(None, _i16)


class TableInit(ctypes.Structure):
    """The initialisation table: the object address table and the fourteen MM operations."""

    _fields_ = [
        ("adresses", ctypes.POINTER(ctypes.c_void_p)),
        ("MMINI", _MmIni),
        ("MMFERMER", _MmRien),
        ("mmdebut", _MmDebut),
        ("mmfin", _MmRien),
        ("mmuti", _MmObjet),
        ("mmsto", _MmObjet),
        ("mmmodif", _MmObjet),
        ("mmcre", _MmCre),
        ("mmcons", _MmCons),
        ("mmlib", _MmObjet),
        ("mmrea", _MmRea),
        ("mmtai", _MmTai),
        ("mmopt", _MmDrapeau),
        ("mmrapport", _MmDrapeau),
    ]


assert ctypes.sizeof(TableInit) == 15 * ctypes.sizeof(ctypes.c_void_p)


class Mm:
    """The MM operations handed out at initialisation, under their own names."""

    def __init__(self, table):
        self._t = table

    def MMINI(self, travail, kram, kxms, kfichier, p0, p1, p2, repertoire=""):
        return self._t.MMINI(travail, kram, kxms, kfichier, p0, p1, p2,
                             repertoire.encode(CODAGE))

    def MMFERMER(self):
        self._t.MMFERMER()

    def mmdebut(self):
        return self._t.mmdebut()

    def mmfin(self):
        self._t.mmfin()

    def mmuti(self, objet):
        return self._t.mmuti(objet)

    def mmsto(self, objet):
        return self._t.mmsto(objet)

    def mmmodif(self, objet):
        return self._t.mmmodif(objet)

    def mmcre(self, taille, priorite=0):
        return self._t.mmcre(taille, priorite)

    def mmcons(self, objet, valeur):
        return self._t.mmcons(objet, valeur)

    def mmlib(self, objet):
        return self._t.mmlib(objet)

    def mmrea(self, objet, taille):
        return self._t.mmrea(objet, taille)

    def mmtai(self, objet):
        return self._t.mmtai(objet)

    def mmopt(self, drapeau):
        self._t.mmopt(drapeau)

    def mmrapport(self, drapeau):
        self._t.mmrapport(drapeau)

    def adresse(self, objet):
        """Object n's data in working memory (an int), or None: valid until the next MM
        operation that may move it."""
        if not 1 <= objet < MM_OBJETS:
            raise ValueError("object number out of range: %r" % (objet,))
        return self._t.adresses[objet]

    def lire(self, objet, n, debut=0):
        """n bytes of a usable object's data."""
        if debut < 0 or n < 0 or debut + n > self.mmtai(objet):
            raise ValueError("outside the object")
        return ctypes.string_at(self._donnees(objet) + debut, n)

    def ecrire(self, objet, donnees, debut=0):
        """Writes bytes into a usable object's data (mark it modified with mmmodif)."""
        if debut < 0 or debut + len(donnees) > self.mmtai(objet):
            raise ValueError("outside the object")
        ctypes.memmove(self._donnees(objet) + debut, bytes(donnees), len(donnees))

    def _donnees(self, objet):
        a = self.adresse(objet)
        if a is None:
            raise ValueError("object %d is not in working memory (mmuti first)" % objet)
        return a


def _candidats():
    """Where the kernel file is looked for: VEK_NOYAU, the prefix this package is installed in
    (share/vek/python/vek), then the system's loader search."""
    env = os.environ.get("VEK_NOYAU")
    if env:
        return [env]
    ici = pathlib.Path(__file__).resolve().parent
    chemins = []
    if len(ici.parents) > 3:
        prefixe = ici.parents[3]
        for lib in sorted(prefixe.glob("lib*")) + sorted(prefixe.glob("lib/*-linux-gnu*")):
            chemins.append(str(lib / NOYAU))
    return [c for c in chemins if os.path.exists(c)] + [NOYAU]


class Kernel:
    """The loaded kernel: its command entry, the exchange block and the MM operations.

    The kernel keeps one exchange block for the whole process: create one Kernel and keep it.
    """

    #: Room of the data buffer handed with each command ("LEC" writes at most 81 bytes).
    TAMPON = 256

    def __init__(self, chemin=None):
        erreurs = []
        self._module = None
        for c in [chemin] if chemin else _candidats():
            try:
                self._module = ctypes.CDLL(c, mode=ctypes.RTLD_LOCAL)
                self.chemin = c
                break
            except OSError as e:
                erreurs.append(str(e))
        if self._module is None:
            raise OSError("cannot load the kernel file: " + "; ".join(erreurs))
        init = self._module.VEKINITOVL
        init.restype = ctypes.c_void_p
        init.argtypes = [ctypes.POINTER(Echange), ctypes.POINTER(TableInit)]
        self.echange = Echange()
        self.table = TableInit()
        entree = init(ctypes.byref(self.echange), ctypes.byref(self.table))
        if not entree:
            raise OSError("the kernel refused its initialisation")
        self._entree = _CmdEntree(entree)
        self._tampon = ctypes.create_string_buffer(self.TAMPON)
        self.mm = Mm(self.table)

    def cmd(self, commande, donnees=None):
        """Sends one command line with an optional data text; returns the result code (a
        Resultat when it is one of the known codes)."""
        d = (donnees or "").encode(CODAGE)
        if len(d) >= self.TAMPON:
            raise ValueError("data text longer than %d bytes" % (self.TAMPON - 1))
        ctypes.memset(self._tampon, 0, self.TAMPON)
        ctypes.memmove(self._tampon, d, len(d))
        r = self._entree(commande.encode(CODAGE), self._tampon)
        try:
            return Resultat(r)
        except ValueError:
            return r

    def lec(self, designation=""):
        """The value of an object ("LEC"), as str; raises LookupError with the result code when
        the kernel answers anything but 0."""
        r = self.cmd(("LEC " + designation).rstrip())
        if r != Resultat.FAIT:
            raise LookupError(r)
        return self._tampon.value.decode(CODAGE)

    @property
    def sortie(self):
        """The exit command of the last dialog step."""
        return self.echange.texte("commande_sortie")

    @property
    def resultat(self):
        return self.echange.resultat
