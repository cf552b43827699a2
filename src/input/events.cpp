// The mouse event queue and the event poll: the handler the mouse driver calls, double clicks,
// auto-repeat of the held left button, and the sleep of a poll loop that has nothing to do.
#include "input/input.h"

#include <cstdlib>

#include "base/base.h"
#include "display/display.h"
#include "input/input_internal.h"
#include "platform/plat_backend.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"

namespace {

// The ring. Invariant: one writer (the handler) advances 'ecriture' after writing its slot, one
// reader (EVTLIRE) advances 'lecture' after copying its slot; empty when they are equal.
EvtEnregistrement evtFile[kEvtFile];
volatile int evtLecture = 0;
volatile int evtEcriture = 0;
// The slot written last; it keeps its content after being read (the movement filter uses it).
volatile int evtDernierEcrit = -1;

EvtEnregistrement evtCourant{};

// Click state: the last left press, the held button, the double-click flag, the repeats.
int16_t evtAppuiX = 1000, evtAppuiY = 1000;
uint32_t evtAppuiTops = 0;
bool evtTenu = false;
bool evtDouble = false;
int16_t evtRepetitions = 0;

int16_t evtDernierCode = 0;

bool sourisPresente = false;
bool sourisInstallee = false;

// The idle wait: set when the last poll had nothing to report, so that the next one sleeps.
bool evtAttenteActive = true;
bool evtInactif = false;
// Idle polls in a row that found that no input can ever come (headless with its script
// exhausted, the window closed). A few are answered with nothing, so that an application's own
// single steps get their empty answer; a loop that goes on waiting ends the program.
int evtSansEntree = 0;
constexpr int kEvtSansEntreeMax = 64;
// The key the last poll reported, while no key has been read since: a loop that waits for
// something else (the release of a held button) and leaves the key waiting gets nothing new
// from it, so such a poll sleeps like an empty one.
bool evtToucheSignalee = false;
uint16_t evtToucheCode = 0;
uint32_t evtToucheLectures = 0;

bool evtToucheDejaSignalee(uint16_t code) {
    return evtToucheSignalee && code == evtToucheCode && clavLectures() == evtToucheLectures;
}

// The longest sleep of an idle poll with no blink and no repeat due: loops that an application
// runs itself through single steps still come round several times a second.
constexpr uint32_t kEvtAttenteMax = 4;

constexpr int evtSuivant(int i) { return i == kEvtFile - 1 ? 0 : i + 1; }

// Takes the oldest event into the current event; false when the queue is empty.
bool evtPrendre() {
    const int i = evtLecture;
    if (i == evtEcriture) return false;
    evtCourant = evtFile[i];
    evtLecture = evtSuivant(i);
    if (evtCourant.genre != 'S') return true;
    evtDouble = false;
    if (evtCourant.masque & kEvtGaucheAppui) {
        const uint32_t ecart = evtCourant.tops - evtAppuiTops;
        evtDouble = std::abs(evtCourant.x - evtAppuiX) <= 5 &&
                    std::abs(evtCourant.y - evtAppuiY) <= 5 && ecart < 9;
        evtTenu = true;
        evtAppuiX = evtCourant.x;
        evtAppuiY = evtCourant.y;
        evtAppuiTops = evtCourant.tops;
        evtRepetitions = 0;
    } else if (evtCourant.masque & kEvtGaucheRelache) {
        evtTenu = false;
    }
    return true;
}

void evtPoser(uint8_t genre, uint32_t tops, uint8_t boutons, uint8_t masque, int16_t x, int16_t y) {
    const int i = evtEcriture;
    const int suivant = evtSuivant(i);
    if (suivant == evtLecture) return; // full: the event is lost
    evtFile[i] = EvtEnregistrement{genre, tops, boutons, masque, x, y};
    evtDernierEcrit = i;
    evtEcriture = suivant;
}

uint32_t evtDelaiRepetition() { return evtRepetitions == 0 ? 9 : 1; }

// The tick at which something becomes due without any input: the end of the blink phase and the
// next auto-repeat; at most kEvtAttenteMax ticks away.
uint32_t evtEcheance() {
    const uint32_t maintenant = TEMPSTOPS32();
    uint32_t reste = kEvtAttenteMax;
    if (curseurClignote()) {
        const uint16_t ecoule = static_cast<uint16_t>(TEMPSTOPS() - curseurDebutPhase());
        const uint32_t r = ecoule >= 9 ? 0 : 9u - ecoule;
        if (r < reste) reste = r;
    }
    if (evtTenu) {
        const uint32_t ecoule = maintenant - evtAppuiTops;
        const uint32_t du = evtDelaiRepetition() + 1;
        const uint32_t r = ecoule >= du ? 0 : du - ecoule;
        if (r < reste) reste = r;
    }
    return maintenant + reste;
}

// Sleeps until input arrives or the next tick that matters; false when it did not pump (input
// or a due tick is there already). When no input can ever come again (headless with its script
// exhausted, the window closed) a poll loop that keeps waiting ends the program.
bool evtAttendre() {
    // A waiting 0000h (Ctrl+Break) is no key for the poll: it does not cut the sleep short.
    uint16_t touche = 0;
    if (evtLecture != evtEcriture) return false;
    if (plat::keyPeek(&touche) && touche != 0 && !evtToucheDejaSignalee(touche)) return false;
    const int ms = plat::clockMsUntil(evtEcheance());
    if (ms <= 0) return false;
    if (plat::backend().pump(ms) != plat::PumpResult::Never) {
        evtSansEntree = 0;
        return true;
    }
    if (++evtSansEntree >= kEvtSansEntreeMax) plat::backendNoInput();
    return true;
}

} // namespace

