/* vek: public C interface of the display kernel libvek.so.
 * An application loads the kernel file (dlopen or linking), calls VEKINITOVL once with its exchange
 * block and its 15-entry initialisation table, then sends command lines through the returned
 * command entry. Texts are NUL-terminated, in code page 850. */
#ifndef VEK_VEK_H
#define VEK_VEK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VEK_EXPORT __attribute__((visibility("default")))

/* Exchange block: 348 bytes owned by the application, written by the kernel. Layout binding to the
 * byte; sizes include the NUL. */
#pragma pack(push, 1)
typedef struct VekEchange {
    char commande_sortie[50]; /* 00h exit command of the last dialog step */
    uint16_t resultat;        /* 32h result word of the last command */
    char champ_courant[31];   /* 34h CHAMP_COURANT */
    char touche_sortie[10];   /* 53h TOUCHE_SORTIE */
    char contenu_champ[81];   /* 5Dh CONTENU_CHAMP */
    char ancien_contenu[81];  /* AEh ANCIEN_CONTENU */
    char valeur_lue[81];      /* FFh VALEUR_LUE */
    uint8_t indice_courant;   /* 150h INDICE_COURANT */
    uint8_t io_indice;        /* 151h IO_INDICE */
    uint8_t contenu_modifie;  /* 152h content changed flag */
    uint8_t click_souris;     /* 153h CLICK_SOURIS */
    uint8_t double_click;     /* 154h DOUBLE_CLICK */
    uint8_t l_souris;         /* 155h L_SOURIS */
    uint8_t c_souris;         /* 156h C_SOURIS */
    uint8_t fen_gauche;       /* 157h window origin: left column */
    uint8_t fen_haut;         /* 158h window origin: first content row */
    uint8_t fen_droite;       /* 159h window origin: right column */
    uint8_t fen_bas;          /* 15Ah window origin: last row */
    uint8_t langue;           /* 15Bh language number */
} VekEchange;
#pragma pack(pop)

/* The command entry: command line and data text (or buffer for "LEC") -> 16-bit result.
 * "LEC" writes at most VEK_LEC_TAILLE bytes (80 characters and the NUL, the size of valeur_lue)
 * into its buffer, and nothing when the buffer is null. */
#define VEK_LEC_TAILLE 81
typedef uint16_t (*VekCmdEntree)(const char* commande, char* donnees);

/* The kernel file's versioned name (its SONAME), the one to dlopen: an install provides it, while
 * the unversioned libvek.so is only the link name of a development install. */
#define VEK_NOYAU "libvek.so.3"

/* Result codes: what a command returns, also left in the exchange block's result word. Codes 1, 10,
 * 12 and 20 of the window commands are the screen error code of the operation that failed. */
#define VEK_RES_FAIT 0                /* done, or nothing to do */
#define VEK_RES_ECRAN_INTROUVABLE 1   /* "OUV": no screen file, or of size 0 or 40000 bytes and more */
#define VEK_RES_PALETTE_INTROUVABLE 2 /* "PAL": no palette file found */
#define VEK_RES_OBJET_INTROUVABLE 4   /* no window open, or no object of that name in the top one */
#define VEK_RES_MOT_CLE_INCONNU 8     /* the line's keyword is not a command */
#define VEK_RES_REFUSE 10        /* the object's type does not take it, or the value is not valid;
                                    "FER", "VEK": no window to close or bring forward */
#define VEK_RES_PILE_PLEINE 12   /* "OUV", "CHG": window stack full */
#define VEK_RES_INIT_REFUSEE 13  /* "INI" refused; "PAL": no memory to read the palette */
#define VEK_RES_HORS_LIMITES 14  /* list row out of range, or an index where none is allowed */
#define VEK_RES_MEMOIRE 20       /* "OUV": not enough memory */

/* The MM operations handed to the application (positions 1 to 14 of the initialisation table). */
typedef int16_t (*VekMmIni)(int16_t travail, int16_t kram, int16_t kxms, int16_t kfichier,
                            int16_t p0, int16_t p1, int16_t p2, const char* repertoire);
