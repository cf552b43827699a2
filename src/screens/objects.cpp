// Objects of a screen: walking, searching, drawing by type, list rows and the current field.
#include "screens/objects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "screens/records.h"

namespace {

constexpr int16_t kAucune = -1;

uint16_t tailleEcran(int16_t ecran) {
    if (ecran <= 0 || ecran >= VEK_MM_OBJETS || !mmAdresses[ecran]) return 0;
    return mmtai(ecran);
}

// The record at that position and the bytes readable from it to the end of the screen; null
// (and 0 bytes) when the position is not inside the screen.
uint8_t* enregistrement(int16_t ecran, int16_t position, size_t& reste) {
    uint8_t* r = CHAADRESSE(ecran, position);
    reste = r ? size_t(mmtai(ecran) - static_cast<uint16_t>(position)) : 0;
    return r;
}

bool nonInteractif(uint8_t type) {
    return type == kChaFenetre || type == kChaPave || type == kChaCadre || type == kChaTexte ||
           type == kChaImage;
}

// CHATEST on a record of which 'reste' bytes are readable.
int16_t tester(const uint8_t* r, size_t reste, const ChaCriteres& c) {
    if (c.type != 0 && r[0] != c.type) return 0;
    if (c.interactifs && nonInteractif(r[0])) return 0;
    // A search by name passes over the records of other names without decoding them.
    if (c.nom && !CHANOMEGAL(r, reste, c.nom)) return 0;
    chaObjet.nom[0] = 0;
    chaObjet.touche[0] = 0;
    chaObjet.etat = 0xFF;
    CHALIREBORNE(r, reste);
    const ChaObjet& v = chaObjet;
    if (c.nom && std::strcmp(c.nom, v.nom) != 0) return 0;
    if (c.etatMax != 0xFF && (v.etat & 3) > c.etatMax) return 0;
    if (c.touche && std::strcmp(c.touche, v.touche) != 0) return 0;
    if (c.colonne == -1) return 1;
    int32_t gauche = affOrigine.gauche + v.colonne;
    int32_t haut = affOrigine.premiere + v.ligne;
    int32_t bas = haut + v.hauteur - 1;
    if (v.type == kChaSaisie && v.hauteur >= 3) {
        ++haut;
        --bas;
    }
    if (c.colonne < gauche || c.colonne > gauche + v.largeur - 1) return 0;
    if (c.ligne < haut || c.ligne > bas) return 0;
    return 1;
}

int16_t chercher(int16_t ecran, int16_t debut, const ChaCriteres& c, bool arriere) {
    int16_t p = debut;
    while (p != kAucune) {
        size_t reste;
        const uint8_t* r = enregistrement(ecran, p, reste);
        if (!r) return kAucune;
        if (tester(r, reste, c)) return p;
        p = arriere ? CHAPRECEDENT(ecran, p) : CHASUIVANT(ecran, p);
    }
    return kAucune;
}

// Decodes the record at that position; false when there is none.
bool decoderPosition(int16_t ecran, int16_t position) {
    size_t reste;
    const uint8_t* r = enregistrement(ecran, position, reste);
    if (!r) return false;
    CHALIREBORNE(r, reste);
    return true;
}

// Decodes the list at that position; false when the record is not a list.
bool decoderListe(int16_t ecran, int16_t position) {
    return decoderPosition(ecran, position) && chaObjet.type == kChaListe;
}

// Bytes of one row and of the whole content of the decoded list; 0 when it cannot have rows.
uint32_t pasLigne() { return chaObjet.largeur < 0 ? 0 : uint32_t(chaObjet.largeur) + 2; }
uint32_t tailleContenu() {
    if (chaObjet.hauteur <= 0) return 0;
    return pasLigne() * uint32_t(chaObjet.hauteur);
}

// The content bytes of the decoded list, made usable in the current level; null when it has
// none or when the object is smaller than its rows.
uint8_t* contenuUtilisable() {
    int16_t contenu = chaObjet.contenu;
    if (contenu <= 0 || contenu >= VEK_MM_OBJETS) return nullptr;
    if (!mmuti(contenu) || !mmAdresses[contenu]) return nullptr;
    if (mmtai(contenu) < tailleContenu() || tailleContenu() == 0) return nullptr;
    return static_cast<uint8_t*>(mmAdresses[contenu]);
}

void viderLigne(uint8_t* ligne) {
    ligne[0] = kChaLigneDefaut;
    ligne[1] = 0;
}

bool ligneDansListe(int16_t ligne) { return ligne >= 0 && ligne < chaObjet.hauteur; }

} // namespace

// ---- Walking ------------------------------------------------------------------------------------

