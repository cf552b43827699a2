/* vekclients: the client file, an application of the vek display kernel.
 *
 *   vekclients [DATA FILE]     (default: CLIENTS.DAT in the current folder)
 *
 * Loads the kernel file with dlopen, opens the list window and lets the user browse, create, edit
 * and delete clients in a form. The screens (.PG) and VEK.CFG lie in the program's folder; the
 * data file is saved atomically after every change. Headless, the user is an input script
 * (VEK_AFFICHAGE=headless VEK_ENTREES=script.txt). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <vek/vek.h>

#include "cp850.h"
#include "fichier.h"

/* Rows of the list window's list (as in LISTE.PG). */
#define LIGNES 18

static VekEchange bloc;
static VekTableInit table;
static VekCmdEntree noyau;
static Clients clients;
static Clients avant; /* the list as the file holds it, while a change is being saved */
static const char* fichier = "CLIENTS.DAT";

/* ---- Talking to the kernel --------------------------------------------------------------- */

/* Sends a command line with an optional data text, both UTF-8; answers the result code. */
static unsigned vek(const char* commande, const char* donnees) {
    char ligne[128], tampon[128];
    versCp850(commande, ligne, sizeof ligne);
    versCp850(donnees ? donnees : "", tampon, sizeof tampon);
    return noyau(ligne, tampon);
}

static unsigned vekf(const char* donnees, const char* format, ...) {
    char ligne[128];
    va_list a;
    va_start(a, format);
    vsnprintf(ligne, sizeof ligne, format, a);
    va_end(a);
    return vek(ligne, donnees);
}

/* The value of an object, in UTF-8 (empty when the object has none). */
static const char* lec(const char* designation) {
    static char valeur[256];
    char ligne[64], tampon[128] = "";
    snprintf(ligne, sizeof ligne, "LEC %s", designation);
    if (noyau(ligne, tampon) != 0) tampon[0] = '\0';
    versUtf8(tampon, valeur, sizeof valeur);
    return valeur;
}

static int sortie(const char* commande) { return strcmp(bloc.commande_sortie, commande) == 0; }
static int sortieCommencePar(const char* debut) {
    return strncmp(bloc.commande_sortie, debut, strlen(debut)) == 0;
}

static int anglais(void) { return bloc.langue == 2; }
#define TEXTE(fr, en) (anglais() ? (en) : (fr))

/* Sends the exit command back for the kernel's default action (focus, ticks, list rows). */
static void renvoyer(void) {
    char ligne[sizeof bloc.commande_sortie], vide[128] = "";
    memcpy(ligne, bloc.commande_sortie, sizeof ligne);
    noyau(ligne, vide);
}

/* F9: the other language. The kernel redraws every window with its labels; the texts that the
 * application wrote itself are written again by the caller. */
static void changerLangue(void) { vek(anglais() ? "LAN 1" : "LAN 2", NULL); }

/* ---- Small windows ----------------------------------------------------------------------- */

/* Runs dialogs on the top window until one of the given exit commands (NULL-terminated list)
 * comes; every other exit command gets the kernel's default action. Returns the index. */
static int attendre(const char* const* fins) {
    for (;;) {
        vek("DIA", NULL);
        for (int i = 0; fins[i] != NULL; i++)
            if (sortie(fins[i])) return i;
        if (sortie("VAL $TITRE")) continue;
        renvoyer();
    }
}

/* The message window: two rows of text and OK. */
static void message(const char* ligne1, const char* ligne2) {
    if (vek("OUV MESSAGE", NULL) != 0) {
        fprintf(stderr, "clients: %s %s\n", ligne1, ligne2 ? ligne2 : "");
        return;
    }
    vek("REM TEXTE.1", ligne1);
    vek("REM TEXTE.2", ligne2 ? ligne2 : "");
    vek("GRO", NULL);
    static const char* const fins[] = {"VAL OK", "VAL ECHAP", NULL};
    attendre(fins);
    vek("FER", NULL);
}

static void aide(void) {
    if (vek("OUV AIDE", NULL) != 0) return;
    static const char* const fins[] = {"VAL FERMER", "VAL ECHAP", NULL};
    attendre(fins);
    vek("FER", NULL);
}

