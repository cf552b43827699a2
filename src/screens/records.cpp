// Object records: the decoder into the object view, label variants and the screen check made at
// open. Nothing here touches the MM, so that the tools can decode screen files too.
#include "screens/records.h"

#include <algorithm>
#include <array>
#include <cstring>

ChaObjet chaObjet;
int16_t chaIndiceLangue = 0;

namespace {

// What a type letter is: unknown, known, or known with a name as its first field after the frame.
enum Genre : uint8_t { kInconnu, kSansNom, kNomme };
constexpr std::array<Genre, 256> kGenres = [] {
    std::array<Genre, 256> t{};
    for (uint8_t type : {kChaBouton, kChaZone, kChaSaisie, kChaCase, kChaChoix, kChaListe,
                         kChaPoignee})
        t[type] = kNomme;
    for (uint8_t type : {kChaFenetre, kChaPave, kChaCadre, kChaTexte, kChaImage}) t[type] = kSansNom;
    return t;
}();

// The types whose first field, after the frame, is a name.
bool nomme(uint8_t type) { return kGenres[type] == kNomme; }

// The named types and those without a name.
bool typeConnu(uint8_t type) { return kGenres[type] != kInconnu; }

// Variant n of a label of 'longueur' bytes (no NUL needed inside) into the destination.
int16_t copierVariante(char* destination, size_t room, const char* texte, size_t longueur,
                       int16_t n) {
    size_t debut = 0;
    int16_t trouvee = 1;
    for (int16_t i = 0; i < n; ++i) {
        const void* saut = std::memchr(texte + debut, '\n', longueur - debut);
        if (!saut) {
            debut = 0;
            trouvee = 0;
            break;
        }
        debut = static_cast<size_t>(static_cast<const char*>(saut) - texte) + 1;
    }
    size_t fin = debut;
    while (fin < longueur && texte[fin] != '\n') ++fin;
    if (room == 0) return trouvee;
    size_t copie = fin - debut;
    if (copie > room - 1) copie = room - 1;
    std::memcpy(destination, texte + debut, copie);
    destination[copie] = 0;
    return trouvee;
}

// Reads the fields of one record, never past its field end. 'incomplet' records that a fixed
// field the type always carries (or an optional one that was begun) does not fit before the field
// end: such a record cannot be edited in place safely.
class Lecteur {
  public:
    Lecteur(const uint8_t* r, uint16_t fin) : r_(r), fin_(fin) {}

    bool reste() const { return pos_ < fin_; }
    bool incomplet() const { return incomplet_; }
    uint16_t position() const { return pos_; }

    uint8_t octet(uint16_t* offset = nullptr) {
        if (pos_ + 1u > fin_) return manque(offset), 0;
        if (offset) *offset = pos_;
        return r_[pos_++];
    }
    uint16_t mot(uint16_t* offset = nullptr) {
        if (pos_ + 2u > fin_) return manque(offset), 0;
        if (offset) *offset = pos_;
        uint16_t v = CHAMOT(r_ + pos_);
        pos_ += 2;
        return v;
    }
    void octets(uint8_t* destination, uint16_t n) {
        if (pos_ + size_t(n) > fin_) {
            std::memset(destination, 0, n);
            manque(nullptr);
            return;
        }
        std::memcpy(destination, r_ + pos_, n);
        pos_ += n;
    }
    // A text field read as variant 0 of a label.
    void texte(char* destination, size_t room) { libelle(destination, room, 0); }
    // Variant 'langue' of a NUL-terminated label; without a NUL before the field end it ends there.
    void libelle(char* destination, size_t room, int16_t langue) {
        if (langue == 0) return premiereVariante(destination, room);
        size_t longueur = etendueTexte();
        copierVariante(destination, room, reinterpret_cast<const char*>(r_ + pos_), longueur,
                       langue);
        avancerTexte(longueur);
    }
    // A fixed area of n bytes holding a NUL-terminated text; 'utiles' characters at most are
    // copied. The area's offset is recorded.
    void zone(char* destination, size_t room, uint16_t n, size_t utiles, uint16_t* offset) {
        destination[0] = 0;
        if (n == 0 || pos_ + size_t(n) > fin_) return manque(offset);
        if (offset) *offset = pos_;
        copierZone(destination, room, pos_, n, utiles);
        pos_ += n;
    }
    // The texts are short: each is copied while its end is looked for.
    void copierZone(char* destination, size_t room, uint16_t debut, uint16_t n,
                    size_t utiles) const {
        const uint8_t* t = r_ + debut;
        const size_t limite = std::min({size_t(n), utiles, room - 1});
        size_t i = 0;
        for (; i < limite && t[i] != 0; ++i) destination[i] = char(t[i]);
        destination[i] = 0;
    }
    // The record cannot hold what its fields announce.
    void refuser() { manque(nullptr); }
    void sauter(size_t n) {
        if (pos_ + n > fin_) return manque(nullptr);
        pos_ = static_cast<uint16_t>(pos_ + n);
    }

