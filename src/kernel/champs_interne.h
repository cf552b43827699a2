// Inside the field commands: a designation resolved to an object of the top screen, the values in
// the application's form, and the redraw of one object. Shared by the commands, the exchange
// block update and the field editor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screens/formats.h"
#include "screens/objects.h"
#include "screens/records.h"
#include "vek/vek.h"

// Rooms of the designation copies: most commands take 29 characters, "LEC" and "ACC" 50. A longer
// designation names no object; it is never cut into another name.
constexpr size_t kCmdDesignation = 30;
constexpr size_t kCmdDesignationLongue = 51;
// Data texts of "REM" are cut to 99 characters.
constexpr size_t kCmdDonnees = 100;
// Room of the values written into the exchange block and into the buffer of "LEC".
constexpr size_t kCmdValeur = VEK_LEC_TAILLE;
static_assert(kCmdValeur == sizeof(VekEchange::valeur_lue));

// A designation and the object it names in the top screen.
struct CmdCible {
    int16_t ecran = 0;     // the top screen, usable in the caller's level
    int16_t position = -1; // the named object, -1 none
    int16_t n = 0;         // index after "." (0 without one)
    int16_t colonne = -1;  // column after ":" (-1 without one)
    char nom[kCmdDesignationLongue] = {};
};

// Whether a list may stand for its n-th namesake: 'REM LISTE.3' then names row 3 of LISTE.
enum class CmdRepli : uint8_t { Liste, Aucun };

// Criteria of the interactive objects of that name in any access state: what the commands find by
// name.
inline ChaCriteres parNom(const char* nom) {
    ChaCriteres c;
    c.interactifs = 1;
    c.nom = nom;
    c.etatMax = 2;
    return c;
}

// Calls f(position) for each interactive object of that name from 'debut' on, in record order,
// with the object decoded, until f answers false. f may decode and draw other records.
template <typename F> void parcourirNom(int16_t ecran, int16_t debut, const char* nom, F f) {
    const ChaCriteres c = parNom(nom);
    for (int16_t p = CHACHERCHER(ecran, debut, c); p != -1;) {
        const int16_t suivant = CHASUIVANT(ecran, p);
        if (!f(p) || suivant == -1) return;
        p = CHACHERCHER(ecran, suivant, c);
    }
}

// The argument, or CHAMP_COURANT when it is empty ("REM" and "LEC" without a name).
const char* cmdDesignation(const char* argument);
// Splits the designation into the target (screen, name, n, c) without searching: 0, or 4 when
// there is no top screen or the designation does not fit in 'room' bytes.
uint16_t cmdAnalyser(const char* designation, size_t room, CmdCible* cible);
// The named object of an analysed designation, decoded: 0, or 4 when there is none.
uint16_t cmdTrouver(CmdCible* cible, CmdRepli repli);
// Both in one: the object that the designation names, decoded.
uint16_t cmdCibler(const char* designation, size_t room, CmdRepli repli, CmdCible* cible);

// The object's value in the application's form (an entry field's text through CHAFMTAPP) into
// 'room' bytes: 1, or 0 (destination empty) when it has none.
int16_t champValeurApp(int16_t ecran, int16_t position, int16_t ligne, char* destination,
                       size_t room);
// Redraws the object at that position in the top window, inside the drawing bracket.
void champAfficher(int16_t ecran, int16_t position);
// Decodes the record at that position: false when there is none.
bool champDecoder(int16_t ecran, int16_t position);
// The screen's current field; when it has none, its first active interactive object made the
// current field. -1 when there is neither (or no screen).
int16_t champCourantOuPremier(int16_t ecran);
// Room of the decoded entry field: its width, less 2 when it is framed (3 or more rows high).
int16_t champPlace(const ChaObjet& v);
// The decoded entry field's format and width for CHAFMTAFF / CHAFMTAPP on a buffer of 'room'
// bytes (the width limited to it). A copy: the message of an unknown type may decode other
// records into the view.
struct ChampFormat {
    uint8_t octets[kFmtOctets];
    int16_t largeur;
};
ChampFormat champFormat(size_t room);
