// The MM error codes, their texts and the reporter with its two rules: the caller's errors are
// shown only with the report flag on, the MM's own failures always.
#include "base/base.h"
#include "mm/mm_interne.h"

namespace {

// Code page 850: 82h é, 85h à, 8Ah è.
const char* const kTextes[] = {
    "",
    "MM pas initialis\x82",
    "MM d\x82ja initialis\x82",
    "Allocation DOS d\x82"
    "faillante",
    "Taille incorrecte",
    "Pas assez de m\x82moire de travail",
    "Trop d'objets",
    "Objet pas allou\x82",
    "Fonction inconnue",
    "Incoh\x82rence",
    "Erreur fichier",
    "Probl\x8Ame interne",
    "Objet en m\x82moire secondaire",
    "Gestion de la pile des utilisations",
    "Gestion de la table de fr\x82q. d'util.",
    "Cr\x82"
    "ation de la TAO",
    "Capacit\x82 de m\x82moire virtuelle d\x82pass\x82"
    "e",
    "Pas de m\x82moire secondaire d\x82"
    "clar\x82"
    "e",
};

} // namespace

const char* mmTexteErreur(uint8_t code) {
    return code < sizeof kTextes / sizeof kTextes[0] ? kTextes[code] : "";
}

void mmErreur(uint8_t code, const char* ou) {
    MMETAT().code = code;
    char nombre[7];
    NUMECRIRE(code, nombre);
    MSGECRIRE("MM: Erreur ");
    MSGECRIRE(nombre);
    MSGECRIRE(" = ");
    MSGECRIRE(mmTexteErreur(code));
    if (ou == nullptr) return;
    MSGECRIRE(" (");
    MSGECRIRE(ou);
    MSGATTENTE(")");
}

void mmErreurAppelant(uint8_t code, const char* ou) {
    if (MMETAT().rapport)
        mmErreur(code, ou);
    else
        MMETAT().code = code;
}

void mmErreurInterne(uint8_t code, const char* ou, bool bloquer) {
    mmErreur(code, ou);
    if (bloquer) MMETAT().bloque = true;
}

uint8_t mmCodeErreur() { return MMETAT().code; }
bool mmBloque() { return MMETAT().bloque; }
bool mmInitialise() { return MMETAT().initialise; }