  private:
    void manque(uint16_t* offset) {
        if (offset) *offset = 0;
        incomplet_ = true;
        pos_ = fin_;
    }
    size_t etendueTexte() const {
        if (pos_ >= fin_) return 0;
        const void* nul = std::memchr(r_ + pos_, 0, fin_ - pos_);
        return nul ? size_t(static_cast<const uint8_t*>(nul) - (r_ + pos_)) : size_t(fin_ - pos_);
    }
    // Variant 0 of a label, as copierVariante gives it, in one pass up to its first line feed or
    // its end.
    void premiereVariante(char* destination, size_t room) {
        const uint8_t* t = r_ + pos_;
        const size_t n = pos_ < fin_ ? size_t(fin_ - pos_) : 0;
        const size_t place = room - 1;
        size_t i = 0;
        for (; i < n && t[i] != 0 && t[i] != '\n'; ++i)
            if (i < place) destination[i] = char(t[i]);
        destination[std::min(i, place)] = 0;
        size_t longueur = i;
        if (i < n && t[i] == '\n') {
            const void* nul = std::memchr(t + i, 0, n - i);
            longueur = nul ? size_t(static_cast<const uint8_t*>(nul) - t) : n;
        }
        avancerTexte(longueur);
    }
    void avancerTexte(size_t longueur) {
        size_t suite = pos_ + longueur + 1;
        pos_ = suite > fin_ ? fin_ : static_cast<uint16_t>(suite);
    }

