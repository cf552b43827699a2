/* The client file: reading, sorting and the atomic save. */
#define _GNU_SOURCE
#include "fichier.h"

#include <errno.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define CHAMPS 12

static const char entete[] =
    "# Fichier clients. Une ligne par client, champs séparés par « ; » :\n"
    "# code;civilité (1 Mme, 2 M.);nom;prénom;code postal;ville;client depuis (JJ/MM/AA);"
    "crédit;abonné;catalogue;à relancer;catégorie (1 à 5)\n";

/* 1 when src fits into dest whole. */
static int copier(char* dest, size_t room, const char* src) {
    return (size_t)snprintf(dest, room, "%s", src) < room;
}

/* A whole decimal number within [min, max], or -1. */
static int entier(const char* s, int min, int max) {
    char* fin;
    long v = strtol(s, &fin, 10);
    if (*s == '\0' || *fin != '\0' || v < min || v > max) return -1;
    return (int)v;
}

static int ouiNon(const char* s) {
    if (strcmp(s, "O") == 0) return 1;
    if (strcmp(s, "N") == 0) return 0;
    return -1;
}

/* "JJ/MM/AA" in the file to the kernel's DDMMYY; an empty date stays empty. */
static int dateLue(const char* s, char* dest) {
    if (*s == '\0') {
        dest[0] = '\0';
        return 1;
    }
    if (strlen(s) != 8 || s[2] != '/' || s[5] != '/') return 0;
    const char pos[6] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6; i++) {
        if (s[(int)pos[i]] < '0' || s[(int)pos[i]] > '9') return 0;
        dest[i] = s[(int)pos[i]];
    }
    dest[6] = '\0';
    return 1;
}

static int ligneLue(char* ligne, Client* c) {
    char* champs[CHAMPS];
    int n = 0;
    for (char* p = ligne; n < CHAMPS;) {
        champs[n++] = p;
        p = strchr(p, ';');
        if (p == NULL) break;
        *p++ = '\0';
    }
    if (n != CHAMPS || strchr(champs[CHAMPS - 1], ';') != NULL) return 0;
    memset(c, 0, sizeof *c);
    c->code = entier(champs[0], 1, 999999);
    c->civilite = entier(champs[1], 1, 2);
    /* A text too long for the program is refused rather than cut: a save would lose the rest. */
    int entiers = copier(c->nom, sizeof c->nom, champs[2]) &&
                  copier(c->prenom, sizeof c->prenom, champs[3]) &&
                  copier(c->cp, sizeof c->cp, champs[4]) &&
                  copier(c->ville, sizeof c->ville, champs[5]) &&
                  copier(c->credit, sizeof c->credit, champs[7]);
    c->abonne = ouiNon(champs[8]);
    c->catalogue = ouiNon(champs[9]);
    c->relance = ouiNon(champs[10]);
    c->categorie = entier(champs[11], 1, CATEGORIES);
    return entiers && c->code > 0 && c->civilite > 0 && c->nom[0] != '\0' && dateLue(champs[6], c->depuis) &&
           c->abonne >= 0 && c->catalogue >= 0 && c->relance >= 0 && c->categorie > 0;
}

int fichierLire(const char* chemin, Clients* clients, char* erreur, size_t room) {
    clients->nombre = 0;
    FILE* f = fopen(chemin, "r");
    if (f == NULL) {
        if (errno == ENOENT) return 0;
        snprintf(erreur, room, "%s : %s", chemin, strerror(errno));
        return -1;
    }
    char ligne[1024];
    int numero = 0, resultat = 1;
    while (fgets(ligne, sizeof ligne, f) != NULL) {
        numero++;
        size_t l = strlen(ligne);
        if (l > 0 && ligne[l - 1] != '\n' && !feof(f)) {
            snprintf(erreur, room, "%s, ligne %d : ligne trop longue", chemin, numero);
            resultat = -1;
            break;
        }
        while (l > 0 && (ligne[l - 1] == '\n' || ligne[l - 1] == '\r')) ligne[--l] = '\0';
        /* A byte order mark, as some editors write at the start of a UTF-8 file, is no text. */
        char* texte = ligne;
        if (numero == 1 && strncmp(ligne, "\xEF\xBB\xBF", 3) == 0) texte += 3;
        if (texte[0] == '\0' || texte[0] == '#') continue;
        if (clients->nombre == CLIENTS_MAX) {
            snprintf(erreur, room, "%s, ligne %d : plus de %d clients", chemin, numero,
                     CLIENTS_MAX);
            resultat = -1;
            break;
        }
        if (!ligneLue(texte, &clients->c[clients->nombre])) {
            snprintf(erreur, room, "%s, ligne %d : client illisible", chemin, numero);
            resultat = -1;
            break;
        }
        clients->nombre++;
    }
    /* A file that could not be read to its end (a folder, an I/O error) is not a shorter list:
     * the next save would lose the clients after the error. */
    if (resultat == 1 && ferror(f)) {
        snprintf(erreur, room, "%s : %s", chemin, strerror(errno));
        resultat = -1;
    }
    fclose(f);
    return resultat;
}

