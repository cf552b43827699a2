// Objects of a screen in the MM: walking, searches by name, state, key and cell, drawing by
// type, list rows and the current field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "screens/objects.h"
#include "screens/records.h"
#include "support.h"
#include "support/testsupport.h"

namespace rectest {
namespace {

// Exercises screens stored as one memory object holding records end to end, where a record is
// named by its byte position in the object. ecran() compiles a source into such an object, the
// search and walk functions return positions or -1, and enregistrement() turns a position into an
// address for CHALIRE, CHATEST or CHAAFF. Decoded fields land in the shared chaObjet, so a test
// must decode again after a write before it reads them. Drawing is checked by comparing lists of
// driver calls, which requires pilote() first.
class Objets : public ::testing::Test {
  protected:
    void SetUp() override {
        // The memory manager is started on a fresh arena for each test; MMINI has to succeed
        // before mmdebut() can open the level that ecran() creates objects in.
        plat::dosArenaReset(540 * 1024);
        mmrapport(0);
        mmopt(1);
        ASSERT_EQ(MMINI(60000, 64, 0, 64, 0, 0, 0, ""), 1);
        ASSERT_EQ(mmdebut(), 1);
        affOrigine = AffOrigine{};
        chaIndiceLangue = 0;
    }
    void TearDown() override {
        AFFENREGISTRER(false);
        if (pilote_) AFFFIN();
        mmfin();
        MMFERMER();
    }

    // A screen object in the current level from a vekpg source.
    int16_t ecran(const std::string& source) {
        Octets o = compiler(source);
        // mmcre() gives an object number, 0 when it fails; mmAdresses maps the number to the
        // bytes.
        int16_t e = mmcre(uint16_t(o.size()), 1);
        EXPECT_NE(e, 0);
        // EXPECT_NE does not leave the function, so the copy needs its own guard against number 0.
        if (e) std::memcpy(mmAdresses[e], o.data(), o.size());
        return e;
    }
    uint8_t* enregistrement(int16_t e, int16_t p) { return CHAADRESSE(e, p); }
    void pilote() {
        if (!std::getenv("VEK_DONNEES")) setenv("VEK_DONNEES", VEK_RECORDS_VEK3, 1);
        ASSERT_EQ(AFFINIT("EGA"), 1);
        AFFTABLECOUL(0);
        // Reached only if AFFINIT succeeded, since ASSERT_EQ returns from this helper; TearDown
        // relies on the flag to end the driver.
        pilote_ = true;
    }
    // Driver calls made by one drawing.
    template <typename F> std::vector<std::string> dessin(F f) {
        AFFENREGISTRER(true);
        f();
        std::vector<std::string> r = AFFENREGISTREMENTTEXTES();
        AFFENREGISTRER(false);
        return r;
    }

