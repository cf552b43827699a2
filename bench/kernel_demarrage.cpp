// A whole start of the kernel, headless: "INI" (settings, driver, MM, screens, mouse, palette),
// "OUV" of a typical form with its picture, the first frame settled, and "FIN". In-process through
// the command entry, and as a process (vekcmd loading the kernel file and sending the same lines),
// next to vekcmd with an empty script as the cost of starting a process that loads the kernel.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/kernel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Dossier {
    fs::path chemin;
    fs::path avant = fs::current_path();
    Dossier() {
        char modele[] = "/tmp/vek-bench-demarrage-XXXXXX";
        chemin = mkdtemp(modele);
    }
    ~Dossier() {
        fs::current_path(avant);
        fs::remove_all(chemin);
    }
};

void BM_DemarrageDansLeProcessus(benchmark::State& state) {
    setenv("VEK_AFFICHAGE", "headless", 1);
    Dossier d;
    fs::current_path(d.chemin);
    static VekEchange bloc;
    static VekTableInit table;
    VekCmdEntree entree = VEKINITOVL(&bloc, &table);
    for (auto _ : state) {
        if (entree("INI", nullptr) != 0) state.SkipWithError("INI refused");
        // The example form of the data folder: fields, check boxes, a list and a picture.
        if (entree("OUV VEKVOIR", nullptr) != 0) state.SkipWithError("OUV failed");
        entree("FIN", nullptr);
    }
}
BENCHMARK(BM_DemarrageDansLeProcessus)->Unit(benchmark::kMillisecond);

int lancer(const fs::path& script, const fs::path& dossier) {
    std::string programme = VEK_VEKCMD;
    std::string argument = script.string();
    char* argv[] = {programme.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dossier.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int statut = 0;
    waitpid(pid, &statut, 0);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

void processus(benchmark::State& state, const char* lignes) {
    setenv("VEK_AFFICHAGE", "headless", 1);
    Dossier d;
    std::ofstream(d.chemin / "script.txt") << lignes;
    for (auto _ : state)
        if (lancer(d.chemin / "script.txt", d.chemin) != 0) state.SkipWithError("vekcmd failed");
}

void BM_DemarrageProcessus(benchmark::State& state) { processus(state, "INI\nOUV VEKVOIR\nFIN\n"); }
BENCHMARK(BM_DemarrageProcessus)->Unit(benchmark::kMillisecond);

void BM_ProcessusSansCommande(benchmark::State& state) { processus(state, ""); }
BENCHMARK(BM_ProcessusSansCommande)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
