// Date texts: YYMMDD validation, DDMMYY <-> YYMMDD, slashes, and today's date, day and time.
#include "base/base.h"

#include "platform/plat_clock.h"

namespace {

// The n-th digit plus 28 is the number of days of month n.
constexpr char kLongueursMois[] = "303232332323";
constexpr const char* kJours[7] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};

bool chiffre(char c) { return c >= '0' && c <= '9'; }

int16_t lirePaire(const char* texte) {
    char paire[3] = {texte[0], texte[1], 0};
    return NUMLIRE(paire);
}

// Two digits with a leading zero: the text of n + 100 without its first character.
void ecrireDeux(int n, char* destination) {
    char texte[7];
    NUMECRIRE(static_cast<int16_t>(n % 100 + 100), texte);
    destination[0] = texte[1];
    destination[1] = texte[2];
}

void troisNombres(char* destination, int a, int b, int c, char separateur) {
    ecrireDeux(a, destination);
    destination[2] = separateur;
    ecrireDeux(b, destination + 3);
    destination[5] = separateur;
    ecrireDeux(c, destination + 6);
    destination[8] = 0;
}

} // namespace

int16_t DATJOURSMOIS(int16_t mois, int16_t annee) {
    if (mois < 1 || mois > 12) return 0;
    if (mois == 2 && annee % 4 == 0) return 29;
    return static_cast<int16_t>(kLongueursMois[mois - 1] - '0' + 28);
}

int16_t DATVALIDE(char* texte) {
    uint16_t longueur = CHNLONGUEUR(texte);
    if (longueur > 6 || longueur < 5) return 0;
    for (int i = 0; i < 6; i += 2)
        if (texte[i] == ' ') texte[i] = '0';
    if (!chiffre(texte[1]) || !chiffre(texte[3]) || !chiffre(texte[5])) return 0;
    int16_t annee = lirePaire(texte);
    int16_t mois = lirePaire(texte + 2);
    int16_t jour = lirePaire(texte + 4);
    if (mois < 1 || mois > 12) return 0;
    return jour >= 1 && jour <= DATJOURSMOIS(mois, annee) ? 1 : 0;
}

void DATPERMUTER(char* texte) {
    // Only a text that has both pairs is swapped; a shorter one would lose its NUL.
    if (CHNLONGUEUR(texte) < 6) return;
    for (int i = 0; i < 2; ++i) {
        char t = texte[i];
        texte[i] = texte[i + 4];
        texte[i + 4] = t;
    }
}

void DATBARRES(char* texte) {
    // ddmmyy -> dd/mm/yy; a text without its six characters is left alone.
    if (CHNLONGUEUR(texte) < 6) return;
    // Month and year move one and two places right, from the right so that nothing is lost.
    MEMCOPIER(texte + 6, texte + 4, 2);
    MEMCOPIER(texte + 3, texte + 2, 2);
    texte[2] = '/';
    texte[5] = '/';
    texte[8] = 0;
}

void DATSANSBARRES(char* texte) {
    // Removes the characters at positions 2 and 5 (those that exist).
    uint16_t longueur = CHNLONGUEUR(texte);
    uint16_t j = 0;
    for (uint16_t i = 0; i < longueur; ++i)
        if (i != 2 && i != 5) texte[j++] = texte[i];
    texte[j] = 0;
}

void DATTEXTE(char* destination) {
    plat::DateTime t = plat::clockDateTime();
    troisNombres(destination, t.day, t.month, t.year % 100, '/');
}

void DATJOUR(char* destination) {
    plat::DateTime t = plat::clockDateTime();
    CHNCOPIERBORNE(destination, 4, kJours[t.weekday % 7]);
}

void DATHEURE(char* destination) {
    plat::DateTime t = plat::clockDateTime();
    troisNombres(destination, t.hour, t.minute, t.second, ':');
}
