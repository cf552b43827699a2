// The layers hold by construction: every include line of the kernel's sources is read, and an
// arrow the layers do not allow fails the test with the file and the line. The display modules
// see only the backend contract, and the kernel file does not link SDL.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each layer may include besides itself (the folders of src/; "vek" is the C interface).
const std::map<std::string, std::set<std::string>> kPermis = {
    {"platform", {}},
    {"base", {"platform"}},
    {"mm", {"base", "platform", "vek"}},
    {"display", {"base", "mm", "platform"}},
    {"input", {"base", "display", "platform"}},
    {"screens", {"base", "display", "input", "mm"}},
    {"diskerror", {"base", "display", "input", "screens"}},
    {"kernel", {"base", "diskerror", "display", "input", "mm", "screens", "vek"}},
};

// The display backends' folders of the platform. Their headers are theirs; the built-in ones are
// also seen by the platform's chooser. The window is a module of its own: it sees the contract
// and the video memory's layout (and the mouse driver's condition bits), nothing else.
const std::set<std::string> kBackends = {"headless", "web", "window"};
const std::set<std::string> kContrat = {"platform/plat_backend.h", "platform/plat_video.h",
                                        "platform/plat_mouse.h"};
constexpr const char* kChoix = "platform/plat_backend.cpp";

struct Inclusion {
    std::string fichier; // relative to src/
    int ligne;
    std::string cible; // as written between the quotes
};

std::vector<Inclusion> inclusions() {
    std::vector<Inclusion> r;
    for (const auto& e : fs::recursive_directory_iterator(VEK_SOURCES)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
        std::ifstream in(e.path());
        std::string l;
        for (int n = 1; std::getline(in, l); ++n) {
            const size_t d = l.find("#include \"");
            if (d == std::string::npos || l.find_first_not_of(" \t") != d) continue;
            const size_t f = l.find('"', d + 10);
            r.push_back({fs::relative(e.path(), VEK_SOURCES).string(), n, l.substr(d + 10, f - d - 10)});
        }
    }
    return r;
}

std::string premier(const std::string& chemin) { return chemin.substr(0, chemin.find('/')); }

// The backend folder of a path under platform/, or "".
std::string backendDe(const std::string& chemin) {
    if (premier(chemin) != "platform") return "";
    const std::string reste = chemin.substr(chemin.find('/') + 1);
    const size_t barre = reste.find('/');
    if (barre == std::string::npos) return "";
    const std::string b = reste.substr(0, barre);
    return kBackends.count(b) ? b : "";
}

// Why the include breaks the layers, or "" when it is allowed.
std::string faute(const Inclusion& i) {
    const std::string de = premier(i.fichier), vers = premier(i.cible);
    if (i.cible.find('/') == std::string::npos) return ""; // a file of the same folder or generated
    if (!kPermis.count(de)) return "";                    // the entry of the kernel file itself
    if (vers != de && !kPermis.at(de).count(vers)) return de + " may not use " + vers;
    const std::string source = backendDe(i.fichier), cible = backendDe(i.cible);
    if (source == "window" && cible != "window" && !kContrat.count(i.cible))
        return "the window module sees only the backend contract";
    if (!cible.empty() && cible != source && !(i.fichier == kChoix && cible != "window"))
        return "a backend's headers are its own";
    return "";
}

TEST(Couches, IncludeLinesFollowTheLayers) {
    const std::vector<Inclusion> toutes = inclusions();
    ASSERT_GT(toutes.size(), 100u);
    for (const Inclusion& i : toutes) {
        const std::string f = faute(i);
        EXPECT_EQ(f, "") << i.fichier << ":" << i.ligne << " includes " << i.cible;
    }
}

TEST(Couches, TheRulesCatchTheArrowsTheyForbid) {
    struct Cas {
        Inclusion i;
        bool permise;
    } const cas[] = {
        {{"input/events.cpp", 1, "platform/headless/input_script.h"}, false},
        {{"kernel/entry.cpp", 1, "platform/plat_backend.h"}, false},
        {{"display/zone.cpp", 1, "screens/windows.h"}, false},
        {{"platform/window/backend_window.cpp", 1, "platform/plat_keyboard.h"}, false},
        {{"platform/plat_backend.cpp", 1, "platform/window/window.h"}, false},
        {{"platform/plat_backend.cpp", 1, "platform/headless/input_script.h"}, true},
        {{"platform/window/backend_window.cpp", 1, "platform/plat_video.h"}, true},
        {{"screens/redraw.cpp", 1, "display/display.h"}, true},
    };
    for (const Cas& c : cas) EXPECT_EQ(faute(c.i).empty(), c.permise) << c.i.fichier << " -> " << c.i.cible;
}

TEST(Couches, TheKernelFileDoesNotLinkSdl) {
    FILE* p = popen(("readelf -d '" + std::string(VEK_NOYAU) + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string sortie;
    char tampon[512];
    while (fgets(tampon, sizeof tampon, p)) sortie += tampon;
    pclose(p);
    if (sortie.empty()) GTEST_SKIP() << "readelf is not here";
    EXPECT_NE(sortie.find("(NEEDED)"), std::string::npos);
    EXPECT_EQ(sortie.find("libSDL2"), std::string::npos) << sortie;
}

} // namespace
