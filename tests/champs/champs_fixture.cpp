// Helpers of the field command fixture.
#include "champs_fixture.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_speaker.h"
#include "platform/plat_video.h"
#include "screens/screens.h"

namespace champtest {

// The base fixture comes first because the kernel block is set up on top of its screen module.
void Champs::SetUp() {
    EcrTest::SetUp();
    ASSERT_NE(VEKINITOVL(&bloc, &table), nullptr);
    // The screen module is started above: the commands must not start the kernel again.
    NOYAU().initialise = true;
    // The editing state is global, so it is cleared on both sides of a test; otherwise a caret or
    // an edit in progress would carry over into the next one.
    SAISIEETAT() = SaisieEtat{};
    plat::speakerClearRecord();
}

void Champs::TearDown() {
    SAISIEETAT() = SaisieEtat{};
    EcrTest::TearDown();
    // Also drops the initialise mark that SetUp forced, so the next test starts from a fresh
    // kernel state.
    NOYAU() = NoyauEtat{};
}

// Any edit in progress is ended first, while its own window is still on top. The result is passed
// on unchecked, so tests assert that it is above 0.
int16_t Champs::ouvrir(const std::string& source) {
    SAISIEFIN();
    const int16_t ecran = EcrTest::ouvrir(source);
    CHAMPECHANGE();
    CHAMPORIGINE();
    return ecran;
}

// A null donnees stays null and is not turned into an empty text, so tests can send a command
// without data. What the kernel writes into the copy is lost on return; use lire or
// bloc.valeur_lue to see a value.
uint16_t Champs::cmd(const std::string& ligne, const char* donnees) {
    std::string copie = donnees ? donnees : "";
    copie.resize(copie.size() + 100, '\0'); // room for what "LEC" writes
    return CMDENTREE(ligne.c_str(), donnees ? copie.data() : nullptr);
}

// A failure comes back as text, so "!14" stands for result 14 and one table can hold values and
// errors alike. On success the caller's buffer and the exchange block must hold the same value.
std::string Champs::lire(const std::string& designation) {
    char tampon[200];
    std::memset(tampon, '#', sizeof tampon);
    const uint16_t r = CMDENTREE(("LEC " + designation).c_str(), tampon);
    if (r != 0) return "!" + std::to_string(r);
    EXPECT_STREQ(tampon, bloc.valeur_lue);
    return tampon;
}

namespace {

// Decodes the n-th object of that name in the top screen inside a usage level; false when none.
template <typename F> bool objet(const std::string& nom, int16_t n, F lire) {
    // The callback reads the shared chaObjet before mmfin closes the usage level, and should copy
    // out what it needs. mmfin runs whether or not the object is found, which keeps the levels
    // paired.
    mmdebut();
    const int16_t ecran = ECRSOMMETUTI();
    const bool trouve = ecran != 0 && CHAMPTROUVER(nom.c_str(), n, ecran) != -1;
    if (trouve) lire(chaObjet);
    mmfin();
    return trouve;
}

// One byte of the view of the n-th object of that name; EEh when there is none.
uint8_t octet(const std::string& nom, int16_t n, uint8_t ChaObjet::*champ) {
    // Stays in place when the object is missing, after the expectation has already failed.
    uint8_t s = 0xEE;
    EXPECT_TRUE(objet(nom, n, [&](const ChaObjet& v) { s = v.*champ; })) << nom;
    return s;
}

} // namespace

std::string Champs::texte(const std::string& nom, int16_t n) {
    std::string t = "?";
    EXPECT_TRUE(objet(nom, n, [&](const ChaObjet& v) { t = v.texte; })) << nom;
    return t;
}

uint8_t Champs::selection(const std::string& nom, int16_t n) {
    return octet(nom, n, &ChaObjet::selection);
}

uint8_t Champs::etat(const std::string& nom, int16_t n) { return octet(nom, n, &ChaObjet::etat); }

uint8_t Champs::couleur(const std::string& nom, int16_t n) {
    return octet(nom, n, &ChaObjet::couleur);
}

// Pixels come first, then the top screen's memory block, so comparing two images catches a changed
// record even when nothing was redrawn. With no window open only the pixels are returned.
std::vector<uint8_t> Champs::image() const {
    const plat::VideoMemory& v = plat::videoMemory();
    std::vector<uint8_t> o(v.pixels, v.pixels + size_t(v.width) * v.height);
    mmdebut();
    const int16_t ecran = ECRSOMMETUTI();
    if (ecran != 0 && mmAdresses[ecran]) {
        const auto* octets = static_cast<const uint8_t*>(mmAdresses[ecran]);
        o.insert(o.end(), octets, octets + mmtai(ecran));
    }
    mmfin();
    return o;
}

std::string Champs::capture(const std::string& nom) const {
    const std::string chemin = std::string(VEK_TEST_SORTIE) + "/" + nom + ".png";
    EXPECT_TRUE(plat::videoScreenshot(chemin.c_str()));
    return chemin;
}

// Reading empties the record, so a second call counts only newer beeps.
size_t Champs::bips() {
    const size_t n = plat::speakerRecorded().size();
    plat::speakerClearRecord();
    return n;
}

// Must come first in a source; the object lines are appended to it, each ending in its own
// newline.
std::string fenetre(const std::string& titre, int largeur, int hauteur) {
    return "window col=0 row=0 width=" + std::to_string(largeur) +
           " height=" + std::to_string(hauteur) +
           " background=0 current=-1 movable=1 title_flag=1 title=\"" + titre + "\"\n";
}

// The content is given as stored, not as shown: "12,5" in an 'N' field with 2 decimals is read
// back as "12,50".
std::string champ(const std::string& nom, int colonne, int ligne, int largeur, int hauteur,
                  char format, int flags, int chiffres, int decimales, const std::string& contenu,
                  int style, int etat) {
    return "field col=" + std::to_string(colonne) + " row=" + std::to_string(ligne) +
           " width=" + std::to_string(largeur) + " height=" + std::to_string(hauteur) + " name=\"" +
           nom + "\" fg=0 style=" + std::to_string(style) + " state=" + std::to_string(etat) +
           " key=\"\" format=\"" + std::string(1, format) + "\" flags=" + std::to_string(flags) +
           " digits=" + std::to_string(chiffres) + " decimals=" + std::to_string(decimales) +
           " content=\"" + contenu + "\"\n";
}

} // namespace champtest