int16_t CHASUIVANT(int16_t ecran, int16_t position) {
    size_t reste;
    const uint8_t* r = enregistrement(ecran, position, reste);
    const uint16_t pas = CHAPAS(r, reste);
    return pas == 0 ? kAucune : static_cast<int16_t>(uint16_t(position) + pas);
}

int16_t CHAPRECEDENT(int16_t ecran, int16_t position) {
    if (position == kAucune || position == 0) return kAucune;
    uint16_t p = static_cast<uint16_t>(position);
    uint16_t taille = tailleEcran(ecran);
    if (p < 2 || p > taille) return kAucune;
    uint16_t longueur = CHAMOT(static_cast<const uint8_t*>(mmAdresses[ecran]) + p - 2);
    if (longueur < 5 || longueur > p) return kAucune;
    return static_cast<int16_t>(p - longueur);
}

int16_t CHADERNIER(int16_t ecran) {
    if (tailleEcran(ecran) == 0) return kAucune;
    int16_t p = 0;
    for (int16_t suivant = CHASUIVANT(ecran, p); suivant != kAucune; suivant = CHASUIVANT(ecran, p))
        p = suivant;
    return p;
}

int16_t CHATYPE(int16_t ecran, uint8_t type) {
    int16_t p = tailleEcran(ecran) == 0 ? kAucune : 0;
    for (; p != kAucune; p = CHASUIVANT(ecran, p))
        if (static_cast<const uint8_t*>(mmAdresses[ecran])[uint16_t(p)] == type) return p;
    return kAucune;
}

// ---- Searching
// -------------------------------------------------------------------------------------

int16_t CHATEST(const void* enregistrement, const ChaCriteres& criteres) {
    auto r = static_cast<const uint8_t*>(enregistrement);
    return tester(r, CHAMOT(r + kChaOffLongueur), criteres);
}

int16_t CHACHERCHER(int16_t ecran, int16_t debut, const ChaCriteres& criteres) {
    return chercher(ecran, debut, criteres, false);
}

int16_t CHACHERCHERARR(int16_t ecran, int16_t debut, const ChaCriteres& criteres) {
    return chercher(ecran, debut, criteres, true);
}

// ---- Drawing ------------------------------------------------------------------------------------

void CHAAFF(const void* enregistrement, uint8_t fond) {
    CHALIRE(enregistrement);
    const ChaObjet& v = chaObjet;
    // Inactive objects: pressed look off, greyed on.
    uint8_t stylePrime = (v.etat & 3) == 2 ? uint8_t((v.style & ~2) | 4) : v.style;
    switch (v.type) {
    case kChaFenetre:
        AFFOBJPAVE(0, 0, int16_t(v.largeur - 1), int16_t(v.hauteur - 1), v.fond);
        if (v.titre != 0)
            AFFOBJCADRE(0, 0, int16_t(v.largeur - 1), int16_t(v.hauteur - 1), 0, 1, 1, 0);
        break;
    case kChaPave:
        AFFOBJPAVE(v.colonne, v.ligne, v.derniereColonne, v.derniereLigne, v.couleur);
        break;
    case kChaCadre:
        AFFOBJCADRE(v.colonne, v.ligne, v.derniereColonne, v.derniereLigne, v.couleur, v.style,
                    static_cast<int8_t>(v.variante), v.remplir);
        break;
    case kChaTexte:
        AFFOBJTEXTE(v.colonne, v.ligne, v.largeur, v.couleur, fond, v.style, v.texte);
        break;
    case kChaBouton:
        AFFBOUTON(v.colonne, v.ligne, v.largeur, v.hauteur, v.couleur, stylePrime,
                  static_cast<int8_t>(v.variante), v.texte);
        break;
    case kChaCase:
        AFFCASE(v.colonne, v.ligne, v.largeur, v.hauteur, v.couleur, fond, stylePrime, v.selection,
                v.texte);
        break;
    case kChaChoix:
        AFFCHOIX(v.colonne, v.ligne, v.largeur, v.hauteur, v.couleur, fond, stylePrime, v.selection,
                 v.texte);
        break;
    case kChaSaisie:
        AFFSAISIE(v.colonne, v.ligne, v.largeur, v.hauteur, v.couleur, v.etat == 2 ? fond : 6,
                  v.style, v.texte);
        break;
    case kChaListe:
        CHAAFFLISTE(-1);
        break;
    case kChaPoignee:
        AFFMARQUES(v.colonne, v.ligne, v.derniereColonne, v.derniereLigne);
        break;
    default:
        break; // pictures and zones are drawn with their bitmaps; unknown records draw nothing
    }
}