    const uint8_t* r_;
    uint16_t fin_;
    uint16_t pos_ = kChaOffColonne;
    bool incomplet_ = false;
};

uint16_t aireContenu(int16_t largeur) {
    return largeur < 0 ? 0 : static_cast<uint16_t>(largeur + 1);
}

// The title block of a window record.
void lireTitre(Lecteur& l, const uint8_t* r, ChaObjet& v, int16_t langue) {
    uint16_t aire = aireContenu(v.largeur);
    if (!l.reste()) {
        l.octet(); // marks the block missing
        return;
    }
    if (r[l.position()] != 0xFF) {
        l.zone(v.texte, sizeof v.texte, aire, sizeof v.texte - 1, &v.offTexte);
        v.tailleTexte = v.offTexte ? aire : 0;
        return;
    }
    l.octet();
    uint8_t n = l.octet();
    uint16_t debut = l.position();
    if (n == 0 || aire == 0) return l.refuser(); // no title area to show or edit
    l.sauter(size_t(n) * aire);
    if (l.incomplet()) return;
    uint16_t choix = langue < n ? static_cast<uint16_t>(langue) : 0;
    v.offTexte = static_cast<uint16_t>(debut + choix * aire);
    v.tailleTexte = aire;
    l.copierZone(v.texte, sizeof v.texte, v.offTexte, aire, sizeof v.texte - 1);
}

// The fields that buttons, entry fields, check boxes and choices begin with: name, colour, style,
// access state, shortcut key.
void lireEntete(Lecteur& l, ChaObjet& v) {
    l.texte(v.nom, sizeof v.nom);
    v.couleur = l.octet(&v.offCouleur);
    v.style = l.octet(&v.offStyle);
    v.etat = l.octet(&v.offEtat);
    l.texte(v.touche, sizeof v.touche);
}

// Decodes one record whose field end is 'fin' into v; answers whether the fields are complete.
bool decoder(const uint8_t* r, uint16_t fin, ChaObjet& v, int16_t langue) {
    v.type = r[0];
    v.adresse = const_cast<uint8_t*>(r);
    v.offPosition = v.offCouleur = v.offStyle = v.offEtat = v.offSelection = 0;
    v.offTexte = v.offBitmap = v.offContenu = v.tailleTexte = 0;
    if (!typeConnu(v.type)) return true;
    if (langue < 0) langue = 0;

    Lecteur l(r, fin);
    uint16_t offColonne = 0;
    v.colonne = static_cast<int16_t>(l.mot(&offColonne));
    v.ligne = static_cast<int16_t>(l.mot());
    v.largeur = static_cast<int16_t>(l.mot());
    v.hauteur = static_cast<int16_t>(l.mot());
    v.derniereColonne = static_cast<int16_t>(v.colonne + v.largeur - 1);
    v.derniereLigne = static_cast<int16_t>(v.ligne + v.hauteur - 1);
    v.offPosition = offColonne;

    switch (v.type) {
    case kChaFenetre:
        v.fond = l.octet();
        l.mot(); // current field: read and written directly by its own routines
        v.deplacable = l.octet();
        v.titre = l.octet();
        if (v.titre != 0) lireTitre(l, r, v, langue);
        break;
    case kChaPave:
        v.couleur = l.octet(&v.offCouleur);
        break;
    case kChaCadre:
        v.couleur = l.octet(&v.offCouleur);
        v.style = l.octet(&v.offStyle);
        v.variante = l.octet();
        v.remplir = l.octet();
        break;
    case kChaTexte:
        v.couleur = l.octet(&v.offCouleur);
        v.style = l.octet(&v.offStyle);
        l.libelle(v.texte, sizeof v.texte, langue);
        break;
    case kChaImage:
        l.zone(v.bitmap, sizeof v.bitmap, kChaBitmapOctets, 8, &v.offBitmap);
        v.couleur = l.octet(&v.offCouleur);
        v.style = l.octet(&v.offStyle);
        l.libelle(v.texte, sizeof v.texte, langue);
        break;
    case kChaBouton:
        lireEntete(l, v);
        l.libelle(v.texte, sizeof v.texte, langue);
        l.texte(v.action, sizeof v.action);
        v.variante = l.reste() ? l.octet() : 0;
        break;
    case kChaZone:
        l.texte(v.nom, sizeof v.nom);
        v.etat = l.octet(&v.offEtat);
        l.texte(v.touche, sizeof v.touche);
        l.texte(v.action, sizeof v.action);
        v.bitmap[0] = 0;
        if (l.reste()) l.zone(v.bitmap, sizeof v.bitmap, kChaBitmapOctets, 8, &v.offBitmap);
        v.style = l.reste() ? l.octet(&v.offStyle) : 0;
        v.texte[0] = 0;
        break;
    case kChaSaisie: {
        lireEntete(l, v);
        l.octets(v.format, sizeof v.format);
        uint16_t aire = aireContenu(v.largeur);
        l.zone(v.texte, sizeof v.texte, aire, sizeof v.texte - 1, &v.offTexte);
        v.tailleTexte = v.offTexte ? aire : 0;
        break;
    }
    case kChaCase:
    case kChaChoix:
        lireEntete(l, v);
        v.selection = l.octet(&v.offSelection);
        l.libelle(v.texte, sizeof v.texte, langue);
        break;
    case kChaListe:
        l.texte(v.nom, sizeof v.nom);
        v.couleur = l.octet(&v.offCouleur);
        v.fond = l.octet();
        v.contenu = static_cast<int16_t>(l.mot(&v.offContenu));
        v.selection = l.octet(&v.offSelection);
        v.style = l.octet(&v.offStyle);
        v.etat = l.octet(&v.offEtat);
        l.texte(v.touche, sizeof v.touche);
        break;
    case kChaPoignee:
        l.texte(v.nom, sizeof v.nom);
        v.etat = l.octet(&v.offEtat);
        l.texte(v.touche, sizeof v.touche);
        v.deplacable = l.octet();
        v.redimensionnable = l.octet();
        break;
    }
    return !l.incomplet();
}

// Field end of a record of which 'reste' bytes are readable.
uint16_t finChamps(const uint8_t* r, size_t reste) {
    if (reste < 3) return 0;
    size_t longueur = CHAMOT(r + kChaOffLongueur);
    if (longueur > reste) longueur = reste;
    return longueur < 2 ? 0 : static_cast<uint16_t>(longueur - 2);
}

} // namespace

