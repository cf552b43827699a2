// The headless input script: a text file of user actions (keys, typed text, mouse, clock steps,
// screenshots) that the headless backend's pump carries out while the kernel waits.
#include "platform/headless/input_script.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input_keys.h"
#include "platform/plat_backend.h"
#include "platform/plat_charset.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "platform/plat_process.h"
#include "platform/plat_video.h"

namespace plat {
namespace {

enum class Sorte { Touches, Souris, Attendre, Ecran };

struct Etape {
    Sorte sorte;
    std::vector<uint16_t> codes; // Touches
    uint16_t conditions = 0;     // Souris: condition mask (movement added when the pointer moves)
    uint16_t boutons = 0;        // Souris: the buttons held afterwards
    bool clic = false;           // Souris: a left press and release at once
    int16_t x = 0, y = 0;
    uint32_t tops = 0;  // Attendre
    std::string chemin; // Ecran
    int ligne = 0;
};

struct Script {
    bool charge = false;
    std::string nom;
    std::vector<Etape> etapes;
    size_t suivante = 0;
    uint32_t topsEnAttente = 0;    // what remains of a clock step
    uint16_t boutons = 0;          // the scripted mouse buttons
    int16_t x = 0, y = 0;          // the scripted pointer
    bool present = false;          // a script was given
    std::vector<uint16_t> touches; // keys of a step not yet in the buffer
    size_t touche = 0;
};
Script g;

// The scan code of the US key that types an ASCII character (0 for others).
uint8_t scanAscii(uint8_t c) {
    if (c >= 'a' && c <= 'z') return kScanLettres[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kScanLettres[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(0x02 + (c - '1'));
    static const char kAutres[] = "0)-_=+[{]};:'\"`~\\|,<.>/? !@#$%^&*(";
    static const uint8_t kScans[] = {0x0B, 0x0B, 0x0C, 0x0C, 0x0D, 0x0D, 0x1A, 0x1A, 0x1B,
                                     0x1B, 0x27, 0x27, 0x28, 0x28, 0x29, 0x29, 0x2B, 0x2B,
                                     0x33, 0x33, 0x34, 0x34, 0x35, 0x35, 0x39, 0x02, 0x03,
                                     0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    static_assert(sizeof(kAutres) - 1 == sizeof(kScans));
    const char* p = c ? std::strchr(kAutres, c) : nullptr;
    return p ? kScans[p - kAutres] : 0;
}

uint16_t codeCaractere(uint8_t c) { return static_cast<uint16_t>(scanAscii(c) << 8 | c); }

int echec(std::string* erreur, const std::string& texte) {
    *erreur = texte;
    return -1;
}

bool nombre(const std::string& mot, long bas, long haut, long* valeur) {
    if (mot.empty()) return false;
    char* fin = nullptr;
    const long v = std::strtol(mot.c_str(), &fin, 10);
    if (*fin != 0 || v < bas || v > haut) return false;
    *valeur = v;
    return true;
}

std::vector<std::string> mots(const std::string& texte) {
    std::vector<std::string> resultat;
    std::istringstream flux(texte);
    std::string mot;
    while (flux >> mot) resultat.push_back(mot);
    return resultat;
}

bool position(const std::vector<std::string>& m, Etape* e, std::string* erreur) {
    long x = 0, y = 0;
    if (m.size() != 3 || !nombre(m[1], 0, kVideoMaxWidth - 1, &x) ||
        !nombre(m[2], 0, kVideoMaxHeight - 1, &y)) {
        echec(erreur, "\"" + m[0] + "\" attend une position en pixels: X Y");
        return false;
    }
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    return true;
}

// The mouse commands (French and English names): the conditions each one reports, or a click.
struct Bouton {
    const char* nom;
    const char* anglais;
    uint16_t conditions;
    bool clic;
};
constexpr Bouton kBoutons[] = {
    {"souris", "move", 0, false},
    {"appui", "press", kMouseLeftDown, false},
    {"relache", "release", kMouseLeftUp, false},
    {"appui-droit", "right-press", kMouseRightDown, false},
    {"relache-droit", "right-release", kMouseRightUp, false},
    {"clic", "click", 0, true},
};

const Bouton* boutonNomme(const std::string& commande) {
    for (const Bouton& b : kBoutons)
        if (commande == b.nom || commande == b.anglais) return &b;
    return nullptr;
}

// One line of the script into a step: 1 a step, 0 a blank line or a comment, -1 an error.
int analyser(const std::string& brute, int ligne, Etape* e, std::string* erreur) {
    std::string texte = brute;
    if (!texte.empty() && texte.back() == '\r') texte.pop_back();
    size_t debut = texte.find_first_not_of(" \t");
    if (debut == std::string::npos || texte[debut] == '#') return 0;
    texte = texte.substr(debut);
    const size_t espace = texte.find_first_of(" \t");
    const std::string commande = texte.substr(0, espace);
    const std::string reste = espace == std::string::npos ? "" : texte.substr(espace + 1);
    const std::vector<std::string> m = mots(texte);
    e->ligne = ligne;
    if (commande == "touche" || commande == "key") {
        e->sorte = Sorte::Touches;
        if (m.size() < 2) return echec(erreur, "\"touche\" attend au moins un nom de touche");
        for (size_t i = 1; i < m.size(); ++i) {
            std::string nom;
            uint16_t code = 0;
            if (!texteVersCp850(m[i], &nom) || !scriptKeyCode(nom, &code))
                return echec(erreur, "nom de touche inconnu: " + m[i]);
            e->codes.push_back(code);
        }
    } else if (commande == "code") {
        e->sorte = Sorte::Touches;
        if (m.size() < 2)
            return echec(erreur, "\"code\" attend au moins un code de touche hexadecimal");
        for (size_t i = 1; i < m.size(); ++i) {
            std::string h = m[i];
            if (h.size() > 2 && (h.compare(0, 2, "0x") == 0 || h.compare(0, 2, "0X") == 0))
                h = h.substr(2);
            if (!h.empty() && (h.back() == 'h' || h.back() == 'H')) h.pop_back();
            char* fin = nullptr;
            const unsigned long v = h.empty() ? 0x10000 : std::strtoul(h.c_str(), &fin, 16);
            if (h.empty() || *fin != 0 || v > 0xFFFF)
                return echec(erreur, "code de touche invalide: " + m[i]);
            e->codes.push_back(static_cast<uint16_t>(v));
        }
    } else if (commande == "texte" || commande == "text") {
        e->sorte = Sorte::Touches;
        std::string cp850;
        if (!texteVersCp850(reste, &cp850))
            return echec(erreur, "caractere sans equivalent en code page 850 dans le texte");
        for (unsigned char c : cp850)
            if (c >= 32) e->codes.push_back(codeCaractere(c));
    } else if (const Bouton* b = boutonNomme(commande)) {
        e->sorte = Sorte::Souris;
        if (!position(m, e, erreur)) return -1;
        e->conditions = b->conditions;
        e->clic = b->clic;
    } else if (commande == "attendre" || commande == "wait") {
        long n = 0;
        if (m.size() != 2 || !nombre(m[1], 0, 0x1800B0, &n))
            return echec(erreur, "\"attendre\" attend un nombre de tops");
        e->sorte = Sorte::Attendre;
        e->tops = static_cast<uint32_t>(n);
    } else if (commande == "ecran" || commande == "screenshot") {
        // One word, or a name in double quotes, which may hold blanks ("Mes images/un.png").
        const size_t d = reste.find_first_not_of(" \t");
        const size_t f =
            d == std::string::npos || reste[d] != '"' ? std::string::npos : reste.find('"', d + 1);
        if (f != std::string::npos && f > d + 1 &&
            reste.find_first_not_of(" \t", f + 1) == std::string::npos)
            e->chemin = reste.substr(d + 1, f - d - 1);
        else if (m.size() == 2 && m[1][0] != '"')
            e->chemin = m[1];
        else
            return echec(erreur, "\"ecran\" attend un nom de fichier PNG (entre guillemets s'il "
                                 "contient des blancs)");
        e->sorte = Sorte::Ecran;
    } else {
        return echec(erreur, "commande inconnue: " + commande);
    }
    return 1;
}

// The steps of a whole script; false with the line number and the message at the first error.
bool analyserTout(const std::string& texte, std::vector<Etape>* etapes, std::string* erreur) {
    std::istringstream flux{std::string(withoutByteOrderMark(texte))};
    std::string ligne;
    int numero = 0;
    while (std::getline(flux, ligne)) {
        Etape e{};
        std::string message;
        const int r = analyser(ligne, ++numero, &e, &message);
        if (r < 0) {
            *erreur = "ligne " + std::to_string(numero) + ": " + message;
            return false;
        }
        if (r > 0) etapes->push_back(std::move(e));
    }
    return true;
}

void charger(const std::string& texte, const char* nom) {
    g = Script{};
    g.charge = true;
    g.present = true;
    g.nom = nom;
    std::string erreur;
    if (!analyserTout(texte, &g.etapes, &erreur)) {
        std::fprintf(stderr, "vek: %s, %s\n", nom, erreur.c_str());
        processExit(kExitScriptError);
    }
}

void chargerEnvironnement() {
    g = Script{};
    g.charge = true;
    const char* chemin = std::getenv("VEK_ENTREES");
    if (!chemin || !*chemin) return;
    // Read to its end or refused: a folder or a read error is not an empty script, and what is
    // larger than any script (an endless stream such as /dev/zero) does not fill the memory.
    constexpr size_t kTailleMax = size_t(64) << 20;
    std::string contenu;
    std::FILE* fichier = std::fopen(chemin, "rb");
    bool lu = fichier != nullptr;
    if (fichier) {
        char tampon[4096];
        size_t n;
        while (contenu.size() <= kTailleMax &&
               (n = std::fread(tampon, 1, sizeof tampon, fichier)) > 0)
            contenu.append(tampon, n);
        lu = !std::ferror(fichier);
        std::fclose(fichier);
    }
    if (contenu.size() > kTailleMax) {
        std::fprintf(stderr,
                     "vek: VEK_ENTREES: le script d'entrees %s est trop grand (plus de 64 Mio)\n",
                     chemin);
        processExit(kExitScriptError);
    }
    if (!lu) {
        std::fprintf(stderr, "vek: VEK_ENTREES: impossible de lire le script d'entrees %s\n",
                     chemin);
        processExit(kExitScriptError);
    }
    charger(contenu, chemin);
}

void souris(const Etape& e) {
    // Like a mouse driver, the pointer stays on the screen of the current mode.
    const VideoMemory& m = videoMemory();
    int16_t x = e.x, y = e.y;
    if (m.mode == kVideoGraphics && m.width > 0 && m.height > 0) {
        if (x >= m.width) x = static_cast<int16_t>(m.width - 1);
        if (y >= m.height) y = static_cast<int16_t>(m.height - 1);
    }
    const bool bouge = x != g.x || y != g.y;
    g.x = x;
    g.y = y;
    const uint16_t bougee = bouge ? kMouseMoved : 0;
    if (e.clic) {
        g.boutons |= 1;
        mouseEvent(kMouseLeftDown | bougee, g.boutons, g.x, g.y);
        g.boutons &= ~1;
        mouseEvent(kMouseLeftUp, g.boutons, g.x, g.y);
        return;
    }
    if (e.conditions & kMouseLeftDown) g.boutons |= 1;
    if (e.conditions & kMouseLeftUp) g.boutons &= ~1;
    if (e.conditions & kMouseRightDown) g.boutons |= 2;
    if (e.conditions & kMouseRightUp) g.boutons &= ~2;
    // A plain move to where the pointer already is reports nothing, as a real mouse would.
    if (e.conditions == 0 && !bouge) return;
    mouseEvent(e.conditions | bougee, g.boutons, g.x, g.y);
}

// Lets part of a clock step pass: as much as the wait asks for (all of it for an endless wait).
void passerTemps(int timeoutMs) {
    uint32_t tops = g.topsEnAttente;
    if (timeoutMs > 0) {
        const double demandes = std::round(timeoutMs * kTicksPerSecond / 1000.0);
        const uint32_t n = demandes < 1.0 ? 1u : static_cast<uint32_t>(demandes);
        if (n < tops) tops = n;
    }
    g.topsEnAttente -= tops;
    if (clockIsVirtual()) {
        clockAdvance(tops);
        return;
    }
    // The real clock (VEK_HORLOGE=reelle) cannot be moved on: the step lets the time pass.
    // One sleep, measured once (a tick count read after midnight would start again from 0).
    const int ms = clockMsUntil(clockTicks() + tops);
    timespec d{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (ms > 0 && nanosleep(&d, &d) != 0) {}
}

bool donnerTouches() { return keysIntoBuffer(g.touches, &g.touche); }

} // namespace

bool scriptCheck(const std::string& texte, std::string* erreur) {
    std::vector<Etape> etapes;
    std::string message;
    const bool bon = analyserTout(texte, &etapes, &message);
    if (erreur) *erreur = message;
    return bon;
}

bool scriptKeyCode(const std::string& nom, uint16_t* code) {
    if (nom == "_") {
        *code = 0x3920;
        return true;
    }
    if (nom.size() == 2 && nom[0] == '_' && static_cast<unsigned char>(nom[1]) >= 32) {
        *code = codeCaractere(static_cast<uint8_t>(nom[1]));
        return true;
    }
    for (const ToucheNommee& n : kTouchesNommees) {
        if (nom == n.nom) {
            *code = n.seule;
            return true;
        }
        if (nom.size() > 1 && nom[0] == '^' && nom.compare(1, std::string::npos, n.nom) == 0 &&
            (n.ctrl != 0 || nom == "^ESC")) {
            *code = n.ctrl;
            return true;
        }
    }
    if (nom.size() >= 3 && (nom[0] == '!' || nom[0] == 'S') && nom[1] == 'F') {
        char* fin = nullptr;
        const long f = std::strtol(nom.c_str() + 2, &fin, 10);
        if (*fin == 0 && f >= 1 && f <= 10 && std::isdigit(static_cast<unsigned char>(nom[2]))) {
            *code = static_cast<uint16_t>(((nom[0] == '!' ? 0x68 : 0x54) + f - 1) << 8);
            return true;
        }
        return false;
    }
    if (nom.size() == 2 && nom[0] == '!') {
        const char c = nom[1];
        if (c == '0')
            *code = 0x8100;
        else if (c >= '1' && c <= '9')
            *code = static_cast<uint16_t>((0x78 + (c - '1')) << 8);
        else if (c >= 'A' && c <= 'Z')
            *code = static_cast<uint16_t>(kScanLettres[c - 'A'] << 8);
        else
            return false;
        return true;
    }
    if (nom.size() == 2 && nom[0] == '^') {
        const char c = nom[1];
        // Ctrl+H, I, J, M and [ have names of their own (BS, TAB, ^RC, RC, ESC).
        if (c >= 'A' && c <= 'Z' && c != 'H' && c != 'I' && c != 'J' && c != 'M') {
            *code = static_cast<uint16_t>(kScanLettres[c - 'A'] << 8 | (c - 64));
            return true;
        }
        static const char kSignes[] = "\\]^_";
        static const uint8_t kScans[] = {0x2B, 0x1B, 0x07, 0x0C};
        const char* p = c ? std::strchr(kSignes, c) : nullptr;
        if (!p) return false;
        *code = static_cast<uint16_t>(kScans[p - kSignes] << 8 | (c - 64));
        return true;
    }
    return false;
}

void scriptLoadText(const std::string& texte, const char* nom) { charger(texte, nom); }

void scriptReset() { g = Script{}; }

bool scriptPending() {
    if (!g.charge) chargerEnvironnement();
    return g.topsEnAttente > 0 || g.touche < g.touches.size() || g.suivante < g.etapes.size();
}

const std::string& scriptName() { return g.nom; }

int scriptNextLine() {
    if (!g.charge) chargerEnvironnement();
    // Keys of a step still waiting for the buffer, or time of a clock step, belong to the step
    // just taken.
    if ((g.touche < g.touches.size() || g.topsEnAttente > 0) && g.suivante > 0)
        return g.etapes[g.suivante - 1].ligne;
    return g.suivante < g.etapes.size() ? g.etapes[g.suivante].ligne : 0;
}

bool scriptPump(int timeoutMs) {
    if (!g.charge) chargerEnvironnement();
    if (timeoutMs == 0) return scriptPending();
    // Keys of a step that find no room (a 0000h nobody reads blocks the buffer) are no input.
    if (g.touche < g.touches.size()) return donnerTouches();
    if (g.topsEnAttente > 0) {
        passerTemps(timeoutMs);
        return true;
    }
    while (g.suivante < g.etapes.size()) {
        const Etape& e = g.etapes[g.suivante++];
        switch (e.sorte) {
        case Sorte::Touches:
            g.touches = e.codes;
            g.touche = 0;
            donnerTouches();
            return true;
        case Sorte::Souris:
            souris(e);
            return true;
        case Sorte::Attendre:
            g.topsEnAttente = e.tops;
            passerTemps(timeoutMs);
            return true;
        case Sorte::Ecran:
            if (!videoScreenshot(e.chemin.c_str()))
                std::fprintf(stderr, "vek: %s, ligne %d: impossible d'ecrire la capture %s\n",
                             g.nom.c_str(), e.ligne, e.chemin.c_str());
            break;
        }
    }
    return false;
}

void scriptEpuise() {
    if (std::strcmp(backend().name, "headless") != 0)
        std::fputs("\nvek: la fenetre a ete fermee; fin du programme.\n", stderr);
    else if (g.present && g.touche < g.touches.size())
        std::fprintf(stderr,
                     "\nvek: le script d'entrees %s a encore des touches, mais le noyau ne lit pas "
                     "celles qui attendent dans le tampon du clavier (une touche 0000h, ou un "
                     "bouton tenu); fin du programme.\n",
                     g.nom.c_str());
    else if (g.present)
        std::fprintf(stderr,
                     "\nvek: le script d'entrees %s est termine et le noyau attend une action de "
                     "l'utilisateur; fin du programme.\n",
                     g.nom.c_str());
    else
        std::fputs("\nvek: plus aucune entree ne peut venir (pas de script d'entrees VEK_ENTREES) "
                   "et le noyau "
                   "attend une action de l'utilisateur; fin du programme.\n",
                   stderr);
    processExit(kExitNoInput);
}

} // namespace plat