    vektest::TempDir dir_;
    bool pilote_ = false;
};

// The records take 40, 14 and 17 bytes, so they start at 0, 40 and 54 and the object is 71 bytes
// long.
const char* kTroisEnregistrements =
    "window col=0 row=0 width=9 height=5 title_flag=1 languages=2 title=\"Fichier\" "
    "title=\"File\"\n"
    "box col=2 row=1 width=10 height=3 colour=4\n"
    "frame col=0 row=0 width=5 height=5 fill=1 style=2 variant=0 fill_flag=0\n";

TEST_F(Objets, WalksBothWays) {
    int16_t e = ecran(kTroisEnregistrements);
    ASSERT_EQ(mmtai(e), 71);
    EXPECT_EQ(CHASUIVANT(e, 0), 40);
    EXPECT_EQ(CHASUIVANT(e, 40), 54);
    EXPECT_EQ(CHASUIVANT(e, 54), -1);
    // Backwards 54 - 14 = 40, a step that the length repeated at the end of a record makes
    // possible.
    EXPECT_EQ(CHAPRECEDENT(e, 54), 40);
    EXPECT_EQ(CHAPRECEDENT(e, 40), 0);
    EXPECT_EQ(CHAPRECEDENT(e, 0), -1);
    EXPECT_EQ(CHAPRECEDENT(e, -1), -1);
    EXPECT_EQ(CHADERNIER(e), 54);
    EXPECT_EQ(CHATYPE(e, 'K'), 54);
    EXPECT_EQ(CHATYPE(e, 'D'), 0);
    EXPECT_EQ(CHATYPE(e, 'Z'), -1);
    // With a single record the last one is also the first, so 0 is a valid position and a negative
    // value means none.
    EXPECT_EQ(CHADERNIER(ecran("box col=0 row=0 width=1 height=1 colour=1")), 0);
    // No screen, or a position outside it.
    EXPECT_EQ(CHASUIVANT(0, 0), -1);
    EXPECT_EQ(CHASUIVANT(e, 71), -1);
    EXPECT_EQ(CHAPRECEDENT(e, 500), -1);
    EXPECT_EQ(CHATYPE(0, 'D'), -1);
}

// The name OK appears on a button and a field, and also as the label of a text; F1 is on the
// button and the zone. The states 2, 1 and 0 let the maximum decide which one is found.
const char* kRecherche =
    "window col=0 row=0 width=40 height=10\n"
    "text col=0 row=0 width=5 height=1 label=\"OK\"\n"
    "box col=0 row=0 width=5 height=1 colour=1\n"
    "button col=0 row=0 width=5 height=1 name=\"OK\" state=2 key=\"F1\" label=\"OK\" action=\"\"\n"
    "field col=0 row=2 width=10 height=1 name=\"OK\" state=1 key=\"\" content=\"\"\n"
    "zone col=0 row=4 width=5 height=1 name=\"Z\" state=0 key=\"F1\" action=\"\"\n";

TEST_F(Objets, SearchesByNameStateAndKey) {
    int16_t e = ecran(kRecherche);
    int16_t bouton = CHATYPE(e, 'B'), saisie = CHATYPE(e, 'S'), zone = CHATYPE(e, 'Z');
    ChaCriteres c;
    c.interactifs = 1;
    c.nom = "OK";
    // A record passes when its state is at most etatMax: the field has 1, the button 2.
    c.etatMax = 1;
    EXPECT_EQ(CHACHERCHER(e, 0, c), saisie); // the inactive button is passed over
    c.etatMax = 2;
    EXPECT_EQ(CHACHERCHER(e, 0, c), bouton);
    c.etatMax = 0;
    EXPECT_EQ(CHACHERCHER(e, 0, c), -1);

    ChaCriteres tous;
    tous.interactifs = 1;
    EXPECT_EQ(CHACHERCHER(e, 0, tous), bouton); // never the text item or the box
    ChaCriteres texte;
    texte.type = 'T';
    EXPECT_EQ(CHACHERCHER(e, 0, texte), CHATYPE(e, 'T'));

    ChaCriteres touche;
    touche.interactifs = 1;
    touche.etatMax = 1;
    touche.touche = "F1";
    EXPECT_EQ(CHACHERCHER(e, 0, touche), zone);
    EXPECT_EQ(CHACHERCHERARR(e, CHADERNIER(e), touche), zone);
    touche.etatMax = 2;
    EXPECT_EQ(CHACHERCHERARR(e, saisie, touche), bouton); // backwards, from a start before the zone
    EXPECT_EQ(CHACHERCHER(e, -1, touche), -1);
}

// The test of one record against each criterion, at the record's address: a record without an
// access state never passes a maximum, and a cell must lie inside the object.
TEST_F(Objets, OneRecordAgainstEachCriterion) {
    int16_t e = ecran(kRecherche);
    const uint8_t* bouton = enregistrement(e, CHATYPE(e, 'B'));
    const uint8_t* texte = enregistrement(e, CHATYPE(e, 'T'));
    const uint8_t* zone = enregistrement(e, CHATYPE(e, 'Z'));
    // Cells are the screen's: the window's origin is added to the object's place.
    affOrigine.gauche = 10;
    affOrigine.premiere = 3;
    CHALIRE(zone);
    // The zone is at column 0, row 4, so its first cell is 10, 7 on the screen. With width 5 its
    // last column is 14, and 15 lies outside.
    const int16_t zc = int16_t(10 + chaObjet.colonne), zl = int16_t(3 + chaObjet.ligne);
    // Sets all the criteria at once so that a row of the table can vary one of them: type 0, a
    // null name or key, state 0xFF and column -1 switch the matching test off.
    auto critere = [](uint8_t type, bool interactifs, const char* nom, uint8_t etatMax,
                      const char* touche, int16_t colonne, int16_t ligne) {
        ChaCriteres c;
        c.type = type;
        c.interactifs = interactifs ? 1 : 0;
        c.nom = nom;
        c.etatMax = etatMax;
        c.touche = touche;
        c.colonne = colonne;
        c.ligne = ligne;
        return c;
    };
    const struct {
        const char* cas;
        const uint8_t* record;
        ChaCriteres criteres;
        int16_t attendu;
    } cas[] = {
        {"any record", texte, critere(0, false, nullptr, 0xFF, nullptr, -1, 0), 1},
        {"another type", bouton, critere('S', false, nullptr, 0xFF, nullptr, -1, 0), 0},
        {"a text is not interactive", texte, critere(0, true, nullptr, 0xFF, nullptr, -1, 0), 0},
        {"a text has no state", texte, critere(0, false, nullptr, 2, nullptr, -1, 0), 0},
        {"its name", bouton, critere(0, true, "OK", 0xFF, nullptr, -1, 0), 1},
        {"a longer name", bouton, critere(0, true, "OKAY", 0xFF, nullptr, -1, 0), 0},
        {"an inactive button above 1", bouton, critere(0, true, nullptr, 1, nullptr, -1, 0), 0},
        {"its key", zone, critere(0, true, nullptr, 0, "F1", -1, 0), 1},
        {"another key", zone, critere(0, true, nullptr, 0, "F2", -1, 0), 0},
        {"its first cell", zone, critere(0, true, nullptr, 0xFF, nullptr, zc, zl), 1},
        {"its last cell", zone, critere(0, true, nullptr, 0xFF, nullptr, int16_t(zc + 4), zl), 1},
        {"right of it", zone, critere(0, true, nullptr, 0xFF, nullptr, int16_t(zc + 5), zl), 0},
        {"below it", zone, critere(0, true, nullptr, 0xFF, nullptr, zc, int16_t(zl + 1)), 0},
        {"left of it", zone, critere(0, true, nullptr, 0xFF, nullptr, int16_t(zc - 1), zl), 0},
    };
    for (const auto& c : cas) EXPECT_EQ(CHATEST(c.record, c.criteres), c.attendu) << c.cas;
}

TEST_F(Objets, SearchByCellAvoidsTheFrameRowsOfTallEntryFields) {
    affOrigine.gauche = 10;
    affOrigine.premiere = 5;
    // On the screen HAUT covers columns 15 to 24 and rows 7 to 9, but only row 8 is found; BAS
    // covers 30 to 33 on row 7 and, one row high, has no frame rows.
    int16_t e = ecran("window col=0 row=0 width=40 height=10\n"
                      "field col=5 row=2 width=10 height=3 name=\"HAUT\" content=\"\"\n"
                      "field col=20 row=2 width=4 height=1 name=\"BAS\" content=\"\"\n");
    int16_t haut = CHATYPE(e, 'S'), bas = CHASUIVANT(e, haut);
    struct Cas {
        int16_t colonne, ligne, attendu;
    };
    const Cas cas[] = {
        {15, 7, -1},   {15, 8, haut}, {15, 9, -1}, // top frame, middle, bottom frame
        {24, 8, haut}, {25, 8, -1},   {14, 8, -1}, // last column, past it, before the first
        {30, 7, bas},  {33, 7, bas},  {34, 7, -1}, {30, 8, -1},
    };
    for (const Cas& c : cas) {
        ChaCriteres k;
        k.interactifs = 1;
        k.colonne = c.colonne;
        k.ligne = c.ligne;
        EXPECT_EQ(CHACHERCHERARR(e, CHADERNIER(e), k), c.attendu) << c.colonne << "," << c.ligne;
    }
}

TEST_F(Objets, BackwardSearchFindsTheObjectDrawnLast) {
    int16_t e = ecran("window col=0 row=0 width=40 height=10\n"
                      "button col=2 row=2 width=6 height=1 name=\"A\" label=\"\" action=\"\"\n"
                      "button col=2 row=2 width=6 height=1 name=\"B\" label=\"\" action=\"\"\n");
    ChaCriteres k;
    k.interactifs = 1;
    k.etatMax = 1;
    k.colonne = 3;
    k.ligne = 2;
    // Both buttons cover the cell. The later record is drawn over the earlier one, and a search
    // from the end meets it first.
    int16_t p = CHACHERCHERARR(e, CHADERNIER(e), k);
    EXPECT_EQ(p, CHADERNIER(e));
    EXPECT_STREQ(chaObjet.nom, "B");
}

const char* kListe =
    "window col=0 row=0 width=40 height=10\n"
    "list col=1 row=1 width=10 height=3 name=\"L\" fg=2 background=7 selection=255\n";

TEST_F(Objets, ListRowsAreWrittenReadAndCut) {
    int16_t e = ecran(kListe);
    int16_t l = CHATYPE(e, 'L');
    char ligne[40];
    CHALIRELIGNE(e, l, 0, ligne);
    EXPECT_STREQ(ligne, ""); // no content object yet
    // The first write creates the content object and stores its number in the list record.
    CHAECRLIGNE(e, l, 2, "ABCDEFGHIJKL");
    CHALIRE(enregistrement(e, l));
    ASSERT_GT(chaObjet.contenu, 0);
    // A row takes one colour byte, 10 characters and a NUL, so three rows make 36 bytes.
    EXPECT_EQ(mmtai(chaObjet.contenu), 36);
    CHALIRELIGNE(e, l, 2, ligne);
    EXPECT_STREQ(ligne, "ABCDEFGHIJ");
    CHALIRELIGNE(e, l, 0, ligne);
    EXPECT_STREQ(ligne, "");
    CHALIRELIGNE(e, l, 5, ligne);
    EXPECT_STREQ(ligne, "");
    char petit[4];
    CHALIRELIGNE(e, l, 2, petit);
    EXPECT_STREQ(petit, "ABC");
    // Colours: default FFh, then the one set; rows outside the list change nothing.
    CHALIRE(enregistrement(e, l));
    const uint8_t* lignes = static_cast<const uint8_t*>(mmAdresses[chaObjet.contenu]);
    EXPECT_EQ(lignes[12], 0xFF);
    CHACOULIGNE(e, l, 1, 4);
    // Rows run from 0 to 2, so 3 here and -1 below are refused.
    CHACOULIGNE(e, l, 3, 5);
    CHAECRLIGNE(e, l, -1, "X");
    EXPECT_EQ(lignes[12], 4);
    EXPECT_EQ(lignes[0], 0xFF);
    EXPECT_EQ(lignes[24], 0xFF);
}

TEST_F(Objets, ScrollingMovesRowsAndClearsTheOneLeft) {
    int16_t e = ecran(kListe);
    int16_t l = CHATYPE(e, 'L');
    auto remplir = [&] {
        CHAECRLIGNE(e, l, 0, "P");
        CHAECRLIGNE(e, l, 1, "Q");
        CHAECRLIGNE(e, l, 2, "R");
        CHACOULIGNE(e, l, 2, 3);
    };
    auto lignes = [&] {
        std::string r;
        char t[12];
        for (int16_t i = 0; i < 3; ++i) {
            CHALIRELIGNE(e, l, i, t);
            r += std::string(t) + "|";
        }
        return r;
    };
    remplir();
    // A negative count moves rows up: P is lost, Q and R take rows 0 and 1, and row 2 is emptied.
    CHADEFILER(e, l, -1);
    EXPECT_EQ(lignes(), "Q|R||");
    CHALIRE(enregistrement(e, l));
    const uint8_t* o = static_cast<const uint8_t*>(mmAdresses[chaObjet.contenu]);
    EXPECT_EQ(o[12], 3);    // R's colour moved with it
    EXPECT_EQ(o[24], 0xFF); // the cleared row has the default colour
    remplir();
    CHADEFILER(e, l, 1);
    EXPECT_EQ(lignes(), "|P|Q|");
}

TEST_F(Objets, ListsWhoseRowsCannotBeKeptAreLeftAlone) {
    // More rows than one object can hold: no content object is created.
    int16_t grand = ecran("list col=0 row=0 width=1000 height=100 name=\"G\"");
    CHALISTECREER(grand, 0);
    CHALIRE(enregistrement(grand, 0));
    EXPECT_EQ(chaObjet.contenu, -1);
    // A content object smaller than the rows (changed behind the kernel's back) is not used.
    int16_t e = ecran(kListe);
    int16_t l = CHATYPE(e, 'L');
    // Three bytes stand where the list needs 36, filled with 0x55 so that a stray write shows.
    int16_t petit = mmcre(3, 0);
    std::memset(mmAdresses[petit], 0x55, 3);
    CHALIRE(enregistrement(e, l));
    CHAECRIREMOT(e, l, chaObjet.offContenu, uint16_t(petit));
    CHAECRLIGNE(e, l, 2, "ABC");
    CHADEFILER(e, l, -1);
    char t[12];
    CHALIRELIGNE(e, l, 0, t);
    EXPECT_STREQ(t, "");
    EXPECT_EQ(static_cast<uint8_t*>(mmAdresses[petit])[2], 0x55);
    // Not a list.
    CHAECRLIGNE(e, 0, 0, "X");
    CHALIRE(enregistrement(e, 0));
    EXPECT_EQ(chaObjet.type, 'D');
}

TEST_F(Objets, CurrentField) {
    EXPECT_EQ(CHAMPCOURANT(0), -1);
    // The current field is kept in the window record, so a screen without one has nowhere to keep
    // it.
    int16_t sans = ecran("box col=0 row=0 width=1 height=1 colour=1");
    EXPECT_EQ(CHAMPCOURANT(sans), -1);
    CHAMPFIXER(sans, 0); // no window record: nothing

    int16_t e =
        ecran(std::string(kListe) + "field col=0 row=5 width=5 height=1 name=\"S\" content=\"\"\n");
    int16_t l = CHATYPE(e, 'L'), s = CHATYPE(e, 'S');
    // A marker that no record here has, to show that a failed lookup clears the type and does not
    // leave the last decoded record looking current.
    chaObjet.type = 'Q';
    EXPECT_EQ(CHAMPCOURANT(e), -1);
    EXPECT_EQ(chaObjet.type, 0);
    CHAMPFIXER(e, s);
    EXPECT_EQ(CHAMPCOURANT(e), s);
    EXPECT_EQ(chaObjet.type, 'S');
    EXPECT_STREQ(chaObjet.nom, "S");
    // A list without a highlighted row gets row 0 highlighted.
    pilote();
    // The source gave selection 255, which stands for no row. Highlighting row 0 may draw it, so
    // the driver is started first.
    CHAMPFIXER(e, l);
    EXPECT_EQ(CHAMPCOURANT(e), l);
    EXPECT_EQ(chaObjet.selection, 0);
    CHAMPFIXER(e, -1);
    EXPECT_EQ(CHAMPCOURANT(e), -1);
    // A word naming no record start is no current field.
    CHAMOTPOSER(enregistrement(e, 0) + kChaOffChampCourant, 3);
    EXPECT_EQ(CHAMPCOURANT(e), -1);
}

TEST_F(Objets, RecordedOffsetWritesStayInsideTheRecord) {
    int16_t e = ecran(kListe);
    int16_t l = CHATYPE(e, 'L');
    uint16_t taille = mmtai(e);
    CHALIRE(enregistrement(e, l));
    EXPECT_EQ(CHAECRIREOCTET(e, l, chaObjet.offEtat, 2), 1);
    CHALIRE(enregistrement(e, l));
    EXPECT_EQ(chaObjet.etat, 2);
    // The decoder gives offset 0 to a field the record does not have, so a write through it is
    // refused.
    EXPECT_EQ(CHAECRIREOCTET(e, l, 0, 1), 0);                        // no such field
    // The list is the last record, so taille - l is its length and its last two bytes repeat that
    // length.
    EXPECT_EQ(CHAECRIREOCTET(e, l, uint16_t(taille - l - 2), 1), 0); // the trailer
    EXPECT_EQ(CHAECRIREMOT(e, l, uint16_t(taille - l - 3), 1), 0);
    EXPECT_EQ(CHAECRIREOCTET(e, int16_t(taille), 11, 1), 0); // no record there
    // Offset 11 is the name, whose room of 2 bytes holds one character and the NUL: LONG becomes
    // L.
    EXPECT_EQ(CHAECRIRETEXTE(e, l, 11, 2, "LONG"), 1);       // cut to the room
    CHALIRE(enregistrement(e, l));
    EXPECT_STREQ(chaObjet.nom, "L");
    EXPECT_EQ(CHAVALIDER(mmAdresses[e], mmtai(e)), 1);
}

// ---- Drawing -------------------------------------------------------------------------------

TEST_F(Objets, InactiveObjectsAreDrawnGreyed) {
    pilote();
    int16_t e = ecran(
        "button col=1 row=1 width=8 height=1 name=\"A\" style=3 state=2 label=\"OK\" action=\"\"\n"
        "button col=1 row=1 width=8 height=1 name=\"B\" style=5 state=0 label=\"OK\" action=\"\"\n"
        "field col=1 row=3 width=8 height=1 name=\"S\" state=2 content=\"abc\"\n"
        "field col=1 row=3 width=8 height=1 name=\"S\" state=6 content=\"abc\"\n");
    int16_t b1 = 0, b2 = CHASUIVANT(e, b1), s2 = CHASUIVANT(e, b2), s6 = CHASUIVANT(e, s2);
    auto inactif = dessin([&] { CHAAFF(enregistrement(e, b1), 3); });
    EXPECT_FALSE(inactif.empty());
    // State 2 turns style 3 into 5 for a button, so it draws the same as one with style 5 and
    // state 0.
    EXPECT_EQ(inactif, dessin([&] { CHAAFF(enregistrement(e, b2), 3); }));
    // State byte 2: the window background; 6 (with the auto-repeat bit): background index 6.
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, s2), 6); }),
              dessin([&] { CHAAFF(enregistrement(e, s6), 3); }));
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, s2), 3); }),
              dessin([&] { AFFSAISIE(1, 3, 8, 1, 0, 3, 0, "abc"); }));
}

