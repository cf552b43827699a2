// The developer console VEK_CMD and the state window VEK_ETAT. Both are ordinary windows driven
// through the interpreter with the command lines an application would send; they never pass
// through the command entry, so the console does not nest.
#include <type_traits>

#include "base/base.h"
#include "diskerror/diskerror.h"
#include "kernel/kernel.h"
#include "kernel/vekcfg.h"
#include "screens/screens.h"

namespace {

constexpr int kConsoleLigne = 100; // command line and data text
constexpr int kLecMax = 81;        // what "LEC" may write into a buffer

// The exchange block fields that the console keeps while its own dialogs overwrite them.
struct ConsoleSauve {
    char champCourant[31] = {};
    char contenuChamp[81] = {};
    char ancienContenu[81] = {};
    char toucheSortie[10] = {};
    char valeurLue[81] = {};
    uint8_t indiceCourant = 0, ioIndice = 0, clickSouris = 0, doubleClick = 0, cSouris = 0,
            lSouris = 0;
};
ConsoleSauve sauve;

// One field at a time, in the direction asked; texts stay terminated inside their room.
void echanger(bool versSauve) {
    VekEchange& e = ECHANGE();
    auto copier = [versSauve](auto& bloc, auto& zone) {
        auto& vers = versSauve ? zone : bloc;
        const auto& de = versSauve ? bloc : zone;
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(bloc)>>)
            CHNCOPIERBORNE(vers, de);
        else
            vers = de;
    };
    copier(e.champ_courant, sauve.champCourant);
    copier(e.contenu_champ, sauve.contenuChamp);
    copier(e.ancien_contenu, sauve.ancienContenu);
    copier(e.touche_sortie, sauve.toucheSortie);
    copier(e.valeur_lue, sauve.valeurLue);
    copier(e.indice_courant, sauve.indiceCourant);
    copier(e.io_indice, sauve.ioIndice);
    copier(e.click_souris, sauve.clickSouris);
    copier(e.double_click, sauve.doubleClick);
    copier(e.c_souris, sauve.cSouris);
    copier(e.l_souris, sauve.lSouris);
}

// A command line built from a keyword and a name ("OUV " + prefix + screen ...).
uint16_t executer(const char* debut, const char* suite = "", char* donnees = nullptr) {
    char ligne[kConsoleLigne];
    CHNCOPIERBORNE(ligne, debut);
    CHNAJOUTERBORNE(ligne, sizeof ligne, suite);
    return CMDEXECUTER(ligne, donnees);
}

// 'OUV X', then the kernel's own places for it; true once one answers 0.
bool ouvrirEcran(const char* nom) {
    static constexpr const char* kPrefixes[] = {"OUV ", "OUV VEK3\\", "OUV \\VEK3\\",
                                                "OUV C:\\VEK3\\"};
    for (const char* prefixe : kPrefixes) {
        executer(prefixe, nom);
        if (ECHANGE().resultat == 0) return true;
    }
    return false;
}

void remplirTexte(const char* commande, const char* texte) {
    char valeur[kConsoleLigne];
    CHNCOPIERBORNE(valeur, texte);
    executer(commande, "", valeur);
}
void remplirNombre(const char* commande, int16_t nombre) {
    char valeur[7];
    NUMECRIRE(nombre, valeur);
    executer(commande, "", valeur);
}

// One dialog on the top window, then its exit command carried out as a command line; the exit
// command as it came from the dialog.
void dialoguer(char (&sortie)[sizeof VekEchange::commande_sortie]) {
    CMDEXECUTER("DIA", nullptr);
    CHNCOPIERBORNE(sortie, ECHANGE().commande_sortie);
    CMDEXECUTER(sortie, nullptr);
}

bool egal(const char* a, const char* b) { return CHNCOMPARER(a, b) == 0; }

// What the console holds between two passes of its loop.
struct Console {
    char ligne[kConsoleLigne] = {};   // MSG, in capitals
    char donnees[kConsoleLigne] = {}; // PARAM, then what the command read
};

// "VAL EXECUTER": the console steps aside, the command runs against the application's windows
// with the exchange block as the application left it, and the console comes back with the
// outcome. False when the console could not be opened again.
bool executerLigne(Console& c) {
    VekEchange& e = ECHANGE();
    CMDEXECUTER("FER", nullptr);
    ECHRESTAURER();
    CMDEXECUTER(c.ligne, c.donnees);
    const uint16_t resultat = e.resultat;
    char sortie[sizeof e.commande_sortie];
    CHNCOPIERBORNE(sortie, e.commande_sortie);
    ECHSAUVER();
    if (!ouvrirEcran("VEK_CMD")) return false;
    if (CMDCOMMENCEPAR(c.ligne, "DIA")) {
        remplirTexte("REM MSG", sortie);
        remplirTexte("REM PARAM", "");
    } else {
        remplirTexte("REM MSG", c.ligne);
        remplirTexte("REM PARAM", c.donnees);
    }
    remplirNombre("REM ERRVEK", static_cast<int16_t>(resultat));
    CMDEXECUTER("CHA MSG", nullptr);
    e.commande_sortie[0] = '\0';
    return true;
}

} // namespace

