// The video driver: the driver table, choosing (by name or by probing the adapter), finding and
// loading the driver module, the one entry every driver operation goes through (recorded for
// tests), the fallback entry, the text screen save and restore, and the two signal beeps.
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "platform/plat_backend.h"
#include "platform/plat_console.h"
#include "platform/plat_interlude.h"
#include "platform/plat_video.h"

// Chooses a row of the driver table, loads the module named after it and publishes its geometry in
// affEtat, which the drawing code then reads. Driver operations leave through AFFAPPELER, which
// records the call on request and jumps to affEtat.entree: the driver between a successful AFFINIT
// and AFFFIN, a message routine outside that span. AFFINIT has to succeed before drawing, since it
// also gives the clip window its bounds. The kAff indices address the table directly, so the order
// of the rows must follow the enum.
const AffPiloteLigne kAffTablePilotes[kAffPilotes] = {
    {"TXT", 0, 0, 80, 25, 0, 1, 0xB000},      {"CGA", 640, 200, 80, 25, 8, 0, 0xB800},
    {"HER", 720, 350, 90, 35, 10, 0, 0xB000}, {"EGA", 640, 350, 80, 29, 12, 1, 0xB800},
    {"EG2", 640, 350, 80, 35, 10, 1, 0xB800}, {"VGA", 640, 480, 80, 30, 16, 1, 0xB800},
    {"VG2", 640, 480, 80, 34, 14, 1, 0xB800},
};

AffEtat affEtat;

namespace {

// While no driver is loaded, every operation ends here.
void entreeSecours(uint16_t, const uint16_t*, uint16_t) { MSGATTENTE("PAS DE PILOTE VIDEO"); }

void* gBloc = nullptr;   // the DOS memory block holding the driver file
void* gModule = nullptr; // the loaded module
bool gEnregistrer = false;
std::vector<AffAppel> gAppels;

// Runs during static initialization so that affEtat has a callable entry and a text screen address
// even if AFFINIT is not called. It relies on standing after affEtat in the same source, which
// fixes the order of construction.
struct Initialiser {
    Initialiser() {
        affEtat.entree = entreeSecours;
        affEtat.ecranTexte = plat::videoMemory().text;
    }
} gInitialiser;

void afficherInconnu(const char* nom) {
    MSGECRIRE("AFFINIT: nom de pilote inconnu:  ");
    MSGATTENTE(nom);
}

void liberer() {
    if (gModule) plat::videoDriverUnload(gModule);
    gModule = nullptr;
}

} // namespace

namespace {

// Appends a call to the recording.
void enregistrer(char lettre, const uint16_t* mots, uint16_t nombre) {
    AffAppel a;
    a.lettre = lettre;
    // An "a" call carries row, column, four address words, length, attribute, style and a last
    // word. The characters are copied at once because the caller's buffer may be gone when the
    // recording is read.
    if (lettre == 'a' && nombre >= 10) {
        a.mots = {int16_t(mots[0]), int16_t(mots[1]), int16_t(mots[6]),
                  int16_t(mots[7]), int16_t(mots[8]), int16_t(mots[9])};
        const char* t = static_cast<const char*>(plat::videoWordsToAddress(mots + 2));
        int n = int16_t(mots[6]);
        if (t && n > 0) a.texte.assign(t, size_t(n));
    } else if (lettre == 'b' && nombre >= 9) {
        a.adresse = plat::videoWordsToAddress(mots);
        for (int i = 4; i < 9; ++i) a.mots.push_back(int16_t(mots[i]));
    } else {
        for (int i = 0; i < nombre; ++i) a.mots.push_back(int16_t(mots[i]));
    }
    gAppels.push_back(std::move(a));
}

} // namespace

void AFFAPPELER(char lettre, const uint16_t* mots, uint16_t nombre) {
    if (gEnregistrer) enregistrer(lettre, mots, nombre);
    AffEntree e = affEtat.entree ? affEtat.entree : entreeSecours;
    e(uint8_t(lettre), mots, nombre);
    if (e != entreeSecours) plat::videoChanged();
}

