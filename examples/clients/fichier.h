/* The client file: a plain UTF-8 text file, one client per line, fields separated by ";".
 * Lines starting with "#" are comments. */
#ifndef CLIENTS_FICHIER_H
#define CLIENTS_FICHIER_H

#include <stddef.h>

#define CLIENTS_MAX 500
#define CATEGORIES 5

typedef struct Client {
    int code;          /* unique number, given when the client is created */
    int civilite;      /* 1 Mme, 2 M. */
    char nom[64];
    char prenom[64];
    char cp[16];       /* postcode */
    char ville[64];
    char depuis[8];    /* client since: DDMMYY, the kernel's form of a date; empty when unknown */
    char credit[24];   /* decimal number with a point: "1250.00" */
    int abonne, catalogue, relance;
    int categorie;     /* 1 to CATEGORIES */
} Client;

typedef struct Clients {
    int nombre;
    Client c[CLIENTS_MAX];
} Clients;

/* Reads the file. Returns 1; 0 when the file does not exist (empty list); -1 on a line that
 * cannot be read, with a message naming the line in erreur, or when the file cannot be read to
 * its end (a folder, an I/O error). */
int fichierLire(const char* chemin, Clients* clients, char* erreur, size_t room);

/* Writes the file atomically: a temporary file beside it, flushed to the disk, then renamed over
 * the file. Returns 0, or the errno of the failure; the previous file is then untouched and the
 * temporary file removed. */
int fichierEcrire(const char* chemin, const Clients* clients);

/* Sorts by name, then first name, then code. */
void fichierTrier(Clients* clients);

/* The next free code. */
int fichierNouveauCode(const Clients* clients);

#endif
