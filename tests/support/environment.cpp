// The environment every test program runs in, set before main: the headless backend, the test
// fixtures' folder and the build tree's data folder. Values already set by the caller win.
#include <cstdlib>

namespace {

struct Environnement {
    Environnement() {
        setenv("VEK_AFFICHAGE", "headless", 0);
        setenv("VEK_TEST_DATA", VEK_TEST_DATA_DIR, 0);
        setenv("VEK_DONNEES", VEK_DATA_BUILD_DIR, 0);
    }
};

const Environnement environnement;

} // namespace