/* Appends texte to dest, cut or padded with blanks to exactly largeur characters. */
static void colonne(char* dest, size_t room, const char* texte, int largeur) {
    size_t n = strlen(dest);
    int k = 0;
    for (const char* p = texte; *p && k <= largeur; p++) {
        if (((unsigned char)*p & 0xC0) != 0x80 && ++k > largeur) break;
        if (n + 1 < room) dest[n++] = *p;
    }
    for (; k < largeur && n + 1 < room; k++) dest[n++] = ' ';
    dest[n] = '\0';
}

/* One row of the list, in the columns of its header: name, first name, town, client since. */
static void ligneClient(const Client* c, char* dest, size_t room) {
    dest[0] = '\0';
    colonne(dest, room, c->nom, 16);
    colonne(dest, room, c->prenom, 14);
    colonne(dest, room, c->ville, 17);
    if (c->depuis[0] != '\0') {
        char date[9];
        snprintf(date, sizeof date, "%.2s/%.2s/%.2s", c->depuis, c->depuis + 2, c->depuis + 4);
        colonne(dest, room, date, 8);
    }
}

/* Asks before a client is deleted. The focus starts on "Non". */
static int confirmerSuppression(const Client* c) {
    if (vek("OUV CONFIRME", NULL) != 0) return 0;
    char texte[256];
    snprintf(texte, sizeof texte, "%s %s, %s", c->nom, c->prenom, c->ville);
    vek("REM CLIENT.1", texte);
    static const char* const fins[] = {"VAL OUI", "VAL NON", "VAL ECHAP", NULL};
    int oui = attendre(fins) == 0;
    vek("FER", NULL);
    return oui;
}

/* Saves the file; on a failure, the disk error window offers to retry or to give up.
 * Returns 1 when the file was written. */
static int enregistrer(void) {
    for (;;) {
        int e = fichierEcrire(fichier, &clients);
        if (e == 0) return 1;
        const char* cause;
        switch (e) {
        case ENOSPC: cause = TEXTE("Le disque est plein.", "The disk is full."); break;
        case EROFS:
        case EACCES:
        case EPERM: cause = TEXTE("Le disque ou le fichier est protégé en écriture.",
                                  "The disk or the file is write-protected."); break;
        case EIO: cause = TEXTE("Erreur d'entrée-sortie du disque.", "Disk input/output error."); break;
        default: cause = strerror(e); break;
        }
        fprintf(stderr, "clients: %s: %s\n", fichier, strerror(e));
        if (vek("OUV DISQUE", NULL) != 0) return 0;
        char texte[160];
        snprintf(texte, sizeof texte, "%s (%s)", cause, fichier);
        vek("REM CAUSE.1", texte);
        vek("GRO", NULL);
        static const char* const fins[] = {"VAL REESSAYER", "VAL ABANDONNER", "VAL ECHAP", NULL};
        int reessayer = attendre(fins) == 0;
        vek("FER", NULL);
        if (!reessayer) return 0;
    }
}

/* Client i deleted from the list and the file once the user has confirmed it. Returns 1 when
 * the file was written; otherwise the list is as the file holds it. */
static int supprimer(int i) {
    if (!confirmerSuppression(&clients.c[i])) return 0;
    avant = clients;
    memmove(&clients.c[i], &clients.c[i + 1], (size_t)(clients.nombre - i - 1) * sizeof clients.c[0]);
    clients.nombre--;
    if (enregistrer()) return 1;
    clients = avant;
    return 0;
}

/* ---- The form ---------------------------------------------------------------------------- */

static const char* const categoriesFr[CATEGORIES] = {"Particulier", "Artisan", "Commerçant",
                                                     "Entreprise", "Association"};
static const char* const categoriesEn[CATEGORIES] = {"Private", "Craftsman", "Shopkeeper",
                                                     "Company", "Association"};

static void ficheTextes(const Client* c, int nouveau) {
    for (int i = 0; i < CATEGORIES; i++)
        vekf(TEXTE(categoriesFr[i], categoriesEn[i]), "REM CATEGORIE.%d", i + 1);
    char titre[80];
    if (nouveau)
        snprintf(titre, sizeof titre, "%s", TEXTE("Nouveau client", "New client"));
    else
        snprintf(titre, sizeof titre, TEXTE("Fiche client n° %d", "Client card no. %d"), c->code);
    vek("REM $TITRE", titre);
}

