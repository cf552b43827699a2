// The window stack: pushes up to the limit, lookups by cell and by screen, removal from the
// middle, the origin and the clip of the top window.
#include "fixture.h"

namespace ecrtest {
namespace {

EcrEntree entree(int16_t ecran, uint8_t g, uint8_t t, uint8_t h, uint8_t d, uint8_t b,
                 uint8_t fond = 0) {
    EcrEntree e{};
    e.ecran = ecran;
    e.gauche = g;
    e.titre = t;
    e.haut = h;
    e.droite = d;
    e.bas = b;
    e.fond = fond;
    return e;
}

TEST_F(EcrTest, DesktopIsTheOnlyEntryAfterInitAndIsProtected) {
    EXPECT_EQ(ECRPILE().nombre, 1);
    EXPECT_EQ(ECRPILE().base, 1);
    EcrEntree e{};
    ASSERT_EQ(ECRLIREPILE(0, &e), 1);
    EXPECT_EQ(e.ecran, 0);
    EXPECT_EQ(e.droite, 79);
    EXPECT_EQ(e.bas, 28); // EGA: 80 x 29 cells
    EXPECT_EQ(ECRFENETREPOINT(10, 10), -1);
    EXPECT_EQ(ECRLIREPILE(1, &e), 0);
    EXPECT_EQ(ECRLIREPILE(-1, &e), 0);
}

TEST_F(EcrTest, FiftiethPushSucceedsAndTheNextIsRefusedWithCode12) {
    for (int i = 1; i < kEcrPileEntrees; i++) {
        EcrEntree e = entree(int16_t(100 + i), 1, 1, 1, 2, 2);
        ASSERT_EQ(ECREMPILER(&e), 1) << i;
    }
    EXPECT_EQ(ECRPILE().nombre, 50);
    ECRCODEERREURPOSER(0);
    EcrEntree e = entree(7, 0, 0, 0, 1, 1);
    EXPECT_EQ(ECREMPILER(&e), 0);
    EXPECT_EQ(ECRCODEERREUR(), 12);
    EXPECT_EQ(ECRPILE().nombre, 50);
    EXPECT_EQ(ECRFENETREOBJ(49), 149);
}

TEST_F(EcrTest, PointFindsTheTopmostWindowAndIgnoresProtectedOnes) {
    EcrEntree fond = entree(11, 0, 0, 0, 79, 28); // a background screen over the whole screen
    ECREMPILER(&fond);
    ECRBASE();
    EcrEntree a = entree(12, 10, 5, 6, 30, 15);
    EcrEntree b = entree(13, 50, 5, 5, 60, 8);
    EcrEntree c = entree(14, 20, 10, 11, 40, 20);
    ECREMPILER(&a);
    ECREMPILER(&b);
    ECREMPILER(&c);
    struct Cas {
        int16_t colonne, ligne, attendu;
    } cas[] = {
        {25, 12, 4}, // covered by windows 2 and 4: the higher wins
        {10, 5, 2},  // the title row counts
        {30, 15, 4}, // corner of window 2, inside window 4
        {60, 8, 3},  // last cell of window 3
        {61, 8, -1}, // only the protected background screen
        {0, 0, -1},
    };
    for (const Cas& k : cas)
        EXPECT_EQ(ECRFENETREPOINT(k.colonne, k.ligne), k.attendu) << k.colonne << "," << k.ligne;
    EXPECT_EQ(ECRINDICEOBJ(13), 3);
    EXPECT_EQ(ECRINDICEOBJ(0), 0);
    EXPECT_EQ(ECRINDICEOBJ(99), -1);
    EXPECT_EQ(ECRFENETREOBJ(5), -1);

    ASSERT_EQ(ECRRETIRERPILE(2), 1);
    EXPECT_EQ(ECRPILE().nombre, 4);
    EXPECT_EQ(ECRFENETREOBJ(2), 13);
    EXPECT_EQ(ECRFENETREOBJ(3), 14);
    EXPECT_EQ(ECRRETIRERPILE(4), 0);
    ASSERT_EQ(ECRDEPILER(), 1);
    EXPECT_EQ(ECRFENETREOBJ(3), -1);
}

TEST_F(EcrTest, TopCopyGivesTheWindowOriginAndTheClip) {
    EcrEntree a = entree(12, 10, 5, 6, 30, 15, 3);
    ECREMPILER(&a);
    ECRSOMMET();
    EXPECT_EQ(ECRPILE().sommet.ecran, 12);
    EXPECT_EQ(ECRPILE().fondSommet, 3);
    EXPECT_EQ(affOrigine.gauche, 10);
    EXPECT_EQ(affOrigine.titre, 5);
    EXPECT_EQ(affOrigine.premiere, 6);
    EXPECT_EQ(affOrigine.droite, 30);
    EXPECT_EQ(affOrigine.derniere, 15);
    ECRZONESOMMET();
    EXPECT_EQ(affZone.colonne0, 10);
    EXPECT_EQ(affZone.colonne1, 30);
    EXPECT_EQ(affZone.ligne0, 5);
    EXPECT_EQ(affZone.ligne1, 15);
    // An entry that names no MM object is not usable.
    EXPECT_EQ(ECRSOMMETUTI(), 0);
    EcrEntree nouvelle = entree(12, 1, 1, 2, 3, 4);
    ASSERT_EQ(ECRECRIREPILE(1, &nouvelle), 1);
    EXPECT_EQ(ECRECRIREPILE(2, &nouvelle), 0);
    ECRSOMMET();
    EXPECT_EQ(affOrigine.gauche, 1);
}

// Removing the top entry moves nothing; removing below it moves the entries above down; an
// empty stack pops nothing.
TEST_F(EcrTest, RemovalsAndPopsAtTheEndsOfTheStack) {
    EcrEntree a = entree(12, 1, 1, 1, 2, 2), b = entree(13, 3, 3, 3, 4, 4),
              c = entree(14, 5, 5, 5, 6, 6);
    for (EcrEntree* e : {&a, &b, &c}) ASSERT_EQ(ECREMPILER(e), 1);
    ASSERT_EQ(ECRRETIRERPILE(3), 1); // the top
    EXPECT_EQ(ECRPILE().nombre, 3);
    EXPECT_EQ(ECRFENETREOBJ(2), 13);
    ASSERT_EQ(ECRRETIRERPILE(1), 1);
    EXPECT_EQ(ECRFENETREOBJ(1), 13);
    EXPECT_EQ(ECRRETIRERPILE(2), 0); // beyond the top
    EXPECT_EQ(ECRPILE().nombre, 2);
    ASSERT_EQ(ECRDEPILER(), 1);
    ASSERT_EQ(ECRDEPILER(), 1); // the desktop too, which only the screen module's end does
    EXPECT_EQ(ECRDEPILER(), 0);
    EXPECT_EQ(ECRPILE().nombre, 0);
    EXPECT_EQ(ECRINDICEOBJ(0), -1);
    EcrEntree bureau = entree(0, 0, 0, 0, 79, 28);
    ASSERT_EQ(ECREMPILER(&bureau), 1); // back as it was for the end of the test
}

TEST_F(EcrTest, LostStackStopsTheProgram) {
    EXPECT_EXIT(
        {
            mmlib(ECRPILE().objet);
            EcrEntree e{};
            ECREMPILER(&e);
        },
        ::testing::ExitedWithCode(100), "");
}

} // namespace
} // namespace ecrtest
