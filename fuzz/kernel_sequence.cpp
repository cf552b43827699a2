// Fuzz target: a whole session through the C interface. The input is text: lines starting with
// ">" are command lines for CMDENTREE (a tab separates the data text), every other line is a line
// of the headless input script that the dialogs read. Whatever the sequence of commands and
// events, the kernel stays consistent: no crash; after every command the MM's own check passes
// and every text of the exchange block ends inside its field; "FIN" gives all DOS memory back.
// The designed ends of the program (a fatal stop, the input script running dry, the console's own
// end, the disk error box's Q) end the session instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"
#include "fin_programme.h"
#include "kernel/kernel.h"
#include "mm/mm.h"
#include "mm/mm_interne.h"
#include "platform/headless/input_script.h"

namespace {

void verifierMm(const char* apres) {
    std::string raison;
    if (mmInitialise() && !mmBloque() && !mmVerifier(&raison)) {
        std::fprintf(stderr, "MM check failed after '%s': %s\n", apres, raison.c_str());
        __builtin_trap();
    }
}

// Every text the kernel writes into the exchange block ends with a NUL inside its field.
void verifierEchange(const VekEchange& b, const char* apres) {
    const struct {
        const char* nom;
        const char* texte;
        size_t taille;
    } champs[] = {
        {"commande_sortie", b.commande_sortie, sizeof b.commande_sortie},
        {"champ_courant", b.champ_courant, sizeof b.champ_courant},
        {"touche_sortie", b.touche_sortie, sizeof b.touche_sortie},
        {"contenu_champ", b.contenu_champ, sizeof b.contenu_champ},
        {"ancien_contenu", b.ancien_contenu, sizeof b.ancien_contenu},
        {"valeur_lue", b.valeur_lue, sizeof b.valeur_lue},
    };
    for (const auto& c : champs)
        if (std::memchr(c.texte, 0, c.taille) == nullptr) {
            std::fprintf(stderr, "exchange block: %s has no NUL after '%s'\n", c.nom, apres);
            __builtin_trap();
        }
}

// The screens of the client file example, next to the session, so that "OUV" finds real forms.
void preparer() {
    namespace fs = std::filesystem;
    std::error_code e;
    for (const auto& f : fs::directory_iterator(VEK_FUZZ_ECRANS, e))
        if (f.path().extension() == ".PG")
            fs::copy_file(f.path(), f.path().filename(), fs::copy_options::overwrite_existing, e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VekEchange bloc;
    static VekTableInit table;
    static bool pret = (preparer(), VEKINITOVL(&bloc, &table) != nullptr);
    if (!pret) std::abort();
    if (size > 4000) return 0;

    std::vector<std::string> commandes;
    std::string script;
    std::string_view texte(reinterpret_cast<const char*>(data), size);
    while (!texte.empty()) {
        size_t fin = texte.find('\n');
        std::string ligne(texte.substr(0, fin));
        texte.remove_prefix(fin == std::string_view::npos ? texte.size() : fin + 1);
        std::string erreur;
        // A malformed script would end the program. A line is checked within the script so far,
        // since alone it may pass where it does not (a byte order mark counts only at the start).
        if (!ligne.empty() && ligne[0] == '>')
            commandes.push_back(ligne.substr(1));
        else if (plat::scriptCheck(script + ligne, &erreur))
            script += ligne + "\n";
    }
    if (commandes.size() > 40) return 0;
    plat::scriptLoadText(script, "fuzz");

    uint32_t libre = DOSPLUSGRANDBLOC();
    try {
        for (const std::string& c : commandes) {
            std::string ligne = c.substr(0, c.find('\t'));
            char donnees[81] = {};
            if (ligne.size() < c.size()) {
                std::string d = c.substr(ligne.size() + 1);
                std::memcpy(donnees, d.data(), d.size() < 80 ? d.size() : 80);
            }
            CMDENTREE(ligne.c_str(), donnees);
            verifierMm(ligne.c_str());
            verifierEchange(bloc, ligne.c_str());
            // Refused: the next command would end the program by design.
            if (NOYAU().refuse) break;
        }
        NOYAU().refuse = false;
        CMDENTREE("FIN", nullptr);
    } catch (const FinProgramme&) {
        remettreNoyau();
        plat::scriptReset();
        return 0;
    }
    plat::scriptReset();
    // Everything the session took is given back at "FIN".
    if (mmInitialise() || DOSPLUSGRANDBLOC() != libre) {
        std::fprintf(stderr, "after FIN: MM %s, %u bytes of DOS memory free instead of %u\n",
                     mmInitialise() ? "still initialised" : "ended", unsigned(DOSPLUSGRANDBLOC()),
                     unsigned(libre));
        __builtin_trap();
    }
    return 0;
}
