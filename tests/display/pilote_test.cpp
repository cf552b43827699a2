// Driver loading: names, probing, the search order, every failure message, the fallback entry,
// the modes, the text screen save and restore, and the beeps.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "affichage_fixture.h"
#include "platform/plat_speaker.h"

namespace afftest {
namespace {

namespace fs = std::filesystem;

std::string dossierDonnees() {
    return std::getenv("VEK_DONNEES") ? std::getenv("VEK_DONNEES") : "";
}

using Pilote = AffTest;

TEST_F(Pilote, NamesAreCutToThreeLettersAndUpperCased) {
    struct Cas {
        const char* nom;
        int16_t indice;
    } const cas[] = {{"vga", kAffVga}, {"VGAXYZ", kAffVga}, {"cga", kAffCga}, {"Her", kAffHer},
                     {"ega", kAffEga}, {"EG2", kAffEg2},    {"vg2", kAffVg2}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_EQ(AFFINIT(c.nom), 1) << journal();
        EXPECT_EQ(affEtat.indice, c.indice);
        EXPECT_STREQ(affEtat.nom, kAffTablePilotes[c.indice].nom);
        EXPECT_EQ(affEtat.charge, 1);
        EXPECT_EQ(affEtat.colonnes, kAffTablePilotes[c.indice].colonnes);
        EXPECT_EQ(affEtat.lignes, kAffTablePilotes[c.indice].lignes);
        EXPECT_EQ(affEtat.hauteurCellule, kAffTablePilotes[c.indice].hauteurCellule);
        const plat::VideoMemory& m = plat::videoMemory();
        EXPECT_EQ(m.mode, plat::kVideoGraphics);
        EXPECT_EQ(m.width, kAffTablePilotes[c.indice].largeur);
        EXPECT_EQ(m.height, kAffTablePilotes[c.indice].hauteur);
        // The clip window is the whole screen.
        EXPECT_EQ(affZone.colonne1, affEtat.colonnes - 1);
        EXPECT_EQ(affZone.y1, affEtat.lignes * affEtat.hauteurCellule - 1);
        EXPECT_EQ(AFFFIN(), 1);
        EXPECT_EQ(affEtat.charge, 0);
        EXPECT_EQ(affEtat.indice, 0);
        EXPECT_EQ(m.mode, plat::kVideoText);
    }
    EXPECT_EQ(journal(), "");
}

TEST_F(Pilote, SecondInitWhileLoadedKeepsTheDriver) {
    ASSERT_EQ(AFFINIT("EGA"), 1);
    EXPECT_EQ(AFFINIT("nonsense"), 1);
    EXPECT_EQ(AFFINIT("CGA"), 1);
    EXPECT_EQ(affEtat.indice, kAffEga);
    EXPECT_EQ(journal(), "");
}

TEST_F(Pilote, RefusedNamesShowTheirMessage) {
    struct Cas {
        const char* nom;
        const char* message;
    } const cas[] = {
        {"ABC", "AFFINIT: nom de pilote inconnu:  ABC\r\n"},
        {"abcdef", "AFFINIT: nom de pilote inconnu:  ABC\r\n"},
        {"txt", "AFFINIT: ce logiciel ne fonctionne qu'avec un ecran graphique"
                "         compatible Hercules, CGA, EGA ou VGA.\r\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove("VEK.ERR");
        EXPECT_EQ(AFFINIT(c.nom), 0);
        EXPECT_EQ(affEtat.charge, 0);
        EXPECT_EQ(journal(), c.message);
    }
}

TEST_F(Pilote, ProbeMapsTheAdapters) {
    struct Cas {
        plat::Adapter a;
        int16_t indice;
    } const cas[] = {{plat::Adapter::Vga, kAffVga},      {plat::Adapter::Mcga, kAffCga},
                     {plat::Adapter::Ega, kAffEga},      {plat::Adapter::Cga, kAffCga},
                     {plat::Adapter::Hercules, kAffHer}, {plat::Adapter::Monochrome, kAffTxt},
                     {plat::Adapter::None, kAffTxt}};
    for (const Cas& c : cas) {
        plat::videoSetAdapter(c.a);
        EXPECT_EQ(AFFDETECTE(), c.indice) << int(c.a);
    }
    // An empty name probes.
    plat::videoSetAdapter(plat::Adapter::Ega);
    ASSERT_EQ(AFFINIT(""), 1);
    EXPECT_EQ(affEtat.indice, kAffEga);
    AFFFIN();
    plat::videoSetAdapter(plat::Adapter::Monochrome);
    EXPECT_EQ(AFFINIT(""), 0);
    EXPECT_NE(journal().find("compatible Hercules, CGA, EGA ou VGA."), std::string::npos);
    plat::videoSetAdapter(plat::Adapter::Vga);
}

// The search order: the bare name, VEK3\, \VEK3\, C:\VEK3\ (the data folder).
TEST_F(Pilote, SearchOrderFindsTheFirstPlace) {
    // Only in C:\VEK3\: found after the three other places were tried.
    ASSERT_EQ(AFFINIT("VGA"), 1) << journal();
    AFFFIN();
    // A file in the current folder comes first: an invalid one there is a loading failure.
    dir().write("VGA.DRV", "not a module");
    EXPECT_EQ(AFFINIT("VGA"), 0);
    EXPECT_EQ(journal(), "AFFINIT: probleme lors du chargement du pilote video VGA.DRV\r\n");
    EXPECT_EQ(affEtat.charge, 0);
    fs::remove("VGA.DRV");
    // A real driver that its group or everybody may overwrite is not loaded, nor one in a folder
    // that others may change.
    fs::copy_file(dossierDonnees() + "/VGA.DRV", "VGA.DRV");
    for (fs::perms ouvert : {fs::perms::others_write, fs::perms::group_write}) {
        fs::permissions("VGA.DRV", fs::perms(0644));
        fs::permissions("VGA.DRV", ouvert, fs::perm_options::add);
        fs::remove("VEK.ERR");
        EXPECT_EQ(AFFINIT("VGA"), 0);
        EXPECT_EQ(journal(), "AFFINIT: probleme lors du chargement du pilote video VGA.DRV\r\n");
    }
    fs::permissions("VGA.DRV", fs::perms(0644));
    fs::permissions(".", fs::perms(0777));
    fs::remove("VEK.ERR");
    EXPECT_EQ(AFFINIT("VGA"), 0);
    EXPECT_EQ(journal(), "AFFINIT: probleme lors du chargement du pilote video VGA.DRV\r\n");
    fs::permissions(".", fs::perms(0700));
    fs::remove("VGA.DRV");
    // In VEK3\ (relative) the module is taken from there.
    fs::create_directory("VEK3");
    fs::copy_file(dossierDonnees() + "/EGA.DRV", "VEK3/EGA.DRV");
    fs::remove("VEK.ERR");
    ASSERT_EQ(AFFINIT("EGA"), 1) << journal();
    EXPECT_EQ(journal(), "");
}

TEST_F(Pilote, MissingAndBrokenDriverFiles) {
    // C:\ mapped to an empty folder: the driver is nowhere.
    fs::create_directory("c");
    setenv("VEK_LECTEUR_C", (dir().path() + "/c").c_str(), 1);
    EXPECT_EQ(AFFINIT("CGA"), 0);
    EXPECT_EQ(journal(), "AFFINIT: pilote video CGA.DRV pas trouve\r\n");
    // An empty file reads 0 bytes; a truncated module and a foreign library do not load.
    fs::create_directory("c/VEK3");
    struct Cas {
        std::string contenu;
    } const cas[] = {{""},
                     {"\x7f"
                      "ELF\x02\x01\x01"},
                     {std::string(5000, 'x')}};
    for (const Cas& c : cas) {
        fs::remove("VEK.ERR");
        std::ofstream(dir().path() + "/c/VEK3/CGA.DRV", std::ios::binary) << c.contenu;
        EXPECT_EQ(AFFINIT("CGA"), 0);
        EXPECT_EQ(journal(),
                  "AFFINIT: probleme lors du chargement du pilote video \\VEK3\\CGA.DRV\r\n");
        EXPECT_EQ(affEtat.charge, 0);
    }
    // A real shared object without the driver's entries is refused before any of its code runs.
    fs::remove("VEK.ERR");
    unsetenv("VEK_AUTRE_CONSTRUIT");
    fs::copy_file(std::string(VEK_AUTRE_MODULE), dir().path() + "/c/VEK3/CGA.DRV",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(AFFINIT("CGA"), 0);
    EXPECT_EQ(journal(),
              "AFFINIT: probleme lors du chargement du pilote video \\VEK3\\CGA.DRV\r\n");
    EXPECT_EQ(std::getenv("VEK_AUTRE_CONSTRUIT"), nullptr);
    unsetenv("VEK_LECTEUR_C");
}

TEST_F(Pilote, NoMemoryForTheDriver) {
    plat::dosArenaReset(1024);
    EXPECT_EQ(AFFINIT("VGA"), 0);
    EXPECT_EQ(journal(), "AFFINIT: memoire insuffisante pour charger le pilote video\r\n");
}

TEST_F(Pilote, FallbackEntryWhileNoDriverIsLoaded) {
    EXPECT_EQ(AFFFIN(), 0);
    AFFENREGISTRER(true);
    AFFGRAPHIQUE();
    EXPECT_EQ(journal(), "PAS DE PILOTE VIDEO\r\n");
    EXPECT_EQ(appels(), (std::vector<std::string>{"i()"}));
}

TEST_F(Pilote, ModesAndTextScreenInterlude) {
    charger("EGA");
    EXPECT_EQ(appels(), std::vector<std::string>{});
    plat::VideoMemory& m = plat::videoMemory();
    AFFMODETEXTE();
    EXPECT_EQ(m.mode, plat::kVideoText);
    uint8_t bloc[kAffBlocTexte];
    for (int i = 0; i < kAffBlocTexte; ++i) bloc[i] = uint8_t(i * 7);
    bloc[0] = 12;
    bloc[1] = 40;
    bloc[2] = 6;
    bloc[3] = 7;
    AFFRESTAURETEXTE(bloc);
    EXPECT_EQ(m.cursorRow, 12);
    EXPECT_EQ(m.cursorColumn, 40);
    EXPECT_EQ(std::memcmp(m.text, bloc + 4, 4000), 0);
    m.text[0] = 'Z';
    uint8_t sauve[kAffBlocTexte] = {};
    AFFSAUVETEXTE(sauve);
    EXPECT_EQ(sauve[0], 12);
    EXPECT_EQ(sauve[1], 40);
    EXPECT_EQ(sauve[2], 6);
    EXPECT_EQ(sauve[3], 7);
    EXPECT_EQ(sauve[4], 'Z');
    EXPECT_EQ(std::memcmp(sauve + 5, bloc + 5, 3999), 0);
    AFFGRAPHIQUE();
    EXPECT_EQ(m.mode, plat::kVideoGraphics);
    EXPECT_EQ(appels(), (std::vector<std::string>{"t()", "i()"}));
    AFFFIN();
    EXPECT_EQ(appels(), (std::vector<std::string>{"t()", "i()", "f()"}));
}

TEST_F(Pilote, Beeps) {
    plat::speakerClearRecord();
    BIPCOURT();
    BIPERREUR();
    const auto& b = plat::speakerRecorded();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].divisor, 1000);
    EXPECT_EQ(b[0].ticks, 1);
    EXPECT_EQ(b[1].divisor, 5000);
    EXPECT_EQ(b[1].ticks, 2);
}

} // namespace
} // namespace afftest