namespace {

// How far the drawing of a record reaches from its frame, by type letter.
enum class Portee : uint8_t {
    Rien,    // nothing is drawn for the record
    Cadre,   // its frame
    Fenetre, // the window's area: its position words are thousandths of the screen
    Texte,   // one row; without a width the text runs to its end
    Bouton,  // placed in byte-wide cells, as AFFBOUTON does
    Article, // the icon (two columns) and the label, on the middle row
    Saisie,  // framed in three rows from a height of 3, else one row
};
constexpr std::array<Portee, 256> kPortees = [] {
    std::array<Portee, 256> t{};
    for (uint8_t type : {kChaPave, kChaCadre, kChaPoignee, kChaListe, kChaImage, kChaZone})
        t[type] = Portee::Cadre;
    t[kChaFenetre] = Portee::Fenetre;
    t[kChaTexte] = Portee::Texte;
    t[kChaBouton] = Portee::Bouton;
    t[kChaCase] = t[kChaChoix] = Portee::Article;
    t[kChaSaisie] = Portee::Saisie;
    return t;
}();

} // namespace

ChaCellules CHACELLULES(const uint8_t* r, size_t reste) {
    if (reste < kChaCadreMin || CHAMOT(r + kChaOffLongueur) < kChaCadreMin) return {};
    const int32_t colonne = int16_t(CHAMOT(r + kChaOffColonne)), ligne = int16_t(CHAMOT(r + kChaOffLigne));
    const int32_t largeur = int16_t(CHAMOT(r + kChaOffLargeur)), hauteur = int16_t(CHAMOT(r + kChaOffHauteur));
    // Far-off or empty frames are left to the drawing itself: its 16-bit sums may wrap, and
    // reversed bounds are ordered by the clipping.
    constexpr int32_t kLoin = 4096;
    auto loin = [](int32_t v) { return uint32_t(v + kLoin) > uint32_t(2 * kLoin); };
    if (loin(colonne) | loin(ligne) | loin(largeur) | loin(hauteur)) return {};
    constexpr ChaCellules kRien{0, 0, -1, -1};
    const Portee portee = kPortees[r[0]];
    if (portee == Portee::Rien || (portee == Portee::Saisie && largeur > 80)) return kRien;
    int32_t c0 = affOrigine.gauche + colonne, r0 = affOrigine.premiere + ligne;
    if (portee == Portee::Fenetre) {
        c0 = affOrigine.gauche;
        r0 = affOrigine.premiere;
    }
    if (portee == Portee::Bouton) {
        c0 = uint8_t(c0);
        r0 = uint8_t(r0);
    }
    if (portee == Portee::Article) r0 += hauteur / 2;
    int32_t c1 = c0 + (portee == Portee::Article ? std::max<int32_t>(largeur, 2) : largeur) - 1;
    int32_t r1 = r0 + hauteur - 1;
    if (portee == Portee::Texte || portee == Portee::Article) r1 = r0;
    if (portee == Portee::Texte && largeur < 1) c1 = INT16_MAX;
    if (portee == Portee::Saisie) r1 = hauteur >= 3 ? r0 + 2 : r0;
    if (c1 < c0 || r1 < r0) return {};
    return {int16_t(c0), int16_t(r0), int16_t(c1), int16_t(r1)};
}

// ---- Lists --------------------------------------------------------------------------------------

void CHAAFFLISTE(int16_t ligne) {
    mmdebut();
    // A content object that cannot be used, or that is smaller than the rows, is drawn as empty.
    int16_t contenu = contenuUtilisable() ? chaObjet.contenu : int16_t(-1);
    const ChaObjet& v = chaObjet;
    AFFLISTE(v.colonne, v.ligne, v.largeur, v.hauteur, v.couleur, v.fond, v.style, contenu, ligne,
             v.selection);
    mmfin();
}

void CHALISTECREER(int16_t ecran, int16_t position) {
    if (!decoderListe(ecran, position) || chaObjet.contenu >= 0) return;
    uint32_t taille = tailleContenu();
    if (taille == 0 || taille > 0xFFFF) return; // no rows, or more than an object can hold
    uint32_t pas = pasLigne();
    int16_t objet = 0;
    mmdebut();
    objet = mmcre(static_cast<uint16_t>(taille), 0);
    if (objet != 0) {
        mmcons(objet, 1);
        auto lignes = static_cast<uint8_t*>(mmAdresses[objet]);
        for (uint32_t o = 0; o < taille; o += pas) viderLigne(lignes + o);
        mmmodif(objet);
    }
    mmfin();
    if (objet == 0) return;
    if (CHAECRIREMOT(ecran, position, chaObjet.offContenu, static_cast<uint16_t>(objet)))
        decoderListe(ecran, position);
}