typedef void (*VekMmFermer)(void);
typedef int16_t (*VekMmDebut)(void);
typedef void (*VekMmFin)(void);
typedef int16_t (*VekMmObjet)(int16_t objet); /* mmuti, mmsto, mmmodif, mmlib */
typedef int16_t (*VekMmCre)(uint16_t taille, int16_t priorite);
typedef int16_t (*VekMmCons)(int16_t objet, int16_t valeur);
typedef int16_t (*VekMmRea)(int16_t objet, uint16_t taille);
typedef uint16_t (*VekMmTai)(int16_t objet);
typedef void (*VekMmDrapeau)(int16_t drapeau); /* mmopt, mmrapport */

/* Number of entries of the object address table (entry n: object n's data or null). */
#define VEK_MM_OBJETS 201

/* Initialisation table: 15 pointer-sized entries. */
typedef struct VekTableInit {
    void** adresses;        /* 0: object address table, VEK_MM_OBJETS entries */
    VekMmIni MMINI;         /* 1 */
    VekMmFermer MMFERMER;   /* 2 */
    VekMmDebut mmdebut;     /* 3 */
    VekMmFin mmfin;         /* 4 */
    VekMmObjet mmuti;       /* 5 */
    VekMmObjet mmsto;       /* 6 */
    VekMmObjet mmmodif;     /* 7 */
    VekMmCre mmcre;         /* 8 */
    VekMmCons mmcons;       /* 9 */
    VekMmObjet mmlib;       /* 10 */
    VekMmRea mmrea;         /* 11 */
    VekMmTai mmtai;         /* 12 */
    VekMmDrapeau mmopt;     /* 13 */
    VekMmDrapeau mmrapport; /* 14 */
} VekTableInit;

/* Keeps the exchange block address, fills the initialisation table and returns the command entry,
 * or null on failure. */
VEK_EXPORT VekCmdEntree VEKINITOVL(VekEchange* echange, VekTableInit* table);

#ifdef __cplusplus
}

static_assert(sizeof(VekEchange) == 0x15C, "exchange block is 348 bytes");
static_assert(offsetof(VekEchange, commande_sortie) == 0x00, "commande_sortie at 0x00");
static_assert(offsetof(VekEchange, resultat) == 0x32, "resultat at 0x32");
static_assert(offsetof(VekEchange, champ_courant) == 0x34, "champ_courant at 0x34");
static_assert(offsetof(VekEchange, touche_sortie) == 0x53, "touche_sortie at 0x53");
static_assert(offsetof(VekEchange, contenu_champ) == 0x5D, "contenu_champ at 0x5D");
static_assert(offsetof(VekEchange, ancien_contenu) == 0xAE, "ancien_contenu at 0xAE");
static_assert(offsetof(VekEchange, valeur_lue) == 0xFF, "valeur_lue at 0xFF");
static_assert(offsetof(VekEchange, indice_courant) == 0x150, "indice_courant at 0x150");
static_assert(offsetof(VekEchange, io_indice) == 0x151, "io_indice at 0x151");
static_assert(offsetof(VekEchange, contenu_modifie) == 0x152, "contenu_modifie at 0x152");
static_assert(offsetof(VekEchange, click_souris) == 0x153, "click_souris at 0x153");
static_assert(offsetof(VekEchange, double_click) == 0x154, "double_click at 0x154");
static_assert(offsetof(VekEchange, l_souris) == 0x155, "l_souris at 0x155");
static_assert(offsetof(VekEchange, c_souris) == 0x156, "c_souris at 0x156");
static_assert(offsetof(VekEchange, fen_gauche) == 0x157, "fen_gauche at 0x157");
static_assert(offsetof(VekEchange, fen_haut) == 0x158, "fen_haut at 0x158");
static_assert(offsetof(VekEchange, fen_droite) == 0x159, "fen_droite at 0x159");
static_assert(offsetof(VekEchange, fen_bas) == 0x15A, "fen_bas at 0x15A");
static_assert(offsetof(VekEchange, langue) == 0x15B, "langue at 0x15B");
static_assert(sizeof(VekTableInit) == 15 * sizeof(void*), "15 pointer-sized entries");
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(VekEchange) == 0x15C, "exchange block is 348 bytes");
_Static_assert(sizeof(VekTableInit) == 15 * sizeof(void*), "15 pointer-sized entries");
#else
/* C99: a negative array size stops the compile when a size is wrong. */
typedef char VekTailleEchange[sizeof(VekEchange) == 0x15C ? 1 : -1];
typedef char VekTailleTableInit[sizeof(VekTableInit) == 15 * sizeof(void*) ? 1 : -1];
#endif

#endif /* VEK_VEK_H */