static void ficheRemplir(const Client* c, int nouveau) {
    ficheTextes(c, nouveau);
    vekf(NULL, "REM CIVILITE.%d", c->civilite);
    vek("REM NOM", c->nom);
    vek("REM PRENOM", c->prenom);
    vek("REM CP", c->cp);
    vek("REM VILLE", c->ville);
    vek("REM DEPUIS", c->depuis);
    vek("REM CREDIT", c->credit);
    vek("REM ABONNE", c->abonne ? "X" : " ");
    vek("REM CATALOGUE", c->catalogue ? "X" : " ");
    vek("REM RELANCE", c->relance ? "X" : " ");
    vekf(NULL, "CHA CATEGORIE.%d", c->categorie);
    if (nouveau) vek("ACC SUPPRIMER", "I");
    vek("CHA NOM", NULL);
}

/* Reads the form into c and checks it. Returns NULL, or the field to go back to after the
 * message in erreur. */
static const char* ficheLire(Client* c, char* erreur, size_t room) {
    c->civilite = atoi(lec("CIVILITE")) == 2 ? 2 : 1;
    snprintf(c->nom, sizeof c->nom, "%s", lec("NOM"));
    snprintf(c->prenom, sizeof c->prenom, "%s", lec("PRENOM"));
    snprintf(c->cp, sizeof c->cp, "%s", lec("CP"));
    snprintf(c->ville, sizeof c->ville, "%s", lec("VILLE"));
    snprintf(c->depuis, sizeof c->depuis, "%s", lec("DEPUIS"));
    snprintf(c->credit, sizeof c->credit, "%s", lec("CREDIT"));
    for (char* p = c->credit; *p; p++)
        if (*p == ',') *p = '.';
    c->abonne = lec("ABONNE")[0] == 'X';
    c->catalogue = lec("CATALOGUE")[0] == 'X';
    c->relance = lec("RELANCE")[0] == 'X';
    int k = atoi(lec("CATEGORIE"));
    c->categorie = k >= 1 && k <= CATEGORIES ? k : 1;

    const char* champ = NULL;
    const char* texte = NULL;
    if (c->nom[0] == '\0') {
        champ = "NOM";
        texte = TEXTE("Le nom est obligatoire.", "The name is required.");
    } else if (c->cp[0] != '\0' && (strlen(c->cp) != 5 || strspn(c->cp, "0123456789") != 5)) {
        champ = "CP";
        texte = TEXTE("Le code postal a cinq chiffres.", "The postcode has five digits.");
    } else if (c->depuis[0] == '\0') {
        champ = "DEPUIS";
        texte = TEXTE("La date « Depuis le » n'est pas valide.", "The date 'Since' is not valid.");
    } else if (c->credit[0] == '\0') {
        champ = "CREDIT";
        texte = TEXTE("Le crédit n'est pas un montant valide.", "The credit is not a valid amount.");
    } else if (strchr(c->nom, ';') || strchr(c->prenom, ';') || strchr(c->ville, ';')) {
        champ = strchr(c->nom, ';') ? "NOM" : strchr(c->prenom, ';') ? "PRENOM" : "VILLE";
        texte = TEXTE("Le caractère « ; » n'est pas permis.", "The character ';' is not allowed.");
    }
    if (texte) snprintf(erreur, room, "%s", texte);
    return champ;
}

/* The form on client i, or on a new client when i is -1. Returns the index of the client in the
 * sorted list after a save, -2 after a delete, -1 when nothing changed. */
static int fiche(int i) {
    Client c;
    int nouveau = i < 0;
    if (nouveau && clients.nombre == CLIENTS_MAX) {
        char texte[80];
        snprintf(texte, sizeof texte, TEXTE("Le fichier est plein (%d clients).",
                                            "The file is full (%d clients)."), CLIENTS_MAX);
        message(texte, NULL);
        return -1;
    }
    if (nouveau) {
        memset(&c, 0, sizeof c);
        c.code = fichierNouveauCode(&clients);
        c.civilite = 1;
        c.categorie = 1;
        snprintf(c.credit, sizeof c.credit, "0");
        time_t maintenant = time(NULL);
        strftime(c.depuis, sizeof c.depuis, "%d%m%y", localtime(&maintenant));
    } else {
        c = clients.c[i];
    }
    if (vek("OUV FICHE", NULL) != 0) {
        fprintf(stderr, "clients: FICHE.PG cannot be opened (%u)\n", bloc.resultat);
        return -1;
    }
    ficheRemplir(&c, nouveau);
    int resultat = -1;
    for (;;) {
        vek("DIA", NULL);
        if (sortie("VAL ANNULER") || sortie("VAL ECHAP")) break;
        if (sortie("VAL AIDE")) {
            aide();
        } else if (sortie("VAL VALIDER")) {
            char erreur[160];
            const char* champ = ficheLire(&c, erreur, sizeof erreur);
            if (champ) {
                message(erreur, TEXTE("La fiche n'est pas enregistrée.", "The card is not saved."));
                vekf(NULL, "CHA %s", champ);
                continue;
            }
            avant = clients;
            if (nouveau) clients.c[clients.nombre++] = c;
            else clients.c[i] = c;
            fichierTrier(&clients);
            if (!enregistrer()) {
                clients = avant; /* the file still holds the previous list */
                continue;
            }
            for (int k = 0; k < clients.nombre; k++)
                if (clients.c[k].code == c.code) resultat = k;
            break;
        } else if (sortie("VAL SUPPRIMER") && !nouveau) {
            if (!supprimer(i)) continue;
            resultat = -2;
            break;
        } else if (sortieCommencePar("TOU F9")) {
            changerLangue();
            ficheTextes(&c, nouveau);
        } else if (sortieCommencePar("MON ") || sortieCommencePar("DES ") ||
                   sortie("VAL $TITRE")) {
            /* every category is visible: nothing to scroll */
        } else {
            renvoyer();
        }
    }
    vek("FER", NULL);
    return resultat;
}

