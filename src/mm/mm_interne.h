// The memory manager's private side: its state, the working-memory heap, secondary memory with the
// TAO, the core operation mm1 and the error reporter. Only src/mm/ and the MM's tests include this.
#pragma once

#include <cstdint>
#include <string>

#include "mm/mm.h"

constexpr int kMmObjets = VEK_MM_OBJETS;   // entries 0..200, entry 0 stays empty
constexpr uint16_t kMmCapaciteMax = 65520; // largest working memory and largest value
constexpr uint16_t kMmPage = 1024;         // bytes of one secondary-memory page
constexpr uint16_t kMmPageLibre = 0x0FFF;  // TAO: free page; state word: no chain
constexpr uint16_t kMmFinChaine = 0x0FFE;  // TAO: last page of a chain
// Page numbers must stay below the two markers, which also bounds the page count.
constexpr uint16_t kMmPagesMax = kMmFinChaine;
constexpr uint16_t kMmPileEntrees = 1000; // capacity of the usage stack
constexpr uint16_t kMmNomMax = 80;        // longest full name of the swap file

// Object state word.
constexpr uint16_t kMmMasquePage = 0x0FFF;
constexpr uint16_t kMmConserve = 0x1000; // keep mark
constexpr uint16_t kMmModifie = 0x2000;  // modified flag
constexpr int kMmDecalageClasse = 14;

struct MmEtat {
    // Working-memory heap.
    uint8_t* travail = nullptr; // null until the heap is set up
    uint16_t capacite = 0;
    uint16_t utilise = 0;
    uint16_t taille[kMmObjets] = {};
    uint16_t etat[kMmObjets] = {};

    // Secondary memory and the MM as a whole.
    bool initialise = false;
    bool bloque = false;
    uint8_t code = 0;
    bool rapport = true;
    bool optimise = true;
    int fichier = -1;          // swap file handle of the platform layer
    uint16_t hauteFichier = 0; // file pages already reserved
    uint8_t* ram = nullptr;    // R pages of 1024 bytes
    uint16_t pagesRam = 0;     // R
    uint16_t pagesTotal = 0;   // R + file pages
    uint16_t debutClasse[4] = {};
    int16_t tao = 0;
    char nomFichier[kMmNomMax + 1] = {};

    // Usage stack (entries live in the object 'pile') and usage-count table.
    int16_t pile = 0;
    int16_t tnu = 0;
    uint16_t entrees = 0;     // entries in use
    uint16_t debutNiveau = 0; // first entry of the current level; 0: no level open (base level)

    bool travailInitialise() const { return travail != nullptr; }
};

// The one MM of the process (constant-initialised).
extern MmEtat mmEtat;
inline MmEtat& MMETAT() { return mmEtat; }

// 16-bit little-endian values inside objects, which may lie at any byte address.
inline uint16_t mmLire16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void mmEcrire16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// ---- Working-memory heap -----------------------------------------------------------------------
// Letters i a t l r p f; on failure 0 with the MM error code set, nothing shown.
uint16_t mmTravail(char lettre, int16_t numero, uint16_t valeur);

// ---- Errors -----------------------------------------------------------------------------------
const char* mmTexteErreur(uint8_t code);
// Stores the code and shows "MM: Erreur <code> = <text> (<where>)" with the wait.
void mmErreur(uint8_t code, const char* ou);
// Caller's errors: the code is set, the message shown only with the report flag on.
void mmErreurAppelant(uint8_t code, const char* ou);
// Failures of the MM itself: always shown; 'bloquer' also sets the blocked flag.
void mmErreurInterne(uint8_t code, const char* ou, bool bloquer);

// ---- Secondary memory and the core operation
// ------------------------------------------------------
enum class MmSens { VersPage, DepuisPage };
// Copies 'nombre' bytes between working memory and the pages from 'page' on (as many consecutive
// pages of one tier as the bytes need; a file page is always written whole); 0 ok, not 0 failed.
int mmTransfert(MmSens sens, uint8_t* adresse, uint16_t page, uint16_t nombre);
void mmSuppObjTAO(int16_t numero);
uint16_t mm1(char lettre, int16_t numero, uint16_t valeur);
int16_t mm1init(uint16_t travail, int16_t kram, uint16_t kxms, uint16_t kfichier, uint16_t p0,
                uint16_t p1, uint16_t p2, const char* repertoire);
void mm1fin();

// TAO entries (reads of a page outside the TAO answer "free").
uint16_t mmTAOLire(uint16_t page);
void mmTAOEcrire(uint16_t page, uint16_t valeur);
// An object number: 1 to 200 (entry 0 stays empty).
inline bool mmNumeroValide(int n) { return n >= 1 && n < kMmObjets; }
// The MM's own objects: the TAO, the usage stack and the usage-count table.
inline bool mmObjetPropre(int n) {
    const MmEtat& e = MMETAT();
    return n == e.tao || n == e.pile || n == e.tnu;
}
inline uint16_t mmPremierePage(int16_t n) { return MMETAT().etat[n] & kMmMasquePage; }
inline bool mmEnTravail(int16_t n) { return mmAdresses[n] != nullptr; }
inline uint16_t mmPagesPour(uint16_t taille) { return uint16_t((uint32_t(taille) + 1023) / 1024); }

// ---- Swap file ----------------------------------------------------------------------------------
// Creates the swap file under the given DOS name for this MM alone (locked, never through a link,
// never truncating a file that another running copy holds); handle or -1.
int mmFichierOuvrir(const char* nom);
// Deletes the swap file by the path it was created under, while still holding it, then closes it.
void mmFichierFermer(int handle);

// ---- Usage stack and usage counts ---------------------------------------------------------------
int16_t mmPile_Empiler(uint16_t entree);
int16_t mmPile_DebutNiveau();
int16_t mmPile_FinNiveau();
int16_t mmPile_Lire(int i);
int mmPile_Chercher(int16_t objet);
void mmPile_Retirer(int i);
void mmTNU_RAZ(int16_t objet);
void mmTNU_Inc(int16_t objet);
uint16_t mmTNU_Lire(int16_t objet);
int16_t mmFairePlace(uint16_t octets);

// ---- Consistency check (tests and debugging)
// -------------------------------------------------------- Checks that the heap, the address and
// size tables, the state words and the TAO chains agree; on a fault returns false and describes it.
bool mmVerifier(std::string* raison);
