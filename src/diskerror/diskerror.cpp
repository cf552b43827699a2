// The disk error handler: a failing disk or device operation shows a French box in the middle of
// the screen and lets the user retry (R), quit (Q) or pass over the error (P). It runs in the
// middle of a file operation, so it draws with the driver alone, reads keys from the platform
// keyboard, touches no MM object and no window, and leaves the repaint to later through a flag.
#include "diskerror/diskerror.h"

#include <cstddef>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "screens/redraw.h"

namespace {

bool repeindre = false;

// The box: cells (5, 5) to (75, 23), every text in black on grey.
constexpr int16_t kGauche = 5, kHaut = 5, kDroite = 75, kBas = 23;
constexpr int16_t kColonneTexte = 10, kColonneChoix = 15;
constexpr uint8_t kAttribut = 0x70;
constexpr int16_t kGris = 7;

// Advice lines shown under the message line (rows 9, 10, ...), by advice kind.
constexpr const char* kConseils[][5] = {
    {}, // 0: not a disk
    {"En cas d'\x82" "chec r\x82p\x82t\x82, 3 possibilit\x82s:",
     " 1) la disquette n'est pas formatt\x82" "e. Formattez-la.",
     " 2) la disquette est endommag\x82" "e. Reformattez-la.",
     " 3) Votre lecteur est encrass\x82 ou d\x82" "fectueux.",
     "    Utilisez un kit de nettoyage pour lecteur."},
    {"Peut-\x88tre ce logiciel est-il d\x82j\x85 en cours d'ex\x82" "cution",
     "sur votre ordinateur? Certains logiciels ne peuvent pas",
     "\x88tre lanc\x82s plusieurs fois au sein d'une m\x88me session", "Windows par exemple."},
    {"La disquette est prot\x82g\x82" "e en \x82" "criture.",
     "Enlevez la protection et r\x82" "essayez."},
    {"Il n'y a pas de disquette dans le lecteur.", "Mettez une disquette et r\x82" "essayez."},
};

constexpr struct {
    int16_t ligne;
    int16_t colonne;
    const char* texte;
} kInvite[] = {
    {15, kColonneTexte, "Vous devez taper une des trois lettres suivantes: R, Q ou P"},
    {17, kColonneChoix, "R :  R\x82" "essayer l'op\x82ration (choix recommand\x82)"},
    {19, kColonneChoix, "Q :  Quitter le logiciel"},
    {21, kColonneChoix, "P :  Passer outre (r\x82sultat non garanti)"},
};

// What the box says and what P means, from what DOS passes.
struct ErrCas {
    char message[80] = {};
    int conseil = 0;
    uint8_t passer = 3; // 0 ignore, 3 fail
};

ErrCas errDecider(uint8_t ah, uint8_t al, uint16_t di) {
    ErrCas cas;
    const uint8_t code = static_cast<uint8_t>(di & 0xFF);
    if (ah & 0x80) {
        CHNCOPIERBORNE(cas.message, "Probl\x8Ame sur un p\x82riph\x82rique de l'ordinateur");
        return cas;
    }
    const bool ecriture = ah & 0x01;
    const bool disqueDur = (al & 0x7F) >= 2;
    CHNCOPIERBORNE(cas.message, "Probl\x8Ame lors d'une ");
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, ecriture ? "ecriture " : "lecture ");
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, "sur ");
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, disqueDur ? "le disque dur" : "la disquette");
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, "  (code N\xF8 ");
    char nombre[7];
    NUMECRIRE(code, nombre);
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, nombre);
    CHNAJOUTERBORNE(cas.message, sizeof cas.message, ")");
    cas.conseil = disqueDur ? 2 : code == 0 ? 3 : code == 2 ? 4 : 1;
    // Passing over is an ignore only where the data read is merely doubtful: a data or seek error
    // while reading a floppy. Everything else fails the call.
    if (!ecriture && !disqueDur && (code == 4 || code == 6)) cas.passer = 0;
    return cas;
}

void errTexte(int16_t colonne, int16_t ligne, const char* texte) {
    AFFTEXTE(colonne, ligne, 0, texte, kAttribut, 0);
}

void errBoite(const ErrCas& cas) {
    AFFPAVE(kGris, kGauche, kHaut, kDroite, kBas);
    // A raised double edge outside, a sunken double frame through the middle of the border.
    AFFCADRE(kGauche, kHaut, kDroite, kBas, 1, 1, 0, 0);
    AFFCADRE(kGauche, kHaut, kDroite, kBas, 0, 0, 0, 0);
    errTexte(kColonneTexte, 7, cas.message);
    int16_t ligne = 9;
    for (const char* conseil : kConseils[cas.conseil])
        if (conseil) errTexte(kColonneTexte, ligne++, conseil);
    for (const auto& l : kInvite) errTexte(l.colonne, l.ligne, l.texte);
}

// The box's answers; any other key only beeps. 'passer' is 0 (ignore) or 3 (fail).
uint8_t errChoix(uint8_t passer) {
    const struct {
        char lettre;
        uint8_t reponse;
    } kReponses[] = {{'R', 1}, {'Q', 2}, {'P', passer}}; // retry, terminate, pass over
    for (;;) {
        BIPERREUR();
        const char c = CHNMAJ(static_cast<char>(CLAVBIOS() & 0xFF));
        for (const auto& r : kReponses)
            if (r.lettre == c) return r.reponse;
    }
}

} // namespace

uint8_t ERRDISQUE(uint8_t ah, uint8_t al, uint16_t di) {
    // Without a driver no box can be drawn: the drawing would reach the fallback entry, whose
    // message goes to the log, whose failing write would call this handler again, and so on. Nor
    // is a box opened inside another one. The call then simply fails.
    static bool ouverte = false;
    if (!affEtat.charge || ouverte) return 3;
    ouverte = true;
    const AffZone avant = affZone;
    AFFZONEECRAN();
    const ErrCas cas = errDecider(ah, al, di);
    errBoite(cas);
    const uint8_t reponse = errChoix(cas.passer);
    AFFPAVE(kGris, kGauche, kHaut, kDroite, kBas);
    AFFZONE(avant.colonne0, avant.colonne1, avant.ligne0, avant.ligne1);
    repeindre = true;
    ouverte = false;
    if (reponse == 2) {
        // Back to text mode and no mouse handler left; the caller ends the program.
        AFFAPPELER('f', nullptr, 0);
        SOURISFIN();
    }
    return reponse;
}

void ERRDISQUEREAFF() {
    MONTRERCURSEURS(0);
    ECRREAFF(kGauche, kHaut, kDroite, kBas);
    MONTRERCURSEURS(1);
}

void ERRDISQUEREPEINDRESIBESOIN() {
    if (!ERRDISQUEREPEINDRE()) return;
    ERRDISQUEPOSERDRAPEAU(false);
    ERRDISQUEREAFF();
}

bool ERRDISQUEREPEINDRE() { return repeindre; }
void ERRDISQUEPOSERDRAPEAU(bool leve) { repeindre = leve; }