/* ---- The list window --------------------------------------------------------------------- */

static int premier; /* index of the client on the first row */

static void listeTitre(void) {
    char titre[80];
    snprintf(titre, sizeof titre, TEXTE("Fichier clients : %d clients", "Client file: %d clients"),
             clients.nombre);
    vek("REM $TITRE", titre);
}

static void listeLigne(int r) {
    char texte[128] = "";
    if (premier + r < clients.nombre) ligneClient(&clients.c[premier + r], texte, sizeof texte);
    vekf(texte, "REM LISTE.%d", r + 1);
}

/* Shows client i on the highlighted row, scrolling as little as needed. */
static void listeMontrer(int i) {
    if (i >= clients.nombre) i = clients.nombre - 1;
    if (i < 0) i = 0;
    if (i < premier) premier = i;
    if (i >= premier + LIGNES) premier = i - LIGNES + 1;
    if (premier > clients.nombre - LIGNES) premier = clients.nombre - LIGNES;
    if (premier < 0) premier = 0;
    for (int r = 0; r < LIGNES; r++) listeLigne(r);
    vekf(NULL, "CHA LISTE.%d", i - premier + 1);
    listeTitre();
}

/* The client on the highlighted row, or -1. */
static int listeChoisi(void) {
    int r = atoi(lec("LISTE"));
    int i = premier + r - 1;
    return r >= 1 && i < clients.nombre ? i : -1;
}

static void listeBoucle(void) {
    listeMontrer(0);
    for (;;) {
        vek("DIA", NULL);
        int choisi = listeChoisi();
        if (sortie("VAL QUITTER") || sortie("VAL ECHAP")) {
            return;
        } else if (sortie("VAL NOUVEAU")) {
            int i = fiche(-1);
            listeMontrer(i >= 0 ? i : choisi);
        } else if (sortie("VAL MODIFIER") || (sortie("VAL LISTE.") && bloc.double_click)) {
            if (sortie("VAL LISTE.")) {
                if (premier + bloc.io_indice - 1 >= clients.nombre) continue; /* an empty row */
                renvoyer();
            }
            choisi = listeChoisi();
            if (choisi < 0) continue;
            int i = fiche(choisi);
            listeMontrer(i >= 0 ? i : choisi);
        } else if (sortie("VAL SUPPRIMER")) {
            if (choisi >= 0 && supprimer(choisi)) listeMontrer(choisi);
        } else if (sortie("VAL AIDE")) {
            aide();
        } else if (sortie("VAL LANGUE")) {
            changerLangue();
            listeTitre();
        } else if (sortie("VAL LISTE.") || sortie("CHA LISTE.")) {
            /* a row clicked, or Up/Down inside the visible rows: only rows that hold a client */
            if (premier + bloc.io_indice - 1 < clients.nombre) renvoyer();
            else vek("BIP", NULL);
        } else if (sortie("MON LISTE")) {
            /* Down on the last row: the rows move up and the next client comes in below */
            if (premier + LIGNES < clients.nombre) {
                vek("MON LISTE", NULL);
                premier++;
                listeLigne(LIGNES - 1);
            } else {
                vek("BIP", NULL);
            }
        } else if (sortie("DES LISTE")) {
            if (premier > 0) {
                vek("DES LISTE", NULL);
                premier--;
                listeLigne(0);
            } else {
                vek("BIP", NULL);
            }
        } else if (sortie("TOU PGDN") || sortie("TOU PGUP") || sortie("TOU HOME") ||
                   sortie("TOU END")) {
            int i = choisi < 0 ? 0 : choisi;
            if (sortie("TOU PGDN")) i += LIGNES - 1;
            else if (sortie("TOU PGUP")) i -= LIGNES - 1;
            else if (sortie("TOU HOME")) i = 0;
            else i = clients.nombre - 1;
            listeMontrer(i);
        } else if (sortie("VAL $TITRE")) {
            /* a click on the title: nothing to do */
        } else {
            renvoyer();
        }
    }
}

