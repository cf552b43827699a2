// The check made when a screen is opened: screens that cannot be walked, decoded or edited in
// place without leaving their bytes are refused; cuttable faults are accepted.
#include <gtest/gtest.h>

#include <string>

#include "screens/records.h"
#include "support.h"

namespace rectest {
namespace {

// Puts screens through CHAVALIDER and checks its answer: 1 for a screen that is accepted, 0 for a
// refused one, with a reason and the offset of the faulty record. Screens are compiled from source
// text or assembled byte by byte to plant one fault. Unless no bytes are passed at all, the check
// reads an exact-size heap copy, so that a sanitizer build catches an overrun. The last test turns
// to CHAINITECRAN, which rewrites a screen in place.
Octets fenetre() { return compiler("window col=0 row=0 width=20 height=5 title_flag=0"); }
Octets bouton() {
    return compiler("button col=0 row=0 width=6 height=1 name=\"OK\" label=\"OK\" action=\"\"");
}

struct Cas {
    const char* nom;
    Octets ecran;
    // Only a fragment of the expected reason, looked up as a substring, so the rest of the wording
    // may change.
    const char* raison; // nullptr: accepted
};

// Despite the name, the table also holds accepted screens, those with a null reason. They fix the
// limit of the check: a fault that leaves the record walkable, such as a last text without its
// NUL, must not refuse the screen.
std::vector<Cas> casRefuses() {
    Octets courantMilieu = fenetre();
    // Type (1), length (2), frame (8) and one more byte put the current field word at offset 12,
    // low byte first. Offset 5 lies in the window's own frame, where no record starts.
    courantMilieu[12] = 5; // current field word points inside the window record
    courantMilieu[13] = 0;
    Octets courantBouton = concatener({fenetre(), bouton()});
    // The size of the window is the offset of the button's first byte, so this word points at the
    // start of a record. The low byte is enough because the window record is far shorter than 256
    // bytes.
    courantBouton[12] = uint8_t(fenetre().size());
    courantBouton[13] = 0;
    // A record costs 5 bytes around its body, 13 with a frame. A box with one colour byte takes
    // 14, so fin(200) claims 186 bytes that do not exist, and fin(0, 13) leaves length 14 against
    // trailer 13. Title and content areas take width + 1 bytes: two titles of width 3 need 8 bytes
    // and find 4.
    return {
        {"empty", {}, "empty"},
        {"larger than an MM object can hold", Octets(65535, 0), "larger than 65534"},
        {"length 0", concatener({fenetre(), Octets{'X', 0, 0, 0, 0}}), "below 5"},
        {"length 4", concatener({fenetre(), Octets{'X', 4, 0, 4, 0}}), "below 5"},
        {"known type below its frame", Enregistrement('P').mot(1).octet(4).fin(), "below 13"},
        {"length past the end",
         concatener({fenetre(), Enregistrement('P').cadre(0, 0, 1, 1).octet(1).fin(200)}),
         "past the end"},
        {"trailer differs", Enregistrement('P').cadre(0, 0, 1, 1).octet(1).fin(0, 13), "trailer"},
        {"bytes after the last record", concatener({fenetre(), Octets{'P', 0x0E}}), "cut"},
        {"entry field content past its record", saisieDebordante(), "too short"},
        {"button name without NUL", Enregistrement('B').cadre(0, 0, 5, 1).octets("NOM").fin(),
         "too short"},
        {"list without its content word",
         Enregistrement('L').cadre(0, 0, 5, 3).texte("L").octet(0).octet(0).octet(0xFF).fin(),
         "too short"},
        {"title per language with no language",
         Enregistrement('D')
             .cadre(0, 0, 9, 3)
             .octet(0)
             .mot(0xFFFF)
             .octet(0)
             .octet(1)
             .octet(0xFF)
             .octet(0)
             .fin(),
         "too short"},
        {"title per language missing an area",
         Enregistrement('D')
             .cadre(0, 0, 3, 3)
             .octet(0)
             .mot(0xFFFF)
             .octet(0)
             .octet(1)
             .octet(0xFF)
             .octet(2)
             .octets(std::string("ab\0\0", 4))
             .fin(),
         "too short"},
        {"zone bitmap name cut by the trailer",
         Enregistrement('Z')
             .cadre(0, 0, 5, 1)
             .texte("Z")
             .octet(0)
             .texte("")
             .texte("")
             .octets("PHO")
             .fin(),
         "too short"},
        {"entry field of negative width",
         Enregistrement('S')
             .cadre(0, 0, -1, 1)
             .texte("N")
             .octet(0)
             .octet(0)
             .octet(0)
             .texte("")
             .octets(std::string("T\0\0\0", 4))
             .fin(),
         "too short"},
        {"current field inside a record", courantMilieu, "current field"},
        {"current field on a record", courantBouton, nullptr},
        {"label without NUL",
         Enregistrement('T').cadre(0, 0, 5, 1).octet(1).octet(0).octets("ABC").fin(), nullptr},
        {"short record of an unknown type", concatener({fenetre(), Octets{'?', 5, 0, 5, 0}}),
         nullptr},
        {"box with bytes after its colour",
         Enregistrement('P').cadre(0, 0, 1, 1).octet(1).octet(9).fin(), nullptr},
        {"button without variant, action without NUL",
         Enregistrement('B')
             .cadre(0, 0, 5, 1)
             .texte("B")
             .octet(0)
             .octet(0)
             .octet(0)
             .texte("")
             .texte("L")
             .octets("ACT")
             .fin(),
         nullptr},
    };
}

TEST(Validation, RefusesWhatCannotBeWalkedOrEditedSafely) {
    for (const Cas& c : casRefuses()) {
        auto copie = copieExacte(c.ecran);
        ChaDefaut defaut;
        // The empty case passes null, since copieExacte allocates one byte even when there is
        // nothing to copy.
        int16_t r = CHAVALIDER(c.ecran.empty() ? nullptr : copie.get(), c.ecran.size(), &defaut);
        if (!c.raison) {
            EXPECT_EQ(r, 1) << c.nom << ": " << defaut.raison;
            continue;
        }
        EXPECT_EQ(r, 0) << c.nom;
        EXPECT_NE(std::string(defaut.raison).find(c.raison), std::string::npos)
            << c.nom << ": " << defaut.raison;
    }
}

// A null pointer counts as empty whatever size comes with it, here 100.
TEST(Validation, NoBytesAreNoScreen) {
    ChaDefaut defaut;
    EXPECT_EQ(CHAVALIDER(nullptr, 100, &defaut), 0);
    EXPECT_NE(std::string(defaut.raison).find("empty"), std::string::npos) << defaut.raison;
    EXPECT_EQ(CHAVALIDER(nullptr, 100), 0); // the reason is optional
}

TEST(Validation, NamesTheFaultyRecord) {
    // The last piece is a bare header whose length 3 is under the minimum of 5. The walk has to
    // pass both good records first, so the reported position is the sum of their sizes.
    Octets e = concatener({fenetre(), bouton(), Octets{'X', 3, 0}});
    auto copie = copieExacte(e);
    ChaDefaut defaut;
    EXPECT_EQ(CHAVALIDER(copie.get(), e.size(), &defaut), 0);
    EXPECT_EQ(defaut.position, int32_t(fenetre().size() + bouton().size()));
}

TEST(Validation, AcceptsEveryRecordTypeOfTheFixture) {
    std::string source = lireDonnees("screens/every_type.txt");
    Octets e = compiler(source);
    auto copie = copieExacte(e);
    ChaDefaut defaut;
    EXPECT_EQ(CHAVALIDER(copie.get(), e.size(), &defaut), 1)
        << defaut.position << " " << defaut.raison;
}

} // namespace
} // namespace rectest

namespace rectest {
namespace {

// Whatever number a list carries, 7 or -1, the result must equal the same screen compiled without
// content_object. The box between the lists shows that the walk goes on past other records, and
// the full comparison shows that no other byte changes.
TEST(Validation, ListContentNumbersOfAFileAreForgotten) {
    Octets e = compiler("window col=0 row=0 width=20 height=5\n"
                        "list col=0 row=0 width=5 height=3 name=\"A\" content_object=7\n"
                        "box col=0 row=0 width=1 height=1 colour=3\n"
                        "list col=0 row=0 width=5 height=3 name=\"B\" content_object=-1\n");
    Octets attendu = compiler("window col=0 row=0 width=20 height=5\n"
                              "list col=0 row=0 width=5 height=3 name=\"A\"\n"
                              "box col=0 row=0 width=1 height=1 colour=3\n"
                              "list col=0 row=0 width=5 height=3 name=\"B\"\n");
    CHAINITECRAN(e.data(), e.size());
    EXPECT_EQ(e, attendu);
}

} // namespace
} // namespace rectest
