// Field formats: the shown form of dates, numbers and texts, and the application's form.
#include "screens/formats.h"

#include <cstring>

#include "base/base.h"

namespace {

// Converts a field's text in place between its displayed form and the one the application
// receives, guided by the format bytes. CHAFMTAFF cuts the text to the width, then works by type
// letter. CHAFMTAPP strips and checks dates, passes numbers back through CHAFMTAFF and leaves
// texts alone. An unusable number becomes empty in both directions; an invalid date is shown as
// blank slashes but reaches the application empty.
bool chiffre(char c) { return c >= '0' && c <= '9'; }
bool alphanumerique(char c) {
    return chiffre(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Longest text the number normalisation reads; longer ones give an empty result.
constexpr size_t kNombreMax = 80;

// Normalises a number in place (the text is already cut to the width).
void formaterNombre(char* texte, const uint8_t* format, int16_t largeur) {
    // Sign, up to 255 integer digits, separator, up to 255 decimals.
    char resultat[2 + 255 + 1 + 255 + 1];
    size_t n = 0;
    // The result is built apart because it can outgrow the input, as .5 becoming 0.50. Cutting it
    // to the width keeps the copy and its NUL within width + 1 bytes.
    auto fini = [&](bool vide) {
        if (vide) n = 0;
        if (n > size_t(largeur)) n = size_t(largeur);
        std::memcpy(texte, resultat, n);
        texte[n] = 0;
    };

    if (std::strlen(texte) > kNombreMax) return fini(true);
    const char* p = texte;
    while (*p == ' ') ++p;
    if (*p == 0) return fini(true);
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        // A nonzero flag byte drops the minus sign but keeps the number.
        if (format[1] == 0) resultat[n++] = '-';
        ++p;
    }
    while (*p == ' ') ++p;
    if (*p == 0) return fini(true);

    bool zero = false;
    if (*p == '.' || *p == ',') {
        zero = true;
    } else {
        while (*p == '0') {
            zero = true;
            ++p;
        }
    }
    unsigned entiers = 0;
    while (chiffre(*p)) {
        // Leading zeros are already skipped, so 007 counts as one digit.
        if (++entiers > format[2]) return fini(true);
        resultat[n++] = *p++;
    }
    if (entiers == 0) {
        if (!zero) return fini(true);
        resultat[n++] = '0';
    }

    // Zero decimals drops the fraction unrounded: 12.9 gives 12. With 2, -007,5 gives -7,50,
    // keeping the typed comma; 255 keeps the decimals as typed.
    if (format[3] != 0) {
        char separateur = '.';
        if (*p == '.' || *p == ',') separateur = *p++;
        bool premiere = true;
        for (unsigned i = 0; i < format[3]; ++i) {
            char c;
            if (chiffre(*p)) {
                c = *p++;
            } else if (format[3] == 255) {
                break;
            } else {
                c = '0';
            }
            // The separator waits for a first decimal, so "12." under 255 gives 12.
            if (premiere) resultat[n++] = separateur;
            premiere = false;
            resultat[n++] = c;
        }
    }
    fini(false);
}

// DDMMYY of the first six characters, validated on its YYMMDD form; false when not a date.
bool dateValide(char* jjmmaa) {
    DATPERMUTER(jjmmaa);
    // On failure the buffer stays in YYMMDD order, so callers must replace its content.
    if (!DATVALIDE(jjmmaa)) return false;
    DATPERMUTER(jjmmaa);
    return true;
}

} // namespace

void CHAFMTAFF(char* texte, const uint8_t* format, int16_t largeur) {
    if (largeur < 0) largeur = 0;
    // This cut precedes normalisation: 0012345 in width 5 becomes 00123, then 123.
    if (std::strlen(texte) > size_t(largeur)) texte[largeur] = 0;

    switch (format[0]) {
    case kFmtTexte:
        if (format[1] & 1) CHNMAJUSCULES(texte);
        if (format[1] & 2) {
            size_t j = 0;
            for (size_t i = 0; texte[i] != 0; ++i)
                if (alphanumerique(texte[i])) texte[j++] = texte[i];
            texte[j] = 0;
        }
        break;
    case kFmtNombre:
        formaterNombre(texte, format, largeur);
        break;
    case kFmtDate: {
        // A date with slashes takes 8 characters plus the NUL, more than a narrower field's buffer
        // guarantees.
        if (largeur < 8) {
            texte[0] = 0;
            break;
        }
        char date[9] = {};
        CHNCOPIERBORNE(date, 7, texte);
        if (dateValide(date)) {
            DATBARRES(date);
            CHNCOPIERBORNE(texte, 9, date);
        } else {
            CHNCOPIERBORNE(texte, 9, "  /  /  ");
        }
        break;
    }
    default:
        MSGATTENTE("CHAFMTAFF: Type inconnu");
        break;
    }
}

void CHAFMTAPP(char* texte, const uint8_t* format, int16_t largeur) {
    switch (format[0]) {
    case kFmtDate: {
        if (texte[0] == 0) break;
        DATSANSBARRES(texte);
        // Trailing spaces go first, so a blank date ends as empty text without being validated.
        size_t longueur = std::strlen(texte);
        while (longueur > 0 && texte[longueur - 1] == ' ') texte[--longueur] = 0;
        if (longueur == 0) break;
        if (!dateValide(texte)) texte[0] = 0;
        break;
    }
    case kFmtNombre:
        CHAFMTAFF(texte, format, largeur);
        break;
    case kFmtTexte:
        break;
    default:
        MSGATTENTE("CHAFMTAPP: Type inconnu");
        break;
    }
}