/* ---- Start ------------------------------------------------------------------------------- */

/* The folder of the screens and VEK.CFG: the current folder, the program's own folder (build
 * tree) or the installed one beside it. */
static int dossierProgramme(char* dest, size_t room) {
    if (access("LISTE.PG", R_OK) == 0) {
        dest[0] = '\0';
        return 1;
    }
    char moi[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", moi, sizeof moi - 1);
    if (n <= 0) return 0;
    moi[n] = '\0';
    *strrchr(moi, '/') = '\0';
    const char* essais[] = {"", "/../share/vek/clients"};
    for (size_t k = 0; k < sizeof essais / sizeof essais[0]; k++) {
        char d[PATH_MAX + 32], pg[PATH_MAX + 48];
        snprintf(d, sizeof d, "%s%s", moi, essais[k]);
        snprintf(pg, sizeof pg, "%s/LISTE.PG", d);
        if (access(pg, R_OK) == 0 && realpath(d, dest) != NULL && strlen(dest) < room) return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        fprintf(stderr, "usage: vekclients [DATA FILE]   (default: CLIENTS.DAT)\n");
        return 2;
    }
    if (argc == 2) fichier = argv[1];

    char dossier[PATH_MAX] = "";
    if (!dossierProgramme(dossier, sizeof dossier)) {
        fprintf(stderr, "clients: the screens (LISTE.PG ...) are not found\n");
        return 1;
    }
    /* The folder reaches the kernel as the root of a drive of its own, P:. Its Linux path is
     * never handed to "REP": the kernel folds names to capitals without accents (a folder
     * "Développement" would become "DEVELOPPEMENT", which names no folder), and a DOS name
     * holds at most 80 characters. */
    char dos[80] = "";
    if (dossier[0] != '\0') {
        setenv("VEK_LECTEUR_P", dossier, 1);
        snprintf(dos, sizeof dos, "P:\\");
    }

    char erreur[512];
    int lu = fichierLire(fichier, &clients, erreur, sizeof erreur);
    if (lu < 0) {
        fprintf(stderr, "clients: %s\n", erreur);
        return 1;
    }
    if (lu == 0 && dossier[0] != '\0') {
        /* First run in this folder: start from the sample file shipped with the program. */
        char exemple[PATH_MAX + 16];
        snprintf(exemple, sizeof exemple, "%s/CLIENTS.DAT", dossier);
        if (fichierLire(exemple, &clients, erreur, sizeof erreur) < 0) clients.nombre = 0;
    }
    fichierTrier(&clients);

    void* module = dlopen(VEK_NOYAU, RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "clients: cannot load the kernel: %s\n", dlerror());
        return 1;
    }
    VekCmdEntree (*init)(VekEchange*, VekTableInit*) =
        (VekCmdEntree(*)(VekEchange*, VekTableInit*))dlsym(module, "VEKINITOVL");
    noyau = init ? init(&bloc, &table) : NULL;
    if (noyau == NULL) {
        fprintf(stderr, "clients: the kernel refused its initialisation\n");
        return 1;
    }

    /* The settings: VEK.CFG of the current folder, else the one beside the screens. */
    if (dos[0] != '\0' && access("VEK.CFG", R_OK) != 0) vekf(NULL, "INI %sVEK.CFG", dos);
    else vek("INI", NULL);
    if (dos[0] != '\0') vekf(NULL, "REP %s", dos);
    if (vek("OUV LISTE", NULL) != 0) {
        vek("FIN", NULL);
        fprintf(stderr, "clients: LISTE.PG cannot be opened\n");
        return 1;
    }
    listeBoucle();
    vek("FIN", NULL);
    return 0;
}
