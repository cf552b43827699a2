// The text interlude: "TXT" shows the text screen, the application's standard output and error
// appear on it and still reach the real streams, the next command brings the graphics screen back
// redrawn, and the next "TXT" shows the text as the interlude left it.
#include "fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "input/input.h"
#include "platform/plat_backend.h"
#include "platform/plat_console.h"
#include "platform/plat_interlude.h"
#include "platform/plat_process.h"
#include "platform/plat_video.h"

namespace dlgtest {
namespace {

constexpr char kFenetre[] =
    "window col=500 row=500 width=30 height=8 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Texte\"\n";

// The characters of one row of the text screen, trailing blanks cut.
std::string rangee(int r) {
    const plat::VideoMemory& v = plat::videoMemory();
    std::string s;
    for (int c = 0; c < plat::kTextColumns; ++c) {
        const char ch = char(v.text[2 * (r * plat::kTextColumns + c)]);
        s += ch == '\0' ? ' ' : ch;
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
bool ecranContient(const std::string& texte) {
    for (int r = 0; r < plat::kTextRows; ++r)
        if (rangee(r).find(texte) != std::string::npos) return true;
    return false;
}

// Points descriptors 1 and 2 at files of the test folder for the object's lifetime: they stand
// for the application's real streams.
class FluxReels {
  public:
    FluxReels() {
        std::fflush(nullptr);
        for (int i = 0; i < 2; ++i) {
            avant_[i] = ::dup(i + 1);
            const int f = ::open(nom(i), O_CREAT | O_TRUNC | O_WRONLY, 0600);
            ::dup2(f, i + 1);
            ::close(f);
        }
    }
    ~FluxReels() {
        std::fflush(nullptr);
        for (int i = 0; i < 2; ++i) {
            ::dup2(avant_[i], i + 1);
            ::close(avant_[i]);
        }
    }
    static std::string lire(int i) {
        std::fflush(nullptr);
        std::string s;
        if (FILE* f = std::fopen(nom(i), "rb")) {
            char b[4096];
            size_t n;
            while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
            std::fclose(f);
        }
        return s;
    }

  private:
    static const char* nom(int i) { return i == 0 ? "sortie.txt" : "erreurs.txt"; }
    int avant_[2] = {-1, -1};
};

class Interlude : public Noyau {};

TEST_F(Interlude, OutputShowsOnTheTextScreenAndReachesTheStreams) {
    ASSERT_EQ(ouvrir("TEXTE", kFenetre), 0);
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    EXPECT_TRUE(NOYAU().interlude);
    EXPECT_EQ(plat::videoMemory().mode, plat::kVideoText);
    EXPECT_FALSE(SOURISINSTALLEE());
    std::printf("Bonjour depuis l'application\n");
    std::fprintf(stderr, "Attention : fichier absent\n");
    std::printf("El\xc3\xa8ve n\xc2\xb0%d\n", 12); // "Élève n°12" in UTF-8
    plat::interludeSync();
    EXPECT_TRUE(ecranContient("Bonjour depuis l'application"));
    EXPECT_TRUE(ecranContient("Attention : fichier absent"));
    EXPECT_TRUE(ecranContient("El\x8Ave n\xF8"
                              "12"))
        << "shown in code page 850";
    ASSERT_TRUE(capture("interlude_texte.png"));

    // Any command ends the interlude: graphics back, redrawn, mouse installed again.
    EXPECT_EQ(cmd("BIP"), 0);
    EXPECT_FALSE(NOYAU().interlude);
    EXPECT_EQ(plat::videoMemory().mode, plat::kVideoGraphics);
    EXPECT_TRUE(SOURISINSTALLEE());
    ASSERT_TRUE(capture("interlude_retour.png"));
    std::printf("apres\n");
    EXPECT_EQ(FluxReels::lire(0), "Bonjour depuis l'application\nEl\xc3\xa8ve n\xc2\xb0"
                                  "12\napres\n");
    EXPECT_EQ(FluxReels::lire(1), "Attention : fichier absent\n");
}

TEST_F(Interlude, OneDestinationKeepsTheOrderOfBothStreams) {
    FluxReels flux;
    std::fflush(nullptr);
    const int erreurs = ::dup(2);
    ::dup2(1, 2); // "2>&1"
    EXPECT_EQ(cmd("TXT"), 0);
    for (int i = 0; i < 20; ++i) {
        std::printf("sortie %d\n", i);
        std::fflush(stdout);
        std::fprintf(stderr, "erreur %d\n", i);
    }
    plat::interludeSync();
    std::string attendu;
    for (int i = 0; i < 20; ++i)
        attendu += "sortie " + std::to_string(i) + "\nerreur " + std::to_string(i) + "\n";
    // The last 24 lines on the screen, in the order they were written.
    for (int r = 0; r < 24; ++r) {
        const int ligne = 40 - 24 + r;
        EXPECT_EQ(rangee(r), (ligne % 2 ? "erreur " : "sortie ") + std::to_string(ligne / 2));
    }
    EXPECT_EQ(cmd("REA"), 0);
    ::dup2(erreurs, 2);
    ::close(erreurs);
    EXPECT_EQ(FluxReels::lire(0), attendu);
}

TEST_F(Interlude, AProgramStartedDuringTheInterludeMayGoOnWriting) {
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const pid_t enfant = ::fork();
    if (enfant == 0) { // holds the interlude's stdout; writes once told to, after it ended
        char c;
        ::close(signal[1]);
        while (::read(signal[0], &c, 1) < 0) {}
        const char texte[] = "ecrit plus tard\n";
        ::_exit(::write(1, texte, sizeof texte - 1) == ssize_t(sizeof texte - 1) ? 0 : 1);
    }
    ::close(signal[0]);
    EXPECT_EQ(cmd("REA"), 0);
    EXPECT_EQ(::write(signal[1], "x", 1), 1);
    ::close(signal[1]);
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << "the late write did not fail";
    plat::interludeWaitStragglers();
    EXPECT_EQ(FluxReels::lire(0), "ecrit plus tard\n");
}

TEST_F(Interlude, KernelMessagesShowOnceOnTheTextScreen) {
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    // A message of the kernel while the application has the screen (an MM call of its own).
    plat::consoleWrite("MM: message\r\n", 13);
    plat::interludeSync();
    int lignes = 0;
    for (int r = 0; r < plat::kTextRows; ++r) lignes += rangee(r) == "MM: message";
    EXPECT_EQ(lignes, 1);
    EXPECT_EQ(cmd("REA"), 0);
    EXPECT_EQ(FluxReels::lire(1), "MM: message\r\n");
}

TEST_F(Interlude, NextInterludeShowsTheTextTheLastOneLeft) {
    ASSERT_EQ(ouvrir("TEXTE", kFenetre), 0);
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    std::printf("ligne de la premiere fois\n");
    EXPECT_EQ(cmd("REA"), 0);
    // The driver's graphics leave the text memory as they please: wipe it.
    std::memset(plat::videoMemory().text, 0, sizeof plat::videoMemory().text);
    EXPECT_EQ(cmd("TXT"), 0);
    EXPECT_TRUE(ecranContient("ligne de la premiere fois"));
    std::printf("et la seconde\n");
    plat::interludeSync();
    EXPECT_TRUE(ecranContient("et la seconde"));
    EXPECT_EQ(cmd("FER"), 0) << "the command after the interlude is carried out";
    EXPECT_EQ(sommet(), 0);
}

TEST_F(Interlude, LongOutputNeitherBlocksNorIsLost) {
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    // Far more than a pipe holds, written without anybody waiting on the other side.
    std::string ligne(99, 'x');
    ligne += '\n';
    for (int i = 0; i < 3000; ++i) std::fwrite(ligne.data(), 1, ligne.size(), stdout);
    std::printf("derniere ligne\n");
    EXPECT_EQ(cmd("REA"), 0);
    const std::string s = FluxReels::lire(0);
    EXPECT_EQ(s.size(), 3000 * ligne.size() + 15);
    EXPECT_EQ(s.substr(s.size() - 15), "derniere ligne\n");
    // The text screen scrolled like a console: the last line is the last one written.
    EXPECT_EQ(rangee(plat::kTextRows - 2), "derniere ligne");
}

TEST_F(Interlude, CharactersCutBetweenWritesAreShownWhole) {
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    // "café ─ fin" in UTF-8, cut inside 'é' (2 bytes) and inside '─' (3 bytes), each piece
    // drained before the next is written.
    for (const std::string morceau : {"caf\xC3", "\xA9 \xE2", "\x94", "\x80 fin\n"}) {
        ASSERT_EQ(::write(1, morceau.data(), morceau.size()), ssize_t(morceau.size()));
        plat::interludeSync();
    }
    EXPECT_TRUE(ecranContient("caf\x82 \xC4 fin")) << rangee(0);
    EXPECT_EQ(cmd("REA"), 0);
    EXPECT_EQ(FluxReels::lire(0), "caf\xC3\xA9 \xE2\x94\x80 fin\n");
}

TEST_F(Interlude, OutputIsShownWhenTheRealStreamIsClosedOrFull) {
    FluxReels flux;
    // Standard output closed: what is written is only shown, and the capture's own pipes must
    // not take its descriptor (the lowest free one).
    std::fflush(stdout);
    ::close(1);
    EXPECT_EQ(cmd("TXT"), 0);
    std::printf("sans sortie reelle\n");
    plat::interludeSync();
    EXPECT_TRUE(ecranContient("sans sortie reelle"));
    EXPECT_EQ(cmd("REA"), 0);
    EXPECT_EQ(::fcntl(1, F_GETFD), -1) << "the closed stream stays closed";
    // Standard output on a full disk: shown all the same, and nothing waits on it.
    const int plein = ::open("/dev/full", O_WRONLY);
    if (plein < 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(::dup2(plein, 1), 1);
    ::close(plein);
    std::clearerr(stdout);
    EXPECT_EQ(cmd("TXT"), 0);
    for (int i = 0; i < 200; ++i) std::printf("disque plein %d\n", i);
    plat::interludeSync();
    EXPECT_EQ(rangee(plat::kTextRows - 2), "disque plein 199");
    EXPECT_EQ(cmd("REA"), 0);
    std::fflush(stdout);
    std::clearerr(stdout);
}

// The window: the interlude's output is shown while the application runs, without any kernel
// call.
class InterludeFenetre : public NoyauFenetre {};

TEST_F(InterludeFenetre, OutputIsShownWhileTheApplicationRuns) {
    ASSERT_EQ(ouvrir("TEXTE", kFenetre), 0);
    FluxReels flux;
    EXPECT_EQ(cmd("TXT"), 0);
    const unsigned avant = plat::backend().framesShown();
    std::printf("calcul en cours\n");
    plat::interludeSync();
    EXPECT_GT(plat::backend().framesShown(), avant);
    EXPECT_TRUE(ecranContient("calcul en cours"));
    EXPECT_EQ(cmd("REA"), 0);
    EXPECT_EQ(plat::videoMemory().mode, plat::kVideoGraphics);
}

TEST(InterludeFin, OutputWrittenBeforeExitIsNotLost) {
    EXPECT_EXIT(
        {
            plat::interludeBegin();
            std::fprintf(stderr, "message ecrit juste avant la fin\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "message ecrit juste avant la fin");
    // The kernel's own end of the program (a fatal stop) as well.
    EXPECT_EXIT(
        {
            plat::interludeBegin();
            std::printf("sortie en attente\n");
            std::fprintf(stderr, "arret du noyau\n");
            plat::processExit(100);
        },
        ::testing::ExitedWithCode(100), "arret du noyau");
}

// With standard output closed, a program started during the interlude that still holds its
// output when the interlude ends: the end does not wait for that program (the capture's wake-up
// pipe must not have taken descriptor 1, which the capture then put its own pipe over). An end
// that waits is stopped by the alarm.
[[noreturn]] void finirAvecSortieFermeeEtUnProgramme() {
    std::fflush(stdout);
    ::close(1);
    ::alarm(20);
    if (!plat::interludeBegin()) std::_Exit(2);
    // Something shown first: the capture then waits on its pipes with nothing left to show.
    std::printf("avant le programme\n");
    plat::interludeSync();
    int signal[2];
    if (::pipe(signal) != 0) std::_Exit(3);
    const pid_t enfant = ::fork();
    if (enfant == 0) { // holds the interlude's descriptors 1 and 2 until told to go
        char c;
        ::close(signal[1]);
        while (::read(signal[0], &c, 1) < 0) {}
        ::_exit(0);
    }
    ::close(signal[0]);
    plat::interludeEnd();
    ::close(signal[1]);
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    std::fprintf(stderr, "ended\n");
    std::_Exit(0);
}

TEST(InterludeFin, AProgramHoldingTheClosedOutputDoesNotHoldTheEnd) {
    EXPECT_EXIT(finirAvecSortieFermeeEtUnProgramme(), ::testing::ExitedWithCode(0), "ended");
}

// Tries the capture with descriptors up to 'place' above the lowest free one; exits with 0 when it
// either is refused with the streams left as they were, or starts and ends.
[[noreturn]] void essayerSansDescripteurs(int place) {
    struct stat avant[2], apres[2];
    for (int i = 0; i < 2; ++i) ::fstat(i + 1, &avant[i]);
    const int libre = ::dup(0); // the lowest free descriptor
    ::close(libre);
    rlimit limite{};
    limite.rlim_cur = limite.rlim_max = rlim_t(libre + place);
    ::setrlimit(RLIMIT_NOFILE, &limite);
    const bool commence = plat::interludeBegin();
    for (int i = 0; i < 2; ++i) ::fstat(i + 1, &apres[i]);
    if (commence) {
        plat::interludeEnd();
        std::fprintf(stderr, "begun\n");
        std::_Exit(0);
    }
    for (int i = 0; i < 2; ++i)
        if (avant[i].st_ino != apres[i].st_ino || avant[i].st_dev != apres[i].st_dev) std::_Exit(3);
    std::fprintf(stderr, "refused\n");
    std::_Exit(0);
}

// Without descriptors for its pipes the capture does not start, and the streams are left as they
// were; with a few more it starts at some point, and ends cleanly.
TEST(InterludeFin, WithoutDescriptorsTheStreamsAreLeftAsTheyWere) {
    EXPECT_EXIT(essayerSansDescripteurs(1), ::testing::ExitedWithCode(0), "refused");
    for (int place = 2; place <= 8; ++place)
        EXPECT_EXIT(essayerSansDescripteurs(place), ::testing::ExitedWithCode(0), "refused|begun")
            << place;
    EXPECT_EXIT(essayerSansDescripteurs(40), ::testing::ExitedWithCode(0), "begun");
}

} // namespace
} // namespace dlgtest