void SOURISGESTIONNAIRE(uint16_t conditions, uint16_t boutons, int16_t x, int16_t y) {
    const int dernier = evtDernierEcrit;
    if (boutons == 0 && dernier >= 0) {
        const EvtEnregistrement& d = evtFile[dernier];
        if (d.genre == 'S' && d.boutons == 0 && d.masque == kEvtBougee) return;
    }
    evtPoser('S', plat::clockTicks(), static_cast<uint8_t>(boutons),
             static_cast<uint8_t>(conditions), x, y);
}

void EVTVIDER() { evtLecture = evtEcriture; }

void SOURISINIT() {
    if (sourisInstallee) return;
    EVTVIDER();
    sourisPresente = plat::mouseInstall(SOURISGESTIONNAIRE, 0x1F);
    if (sourisPresente) {
        // The driver's reset leaves its pointer hidden once; the drawing bracket may be shown or
        // open several times now (the mouse installed again): bring the driver's counter to the
        // nesting count so that show and hide keep moving the two together.
        for (int n = -1; n < CURSEURSIMBRICATION(); ++n) plat::mouseShowPointer(true);
        for (int n = -1; n > CURSEURSIMBRICATION(); --n) plat::mouseShowPointer(false);
        evtPoser('X', 0, 0, 0, 0, 0);
        evtAppuiX = 1000;
        evtAppuiY = 1000;
        evtAppuiTops = 0;
        evtTenu = false;
        evtDouble = false;
    }
    evtDernierCode = 0;
    sourisInstallee = true;
}

void SOURISFIN() {
    if (sourisInstallee && sourisPresente) plat::mouseRemove();
    sourisInstallee = false;
}

int16_t EVTLIRE() {
    if (!(evtAttenteActive && evtInactif && evtAttendre())) plat::backend().pump(0);
    curseurPasClignotement();

    int16_t code = kEvtRien;
    bool rienDeNeuf = false; // an empty poll, or only the key reported before, still unread
    const bool pris = evtPrendre();
    if (pris && evtCourant.genre == 'S') {
        const uint8_t m = evtCourant.masque;
        if (m & kEvtGaucheAppui)
            code = kEvtAppui;
        else if ((m & kEvtBougee) && evtCourant.boutons == kBoutonGauche)
            code = kEvtGlisse;
        else if (m & kEvtGaucheRelache)
            code = kEvtRelache;
        evtInactif = false; // an event was consumed: look again at once
    } else if (evtTenu && TEMPSTOPS32() - evtAppuiTops > evtDelaiRepetition()) {
        evtAppuiTops = TEMPSTOPS32();
        evtDouble = false;
        ++evtRepetitions;
        code = kEvtRepetition;
    } else {
        const uint16_t touche = CLAVDISPO();
        code = touche != 0 ? kEvtTouche : kEvtRien;
        rienDeNeuf = touche != 0 ? evtToucheDejaSignalee(touche) : !pris;
        evtToucheSignalee = touche != 0;
        evtToucheCode = touche;
        evtToucheLectures = clavLectures();
        evtInactif = rienDeNeuf;
    }
    if (!rienDeNeuf && (code != kEvtRien || pris)) {
        evtInactif = false;
        evtSansEntree = 0;
    }
    evtDernierCode = code;
    return code;
}

int16_t EVTDERNIER() { return evtDernierCode; }
int16_t EVTX() { return evtCourant.x; }
int16_t EVTY() { return evtCourant.y; }

// Cells from pixels with the loaded driver's geometry; 0 when there is none (no division by 0).
int16_t EVTCOLONNE() {
    const int largeur = affEtat.colonnes > 0 ? affEtat.largeur / affEtat.colonnes : 0;
    return largeur > 0 ? static_cast<int16_t>(evtCourant.x / largeur) : 0;
}
int16_t EVTLIGNE() {
    const int hauteur = affEtat.lignes > 0 ? affEtat.hauteur / affEtat.lignes : 0;
    return hauteur > 0 ? static_cast<int16_t>(evtCourant.y / hauteur) : 0;
}

uint8_t EVTBOUTONS() { return evtCourant.boutons; }
uint8_t EVTMASQUE() { return evtCourant.masque; }
int16_t EVTDOUBLE() { return evtDouble ? 1 : 0; }

int16_t EVTNOMBRE() {
    const int n = evtEcriture - evtLecture;
    return static_cast<int16_t>(n < 0 ? n + kEvtFile : n);
}
int16_t EVTREPETITIONS() { return evtRepetitions; }
bool SOURISPRESENTE() { return sourisPresente; }
bool SOURISINSTALLEE() { return sourisInstallee; }
void EVTATTENTE(bool active) {
    evtAttenteActive = active;
    evtInactif = false;
    evtSansEntree = 0;
}
