// The field editor's core: character classes, the rule of each field format, and one key applied
// to a copy of the text. Pure: the record, the redraw, the beep and the caret are the caller's.
#include <cstring>

#include "base/base.h"
#include "kernel/saisie.h"
#include "screens/formats.h"
#include "screens/records.h"

static_assert(kSaisiePlaceMax + 1 == kChaTexteMax, "the editor takes every text a view holds");

namespace {

constexpr char kLettres = '\xE0';
constexpr char kChiffres = '\xA4';

bool egal(const char* touche, const char* nom) { return CHNCOMPARERMAJ(touche, nom) == 0; }

// The text with the character at i removed.
void retirer(char* texte, size_t i) {
    std::memmove(texte + i, texte + i + 1, std::strlen(texte + i));
}

// Enters character k at the caret: in insert mode the rest moves right, in overwrite mode k
// replaces the character there (at the end, the text ends after k); cut to the room.
void entrer(SaisieTexte& t, char k, bool inserer) {
    char nouveau[kSaisiePlaceMax + 2];
    const size_t i = size_t(t.curseur), n = std::strlen(t.texte);
    std::memcpy(nouveau, t.texte, i);
    nouveau[i] = k;
    const size_t suite = inserer ? i : i + 1;
    const size_t reste = suite < n ? n - suite : 0;
    std::memcpy(nouveau + i + 1, t.texte + suite, reste);
    nouveau[i + 1 + reste] = 0;
    if (std::strlen(nouveau) > size_t(t.place)) nouveau[t.place] = 0;
    CHNCOPIERBORNE(t.texte, nouveau);
}

} // namespace

int16_t SAISIEPERMIS(uint8_t caractere, const char* classe) {
    const bool inverse = classe[0] == '~';
    if (inverse) ++classe;
    const char k = static_cast<char>(caractere);
    bool accepte = false;
    // E0h and A4h in a class stand for every letter and every digit, not for themselves (so
    // that a number field does not take the letter A4h).
    if (classe[0] == 0 || k == 0) {
        accepte = false;
    } else if (k != kLettres && k != kChiffres && std::strchr(classe, k) != nullptr) {
        accepte = true;
    } else if (const char m = CHNMAJ(k); m >= 'A' && m <= 'Z') {
        accepte = std::strchr(classe, kLettres) != nullptr;
    } else if (k >= '0' && k <= '9') {
        accepte = std::strchr(classe, kChiffres) != nullptr;
    }
    return accepte != inverse ? 1 : 0;
}

SaisieRegle saisieRegle(const uint8_t* format) {
    SaisieRegle r;
    switch (format[0]) {
    case kFmtTexte:
        if (format[1] & 2) CHNCOPIERBORNE(r.classe, "\xE0\xA4");
        r.majuscules = (format[1] & 1) != 0;
        break;
    case kFmtNombre:
        CHNCOPIERBORNE(r.classe, "\xA4");
        if (format[1] == 0) CHNAJOUTERBORNE(r.classe, sizeof r.classe, "+-");
        if (format[3] != 0) CHNAJOUTERBORNE(r.classe, sizeof r.classe, ".,");
        break;
    case kFmtDate:
        CHNCOPIERBORNE(r.classe, "\xA4");
        r.date = true;
        break;
    default:
        // No rule can tell what such a text may hold: the field shows it and keeps it.
        r.classe[0] = 0;
        r.verrou = true;
        break;
    }
    return r;
}

SaisieEffet saisieAppliquer(SaisieTexte& t, const char* touche, const SaisieRegle& r) {
    SaisieEffet e;
    char k[100];
    if (touche == nullptr || strnlen(touche, sizeof k) >= sizeof k) return e; // not a key name
    CHNCOPIERBORNE(k, touche);
    if (r.majuscules) CHNMAJUSCULES(k);
    t.place = NUMBORNER(t.place, 0, kSaisiePlaceMax);
    char* s = t.texte;
    const int16_t w = t.place;
    int16_t i = t.curseur;
    auto longueur = [&] { return int16_t(std::strlen(s)); };
    auto barre = [&](int16_t j) { return r.date && j >= 0 && j < longueur() && s[j] == '/'; };
    auto refuser = [&] { e.bip = true; };

    // '^A' is the character 01h; '_a' the character a. No other key name starts that way.
    int caractere = -1;
    if (k[0] == '^' && k[1] != 0 && k[2] == 0)
        caractere = uint8_t(k[1] - 0x40);
    else if (k[0] == '_')
        caractere = uint8_t(k[1]);

    if (caractere >= 0) {
        if (w > 0) {
            ++e.actions;
            // A NUL would end the text where it went in.
            if (caractere == 0 || r.verrou || i >= w ||
                !SAISIEPERMIS(uint8_t(caractere), r.classe) || (r.date && i >= 8)) {
                refuser();
            } else {
                t.curseur = NUMBORNER(i, 0, longueur());
                entrer(t, char(caractere), !r.date);
                i = int16_t(t.curseur + 1);
                if (barre(i)) ++i;
                e.modifie = true;
            }
        }
    } else if (egal(k, "HOME")) {
        i = 0;
        ++e.actions;
    } else if (egal(k, "END")) {
        i = longueur();
        ++e.actions;
    } else if (egal(k, "FLG")) {
        --i;
        if (i > 0 && barre(i)) --i;
        if (i >= 0) ++e.actions;
    } else if (egal(k, "FLD")) {
        ++i;
        if (barre(i)) ++i;
        if (i <= w) ++e.actions;
    } else if (w == 0) {
        // A field without room takes no other key.
    } else if (egal(k, "^BS")) {
        ++e.actions;
        if (r.verrou) {
            refuser();
        } else {
            CHNCOPIERBORNE(t.texte, r.date ? "  /  /" : "");
            i = 0;
            e.modifie = true;
        }
    } else if (egal(k, "DEL")) {
        ++e.actions;
        if (!r.date && !r.verrou && i < longueur()) {
            retirer(s, size_t(i));
            e.modifie = true;
        } else {
            refuser();
        }
    } else if (egal(k, "BS")) {
        ++e.actions;
        if (i == 0 || r.verrou) {
            refuser();
        } else if (r.date) {
            --i; // a date only moves its caret back
            if (barre(i)) --i;
        } else {
            --i;
            retirer(s, size_t(i));
            e.modifie = true;
        }
    }
    i = NUMBORNER(i, 0, longueur());
    if (r.date && i > 8) i = 8;
    t.curseur = i;
    return e;
}
