// Console messages with the optional message log, the acknowledged message, the fatal stop and
// the installation of the critical-error handler.
#include "base/base.h"

#include "platform/plat_console.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_process.h"

#include <cstring>

namespace {

// The work area of a shown text: 100 characters, the "$" that ends the display and the NUL.
constexpr size_t kTexteMax = 100;
constexpr size_t kJournalNomMax = 80;

bool journalActif = false;
char journalNom[kJournalNomMax + 1] = "";
ProcedureArret procedureArret = nullptr;
bool arretEnCours = false;
ErrDisqueGestionnaire gestionnaireGarde = nullptr;

void journaliser(const char* texte, size_t longueur) {
    // Every failure here is silent, and the caller's file error code is left as it was.
    int16_t codeGarde = FICCODEERREUR();
    // Opened or created as the DOS call would, but never through a link (a log that cannot be
    // opened that way is not written).
    int erreur = 0;
    int16_t handle = int16_t(plat::fileOpenNoLink(journalNom, &erreur));
    if (handle != -1) {
        int32_t taille = FICTAILLE(handle);
        if (taille >= 0) FICECRIRE(handle, taille + 1, static_cast<uint16_t>(longueur), texte);
        FICFERMER(handle);
    }
    FICCODEERREURPOSER(codeGarde);
}

void consoleSeule(const char* texte) { plat::consoleWrite(texte, std::strlen(texte)); }

} // namespace

void MSGECRIRE(const char* texte) {
    // A longer text is shown cut to the 100 characters of the work area.
    char zone[kTexteMax + 2];
    size_t longueur = CHNCOPIERBORNE(zone, kTexteMax + 1, texte);
    zone[longueur] = '$';
    zone[longueur + 1] = 0;
    // The display ends at the first "$", as the DOS print service does.
    size_t affiche =
        static_cast<size_t>(static_cast<const char*>(std::memchr(zone, '$', longueur + 1)) - zone);
    plat::consoleWrite(zone, affiche);
    if (journalActif) journaliser(zone, longueur);
}

void MSGATTENTE(const char* texte) {
    MSGECRIRE(texte);
    MSGECRIRE("\r\n");
    consoleSeule("Appuyez sur [Entree] ");
    TEMPSATTENDRE(1);
    SONNER(5000, 5);
    for (;;) {
        uint8_t caractere = static_cast<uint8_t>(plat::keyWaitMessage() & 0xFF);
        if (caractere == 0x0D || caractere == 0x1B) break;
    }
    consoleSeule("\r                     \r");
}

void MSGJOURNAL(int16_t actif, const char* nom) {
    journalActif = actif != 0;
    // The name is kept to its 80 characters.
    if (journalActif && nom != nullptr) CHNCOPIERBORNE(journalNom, nom);
}

void ARRETPROCEDURE(ProcedureArret procedure) { procedureArret = procedure; }

void ARRETFATAL(uint8_t code) {
    // The exit procedure runs once, even when it ends up here again itself.
    if (!arretEnCours && procedureArret != nullptr) {
        arretEnCours = true;
        procedureArret();
    }
    plat::processExit(code);
}

void ERRDISQUEPOSER(ErrDisqueGestionnaire gestionnaire) {
    gestionnaireGarde = plat::setCriticalHandler(gestionnaire);
}

void ERRDISQUERETIRER() { plat::setCriticalHandler(gestionnaireGarde); }