namespace afftest {
namespace {

std::string ligneTexte(int r) {
    const plat::VideoMemory& m = plat::videoMemory();
    std::string s;
    for (int c = 0; c < plat::kTextColumns; ++c)
        s += char(m.text[2 * (r * plat::kTextColumns + c)]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

using Console = AffTest;

TEST_F(Console, MessagesGoOntoTheTextScreenAndOverGraphics) {
    AFFINIT("ABC"); // installs the console display; its message lands on the text screen
    EXPECT_EQ(ligneTexte(0), "AFFINIT: nom de pilote inconnu:  ABC");
    // Lines scroll up at the bottom of the screen.
    for (int i = 0; i < 30; ++i) MSGECRIRE("ligne\r\n");
    MSGECRIRE("fin");
    EXPECT_EQ(ligneTexte(24), "fin");
    EXPECT_EQ(ligneTexte(23), "ligne");
    // In graphics mode the text is drawn over the framebuffer, white on black.
    charger("VGA");
    plat::videoMemory().cursorRow = 0;
    plat::videoMemory().cursorColumn = 0;
    MSGECRIRE("\xDB");
    EXPECT_EQ(pixel(0, 0), 15);
    EXPECT_EQ(pixel(7, 15), 15);
    EXPECT_EQ(pixel(8, 0), 0);
    EXPECT_EQ(appels(), std::vector<std::string>{}); // not through the driver
    // At the last row a new line scrolls the framebuffer up by one text row of 16 pixels.
    plat::videoMemory().cursorRow = 29;
    plat::videoMemory().cursorColumn = 0;
    MSGECRIRE("\xDB\r\n");
    EXPECT_EQ(plat::videoMemory().cursorRow, 29);
    EXPECT_EQ(pixel(0, 28 * 16), 15);
    EXPECT_EQ(pixel(7, 28 * 16 + 15), 15);
    EXPECT_EQ(pixel(0, 29 * 16), 0);
    EXPECT_EQ(pixel(0, 479), 0);
}

} // namespace
} // namespace afftest