static int comparer(const void* a, const void* b) {
    const Client* x = a;
    const Client* y = b;
    int d = strcmp(x->nom, y->nom);
    if (d == 0) d = strcmp(x->prenom, y->prenom);
    return d != 0 ? d : x->code - y->code;
}

void fichierTrier(Clients* clients) {
    qsort(clients->c, (size_t)clients->nombre, sizeof clients->c[0], comparer);
}

int fichierNouveauCode(const Clients* clients) {
    int max = 0;
    for (int i = 0; i < clients->nombre; i++)
        if (clients->c[i].code > max) max = clients->c[i].code;
    return max + 1;
}

/* Everything written, or errno. */
static int toutEcrire(int fd, const char* texte, size_t n) {
    while (n > 0) {
        ssize_t k = write(fd, texte, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        texte += k;
        n -= (size_t)k;
    }
    return 0;
}

static int ecrireClients(int fd, const Clients* clients) {
    int e = toutEcrire(fd, entete, sizeof entete - 1);
    for (int i = 0; e == 0 && i < clients->nombre; i++) {
        const Client* c = &clients->c[i];
        char date[9] = "";
        if (c->depuis[0] != '\0')
            snprintf(date, sizeof date, "%.2s/%.2s/%.2s", c->depuis, c->depuis + 2, c->depuis + 4);
        char ligne[512];
        int n = snprintf(ligne, sizeof ligne, "%d;%d;%s;%s;%s;%s;%s;%s;%c;%c;%c;%d\n", c->code,
                         c->civilite, c->nom, c->prenom, c->cp, c->ville, date, c->credit,
                         c->abonne ? 'O' : 'N', c->catalogue ? 'O' : 'N', c->relance ? 'O' : 'N',
                         c->categorie);
        e = toutEcrire(fd, ligne, (size_t)n);
    }
    return e;
}

int fichierEcrire(const char* chemin, const Clients* clients) {
    /* A data file that is a link to one kept elsewhere is saved there: the rename replaces the
     * file the link names, not the link. */
    char vrai[PATH_MAX];
    if (realpath(chemin, vrai) != NULL) chemin = vrai;
    /* The temporary file: the same name with the extension ".$$$", in the same folder, so that
     * the rename stays on one file system. */
    char temporaire[4096];
    const char* nom = strrchr(chemin, '/');
    nom = nom ? nom + 1 : chemin;
    const char* point = strrchr(nom, '.');
    size_t base = point ? (size_t)(point - chemin) : strlen(chemin);
    if (base + 5 > sizeof temporaire) return ENAMETOOLONG;
    memcpy(temporaire, chemin, base);
    memcpy(temporaire + base, ".$$$", 5);

    /* The new file keeps the permissions of the one it replaces, so that a private data file
     * stays private; it is made readable by no one else until then. A first file takes the usual
     * permissions, less the user's mask. */
    struct stat ancien;
    const int remplace = stat(chemin, &ancien) == 0;
    const mode_t creation = remplace ? 0600 : 0644;
    /* A temporary file left by an interrupted save is ours: remove it (the link, never what a
     * link would point to). */
    int fd = open(temporaire, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation);
    if (fd < 0 && errno == EEXIST && unlink(temporaire) == 0)
        fd = open(temporaire, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation);
    if (fd < 0) return errno;
    int e = ecrireClients(fd, clients);
    if (e == 0 && remplace && fchmod(fd, ancien.st_mode & 07777) != 0) e = errno;
    if (e == 0 && fsync(fd) != 0) e = errno;
    if (close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && rename(temporaire, chemin) != 0) e = errno;
    if (e != 0) {
        unlink(temporaire);
        return e;
    }
    /* The rename itself reaches the disk with the folder. */
    char dossier[4096];
    copier(dossier, sizeof dossier, chemin);
    int d = open(dirname(dossier), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        fsync(d);
        close(d);
    }
    return 0;
}