void CHAAFFLIGNE(int16_t ecran, int16_t position, int16_t ligne) {
    if (!decoderListe(ecran, position)) return;
    CHAAFFLISTE(ligne);
}

void CHAECRLIGNE(int16_t ecran, int16_t position, int16_t ligne, const char* texte) {
    if (!decoderListe(ecran, position) || !ligneDansListe(ligne)) return;
    CHALISTECREER(ecran, position);
    if (!decoderListe(ecran, position)) return;
    mmdebut();
    if (uint8_t* lignes = contenuUtilisable()) {
        char* destination = reinterpret_cast<char*>(lignes + pasLigne() * uint32_t(ligne) + 1);
        CHNCOPIERBORNE(destination, pasLigne() - 1, texte);
        mmmodif(chaObjet.contenu);
    }
    mmfin();
}

void CHALIRELIGNE(int16_t ecran, int16_t position, int16_t ligne, char* destination, size_t room) {
    if (room == 0) return;
    destination[0] = 0;
    if (!decoderListe(ecran, position) || !ligneDansListe(ligne)) return;
    mmdebut();
    if (const uint8_t* lignes = contenuUtilisable()) {
        const uint8_t* source = lignes + pasLigne() * uint32_t(ligne) + 1;
        size_t longueur = 0;
        while (longueur < pasLigne() - 1 && source[longueur] != 0) ++longueur;
        if (longueur > room - 1) longueur = room - 1;
        std::memcpy(destination, source, longueur);
        destination[longueur] = 0;
    }
    mmfin();
}

void CHACOULIGNE(int16_t ecran, int16_t position, int16_t ligne, uint8_t couleur) {
    if (!decoderListe(ecran, position) || !ligneDansListe(ligne)) return;
    CHALISTECREER(ecran, position);
    if (!decoderListe(ecran, position)) return;
    mmdebut();
    if (uint8_t* lignes = contenuUtilisable()) {
        lignes[pasLigne() * uint32_t(ligne)] = couleur;
        mmmodif(chaObjet.contenu);
    }
    mmfin();
}

void CHADEFILER(int16_t ecran, int16_t position, int16_t sens) {
    if (!decoderListe(ecran, position)) return;
    mmdebut();
    if (uint8_t* lignes = contenuUtilisable()) {
        uint32_t pas = pasLigne();
        uint32_t h = uint32_t(chaObjet.hauteur);
        if (h > 1) {
            uint32_t s = (h - 1) * pas;
            if (sens == -1) {
                std::memmove(lignes, lignes + pas, s);
                viderLigne(lignes + s);
            } else {
                std::memmove(lignes + pas, lignes, s);
                viderLigne(lignes);
            }
        } else {
            viderLigne(lignes);
        }
        mmmodif(chaObjet.contenu);
    }
    mmfin();
}

// ---- Current field ------------------------------------------------------------------------------

namespace {

// Whether p is the position of one of the screen's records.
bool debutEnregistrement(int16_t ecran, uint16_t p) {
    for (int16_t q = 0; q != kAucune; q = CHASUIVANT(ecran, q)) {
        if (uint16_t(q) == p) return true;
        if (uint16_t(q) > p) return false;
    }
    return false;
}

} // namespace

int16_t CHAMPCOURANT(int16_t ecran) {
    chaObjet.type = 0;
    size_t reste;
    const uint8_t* r = enregistrement(ecran, CHATYPE(ecran, kChaFenetre), reste);
    if (reste < kChaOffChampCourant + 2u) return kAucune;
    uint16_t courant = CHAMOT(r + kChaOffChampCourant);
    if (courant == 0xFFFF) return kAucune;
    // A word that names no record is taken as no current field.
    if (!debutEnregistrement(ecran, courant)) return kAucune;
    decoderPosition(ecran, static_cast<int16_t>(courant));
    return static_cast<int16_t>(courant);
}

void CHAMPFIXER(int16_t ecran, int16_t position) {
    size_t reste;
    uint8_t* r = enregistrement(ecran, CHATYPE(ecran, kChaFenetre), reste);
    if (reste < kChaOffChampCourant + 2u) return;
    if (CHAMOT(r + kChaOffChampCourant) == static_cast<uint16_t>(position)) return;
    CHAMOTPOSER(r + kChaOffChampCourant, static_cast<uint16_t>(position));
    mmmodif(ecran);
    if (position == kAucune || !decoderListe(ecran, position) || chaObjet.selection != 0xFF) return;
    if (CHAECRIREOCTET(ecran, position, chaObjet.offSelection, 0)) {
        MONTRERCURSEURS(0);
        CHAAFFLIGNE(ecran, position, 0);
        MONTRERCURSEURS(1);
    }
}