void AFFENREGISTRER(bool actif) {
    // Stopping empties the list just as starting does, so the calls must be read before the
    // recording is turned off.
    gEnregistrer = actif;
    gAppels.clear();
}

const std::vector<AffAppel>& AFFENREGISTREMENT() { return gAppels; }
void AFFENREGISTREMENTVIDER() { gAppels.clear(); }

std::string AFFAPPELTEXTE(const AffAppel& a) {
    std::string s(1, a.lettre);
    s += '(';
    for (size_t i = 0; i < a.mots.size(); ++i) {
        if (i) s += ',';
        // The text goes in front of the third number, its length: words 1, 2, 5, 112, 0, 0 with
        // TEXTE give a(1,2,"TEXTE",5,112,0,0).
        if (a.lettre == 'a' && i == 2) s += '"' + a.texte + "\",";
        s += std::to_string(a.mots[i]);
    }
    s += ')';
    return s;
}

std::vector<std::string> AFFENREGISTREMENTTEXTES() {
    std::vector<std::string> r;
    for (const AffAppel& a : gAppels) r.push_back(AFFAPPELTEXTE(a));
    return r;
}

int16_t AFFDETECTE() {
    uint8_t code = 0;
    // If the BIOS answers this query its code settles the choice, with text for any code not
    // listed; the older probes below run when it does not answer.
    if (plat::biosDisplayCombination(&code)) {
        switch (code) {
        case 2:
        case 10:
        case 11:
        case 12:
            return kAffCga;
        case 4:
        case 5:
            return kAffEga;
        case 7:
        case 8:
            return kAffVga;
        default:
            return kAffTxt;
        }
    }
    if (plat::biosEgaInfo() != 0x10) return kAffEga;
    if ((plat::biosEquipment() & 0x30) != 0x30) return kAffCga;
    // Monochrome: a Hercules card toggles bit 7 of its status port.
    uint8_t premier = plat::portRead3BA() & 0x80;
    // Each of the 15 turns has up to 32768 reads to see the bit differ from the first sample. One
    // turn without a difference ends the probe as text.
    for (int fois = 0; fois < 15; ++fois) {
        bool change = false;
        for (int i = 0; i < 32768 && !change; ++i) change = (plat::portRead3BA() & 0x80) != premier;
        if (!change) return kAffTxt;
    }
    return kAffHer;
}

