// The client file application as its user starts it: whole processes, headless. The start to
// the first frame (the program ends when the kernel first waits for input and the empty input
// script has nothing to give), one complete scripted editing run (open a card, change it, save,
// quit), and /bin/true as the cost of starting any process at all.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Dossier {
    fs::path chemin;
    Dossier() {
        char modele[] = "/tmp/vek-bench-clients-XXXXXX";
        chemin = mkdtemp(modele);
    }
    ~Dossier() { fs::remove_all(chemin); }
};

// Runs the program with the environment additions in folder; returns its exit code.
int lancer(const std::string& programme, const std::vector<std::string>& ajouts,
           const fs::path& dossier) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.insert(env.end(), ajouts.begin(), ajouts.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = programme;
    char* argv[] = {arg0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dossier.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int statut = 0;
    waitpid(pid, &statut, 0);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

void ecrire(const fs::path& chemin, const char* texte) { std::ofstream(chemin) << texte; }

void BM_ProcessusVide(benchmark::State& state) {
    Dossier d;
    for (auto _ : state) benchmark::DoNotOptimize(lancer("/bin/true", {}, d.chemin));
}
BENCHMARK(BM_ProcessusVide)->Unit(benchmark::kMillisecond);

void BM_PremiereImage(benchmark::State& state) {
    Dossier d;
    fs::copy_file(VEK_CLIENTS_SOURCES "/CLIENTS.DAT", d.chemin / "CLIENTS.DAT");
    ecrire(d.chemin / "vide.txt", "");
    const std::vector<std::string> env = {"VEK_AFFICHAGE=headless", "VEK_ENTREES=vide.txt"};
    for (auto _ : state) {
        int rc = lancer(VEK_CLIENTS_PROGRAMME, env, d.chemin);
        if (rc != 3) state.SkipWithError("the program did not stop at its first wait");
    }
}
BENCHMARK(BM_PremiereImage)->Unit(benchmark::kMillisecond);

void BM_SaisieComplete(benchmark::State& state) {
    Dossier d;
    ecrire(d.chemin / "saisie.txt",
           "touche RC\ntouche TAB TAB TAB TAB TAB\ntouche ^BS\ntexte 2500,00\n"
           "touche F10\ntouche F10\n");
    const std::vector<std::string> env = {"VEK_AFFICHAGE=headless", "VEK_ENTREES=saisie.txt"};
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(VEK_CLIENTS_SOURCES "/CLIENTS.DAT", d.chemin / "CLIENTS.DAT",
                      fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (lancer(VEK_CLIENTS_PROGRAMME, env, d.chemin) != 0)
            state.SkipWithError("the scripted run failed");
    }
}
BENCHMARK(BM_SaisieComplete)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
