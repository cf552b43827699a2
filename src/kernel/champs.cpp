// Named objects of the top window: designations, searching by name and index, the values of every
// object type, and the exchange block's view of the current field and of the window origin.
#include "kernel/champs.h"

#include <cstring>

#include "base/base.h"
#include "kernel/champs_interne.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "screens/screens.h"

namespace {

// Seven bytes hold the longest case, "-32768" and its NUL; the bounded copy then respects the
// caller's room.
void ecrireNombre(int16_t valeur, char* destination, size_t room) {
    char chiffres[7];
    NUMECRIRE(valeur, chiffres);
    CHNCOPIERBORNE(destination, room, chiffres);
}

} // namespace

// ---- Designations -------------------------------------------------------------------------------

void CHAMPNOM(char* texte, int16_t* n, int16_t* c) {
    // Without a '.' the index stays 0, without a ':' the column stays -1. "LISTE.3:2" is meant to
    // give the name LISTE, index 3 and column 2.
    int16_t indice = 0, colonne = -1;
    char* fin = nullptr;
    for (char* p = texte; *p != 0; ++p) {
        if (*p != '.' && *p != ':') continue;
        if (fin == nullptr) fin = p;
        if (*p == '.') {
            indice = NUMLIRE(p + 1);
            // 'CHA LISTE.' takes its row from IO_INDICE.
            if (indice == 0) indice = ECHANGE().io_indice;
        } else {
            colonne = NUMLIRE(p + 1);
        }
    }
    // Cuts the caller's own buffer at the first separator, so the text must be writable;
    // cmdAnalyser passes a copy for this reason.
    if (fin != nullptr) *fin = 0;
    if (n != nullptr) *n = indice;
    if (c != nullptr) *c = colonne;
}

int16_t CHAMPTROUVER(const char* nom, int16_t n, int16_t ecran) {
    // An index below 1 means the first object. With n = 3 the count goes 2, 1, 0 and the walk
    // stops; if only two objects have the name it ends at 1, and the result is -1 although
    // 'trouve' holds the second.
    int16_t reste = n < 1 ? 1 : n, trouve = -1;
    parcourirNom(ecran, 0, nom, [&](int16_t p) {
        trouve = p;
        return --reste > 0;
    });
    // The search stopped on the object found: it is the one decoded.
    return reste > 0 ? int16_t(-1) : trouve;
}

void CHAMPGROUPE(const char* nom, int16_t ecran) {
    char copie[kChaNom];
    CHNCOPIERBORNE(copie, nom); // the view that 'nom' may point into changes on every decode
    parcourirNom(ecran, 0, copie, [&](int16_t p) {
        // The offset belongs to the object the walk has just decoded, so it must be used before
        // another decode replaces chaObjet.
        CHAECRIREOCTET(ecran, p, chaObjet.offSelection, 0);
        champAfficher(ecran, p);
        return true;
    });
}

// Returns 1 with the value written, or 0 with an empty destination. 'ligne' matters only for
// lists: -1 asks for the number of the selected row, 0 and up for the text of that row.
int16_t CHAMPVALEUR(int16_t ecran, int16_t position, int16_t ligne, char* destination,
                    size_t room) {
    if (destination == nullptr || room == 0) return 0;
    destination[0] = 0;
    if (!champDecoder(ecran, position)) return 0;
    // Copied because the walks below decode other objects into chaObjet, which would change the
    // name being searched for.
    char nom[kChaNom];
    CHNCOPIERBORNE(nom, chaObjet.nom);
    switch (chaObjet.type) {
    case kChaSaisie:
        CHNCOPIERBORNE(destination, room, chaObjet.texte);
        return 1;
    case kChaChoix: {
        // The rank of the first checked one among all objects of the name; 0 when none is.
        int16_t rang = 0, coche = 0;
        // The rank counts every object of the name, and the walk ends at the first checked choice:
        // if the second of three is checked, the value is "2".
        parcourirNom(ecran, 0, nom, [&](int16_t) {
            ++rang;
            if (chaObjet.type == kChaChoix && chaObjet.selection != 0) coche = rang;
            return coche == 0;
        });
        ecrireNombre(coche, destination, room);
        return 1;
    }
    case kChaCase: {
        size_t n = 0;
        // Starts at 'position', not at the first object of the name, and adds one character per
        // box: checked, clear, checked gives "X X". The room test keeps a byte for the NUL, so a
        // room of 3 takes two boxes.
        parcourirNom(ecran, position, nom, [&](int16_t) {
            if (chaObjet.type != kChaCase) return true;
            if (n + 1 >= room) return false;
            destination[n++] = chaObjet.selection != 0 ? 'X' : ' ';
            destination[n] = 0;
            return true;
        });
        return 1;
    }
    case kChaListe:
        // Also refuses -2, which CHAMPECHANGE passes for a list with no selected row.
        if (ligne < -1 || ligne >= chaObjet.hauteur) return 0;
        if (ligne == -1) {
            // Rows are stored from 0 and reported from 1: a selection of 4 gives "5", and 0xFF (no
            // row) gives "0".
            const uint8_t s = chaObjet.selection;
            ecrireNombre(s == 0xFF ? 0 : int16_t(s + 1), destination, room);
        } else {
            CHALIRELIGNE(ecran, position, ligne, destination, room);
        }
        return 1;
    case kChaZone:
        CHNCOPIERBORNE(destination, room, chaObjet.bitmap);
        return 1;
    default:
        return 0; // buttons and handles have no value
    }
}

