// The settings file reader of "INI": the thirteen keys, their defaults, and the line format.
#include "kernel/vekcfg.h"

#include <iterator>

#include "base/base.h"
#include "mm/mm.h"

namespace {

CfgReglages reglages;

// The line end characters in their reversed form ("~" + set: a scan stops at the first of them)
// and in their plain form (a scan skips a run of them).
constexpr char kJusquaFinLigne[] = "~\r\n\x1a";
constexpr const char* kFinsLigne = kJusquaFinLigne + 1;

// A text setting takes the whole value or nothing.
template <int N> bool texte(char (&destination)[N], const char* valeur) {
    if (CHNLONGUEUR(valeur) >= N) return false;
    CHNCOPIERBORNE(destination, valeur);
    return true;
}
// A number taken as 16 bits (a byte setting keeps the low byte).
template <typename T> bool nombre(T& destination, const char* valeur) {
    destination = static_cast<T>(NUMLIRE(valeur));
    return true;
}
// OPTIMISE acts at once, when its line is read.
bool optimiser(CfgReglages&, const char* valeur) {
    mmopt(NUMLIRE(valeur));
    return true;
}

// One row per key: its name and what its value does; false when the value does not fit.
struct CfgCle {
    const char* nom;
    bool (*appliquer)(CfgReglages& r, const char* valeur);
};
constexpr CfgCle kCles[] = {
    {"PILOTE",
     [](CfgReglages& r, const char* v) {
         // The driver's name is also the palette's until a later PALETTE line.
         return texte(r.pilote, v) && texte(r.palette, v);
     }},
    {"MEMTRAVAIL", [](CfgReglages& r, const char* v) { return nombre(r.memTravail, v); }},
    {"KRAM", [](CfgReglages& r, const char* v) { return nombre(r.kRam, v); }},
    {"KXMS", [](CfgReglages& r, const char* v) { return nombre(r.kXms, v); }},
    {"KFICHIER", [](CfgReglages& r, const char* v) { return nombre(r.kFichier, v); }},
    {"PRIORITE0", [](CfgReglages& r, const char* v) { return nombre(r.priorite0, v); }},
    {"PRIORITE1", [](CfgReglages& r, const char* v) { return nombre(r.priorite1, v); }},
    {"PRIORITE2", [](CfgReglages& r, const char* v) { return nombre(r.priorite2, v); }},
    {"REPTMP", [](CfgReglages& r, const char* v) { return texte(r.repTmp, v); }},
    {"OPTIMISE", optimiser},
    {"PALETTE", [](CfgReglages& r, const char* v) { return texte(r.palette, v); }},
    {"BITMAPS", [](CfgReglages& r, const char* v) { return nombre(r.bitmaps, v); }},
    {"FOND", [](CfgReglages& r, const char* v) { return texte(r.fond, v); }},
};
static_assert(std::size(kCles) == 13);

// The message names VEK.CFG whichever file the line came from.
void signaler(const char* debut, const char* texte) {
    MSGECRIRE(debut);
    MSGATTENTE(texte);
}

bool blanc(char c) { return c == ' ' || c == '\t'; }

} // namespace

CfgReglages& CFGREGLAGES() { return reglages; }

void CFGDEFAUT() { reglages = CfgReglages{.bitmaps = reglages.bitmaps}; }

void CFGLIGNE(const char* ligne) {
    if (ligne[0] == '\0' || ligne[0] == ';' || ligne[0] == '*') return;
    const uint16_t separateur = CHNSAUTER(ligne, 0, "~:=");
    if (ligne[separateur] == '\0') {
        signaler("VEKINIT: erreur dans VEK.CFG: ", ligne);
        return;
    }
    // The name without the blanks before the separator, cut to its 20 characters, in capitals;
    // blanks before it stay and make it match no key.
    uint16_t longueur = separateur;
    while (longueur > 0 && blanc(ligne[longueur - 1])) --longueur;
    if (longueur > kCfgNomMax) longueur = kCfgNomMax;
    char nom[kCfgNomMax + 1];
    MEMCOPIER(nom, ligne, longueur);
    nom[longueur] = '\0';
    CHNMAJUSCULES(nom);
    const char* valeur = ligne + CHNSAUTER(ligne, separateur + 1, " \t");
    for (const CfgCle& cle : kCles) {
        if (CHNCOMPARER(nom, cle.nom) != 0) continue;
        if (!cle.appliquer(reglages, valeur)) signaler("VEKINIT: erreur dans VEK.CFG: ", ligne);
        return;
    }
    signaler("VEKINIT: nom variable inconnu dans VEK.CFG: ", nom);
}

int16_t CFGLIREFICHIER(const char* nom) {
    const int16_t fichier = FICOUVRIR(nom, 0, 0, 0);
    if (fichier == -1) return 0;
    int32_t position = 1;
    for (;;) {
        // A piece ends at its first NUL: a read error or the end of the file stop the reading.
        char piece[kCfgPiece + 1] = {};
        if (FICLIRE(fichier, position, kCfgPiece, piece) != 0 || piece[0] == '\0') break;
        const uint16_t fin = CHNSAUTER(piece, 0, kJusquaFinLigne);
        position += CHNSAUTER(piece, fin, kFinsLigne); // past the whole run of line ends
        piece[fin] = '\0';
        CFGLIGNE(piece);
    }
    FICFERMER(fichier);
    return 1;
}
