// The record decoder: fields and editable offsets of each type, optional fields, language
// variants, and the cuts made on records whose texts do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/base.h"
#include "screens/records.h"
#include "support.h"

namespace rectest {
namespace {

// Checks how a compiled record is turned into the fields of the shared view chaObjet. A source
// text goes through compiler() to bytes, then to a copy of that size, then to CHALIRE, and the
// tests read chaObjet afterwards. As chaObjet is one global, what a record does not carry can
// survive from the decode before; several tests plant values first to show which fields are kept
// and which are reset. The later tests build records by hand with Enregistrement, to reach odd
// lengths and missing terminators, and compare CHANOMEGAL with the decoder.
class Decodage : public ::testing::Test {
  protected:
    void SetUp() override { chaIndiceLangue = 0; }
    // The plain TEST cases further down do not use this fixture and expect the first variant, so
    // the language index has to be back at 0 afterwards as well.
    void TearDown() override { chaIndiceLangue = 0; }
    // Decodes the first record of a compiled source, from an exact-size copy.
    void decoder(const std::string& source) {
        octets_ = compiler(source);
        // copie_ lives in the fixture since chaObjet.adresse still points to it after decoder()
        // returns.
        copie_ = copieExacte(octets_);
        CHALIRE(copie_.get());
    }
    Octets octets_;
    std::unique_ptr<uint8_t[]> copie_;
};

TEST_F(Decodage, BoxExampleBytesAndFields) {
    decoder("box col=2 row=1 width=10 height=3 colour=4");
    // Layout: type letter, length word with the low byte first, four frame words, the colour, and
    // the length again as a trailer. That gives 1 + 2 + 8 + 1 + 2 = 14 bytes, hence 0x0E twice.
    EXPECT_EQ(octets_, (Octets{0x50, 0x0E, 0, 2, 0, 1, 0, 0x0A, 0, 3, 0, 4, 0x0E, 0}));
    EXPECT_EQ(chaObjet.type, 'P');
    EXPECT_EQ(chaObjet.adresse, copie_.get());
    EXPECT_EQ(chaObjet.colonne, 2);
    EXPECT_EQ(chaObjet.ligne, 1);
    EXPECT_EQ(chaObjet.derniereColonne, 11);
    EXPECT_EQ(chaObjet.derniereLigne, 3);
    EXPECT_EQ(chaObjet.couleur, 4);
    EXPECT_EQ(chaObjet.offPosition, 3);
    EXPECT_EQ(chaObjet.offCouleur, 11);
}

TEST_F(Decodage, BoxKeepsNameStateAndKeyOfThePreviousDecode) {
    // A box record has no name, key or state, so the decoder has nothing to write there. A caller
    // that needs them empty must clear them before decoding.
    CHNCOPIERBORNE(chaObjet.nom, "AVANT");
    CHNCOPIERBORNE(chaObjet.touche, "F1");
    chaObjet.etat = 2;
    decoder("box col=0 row=0 width=1 height=1 colour=4");
    EXPECT_EQ(chaObjet.couleur, 4);
    EXPECT_STREQ(chaObjet.nom, "AVANT");
    EXPECT_STREQ(chaObjet.touche, "F1");
    EXPECT_EQ(chaObjet.etat, 2);
}

TEST_F(Decodage, UnknownTypeChangesOnlyTheTypeLetter) {
    decoder("box col=7 row=8 width=9 height=10 colour=3");
    Octets x = Enregistrement('X').cadre(1, 2, 3, 4).octets("abc").fin();
    auto copie = copieExacte(x);
    CHALIRE(copie.get());
    EXPECT_EQ(chaObjet.type, 'X');
    EXPECT_EQ(chaObjet.colonne, 7);
    EXPECT_EQ(chaObjet.largeur, 9);
    EXPECT_EQ(chaObjet.couleur, 3);
    EXPECT_EQ(chaObjet.offCouleur, 0); // no stale offset to write through
}

TEST_F(Decodage, LabelVariantsFollowTheLanguageIndex) {
    struct Cas {
        const char* libelle;
        int16_t langue;
        const char* attendu;
    };
    // An index past the last variant falls back to the first, while a variant that is present but
    // empty stays empty: with two variants index 2 gives "Oui", but index 1 after a closing line
    // feed gives nothing.
    const Cas cas[] = {
        {"Oui\\nYes", 0, "Oui"},
        {"Oui\\nYes", 1, "Yes"},
        {"Oui\\nYes", 2, "Oui"},
        {"Oui\\n", 1, ""},
        {"", 3, ""},
        {"A\\nB\\nC", 2, "C"},
    };
    for (const Cas& c : cas) {
        chaIndiceLangue = c.langue;
        decoder(std::string("text col=0 row=0 width=5 height=1 fg=1 style=2 label=\"") + c.libelle +
                "\"");
        EXPECT_STREQ(chaObjet.texte, c.attendu) << c.libelle << " " << c.langue;
        EXPECT_EQ(chaObjet.couleur, 1);
        EXPECT_EQ(chaObjet.style, 2);
    }
}

TEST(Langue, ReportsAMissingVariant) {
    char d[8];
    // The result is 1 when the requested variant exists and 0 when the first one was taken in its
    // place.
    EXPECT_EQ(CHALANGUE(d, "Oui\nYes", 1), 1);
    EXPECT_STREQ(d, "Yes");
    EXPECT_EQ(CHALANGUE(d, "Oui\nYes", 2), 0);
    EXPECT_STREQ(d, "Oui");
    EXPECT_EQ(CHALANGUE(d, "Oui\n", 1), 1);
    EXPECT_STREQ(d, "");
    // Cut to the destination.
    EXPECT_EQ(CHALANGUE(d, "un libellé trop long", 0), 1);
    // Eight bytes hold seven characters and the NUL; a cut text still returns 1, since the variant
    // was found.
    EXPECT_STREQ(d, "un libe");
}

TEST_F(Decodage, WindowTitlePerLanguage) {
    const char* source = "window col=0 row=0 width=9 height=5 background=3 movable=1 title_flag=1 "
                         "languages=2 title=\"Fichier\" title=\"File\"";
    struct Cas {
        int16_t langue;
        const char* titre;
        uint16_t offset;
    };
    // A language beyond those stored, or below the first, takes the first.
    for (const Cas& c : {Cas{0, "Fichier", 18}, Cas{1, "File", 28}, Cas{5, "Fichier", 18},
                         Cas{-1, "Fichier", 18}}) {
        chaIndiceLangue = c.langue;
        decoder(source);
        // Each title has a slot of 10 bytes: 18 + 10 = 28 for the second, and 28 + 10 + 2 trailer
        // bytes = 40.
        EXPECT_EQ(octets_.size(), 40u);
        EXPECT_STREQ(chaObjet.texte, c.titre) << c.langue;
        EXPECT_EQ(chaObjet.offTexte, c.offset) << c.langue;
        EXPECT_EQ(chaObjet.tailleTexte, 10);
        EXPECT_EQ(chaObjet.fond, 3);
        EXPECT_EQ(chaObjet.deplacable, 1);
        EXPECT_EQ(chaObjet.titre, 1);
    }
}

TEST_F(Decodage, WindowWithoutTitleLeavesTheText) {
    decoder("window col=0 row=0 width=9 height=5 title_flag=1 title=\"Seul\"");
    EXPECT_STREQ(chaObjet.texte, "Seul");
    EXPECT_EQ(chaObjet.offTexte, 16);
    decoder("window col=0 row=0 width=9 height=5 title_flag=0");
    // The text read before is still there, so titre or offTexte has to be asked whether this
    // window has a title.
    EXPECT_STREQ(chaObjet.texte, "Seul");
    EXPECT_EQ(chaObjet.titre, 0);
    EXPECT_EQ(chaObjet.offTexte, 0);
}

TEST_F(Decodage, ButtonVariantIsOptional) {
    // A stale value is planted first: a button record without the optional last byte must reset it
    // to 0 and not keep 7.
    chaObjet.variante = 7;
    decoder("button col=0 row=0 width=6 height=1 name=\"OK\" colours=1 style=3 state=4 key=\"RC\" "
            "label=\"Oui\\nYes\" action=\"VAL OK\"");
    EXPECT_EQ(chaObjet.variante, 0);
    EXPECT_STREQ(chaObjet.nom, "OK");
    EXPECT_EQ(chaObjet.couleur, 1);
    EXPECT_EQ(chaObjet.style, 3);
    EXPECT_EQ(chaObjet.etat, 4);
    EXPECT_STREQ(chaObjet.touche, "RC");
    EXPECT_STREQ(chaObjet.texte, "Oui");
    EXPECT_STREQ(chaObjet.action, "VAL OK");
    // The name takes three bytes with its NUL, so the colour is at 11 + 3 = 14, the style at 15
    // and the state at 16.
    EXPECT_EQ(chaObjet.offEtat, 16);
    decoder("button col=0 row=0 width=6 height=1 name=\"OK\" label=\"\" action=\"\" variant=-1");
    EXPECT_EQ(chaObjet.variante, 0xFF);
}

TEST_F(Decodage, ZoneBitmapAndFrameAreOptional) {
    chaObjet.style = 9;
    CHNCOPIERBORNE(chaObjet.texte, "AVANT");
    decoder("zone col=0 row=0 width=4 height=2 name=\"$Z\" state=1 key=\"F2\" action=\"ZONE\"");
    EXPECT_STREQ(chaObjet.bitmap, "");
    EXPECT_EQ(chaObjet.offBitmap, 0);
    EXPECT_EQ(chaObjet.style, 0);
    EXPECT_STREQ(chaObjet.texte, "");
    EXPECT_STREQ(chaObjet.action, "ZONE");

    chaObjet.style = 9;
    decoder("zone col=0 row=0 width=4 height=2 name=\"Z\" action=\"\" bitmap=\"PHOTO\"");
    EXPECT_STREQ(chaObjet.bitmap, "PHOTO");
    // Frame 11, name "Z" with its NUL 2, state 1, then the NULs of the empty key and the empty
    // action: 16.
    EXPECT_EQ(chaObjet.offBitmap, 11 + 2 + 1 + 1 + 1);
    EXPECT_EQ(chaObjet.style, 0);

    decoder("zone col=0 row=0 width=4 height=2 name=\"Z\" action=\"\" bitmap=\"PHOTO\" frame=1");
    EXPECT_EQ(chaObjet.style, 1);
    // The bitmap name has a fixed 9-byte slot whatever its length, so the frame style is at 16 + 9
    // = 25.
    EXPECT_EQ(chaObjet.offStyle, 25);
}

TEST_F(Decodage, EntryFieldOffsetsAndContent) {
    decoder("field col=1 row=2 width=10 height=1 name=\"NOM\" fg=5 style=8 state=1 key=\"F3\" "
            "format=\"N\" flags=0 digits=5 decimals=2 content=\"12.50\\x00junk\"");
    EXPECT_STREQ(chaObjet.nom, "NOM");
    EXPECT_EQ(chaObjet.offCouleur, 15);
    EXPECT_EQ(chaObjet.offStyle, 16);
    EXPECT_EQ(chaObjet.offEtat, 17);
    EXPECT_STREQ(chaObjet.touche, "F3");
    EXPECT_EQ(0, std::memcmp(chaObjet.format, "N\0\5\2", 4));
    // State at 17, key "F3" with its NUL at 18 to 20, four format bytes at 21 to 24, then the
    // content.
    EXPECT_EQ(chaObjet.offTexte, 25);
    // One byte more than the width of 10, for the NUL. This is the room for edits, not the length
    // of the five characters present.
    EXPECT_EQ(chaObjet.tailleTexte, 11);
    EXPECT_STREQ(chaObjet.texte, "12.50");
    EXPECT_EQ(octets_.size(), 25u + 11 + 2);
}

TEST_F(Decodage, ListAndHandleAndChoiceFields) {
    decoder("list col=0 row=0 width=10 height=3 name=\"L\" fg=2 background=7 content_object=-1 "
            "selection=255 style=1 state=0 key=\"F4\"");
    EXPECT_EQ(chaObjet.couleur, 2);
    EXPECT_EQ(chaObjet.fond, 7);
    EXPECT_EQ(chaObjet.contenu, -1);
    // The name ends at 12, the two colours are at 13 and 14, and the content object takes the word
    // at 15 and 16, which puts the selection at 17.
    EXPECT_EQ(chaObjet.offContenu, 15);
    EXPECT_EQ(chaObjet.selection, 255);
    EXPECT_EQ(chaObjet.offSelection, 17);
    EXPECT_STREQ(chaObjet.touche, "F4");

    decoder(
        "handle col=0 row=0 width=1 height=1 name=\"H\" state=2 key=\"\" movable=1 resizable=1");
    EXPECT_EQ(chaObjet.etat, 2);
    EXPECT_EQ(chaObjet.deplacable, 1);
    EXPECT_EQ(chaObjet.redimensionnable, 1);

    decoder("choice col=0 row=0 width=8 height=1 name=\"C\" fg=1 style=0 state=0 key=\"\" "
            "checked=1 label=\"Homme\\nMan\"");
    // A choice keeps its checked mark in the field that gives the highlighted row for a list, so
    // its meaning depends on the type.
    EXPECT_EQ(chaObjet.selection, 1);
    EXPECT_STREQ(chaObjet.texte, "Homme");
}

TEST_F(Decodage, PictureBitmapNameIgnoresBytesAfterItsNul) {
    decoder(
        "picture col=0 row=0 width=4 height=2 bitmap=\"LOGO\\x00XYZW\" fg=3 style=1 label=\"L\"");
    EXPECT_STREQ(chaObjet.bitmap, "LOGO");
    EXPECT_EQ(chaObjet.offBitmap, 11);
    EXPECT_EQ(chaObjet.couleur, 3);
    EXPECT_EQ(chaObjet.offCouleur, 20);
    EXPECT_EQ(chaObjet.offStyle, 21);
    EXPECT_STREQ(chaObjet.texte, "L");
}

// ---- Records whose texts do not fit ---------------------------------------------------------

TEST(DecodageCoupe, TextsLongerThanTheViewAreCutAndTheFieldsAfterThemStillRead) {
    std::string nom(80, 'N'), touche(30, 'K'), libelle(700, 'L'), action(90, 'A');
    Octets b = Enregistrement('B')
                   .cadre(0, 0, 5, 1)
                   .texte(nom)
                   .octet(1)
                   .octet(2)
                   .octet(3)
                   .texte(touche)
                   .texte(libelle)
                   .texte(action)
                   .octet(1)
                   .fin();
    auto copie = copieExacte(b);
    CHALIRE(copie.get());
    EXPECT_EQ(std::string(chaObjet.nom), nom.substr(0, 49));
    EXPECT_EQ(std::string(chaObjet.touche), touche.substr(0, 19));
    EXPECT_EQ(std::string(chaObjet.texte), libelle.substr(0, 567));
    EXPECT_EQ(std::string(chaObjet.action), action.substr(0, 64));
    // These stand between and after the long texts, so they are right only if the reader advances
    // by the stored length and not by the cut one.
    EXPECT_EQ(chaObjet.couleur, 1);
    EXPECT_EQ(chaObjet.etat, 3);
    EXPECT_EQ(chaObjet.variante, 1);
    EXPECT_EQ(CHAVALIDER(copie.get(), b.size()), 1);
}

TEST(DecodageCoupe, FirstVariantIsCutAndTheFieldsAfterTheWholeLabelStillRead) {
    struct Cas {
        std::string libelle, attendu;
    };
    // 600 characters are cut to 567; 567 followed by a line feed just fit; a label that begins
    // with a line feed has an empty first variant.
    const Cas cas[] = {
        {"Oui\nYes", "Oui"},
        {std::string(600, 'L') + "\nEN", std::string(567, 'L')},
        {std::string(567, 'L') + "\n", std::string(567, 'L')},
        {"\nYes", ""},
    };
    for (const Cas& c : cas) {
        Octets b = Enregistrement('B')
                       .cadre(0, 0, 5, 1)
                       .texte("B")
                       .octet(1)
                       .octet(2)
                       .octet(0)
                       .texte("")
                       .texte(c.libelle)
                       .texte("VAL OK")
                       .octet(1)
                       .fin();
        auto copie = copieExacte(b);
        CHALIRE(copie.get());
        EXPECT_EQ(std::string(chaObjet.texte), c.attendu) << c.libelle.size();
        // The action starts after the NUL of the whole label, beyond the variants that were not
        // copied. Resuming at the line feed would give "Yes" or "EN" here.
        EXPECT_STREQ(chaObjet.action, "VAL OK") << c.libelle.size();
        EXPECT_EQ(chaObjet.variante, 1) << c.libelle.size();
    }
    // Without a NUL before the field end, the variant runs to its line feed or to the field end.
    for (const char* libelle : {"AB\nCD", "ABCD"}) {
        Octets t = Enregistrement('T').cadre(0, 0, 5, 1).octet(1).octet(0).octets(libelle).fin();
        auto copie = copieExacte(t);
        CHALIRE(copie.get());
        EXPECT_STREQ(chaObjet.texte, libelle[2] == '\n' ? "AB" : "ABCD");
    }
}

TEST(DecodageCoupe, TextWithoutNulEndsAtTheFieldEnd) {
    Octets t = Enregistrement('T').cadre(0, 0, 5, 1).octet(1).octet(0).octets("ABC").fin();
    auto copie = copieExacte(t);
    CHALIRE(copie.get());
    EXPECT_STREQ(chaObjet.texte, "ABC");
    EXPECT_EQ(CHAVALIDER(copie.get(), t.size()), 1);
}

TEST(DecodageCoupe, BitmapNameOfNineCharactersIsCutToEight) {
    // Nine characters fill the 9-byte slot with no room for a NUL; the view keeps eight and the
    // colour is still read at 20.
    Octets m = Enregistrement('M')
                   .cadre(0, 0, 5, 1)
                   .octets("ABCDEFGHI")
                   .octet(1)
                   .octet(0)
                   .texte("x")
                   .fin();
    auto copie = copieExacte(m);
    CHALIRE(copie.get());
    EXPECT_STREQ(chaObjet.bitmap, "ABCDEFGH");
    EXPECT_EQ(chaObjet.couleur, 1);
}

TEST(DecodageCoupe, LengthBeyondTheKnownBytesIsCutToThem) {
    // A record claiming 300 bytes of which 20 are readable: nothing past them is read.
    Octets s =
        Enregistrement('S').cadre(0, 0, 200, 1).texte("NOM").octet(1).octet(2).octet(3).fin(300);
    s.resize(20);
    auto copie = copieExacte(s);
    CHALIREBORNE(copie.get(), s.size());
    EXPECT_EQ(chaObjet.type, 'S');
    EXPECT_STREQ(chaObjet.nom, "NOM");
    // The content would start past the twentieth byte, so no offset or size is given that a write
    // could use.
    EXPECT_EQ(chaObjet.offTexte, 0);
    EXPECT_EQ(chaObjet.tailleTexte, 0);
}

TEST(DecodageCoupe, RecordShorterThanItsFrame) {
    // Length 7: the column word only; the other frame words read as 0.
    Octets p = {'P', 7, 0, 5, 0, 7, 0};
    auto copie = copieExacte(p);
    CHALIRE(copie.get());
    EXPECT_EQ(chaObjet.type, 'P');
    EXPECT_EQ(chaObjet.colonne, 5);
    EXPECT_EQ(chaObjet.largeur, 0);
    EXPECT_EQ(chaObjet.offCouleur, 0);
}

// The name check made before a full decode gives the decoder's answer for every kind of record:
// a name cut to the view, at a line feed or at the field end, and records that carry none.
TEST(NomEgal, AgreesWithTheDecoder) {
    const std::string long_(80, 'N');
    struct Cas {
        Octets octets;
        size_t reste; // readable bytes; 0: all of them
    };
    // The H record claims 300 bytes but only 14 are readable, so at most 14 - 11 = 3 letters can
    // belong to its name.
    const Cas cas[] = {
        {Enregistrement('B').cadre(0, 0, 5, 1).texte("OK").octet(0).fin(), 0},
        {Enregistrement('S').cadre(0, 0, 5, 1).texte(long_).octet(0).fin(), 0},
        {Enregistrement('Z').cadre(0, 0, 5, 1).texte("AB\nCD").octet(0).fin(), 0},
        {Enregistrement('L').cadre(0, 0, 5, 1).octets("LISTE").fin(), 0},
        {Enregistrement('H').cadre(0, 0, 5, 1).texte("POIGNEE").fin(300), 14},
        {Enregistrement('I').cadre(0, 0, 5, 1).texte("").octet(1).fin(), 0},
        {{'C', 9, 0, 1, 0, 2, 0, 9, 0}, 0}, // shorter than its frame
        {Enregistrement('T').cadre(0, 0, 5, 1).octet(1).octet(0).texte("TEXTE").fin(), 0},
        {Enregistrement('X').cadre(0, 0, 5, 1).texte("NOM").fin(), 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(1, char(c.octets[0])));
        auto copie = copieExacte(c.octets);
        const size_t reste = c.reste ? c.reste : c.octets.size();
        // Records without a name leave the field as it was, so without this line the name of the
        // case before would be compared.
        chaObjet.nom[0] = 0; // as a search presets it
        CHALIREBORNE(copie.get(), reste);
        const std::string nom = chaObjet.nom;
        EXPECT_EQ(CHANOMEGAL(copie.get(), reste, nom.c_str()), 1) << nom;
        EXPECT_EQ(CHANOMEGAL(copie.get(), reste, (nom + "X").c_str()), 0);
        if (!nom.empty()) {
            EXPECT_EQ(CHANOMEGAL(copie.get(), reste, nom.substr(1).c_str()), 0);
        }
    }
}

} // namespace
} // namespace rectest
