/*
 * Runs a program in a child process and collects its exit code and output through anonymous
 * in-memory files. The input is written before the fork and the outputs are read once the child
 * has ended, so neither side can block on a full pipe. Parent and child share file offsets, hence
 * the rewinds.
 */
#include "lancer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace outiltest {

namespace {

int memoire(const char* nom, const std::string& contenu) {
    int fd = memfd_create(nom, 0);
    if (fd < 0) std::abort();
    if (!contenu.empty() && write(fd, contenu.data(), contenu.size()) != ssize_t(contenu.size()))
        std::abort();
    // Without this rewind the child would start at the end and see an empty input.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string relire(int fd) {
    std::string s;
    lseek(fd, 0, SEEK_SET);
    char tampon[4096];
    ssize_t n;
    while ((n = read(fd, tampon, sizeof tampon)) > 0) s.append(tampon, size_t(n));
    close(fd);
    return s;
}

} // namespace

bool disquePlein() {
    struct stat s {};
    return stat("/dev/full", &s) == 0 && S_ISCHR(s.st_mode);
}

Resultat lancer(const std::vector<std::string>& arguments, const std::string& entree,
                const char* sortieVers, const std::vector<std::string>& environnement) {
    int in = memoire("entree", entree), out = memoire("sortie", ""), err = memoire("erreurs", "");
    if (sortieVers) {
        close(out);
        out = open(sortieVers, O_WRONLY);
        if (out < 0) std::abort();
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& v : environnement) putenv(const_cast<char*>(v.c_str()));
        // No PATH search is made, so the first argument must be a path. A failed execv ends with
        // 127, and _exit skips flushing stdio buffers copied from the parent.
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in);
    int etat = 0;
    waitpid(pid, &etat, 0);
    Resultat r;
    // A child killed by signal 11 gives 139.
    r.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
    // The redirected descriptor is write-only, so sortie stays empty.
    if (sortieVers)
        close(out);
    else
        r.sortie = relire(out);
    r.erreurs = relire(err);
    return r;
}

Resultat lancerOutil(const char* outil, std::vector<std::string> arguments,
                     const std::string& entree, const char* sortieVers,
                     const std::vector<std::string>& environnement) {
    arguments.insert(arguments.begin(), outil);
    return lancer(arguments, entree, sortieVers, environnement);
}

} // namespace outiltest
