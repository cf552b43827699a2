// The keyboard: key codes from the BIOS-style buffer and the names the rest of the kernel uses
// for them ("ESC", "RC", "FLH", "^F1", "!A", "_a" ...).
#include "input/input.h"

#include <cstring>

#include "base/base.h"
#include "input/input_internal.h"
#include "platform/input_keys.h"
#include "platform/plat_keyboard.h"

namespace {

// The last key read by CLAVLIRE.
uint16_t clavDernierCode = 0;
// Static and zeroed, so the last name reads as the empty string until the first CLAVLIRE.
char clavDernierNom[kClavNom] = {};
// The event poll only tests this for equality, to see whether any key was read between two polls;
// a wrap to 0 is harmless.
uint32_t clavNombreLus = 0;

// Writes prefix + the (at most 4-character) table name; the result always fits in 6 bytes.
void clavPrefixe(char* destination, char prefixe, const char* nom) {
    destination[0] = prefixe;
    CHNCOPIERBORNE(destination + 1, kClavNom - 1, nom);
}

void clavDeux(char* destination, char a, char b) {
    destination[0] = a;
    destination[1] = b;
    destination[2] = 0;
}

} // namespace

// The character byte decides first: the scan code counts only when the character is 0, so the
// numeric ranges below compare codes whose low byte is 0. Exact table matches come before the
// ranges.
void CLAVNOM(uint16_t code, char* destination) {
    const uint8_t c = code & 0xFF;
    const uint8_t scan = code >> 8;
    // Preset because a code that matches nothing falls off the end without writing; the caller
    // then gets the empty name.
    destination[0] = 0;
    if (c != 0) {
        switch (c) {
        case 8:
            CHNCOPIERBORNE(destination, kClavNom, "BS");
            return;
        case 9:
            CHNCOPIERBORNE(destination, kClavNom, "TAB");
            return;
        case 10:
            CHNCOPIERBORNE(destination, kClavNom, "^RC");
            return;
        case 13:
            CHNCOPIERBORNE(destination, kClavNom, "RC");
            return;
        case 27:
            CHNCOPIERBORNE(destination, kClavNom, "ESC");
            return;
        case 127:
            CHNCOPIERBORNE(destination, kClavNom, "^BS");
            return;
        default:
            break;
        }
        // Control characters become letters: 1 + 64 is 'A', giving "^A". The codes named in the
        // switch never get here, so 8 is "BS" and not "^H".
        if (c < 32)
            clavDeux(destination, '^', static_cast<char>(c + 64));
        else
            clavDeux(destination, '_', static_cast<char>(c));
        return;
    }
    for (const plat::ToucheNommee& e : plat::kTouchesNommees)
        if (e.seule == code) {
            CHNCOPIERBORNE(destination, kClavNom, e.nom);
            return;
        }
    for (const plat::ToucheNommee& e : plat::kTouchesNommees)
        if (e.ctrl == code) {
            clavPrefixe(destination, '^', e.nom);
            return;
        }
    // Needs ten consecutive table entries from kToucheF1 on: 0x6B00 has scan 0x6B, so it takes the
    // entry at kToucheF1 + 3.
    if (code >= 0x6800 && code <= 0x7100) {
        clavPrefixe(destination, '!', plat::kTouchesNommees[plat::kToucheF1 + scan - 0x68].nom);
        return;
    }
    if (code >= 0x5400 && code <= 0x5D00) {
        clavPrefixe(destination, 'S', plat::kTouchesNommees[plat::kToucheF1 + scan - 0x54].nom);
        return;
    }
    if (code == 0x8100) {
        CHNCOPIERBORNE(destination, kClavNom, "!0");
        return;
    }
    // 0x7D00 also yields "!6" through the digit range below, so CLAVEST cannot tell the two codes
    // apart; CLAVDERNIERCODE can.
    if (code == 0x8200) {
        CHNCOPIERBORNE(destination, kClavNom, "!6");
        return;
    }
    // Digits 1 to 9: 0x7800 gives '1' and 0x8000 gives '1' + 8, or '9'.
    if (code >= 0x7800 && code <= 0x8000) {
        clavDeux(destination, '!', static_cast<char>('1' + scan - 0x78));
        return;
    }
    for (int k = 0; k < 26; ++k)
        if (plat::kScanLettres[k] == scan) {
            clavDeux(destination, '!', static_cast<char>('A' + k));
            return;
        }
}

// A waiting key whose code is 0 looks the same as an empty buffer to the caller.
uint16_t CLAVDISPO() {
    uint16_t code = 0;
    if (!plat::keyPeek(&code)) return 0;
    return code;
}

void CLAVLIRE(char* destination) {
    clavDernierCode = CLAVBIOS();
    // Counted even when the same key comes again, so that the poll reports the repeat as new.
    ++clavNombreLus;
    CLAVNOM(clavDernierCode, clavDernierNom);
    if (destination) CHNCOPIERBORNE(destination, kClavNom, clavDernierNom);
}

int16_t CLAVEST(const char* nom) { return nom && std::strcmp(clavDernierNom, nom) == 0 ? 1 : 0; }

uint16_t CLAVDERNIERCODE() { return clavDernierCode; }
// Points at the static buffer: the next CLAVLIRE overwrites the text.
const char* CLAVDERNIERNOM() { return clavDernierNom; }
uint32_t clavLectures() { return clavNombreLus; }