void ECHSAUVER() { echanger(true); }
void ECHRESTAURER() { echanger(false); }

void CMDCONSOLE() {
    VekEchange& e = ECHANGE();
    ECHSAUVER();
    if (!ouvrirEcran("VEK_CMD")) {
        CMDEXECUTER("BIP", nullptr);
        e.commande_sortie[0] = '\0';
        e.resultat = 0;
        return;
    }
    Console c;
    char renvoi[sizeof e.commande_sortie] = {}; // what the application's "DIA" gets back
    bool fenetreOuverte = true;
    for (;;) {
        ERRDISQUEREPEINDRESIBESOIN();
        remplirTexte("REM AFFBM", CFGREGLAGES().bitmaps ? "X" : " ");
        char sortie[sizeof e.commande_sortie];
        dialoguer(sortie);
        c.ligne[0] = c.donnees[0] = '\0';
        CMDEXECUTER("LEC MSG", c.ligne);
        CHNMAJUSCULES(c.ligne);
        CMDEXECUTER("LEC PARAM", c.donnees);

        if (egal(sortie, "VAL AFFBM")) {
            char coche[kLecMax] = {};
            CMDEXECUTER("LEC AFFBM", coche);
            CFGREGLAGES().bitmaps = coche[0] == 'X' ? 1 : 0;
            ECRBITMAPS(CFGREGLAGES().bitmaps);
            CMDEXECUTER("REAFF", nullptr);
        } else if (egal(sortie, "VAL TERMINER")) {
            // A plain click could be a slip: only a double click or Ctrl+C ends the program.
            if (e.double_click == 1 || egal(e.touche_sortie, "^C")) {
                CMDEXECUTER("FIN", nullptr);
                ARRETFATAL(0);
            }
        } else if (egal(sortie, "VAL EXECUTER")) {
            if (!CMDCOMMENCEPAR(c.ligne, "FIN") && !executerLigne(c)) {
                fenetreOuverte = false;
                break;
            }
        } else if (egal(sortie, "VAL ETAT")) {
            CMDETAT();
            e.commande_sortie[0] = '\0';
        } else if (egal(sortie, "VAL RENVOYER")) {
            // A bare "REM" or "LEC" means nothing to the application, and a line longer than
            // the exit command's room would reach it cut into another command.
            if (egal(c.ligne, "REM") || egal(c.ligne, "LEC") ||
                CHNLONGUEUR(c.ligne) >= sizeof renvoi) {
                CMDEXECUTER("CHA MSG", nullptr);
                CMDEXECUTER("BIP", nullptr);
                continue;
            }
            CHNCOPIERBORNE(renvoi, c.ligne);
            break;
        } else if (egal(sortie, "VAL ECHAP")) {
            break;
        }
    }
    // The console window closes; a console that could not come back has nothing to close.
    if (fenetreOuverte) CMDEXECUTER("FER", nullptr);
    CHNCOPIERBORNE(e.commande_sortie, renvoi);
    ECHRESTAURER();
    CHAMPORIGINE();
}

void CMDETAT() {
    if (!ouvrirEcran("VEK_ETAT")) return;
    const struct {
        const char* commande;
        const char* texte;
    } textes[] = {
        {"REM CHAMP_COURANT", sauve.champCourant},   {"REM CONTENU_CHAMP", sauve.contenuChamp},
        {"REM ANCIEN_CONTENU", sauve.ancienContenu}, {"REM TOUCHE_SORTIE", sauve.toucheSortie},
        {"REM VALEUR_LUE", sauve.valeurLue},
    };
    for (const auto& t : textes) remplirTexte(t.commande, t.texte);
    const struct {
        const char* commande;
        uint8_t octet;
    } octets[] = {
        {"REM INDICE_COURANT", sauve.indiceCourant},
        {"REM IO_INDICE", sauve.ioIndice},
        {"REM CLICK_SOURIS", sauve.clickSouris},
        {"REM DOUBLE_CLICK", sauve.doubleClick},
        {"REM C_SOURIS", sauve.cSouris},
        {"REM L_SOURIS", sauve.lSouris},
    };
    for (const auto& o : octets) remplirNombre(o.commande, o.octet);
    char sortie[sizeof VekEchange::commande_sortie];
    do dialoguer(sortie);
    while (!egal(sortie, "VAL OK") && !egal(sortie, "VAL ECHAP"));
    CMDEXECUTER("FER", nullptr);
}
