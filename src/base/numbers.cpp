// Decimal numbers in 16 bits, read and written the DOS-era way (no blanks, no plus sign).
#include "base/base.h"

int16_t NUMLIRE(const char* texte) {
    bool negatif = texte[0] == '-';
    if (negatif) ++texte;
    // Computed in 32 bits (wrapping as the registers did), then cut to the low 16 bits.
    uint32_t valeur = 0;
    for (; *texte >= '0' && *texte <= '9'; ++texte)
        valeur = valeur * 10 + static_cast<uint32_t>(*texte - '0');
    if (negatif) valeur = 0u - valeur;
    return static_cast<int16_t>(static_cast<uint16_t>(valeur & 0xFFFF));
}

void NUMECRIRE(int16_t valeur, char* destination) {
    char chiffres[6];
    int n = 0;
    int32_t grandeur = valeur < 0 ? -static_cast<int32_t>(valeur) : valeur;
    do {
        chiffres[n++] = static_cast<char>('0' + grandeur % 10);
        grandeur /= 10;
    } while (grandeur != 0);
    if (valeur < 0) *destination++ = '-';
    while (n > 0) *destination++ = chiffres[--n];
    *destination = 0;
}

int16_t NUMABS(int16_t valeur) {
    // -32768 has no positive 16-bit form; like the processor, it stays itself.
    return valeur < 0 ? static_cast<int16_t>(-static_cast<int32_t>(valeur)) : valeur;
}

int16_t NUMBORNER(int16_t valeur, int16_t bas, int16_t haut) {
    if (valeur < bas) return bas;
    if (valeur > haut) return haut;
    return valeur;
}

int16_t NUMINTERVALLE(int16_t* premier, int16_t* dernier, int16_t bas, int16_t haut) {
    if (*premier > *dernier) {
        int16_t t = *premier;
        *premier = *dernier;
        *dernier = t;
    }
    if (*dernier < bas || *premier > haut) return 0;
    if (*premier < bas) *premier = bas;
    if (*dernier > haut) *dernier = haut;
    return 1;
}
