// vekpal's core: palette records between a readable text and their bytes, both ways. A palette
// record is 32 bytes: the relief flag, then the 31 entries of the colour table. The text names
// every group of entries; colours are numbers 0-15 or EGA colour names.
#include "palette.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "outil.h"
#include "platform/plat_charset.h"

namespace vekpal {
namespace {

// The position in this table is the colour's number: couleur returns the index it finds and
// versTexte prints the name at that index, so reordering the names would change the meaning of
// existing texts. A name can hold no blank, '/' or '#', which versPal and valeur treat as syntax.
const char* const kNoms[16] = {"noir",       "bleu",         "vert",      "cyan",
                               "rouge",      "magenta",      "brun",      "gris",
                               "grisfonce",  "bleuclair",    "vertclair", "cyanclair",
                               "rougeclair", "magentaclair", "jaune",     "blanc"};

// The groups of the record, in byte order.
struct Groupe {
    const char* cle;
    int debut;  // byte offset in the record
    int nombre; // entries
    const char* aide;
};
// The groups cover bytes 0 to 31 without gap or overlap (1 + 8 + 8 + 2 + 2 + 1 + 1 + 8 + 1 = 32).
// Since versPal demands each key once, each byte of the record is then set from the text. A
// changed offset or count must keep that sum.
const Groupe kGroupes[] = {
    {"relief", 0, 1, "three-dimensional frames on the EGA class (0 or 1)"},
    {"fonds", 1, 8, "background indices 0-7 (also filled areas)"},
    {"textes", 9, 8, "foreground indices 0-7"},
    {"bouton-texte", 17, 2, "button text, colour sets 0 and 1"},
    {"bouton-face", 19, 2, "button face, colour sets 0 and 1"},
    {"clair", 21, 1, "light relief colour"},
    {"sombre", 22, 1, "dark relief colour and plain outlines"},
    {"remplissages", 23, 8, "frame fill indices 0-7"},
    {"titre-actif", 31, 1, "text attribute of the active title bar (background * 16 + text)"},
};

// Digits of one base (10 or 16) giving 0-255; leading zeros are allowed ("007", "0x00FF"), and
// the value is bounded digit by digit, so that no run of digits can overflow.
bool octet(const std::string& chiffres, int base, int& v) {
    // An empty run of digits is refused here, which also covers "jaune/" in valeur, where nothing
    // follows the slash.
    if (chiffres.empty()) return false;
    v = 0;
    for (const char c : chiffres) {
        const int u = std::tolower(static_cast<unsigned char>(c));
        const int d = u >= '0' && u <= '9'                 ? u - '0'
                      : base == 16 && u >= 'a' && u <= 'f' ? u - 'a' + 10
                                                           : -1;
        if (d < 0) return false;
        v = v * base + d;
        // The test runs after each digit, so v is at most 255 before the next step and at most 255
        // * 16 + 15 after it. "256" passes 2 and 25, then fails at 256.
        if (v > 255) return false;
    }
    return true;
}

// A number: decimal or 0x hexadecimal, 0-255.
bool nombre(const std::string& mot, int& v) {
    // "0x" alone is too short to count as hexadecimal; it goes to the decimal branch and fails on
    // its 'x'.
    const bool hexa = mot.size() > 2 && mot[0] == '0' && (mot[1] == 'x' || mot[1] == 'X');
    return octet(hexa ? mot.substr(2) : mot, hexa ? 16 : 10, v);
}

// A colour: a name or a number.
bool couleur(const std::string& mot, int& v) {
    // Names are matched exactly, capitals included; whatever matches none of them is tried as a
    // number, so 16-255 can come out of here as well.
    for (int i = 0; i < 16; i++)
        if (mot == kNoms[i]) {
            v = i;
            return true;
        }
    return nombre(mot, v);
}

// A value: a colour, or an attribute written "TEXT/BACKGROUND" with two colours 0-15.
bool valeur(const std::string& mot, int& v) {
    const size_t barre = mot.find('/');
    if (barre == std::string::npos) return couleur(mot, v);
    int texte, fond;
    // couleur lets numbers up to 255 through, so both halves are bounded here; otherwise a text
    // colour above 15 would spill into the background's four bits. A second '/' lands in the
    // background half and is refused there.
    if (!couleur(mot.substr(0, barre), texte) || !couleur(mot.substr(barre + 1), fond) ||
        texte > 15 || fond > 15)
        return false;
    // "jaune/bleu" is text 14 on background 1, which gives 1 * 16 + 14 = 30 (0x1E).
    v = fond * 16 + texte;
    return true;
}

// Returns false so that a caller can store its message and fail in one statement.
bool faux(std::string& erreur, const std::string& message) {
    erreur = message;
    return false;
}

} // namespace

// Works on local strings and assigns 'octets' only at the end, so a text with a mistake leaves the
// caller's string as it was.
bool versPal(const std::string& texte, const std::string& source, std::string& octets,
             std::string& erreur) {
    std::string record(32, '\0');
    // One mark per entry of kGroupes, with the same index; it serves both the "given twice" test
    // and the final search for missing keys.
    std::vector<bool> vu(sizeof kGroupes / sizeof kGroupes[0], false);
    std::string suite;
    std::istringstream lignes{std::string(plat::withoutByteOrderMark(texte))};
    std::string ligne;
    int numero = 0;
    while (std::getline(lignes, ligne)) {
        numero++;
        const std::string ou = source + ":" + std::to_string(numero) + ": ";
        size_t diese = ligne.find('#');
        // The comment is cut before the words are split, which also drops the colour names that
        // versTexte adds after the value of titre-actif.
        if (diese != std::string::npos) ligne.erase(diese);
        std::istringstream mots(ligne);
        std::string cle;
        if (!(mots >> cle)) continue;
        // "suite" may come on several lines, whose bytes add up in order; it has no mark in 'vu',
        // being neither required nor limited to one use.
        if (cle == "suite") {
            std::string h;
            while (mots >> h) {
                int v;
                // These words are plain hexadecimal without a prefix: "10" means 16 here, and
                // "0x10" is refused at its 'x'.
                if (!octet(h, 16, v))
                    return faux(erreur, ou + "suite: '" + h + "' is not a hex byte");
                suite += static_cast<char>(v);
            }
            continue;
        }
        size_t g = 0;
        while (g < vu.size() && cle != kGroupes[g].cle) g++;
        if (g == vu.size()) return faux(erreur, ou + "unknown key '" + cle + "'");
        if (vu[g]) return faux(erreur, ou + cle + ": given twice");
        vu[g] = true;
        std::vector<int> valeurs;
        std::string mot;
        while (mots >> mot) {
            int v;
            if (!valeur(mot, v))
                return faux(erreur, ou + cle + ": '" + mot +
                                        "' is neither a number 0-255 nor a colour name");
            valeurs.push_back(v);
        }
        // The count is checked before anything is copied, so the loop below can index 'valeurs' up
        // to the group's size.
        if (static_cast<int>(valeurs.size()) != kGroupes[g].nombre)
            return faux(erreur, ou + cle + ": " + std::to_string(kGroupes[g].nombre) +
                                    " values expected, " + std::to_string(valeurs.size()) +
                                    " given");
        for (int i = 0; i < kGroupes[g].nombre; i++)
            record[static_cast<size_t>(kGroupes[g].debut + i)] =
                static_cast<char>(valeurs[static_cast<size_t>(i)]);
    }
    // Reached only once all lines are read, since the groups may come in any order; the first one
    // missing in record order is reported.
    for (size_t g = 0; g < vu.size(); g++)
        if (!vu[g]) return faux(erreur, source + ": key '" + kGroupes[g].cle + "' is missing");
    octets = record + suite;
    return true;
}

bool versTexte(const std::string& octets, const std::string& source, std::string& texte,
               std::string& erreur) {
    // The type is tested before the length, so that a short text file is named as a text rather
    // than called too small. The comparison with "a text file" relies on the exact wording that
    // autreGenre returns.
    if (const std::string genre = outil::autreGenre(std::string_view(octets).substr(0, 32));
        !genre.empty())
        return faux(erreur, source + ": not a palette file: " + genre +
                                (genre == "a text file" ? " (topal reads palette texts)" : ""));
    if (octets.size() < 32)
        return faux(erreur, source +
                                ": not a palette file: one holds at least 32 bytes, this one " +
                                std::to_string(octets.size()));
    std::ostringstream t;
    t << "# vek palette record (vekpal)\n";
    for (const Groupe& g : kGroupes) {
        t << "# " << g.aide << "\n" << g.cle;
        for (int i = 0; i < g.nombre; i++) {
            // The cast through uint8_t keeps bytes from 0x80 up positive; as a signed char they
            // would print as negative numbers and pass the v < 16 test below with an index before
            // kNoms.
            const int v = static_cast<uint8_t>(octets[static_cast<size_t>(g.debut + i)]);
            if (std::strcmp(g.cle, "relief") == 0)
                t << " " << v;
            else if (std::strcmp(g.cle, "titre-actif") == 0) {
                char h[8];
                std::snprintf(h, sizeof h, "0x%02X", v);
                // The low four bits are the text colour and the high four the background, so 0x1E
                // is followed by "# jaune/bleu", the order in which valeur reads such a pair.
                t << " " << h << "   # " << kNoms[v & 15] << "/" << kNoms[v >> 4];
            } else if (v < 16)
                t << " " << kNoms[v];
            else
                t << " " << v;
        }
        t << "\n";
    }
    if (octets.size() > 32) {
        t << "# bytes after the record (not read by the kernel)\nsuite";
        for (size_t i = 32; i < octets.size(); i++) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x", static_cast<uint8_t>(octets[i]));
            // A new "suite" line starts after every 16 bytes: byte 32 follows the first keyword,
            // and byte 48 opens the second line.
            t << (i > 32 && (i - 32) % 16 == 0 ? "\nsuite " : " ") << h;
        }
        t << "\n";
    }
    texte = t.str();
    return true;
}

} // namespace vekpal