void CHALIRE(const void* enregistrement) {
    auto r = static_cast<const uint8_t*>(enregistrement);
    decoder(r, finChamps(r, 0xFFFF), chaObjet, chaIndiceLangue);
}

void CHALIREBORNE(const void* enregistrement, size_t reste) {
    auto r = static_cast<const uint8_t*>(enregistrement);
    if (reste == 0) return;
    decoder(r, finChamps(r, reste), chaObjet, chaIndiceLangue);
}

int16_t CHANOMEGAL(const void* enregistrement, size_t reste, const char* nom) {
    auto r = static_cast<const uint8_t*>(enregistrement);
    size_t i = 0;
    // As the decoder reads it: right after the four frame words when they fit, up to the NUL, a
    // line feed (variant 0) or the field end, cut to the view's capacity.
    const uint16_t fin = reste > 0 && nomme(r[0]) ? finChamps(r, reste) : 0;
    if (fin > kChaOffChamps) {
        const uint8_t* octets = r + kChaOffChamps;
        const size_t n = std::min<size_t>(fin - kChaOffChamps, kChaNom - 1);
        for (; i < n && octets[i] != 0 && octets[i] != '\n'; ++i)
            if (octets[i] != static_cast<uint8_t>(nom[i])) return 0;
    }
    return nom[i] == 0 ? 1 : 0;
}

uint16_t CHAPAS(const void* enregistrement, size_t reste) {
    if (reste < 3) return 0;
    const uint16_t longueur = CHAMOT(static_cast<const uint8_t*>(enregistrement) + kChaOffLongueur);
    return longueur < 5 || longueur >= reste ? 0 : longueur;
}

int16_t CHALANGUE(char* destination, size_t room, const char* texte, int16_t n) {
    return copierVariante(destination, room, texte, std::strlen(texte), n);
}

int16_t CHAVALIDER(const void* ecran, size_t taille, ChaDefaut* defaut) {
    auto refuser = [defaut](int32_t position, const char* raison) -> int16_t {
        if (defaut) *defaut = {position, raison};
        return 0;
    };
    auto octets = static_cast<const uint8_t*>(ecran);
    if (taille == 0 || !octets) return refuser(-1, "empty screen");
    if (taille > 0xFFFE) return refuser(-1, "screen larger than 65534 bytes");

    ChaObjet vue; // scratch view: the current object view is not disturbed
    size_t position = 0;
    while (position < taille) {
        const uint8_t* r = octets + position;
        auto pos = static_cast<int32_t>(position);
        if (taille - position < 3)
            return refuser(pos, "record header cut by the end of the screen");
        uint16_t longueur = CHAMOT(r + kChaOffLongueur);
        if (longueur < 5) return refuser(pos, "record length below 5");
        if (typeConnu(r[0]) && longueur < kChaCadreMin)
            return refuser(pos, "record length below 13");
        if (longueur > taille - position)
            return refuser(pos, "record runs past the end of the screen");
        if (CHAMOT(r + longueur - 2) != longueur)
            return refuser(pos, "trailer does not match the record length");
        if (!decoder(r, static_cast<uint16_t>(longueur - 2), vue, 0))
            return refuser(pos, "record too short for its fields");
        position += longueur;
    }

    // A window record's current field word names no record or a record start.
    for (position = 0; position < taille; position += CHAMOT(octets + position + 1)) {
        const uint8_t* r = octets + position;
        if (r[0] != kChaFenetre) continue;
        uint16_t courant = CHAMOT(r + kChaOffChampCourant);
        if (courant == 0xFFFF) continue;
        size_t p = 0;
        while (p < taille && p < courant) p += CHAMOT(octets + p + 1);
        if (p != courant || p >= taille)
            return refuser(static_cast<int32_t>(position), "current field names no record");
    }
    return 1;
}

void CHAINITECRAN(void* ecran, size_t taille) {
    auto octets = static_cast<uint8_t*>(ecran);
    ChaObjet vue;
    for (size_t position = 0; position + 3 <= taille;) {
        uint8_t* r = octets + position;
        uint16_t longueur = CHAMOT(r + kChaOffLongueur);
        if (longueur < 5 || longueur > taille - position) return;
        if (r[0] == kChaListe && decoder(r, static_cast<uint16_t>(longueur - 2), vue, 0) &&
            vue.offContenu != 0)
            CHAMOTPOSER(r + vue.offContenu, 0xFFFF);
        position += longueur;
    }
}