int16_t AFFINIT(const char* nomPilote) {
    plat::consoleSetDisplay(plat::videoTeletype);
    // A second call leaves the loaded driver in place and ignores the name it is given.
    if (affEtat.charge) return 1;
    affEtat.entree = entreeSecours;
    if (nomPilote && *nomPilote) {
        char nom[4];
        CHNCOPIERBORNE(nom, nomPilote);
        CHNMAJUSCULES(nom);
        CHNCOPIERBORNE(affEtat.nom, nom);
        affEtat.indice = -1;
        for (int16_t i = 0; i < kAffPilotes; ++i)
            if (std::strcmp(nom, kAffTablePilotes[i].nom) == 0) affEtat.indice = i;
        if (affEtat.indice < 0) {
            affEtat.indice = 0;
            afficherInconnu(nom);
            return 0;
        }
    } else {
        affEtat.indice = AFFDETECTE();
    }
    if (affEtat.indice == kAffTxt) {
        MSGECRIRE("AFFINIT: ce logiciel ne fonctionne qu'avec un ecran graphique");
        MSGATTENTE("         compatible Hercules, CGA, EGA ou VGA.");
        return 0;
    }
    const AffPiloteLigne& ligne = kAffTablePilotes[affEtat.indice];
    CHNCOPIERBORNE(affEtat.nom, ligne.nom);
    char fichier[16];
    CHNCOPIERBORNE(fichier, ligne.nom);
    CHNAJOUTERBORNE(fichier, sizeof fichier, ".DRV");
    char trouve[96];
    int32_t taille = -1;
    if (!FICRECHERCHER(fichier, FicSonde::TailleNom, trouve, sizeof trouve, &taille)) {
        MSGECRIRE("AFFINIT: pilote video ");
        MSGECRIRE(fichier);
        MSGATTENTE(" pas trouve");
        return 0;
    }
    // A negative size skips both the allocation and the memory message, leaves lu at 0 and so ends
    // in the loading failure below.
    void* bloc = taille >= 0 ? DOSALLOUER(uint32_t(taille)) : nullptr;
    if (!bloc && taille > 0) {
        MSGATTENTE("AFFINIT: memoire insuffisante pour charger le pilote video");
        return 0;
    }
    // The block receives the file as DOS would load it; the module itself is mapped by the loader.
    uint16_t lu = bloc ? FICCHARGER(trouve, bloc, taille > 0xFFFF ? 0xFFFF : uint16_t(taille)) : 0;
    AffEntree entree = nullptr;
    if (lu > 0) entree = plat::videoDriverLoad(trouve, &gModule);
    if (!entree) {
        if (bloc) DOSLIBERER(bloc);
        MSGECRIRE("AFFINIT: probleme lors du chargement du pilote video ");
        MSGATTENTE(trouve);
        return 0;
    }
    gBloc = bloc;
    affEtat.entree = entree;
    affEtat.colonnes = ligne.colonnes;
    affEtat.lignes = ligne.lignes;
    affEtat.largeurCellule = 8;
    affEtat.hauteurCellule = ligne.hauteurCellule;
    affEtat.largeur = ligne.largeur;
    affEtat.hauteur = ligne.hauteur;
    affEtat.relief = ligne.relief;
    affEtat.ecranTexte = plat::videoMemory().text;
    // The entry must be set before this call and the cell counts before AFFZONEECRAN, which
    // computes the window from them. For VGA that is columns 0 to 79 and rows 0 to 29, or pixels 0
    // to 639 by 0 to 479.
    AFFAPPELER('i', nullptr, 0);
    affCurseurTrace = 0;
    AFFZONEECRAN();
    affEtat.charge = 1;
    return 1;
}

int16_t AFFFIN() {
    if (!affEtat.charge) return 0;
    // The driver has to get "f" while its module is still mapped; the entry then returns to the
    // fallback, so a later drawing call shows a message instead of jumping into unloaded code.
    AFFAPPELER('f', nullptr, 0);
    int16_t r = DOSLIBERER(gBloc);
    gBloc = nullptr;
    liberer();
    affEtat.indice = 0;
    affEtat.entree = entreeSecours;
    affEtat.charge = 0;
    return r;
}

void AFFGRAPHIQUE() { AFFAPPELER('i', nullptr, 0); }
void AFFMODETEXTE() { AFFAPPELER('t', nullptr, 0); }

void AFFSAUVETEXTE(uint8_t* bloc) {
    if (!bloc) return;
    const plat::VideoMemory& m = plat::videoMemory();
    bloc[0] = m.cursorRow;
    bloc[1] = m.cursorColumn;
    bloc[2] = m.cursorStart;
    bloc[3] = m.cursorEnd;
    std::memcpy(bloc + 4, m.text, sizeof m.text);
}

void AFFRESTAURETEXTE(const uint8_t* bloc) {
    if (!bloc) return;
    plat::VideoMemory& m = plat::videoMemory();
    m.cursorRow = bloc[0];
    m.cursorColumn = bloc[1];
    m.cursorStart = bloc[2];
    m.cursorEnd = bloc[3];
    std::memcpy(m.text, bloc + 4, sizeof m.text);
    // The screen memory was written without going through AFFAPPELER, so the change has to be
    // announced here.
    plat::videoChanged();
}

void AFFMONTRER() { plat::backendSettle(); }

bool AFFINTERLUDEDEBUT() { return plat::interludeBegin(); }

void AFFINTERLUDEFIN() { plat::interludeEnd(); }

void BIPCOURT() {
    TEMPSATTENDRE(1);
    SONNER(1000, 1);
}

void BIPERREUR() {
    TEMPSATTENDRE(1);
    SONNER(5000, 2);
}