TEST_F(Objets, DrawingByType) {
    pilote();
    int16_t e = ecran("window col=0 row=0 width=20 height=6 background=2 title_flag=1 title=\"T\"\n"
                      "picture col=1 row=1 width=4 height=2 bitmap=\"LOGO\" label=\"L\"\n"
                      "zone col=1 row=1 width=4 height=2 name=\"Z\" action=\"\"\n"
                      "record type=\"X\" col=0 row=0 width=5 height=5 data=\"\"\n"
                      "handle col=2 row=2 width=3 height=2 name=\"H\"\n"
                      "frame col=1 row=1 width=5 height=3 fill=2 style=4 variant=-1 fill_flag=1\n");
    // A window fills with its own background 2, not the 5 passed in, up to the inclusive corner 0
    // + 20 - 1 = 19 and 0 + 6 - 1 = 5; the frame comes after the fill.
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, 0), 5); }), dessin([&] {
                  AFFOBJPAVE(0, 0, 19, 5, 2);
                  AFFOBJCADRE(0, 0, 19, 5, 0, 1, 1, 0);
              }));
    int16_t p = CHASUIVANT(e, 0);
    // The picture, the zone and the unknown type X make no driver calls here; the loop leaves p on
    // the handle.
    for (int i = 0; i < 3; ++i, p = CHASUIVANT(e, p))
        EXPECT_TRUE(dessin([&] { CHAAFF(enregistrement(e, p), 5); }).empty()) << i;
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, p), 5); }),
              dessin([&] { AFFMARQUES(2, 2, 4, 3); }));
    p = CHASUIVANT(e, p);
    // The variant reaches the driver as -1 although the record stores it in a single byte.
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, p), 5); }),
              dessin([&] { AFFOBJCADRE(1, 1, 5, 3, 2, 4, -1, 1); }));
}

TEST_F(Objets, ListDrawingUsesItsRows) {
    pilote();
    int16_t e = ecran(kListe);
    int16_t l = CHATYPE(e, 'L');
    CHAECRLIGNE(e, l, 1, "LIGNE");
    CHALIRE(enregistrement(e, l));
    int16_t contenu = chaObjet.contenu;
    // The argument before the last picks a row: -1 draws the whole list, 1 in the second
    // comparison just that row.
    EXPECT_EQ(dessin([&] { CHAAFF(enregistrement(e, l), 5); }),
              dessin([&] { AFFLISTE(1, 1, 10, 3, 2, 7, 0, contenu, -1, 255); }));
    EXPECT_EQ(dessin([&] { CHAAFFLIGNE(e, l, 1); }),
              dessin([&] { AFFLISTE(1, 1, 10, 3, 2, 7, 0, contenu, 1, 255); }));
}

} // namespace
} // namespace rectest