// Writes the name alone when it is unique in the window, otherwise name and rank, such as "NOM.2".
// The return value is that rank, 0 for a unique name or a failed decode, and it does not tell
// whether the text fitted.
int16_t CHAMPDESIGNER(int16_t ecran, int16_t position, char* destination, size_t room) {
    if (destination != nullptr && room > 0) destination[0] = 0;
    if (ecran == 0 || !champDecoder(ecran, position)) return 0;
    // The 8 extra bytes cover the '.' and the digits of any int16_t rank.
    char designation[kChaNom + 8];
    CHNCOPIERBORNE(designation, chaObjet.nom);
    int16_t nombre = 0, rang = 0;
    parcourirNom(ecran, 0, designation, [&](int16_t p) {
        ++nombre;
        if (p == position) rang = nombre;
        return true;
    });
    // CHAMPECHANGE relies on this: it reads the type and selection from chaObjet right after the
    // call.
    champDecoder(ecran, position); // the count decoded the others
    if (nombre <= 1) rang = 0;
    if (rang > 0) {
        char chiffres[7];
        NUMECRIRE(rang, chiffres);
        CHNAJOUTERBORNE(designation, sizeof designation, ".");
        CHNAJOUTERBORNE(designation, sizeof designation, chiffres);
    }
    // A designation that does not fit is not written at all: cut, it could name another object.
    if (destination != nullptr && CHNLONGUEUR(designation) < room)
        CHNCOPIERBORNE(destination, room, designation);
    return rang;
}

// ---- The exchange block -------------------------------------------------------------------------

void CHAMPECHANGE() {
    NiveauMm niveau;
    VekEchange& e = ECHANGE();
    const int16_t ecran = ECRSOMMETUTI();
    const int16_t c = champCourantOuPremier(ecran);
    if (c == -1) {
        e.champ_courant[0] = 0;
        e.contenu_champ[0] = 0;
        return;
    }
    e.indice_courant =
        static_cast<uint8_t>(CHAMPDESIGNER(ecran, c, e.champ_courant, sizeof e.champ_courant));
    int16_t ligne = 0;
    if (chaObjet.type == kChaListe) {
        const uint8_t s = chaObjet.selection;
        // For a list the selected row replaces the rank set above; 0xFF + 1 is 256, which the cast
        // turns into 0.
        e.indice_courant = static_cast<uint8_t>(s + 1);
        // -1 would not do here: CHAMPVALEUR would answer it with the text "0".
        ligne = s == 0xFF ? int16_t(-2) : int16_t(s); // -2: no row, an empty value
    }
    champValeurApp(ecran, c, ligne, e.contenu_champ, sizeof e.contenu_champ);
}

void CHAMPORIGINE() {
    ECRSOMMET();
    const EcrEntree& s = ECRPILE().sommet;
    VekEchange& e = ECHANGE();
    e.fen_gauche = s.gauche;
    e.fen_haut = s.haut;
    e.fen_droite = s.droite;
    e.fen_bas = s.bas;
}

// ---- Shared by the commands and the editor ------------------------------------------------------

const char* cmdDesignation(const char* argument) {
    // The result may point into the exchange block, whose text changes when the current field is
    // refreshed, so it should be copied before further work.
    return argument != nullptr && argument[0] != 0 ? argument : ECHANGE().champ_courant;
}

