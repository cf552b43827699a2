// Object records: the byte layout of a screen (also the .PG file layout), the decoder that turns
// one record into the object view, language variants of labels, the check that a screen can be
// walked and decoded safely, and the writes through the offsets the decoder records.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Record layout
// ------------------------------------------------------------------------------- Every record:
// type letter, 16-bit length L (the whole record), column, row, width, height (16-bit signed), the
// fields of the type, and the length again as a trailer at L - 2. Little-endian.
constexpr uint16_t kChaOffLongueur = 1;
constexpr uint16_t kChaOffColonne = 3;
constexpr uint16_t kChaOffLigne = 5;
constexpr uint16_t kChaOffLargeur = 7;
constexpr uint16_t kChaOffHauteur = 9;
constexpr uint16_t kChaOffChamps = 11;       // first field of the type
constexpr uint16_t kChaOffChampCourant = 12; // window record: current field word (FFFFh none)
constexpr uint16_t kChaCadreMin = 13;        // smallest record: the frame and the trailer

// Type letters.
enum : uint8_t {
    kChaFenetre = 'D',
    kChaPave = 'P',
    kChaCadre = 'K',
    kChaTexte = 'T',
    kChaImage = 'M',
    kChaBouton = 'B',
    kChaZone = 'Z',
    kChaSaisie = 'S',
    kChaCase = 'I',
    kChaChoix = 'C',
    kChaListe = 'L',
    kChaPoignee = 'H',
};

// Capacities of the text fields of the object view (NUL included). Longer texts are cut.
constexpr size_t kChaNom = 50;
constexpr size_t kChaTouche = 20;
constexpr size_t kChaTexteMax = 568;
constexpr size_t kChaAction = 65;
constexpr size_t kChaBitmap = 10;
constexpr size_t kChaBitmapOctets = 9; // a bitmap name in a record

// Little-endian words of a record.
inline uint16_t CHAMOT(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void CHAMOTPOSER(uint8_t* p, uint16_t valeur) {
    p[0] = uint8_t(valeur);
    p[1] = uint8_t(valeur >> 8);
}

// ---- Object view -------------------------------------------------------------------------------
// The decoded form of one record. Only the fields of the decoded type are meaningful; the others
// keep what an earlier decode left in them. Offsets are from the start of the record, 0 when the
// record has no such field.
struct ChaObjet {
    uint8_t type = 0;
    uint8_t* adresse = nullptr; // the record decoded
    int16_t colonne = 0, ligne = 0, largeur = 0, hauteur = 0;
    int16_t derniereColonne = 0, derniereLigne = 0;
    char nom[kChaNom] = {};
    uint8_t couleur = 0; // colour index, foreground index or colour set
    uint8_t fond = 0;    // background index (window record, list)
    uint8_t style = 0;   // zone: frame flag
    uint8_t etat = 0;    // state byte
    char touche[kChaTouche] = {};
    uint8_t selection = 0;
    uint8_t variante = 0; // frame variant, FFh is -1
    uint8_t remplir = 0;  // frame fill flag
    uint8_t deplacable = 0;
    uint8_t redimensionnable = 0;
    uint8_t titre = 0;    // window record: title flag
    int16_t contenu = -1; // list content object
    uint8_t format[4] = {};
    char texte[kChaTexteMax] = {};
    char action[kChaAction] = {};
    char bitmap[kChaBitmap] = {};

    // Editable offsets.
    uint16_t offPosition = 0;
    uint16_t offCouleur = 0;
    uint16_t offStyle = 0;
    uint16_t offEtat = 0;
    uint16_t offSelection = 0;
    uint16_t offTexte = 0; // entry field content, or the window title area of the language
    uint16_t offBitmap = 0;
    uint16_t offContenu = 0;
    // Bytes of the area at offTexte in the record (width + 1), 0 when none: a write there must
    // stay inside it.
    uint16_t tailleTexte = 0;
};

// The current object view, overwritten by every decode.
extern ChaObjet chaObjet;
// The language index (0-based) that chooses label variants and window titles.
extern int16_t chaIndiceLangue;

// Decodes the record at that address into the current object view. The record's own length
// bounds every read: a text without NUL before the field end is cut there, a text longer than its
// view field is cut to the field, fixed fields that are not there read as 0.
void CHALIRE(const void* enregistrement);
// The same, for a record of which only 'reste' bytes are known to be readable (from the record to
// the end of its screen): a length running past them is cut to them. Used where a position comes
// from a stored word that may not name a record.
void CHALIREBORNE(const void* enregistrement, size_t reste);

// 1 when the name that CHALIREBORNE(record, reste) gives the record (empty for the types that
// carry none) equals 'nom', else 0; only the name is read. Lets a search by name pass over the
// other records without decoding them.
int16_t CHANOMEGAL(const void* enregistrement, size_t reste, const char* nom);

// The step from the record, of which 'reste' bytes are readable, to the next one: its length, or 0
// when it is the last or its length cannot be walked (below the smallest record it would walk in
// place or backwards).
uint16_t CHAPAS(const void* enregistrement, size_t reste);

// Copies variant n (0-based, separated by line feeds) of a label into the destination (room bytes,
// cut to the room): 1, or 0 when the label has no such variant and variant 0 was copied.
int16_t CHALANGUE(char* destination, size_t room, const char* texte, int16_t n);
template <size_t N> int16_t CHALANGUE(char (&destination)[N], const char* texte, int16_t n) {
    return CHALANGUE(destination, N, texte, n);
}

// ---- Checking a screen
// ---------------------------------------------------------------------------- Why a screen was
// refused, and where.
struct ChaDefaut {
    int32_t position = -1;   // offset of the faulty record, -1 for the screen as a whole
    const char* raison = ""; // short English description
};

// 1 when the bytes can be walked forwards and backwards and every record decoded and edited
// through its recorded offsets without leaving the screen: every length at least 5 (13 for the
// known types), inside the screen, its trailer equal to it, the records filling the screen
// exactly, and every field that commands rewrite in place (states, colours, styles, selection,
// entry field content, window title areas, bitmap names, list content word) present inside its
// record. Otherwise 0, with the reason in 'defaut' when given. An empty screen is refused.
// Screens opened as windows must pass it.
int16_t CHAVALIDER(const void* ecran, size_t taille, ChaDefaut* defaut = nullptr);

// Prepares a screen just read from a file and accepted by CHAVALIDER: every list's content object
// word becomes -1. A file cannot own MM objects; a number left in it would make the list write
// into, and its release free, whatever object has that number now.
void CHAINITECRAN(void* ecran, size_t taille);

// ---- Writes through recorded offsets ------------------------------------------------------------
// The address of the record at that position of a usable screen, or null when the screen has no
// address or the position is not inside it. Positions are 16-bit offsets read as unsigned; -1 is
// none.
uint8_t* CHAADRESSE(int16_t ecran, int16_t position);
// Write one byte, one word, or a text (at most taille - 1 characters and a NUL, taille being the
// room of the field in the record) at an offset recorded by the decoder in the record at that
// position, and mark the screen modified. 1, or 0 (nothing written) when the offset is 0 or the
// field does not lie inside the record's fields. The screen must be usable.
int16_t CHAECRIREOCTET(int16_t ecran, int16_t position, uint16_t offset, uint8_t valeur);
int16_t CHAECRIREMOT(int16_t ecran, int16_t position, uint16_t offset, uint16_t valeur);
int16_t CHAECRIRETEXTE(int16_t ecran, int16_t position, uint16_t offset, uint16_t taille,
                       const char* texte);
