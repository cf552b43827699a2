// The text interlude: "TXT" hands the screen to the application in text mode until the next
// command, which saves the text screen and brings the graphics screen back redrawn. What the
// application writes to its standard streams meanwhile is shown on the text screen.
#include "display/display.h"
#include "input/input.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "mm/mm.h"

namespace {
int16_t texteSauve = 0;
}

int16_t& CMDTEXTESAUVE() { return texteSauve; }

uint16_t CMDTEXTE() {
    SAISIEFIN();
    AFFMODETEXTE();
    if (texteSauve != 0) {
        NiveauMm niveau;
        if (mmuti(texteSauve) && mmAdresses[texteSauve] != nullptr)
            AFFRESTAURETEXTE(static_cast<const uint8_t*>(mmAdresses[texteSauve]));
    }
    SOURISFIN();
    // Without the capture the interlude works all the same; the output only reaches the streams.
    AFFINTERLUDEDEBUT();
    NOYAU().interlude = true;
    return 0;
}

uint16_t CMDTXT(char*, char*) { return CMDTEXTE(); }

void CMDFINTEXTE() {
    // Everything the application wrote is on the text screen before it is saved.
    AFFINTERLUDEFIN();
    {
        NiveauMm niveau;
        if (texteSauve == 0) {
            texteSauve = mmcre(kAffBlocTexte, 0);
        } else if (!mmuti(texteSauve)) {
            texteSauve = 0; // gone: the next interlude shows what the driver left
        }
        if (texteSauve != 0 && mmAdresses[texteSauve] != nullptr) {
            AFFSAUVETEXTE(static_cast<uint8_t*>(mmAdresses[texteSauve]));
            mmmodif(texteSauve);
        }
    }
    AFFGRAPHIQUE();
    CMDREAFFTOUT();
    SOURISINIT();
    NOYAU().interlude = false;
}