uint16_t cmdAnalyser(const char* designation, size_t room, CmdCible* cible) {
    *cible = CmdCible{};
    cible->ecran = ECRSOMMETUTI();
    if (cible->ecran == 0) return 4;
    // strnlen: CHAMP_COURANT belongs to the application and may hold anything.
    if (designation == nullptr || room > sizeof cible->nom || strnlen(designation, room) >= room)
        return 4;
    // The test above guarantees that the copy is not cut. CHAMPNOM then shortens this copy and
    // leaves the caller's text, possibly CHAMP_COURANT itself, intact.
    CHNCOPIERBORNE(cible->nom, designation);
    CHAMPNOM(cible->nom, &cible->n, &cible->colonne);
    return 0;
}

// With the Liste fallback, an index that matches no object can be a row: for a single list LISTE,
// "LISTE.5" finds no fifth object, so the position becomes that of the list while n stays 5 for
// the caller.
uint16_t cmdTrouver(CmdCible* cible, CmdRepli repli) {
    cible->position = CHAMPTROUVER(cible->nom, cible->n, cible->ecran);
    if (cible->position == -1 && repli == CmdRepli::Liste && cible->n > 1) {
        const int16_t premier = CHAMPTROUVER(cible->nom, 1, cible->ecran);
        // The type test is valid because a successful CHAMPTROUVER leaves the found object
        // decoded.
        if (premier != -1 && chaObjet.type == kChaListe) cible->position = premier;
    }
    return cible->position == -1 ? 4 : 0;
}

uint16_t cmdCibler(const char* designation, size_t room, CmdRepli repli, CmdCible* cible) {
    if (const uint16_t r = cmdAnalyser(designation, room, cible)) return r;
    return cmdTrouver(cible, repli);
}

int16_t champValeurApp(int16_t ecran, int16_t position, int16_t ligne, char* destination,
                       size_t room) {
    // The value is built and formatted at full size first; only the final copy cuts it to the
    // caller's room.
    char valeur[kChaTexteMax];
    if (!CHAMPVALEUR(ecran, position, ligne, valeur, sizeof valeur)) {
        if (room > 0) destination[0] = 0;
        return 0;
    }
    // A format without an application's form keeps its text (without the message of CHAFMTAPP,
    // which would stop every refresh of the exchange block).
    if (chaObjet.type == kChaSaisie && !saisieRegle(chaObjet.format).verrou) {
        const ChampFormat f = champFormat(sizeof valeur);
        CHAFMTAPP(valeur, f.octets, f.largeur);
    }
    CHNCOPIERBORNE(destination, room, valeur);
    return 1;
}

// Fills the shared chaObjet, so callers must save what they need before the next decode.
bool champDecoder(int16_t ecran, int16_t position) {
    const uint8_t* r = CHAADRESSE(ecran, position);
    if (r == nullptr) return false;
    // Limits the read to the bytes left after the offset. The cast reads the offset as unsigned:
    // 0x9000, negative as int16_t, counts as 36864.
    CHALIREBORNE(r, size_t(mmtai(ecran) - uint16_t(position)));
    return true;
}

// Works from the stored record, not from chaObjet, so a byte just written by CHAECRIREOCTET shows
// without a new decode.
void champAfficher(int16_t ecran, int16_t position) {
    const uint8_t* r = CHAADRESSE(ecran, position);
    if (r == nullptr) return;
    CurseursCaches caches;
    if (r[0] == kChaImage || r[0] == kChaZone)
        ECRAFFBM(ecran, position, ECRPILE().fondSommet);
    else
        CHAAFF(r, ECRPILE().fondSommet);
}

// Not a plain query: when the window has no current field, the first object matching the criteria
// is made current. Returns -1 when there is none.
int16_t champCourantOuPremier(int16_t ecran) {
    int16_t c = CHAMPCOURANT(ecran);
    if (ecran != 0 && c == -1) {
        ChaCriteres actifs;
        actifs.interactifs = 1;
        actifs.etatMax = 0;
        c = CHACHERCHER(ecran, 0, actifs);
        if (c != -1) CHAMPFIXER(ecran, c);
    }
    return c;
}

ChampFormat champFormat(size_t room) {
    ChampFormat f;
    std::memcpy(f.octets, chaObjet.format, sizeof f.octets);
    // Keeps a byte for the NUL: a width of 30 with a room of 20 becomes 19. 'room' must be at
    // least 1.
    f.largeur = NUMBORNER(chaObjet.largeur, 0, int16_t(room - 1));
    return f;
}

// From a height of 3 on, two columns are taken off the width: 12 gives 10, and a width of 1 gives
// 0 rather than -1.
int16_t champPlace(const ChaObjet& v) {
    const int16_t place = v.hauteur >= 3 ? int16_t(v.largeur - 2) : v.largeur;
    return place < 0 ? 0 : place;
}
