// The I/O fault loop of the campaign. One scenario ("INI" with a background screen, "OUV" and the
// reading of a screen file, an object swapped out to the swap file and reloaded, the message log,
// a palette, the windows closed, "FIN") runs again and again, each time in a child process of its
// own, with the N-th file operation failing (once, or from then on for good) for N = 1, 2, ...
// until a run completes without the fault striking. After each run the MM's own check must pass,
// no object may be left behind by the windows that were closed, and "FIN" must give all DOS
// memory back. The disk error box is answered P (fail the call) and every message with Enter.
//
// Usage: vekpannes [max runs per loop]. Prints one line per loop and a line per failed run; exit
// status 0 when every run survived.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/base.h"
#include "kernel/kernel.h"
#include "mm/mm.h"
#include "mm/mm_interne.h"
#include "platform/plat_files.h"
#include "platform/plat_memory.h"
#include "screens/screens.h"

namespace fs = std::filesystem;

namespace {

// What a child reports through its pipe.
struct Bilan {
    int frappe = 0;      // the fault struck (the run reached the N-th operation)
    int iniRefuse = 0;   // "INI" refused the start (a designed outcome)
    int incoherent = 0;  // the MM's check failed
    int perdus = 0;      // objects left behind by the closed windows
    int fuite = 0;       // DOS memory not given back at "FIN"
    int objetAbime = 0;  // the swapped object came back with other bytes, the MM not blocked
    char raison[160] = {};
};

int objetsVivants() {
    int n = 0;
    for (int i = 1; i < kMmObjets; ++i) n += MMETAT().taille[i] != 0;
    return n;
}

uint8_t motif(size_t i) { return uint8_t(i * 37u + (i >> 7) + 1u); }

// The swap-out and reload of one object of the application's own, as it would use the MM.
void echanger(Bilan* b) {
    mmdebut();
    int16_t n = mmcre(5000, 3);
    if (n != 0) {
        auto* o = static_cast<uint8_t*>(mmAdresses[n]);
        for (size_t i = 0; i < 5000; ++i) o[i] = motif(i);
        mmsto(n);
        if (mm1('s', n, 0) == 1 && mmuti(n) == 1) {
            o = static_cast<uint8_t*>(mmAdresses[n]);
            for (size_t i = 0; i < 5000 && !b->objetAbime; ++i)
                if (o[i] != motif(i) && !mmBloque()) b->objetAbime = 1;
        }
        mmlib(n);
    }
    mmfin();
}

Bilan scenario(int n, bool persistante) {
    Bilan b;
    static VekEchange bloc;
    static VekTableInit table;
    char donnees[81] = {};
    VEKINITOVL(&bloc, &table);
    uint32_t memoireLibre = DOSPLUSGRANDBLOC();
    plat::faultInject(n, plat::FaultKind::IoError, persistante);
    CMDENTREE("INI", donnees);
    if (NOYAU().refuse) {
        // Refused: any command but "INI" would end the program by design; what the start took
        // must have been given back.
        b.iniRefuse = 1;
    } else {
        CMDENTREE("OUV FENETRE", donnees);
        int avant = objetsVivants();
        ECROUVRIR("FENETRE", 0, 1);
        echanger(&b);
        MSGECRIRE("campagne: une ligne pour le journal\r\n");
        PALCHARGER("");
        while (ECRFERMER() == 1) {
        }
        // The background stays; every other window is gone with what it held.
        int apres = objetsVivants();
        if (apres > avant && !mmBloque()) {
            b.perdus = apres - avant;
            std::snprintf(b.raison, sizeof b.raison, "%d objects before the windows, %d after",
                          avant, apres);
        }
        std::string raison;
        if (!mmVerifier(&raison)) {
            b.incoherent = 1;
            std::snprintf(b.raison, sizeof b.raison, "MM check: %s", raison.c_str());
        }
    }
    if (!b.iniRefuse) CMDENTREE("FIN", donnees);
    if (DOSPLUSGRANDBLOC() != memoireLibre) {
        b.fuite = 1;
        std::snprintf(b.raison, sizeof b.raison, "DOS memory: %u free before, %u after \"FIN\"",
                      unsigned(memoireLibre), unsigned(DOSPLUSGRANDBLOC()));
    }
    b.frappe = plat::faultOperationCount() >= n;
    plat::faultClear();
    return b;
}

void preparer(const fs::path& dossier, const fs::path& script) {
    fs::create_directories(dossier);
    const std::string donnees = plat::dataDirectory();
    fs::copy_file(donnees + "/VEKAIDE.PG", dossier / "ECRAN.PG");
    fs::copy_file(donnees + "/VEKVOIR.PG", dossier / "FENETRE.PG");
    // Every page of the application's objects in the swap file.
    std::ofstream(dossier / "VEK.CFG") << "PILOTE=VGA\r\nKRAM=0\r\nKFICHIER=64\r\nPRIORITE0=0\r\n"
                                          "PRIORITE1=0\r\nPRIORITE2=0\r\nFOND=ECRAN\r\n";
    // P for the disk error box, Enter for the messages; each takes what it needs and drops the
    // rest, so the pairs serve both in any order.
    std::ofstream s(script);
    for (int i = 0; i < 4000; ++i) s << "code 1950 1C0D\n";
}

struct Total {
    int executions = 0, frappes = 0, survecus = 0, arrets = 0, refus = 0, echecs = 0;
};

// One run in a child process; false when it did not survive.
bool executer(int n, bool persistante, const fs::path& racine, Total* t, bool* intact) {
    fs::path dossier = racine / ("run" + std::to_string(n));
    fs::path script = racine / "entrees.txt";
    preparer(dossier, script);
    int tube[2];
    if (pipe(tube) != 0) std::abort();
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        // The kernel's console output and messages go to the run's own log.
        std::string journal = (dossier / "sortie.txt").string();
        if (!std::freopen(journal.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(92);
        if (chdir(dossier.c_str()) != 0) _exit(90);
        setenv("VEK_ENTREES", script.c_str(), 1);
        setenv("VEK_AFFICHAGE", "headless", 1);
        Bilan b = scenario(n, persistante);
        if (write(tube[1], &b, sizeof b) != ssize_t(sizeof b)) _exit(91);
        _exit(0);
    }
    close(tube[1]);
    Bilan b;
    bool recu = read(tube[0], &b, sizeof b) == ssize_t(sizeof b);
    close(tube[0]);
    int statut = 0;
    waitpid(pid, &statut, 0);
    std::ifstream sortie(dossier / "sortie.txt");
    std::string journal((std::istreambuf_iterator<char>(sortie)), {});
    fs::remove_all(dossier);
    ++t->executions;
    const char* genre = persistante ? "for good" : "once";
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 100 && !recu) {
        // A fatal stop (the window stack or the swap space lost): the designed end.
        ++t->frappes;
        ++t->arrets;
        *intact = false;
        return true;
    }
    if (!recu || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
        ++t->echecs;
        *intact = false;
        std::printf("FAILED: operation %d failing %s: %s %d\n", n, genre,
                    WIFSIGNALED(statut) ? "killed by signal" : "exit status",
                    WIFSIGNALED(statut) ? WTERMSIG(statut) : WEXITSTATUS(statut));
        // The end of what the run wrote (a sanitizer report, the kernel's last message).
        size_t debut = std::getenv("VEKPANNES_TOUT") ? 0 : journal.size() > 1500 ? journal.size() - 1500 : 0;
        std::printf("%s\n", journal.substr(debut).c_str());
        return false;
    }
    *intact = !b.frappe;
    t->frappes += b.frappe;
    t->refus += b.iniRefuse;
    if (b.incoherent || b.perdus || b.fuite || b.objetAbime) {
        ++t->echecs;
        std::printf("FAILED: operation %d failing %s: %s\n", n, genre,
                    b.objetAbime ? "the swapped object came back changed" : b.raison);
        return false;
    }
    t->survecus += b.frappe;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int maximum = argc > 1 ? std::atoi(argv[1]) : 5000;
    char modele[] = "/tmp/vekpannes-XXXXXX";
    if (mkdtemp(modele) == nullptr) return 2;
    fs::path racine = modele;
    bool toutSurvecu = true;
    for (bool persistante : {false, true}) {
        Total t;
        bool intact = false;
        int n = 1;
        for (; n <= maximum && !intact; ++n)
            toutSurvecu &= executer(n, persistante, racine, &t, &intact);
        std::printf("faults %-8s runs %5d  struck %5d  survived %5d  fatal stops %3d  "
                    "INI refused %4d  failed %3d  %s\n",
                    persistante ? "for-good" : "once", t.executions, t.frappes, t.survecus,
                    t.arrets, t.refus, t.echecs,
                    intact ? "(last run untouched)" : "(stopped before an untouched run)");
        toutSurvecu &= intact;
    }
    fs::remove_all(racine);
    return toutSurvecu ? 0 : 1;
}
