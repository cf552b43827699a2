// Helpers shared by the disk error tests: another running copy of the program, and whether a
// recorded fill lies inside the box's cells.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "display/display.h"

namespace boitetest {

// Another running copy, as a forked child: it runs 'demarrer', tells the parent whether that
// succeeded and then holds what it took (MM.TMP, for one) until the parent calls finir().
class AutreCopie {
  public:
    AutreCopie() = default;
    AutreCopie(const AutreCopie&) = delete;
    AutreCopie& operator=(const AutreCopie&) = delete;
    ~AutreCopie() {
        if (pid_ > 0) finir();
    }
    // True when the child started and 'demarrer' succeeded in it.
    bool lancer(const std::function<bool()>& demarrer) {
        int pret[2];
        if (pipe(pret) != 0 || pipe(fin_) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            // It ends when the parent closes its end of the pipe.
            close(fin_[1]);
            char c = demarrer() ? '1' : '0';
            (void)!write(pret[1], &c, 1);
            (void)!read(fin_[0], &c, 1);
            _exit(0);
        }
        close(fin_[0]);
        close(pret[1]);
        char c = 0;
        const bool lu = read(pret[0], &c, 1) == 1;
        close(pret[0]);
        return lu && c == '1';
    }
    // Lets the child end; its wait status.
    int finir() {
        close(fin_[1]);
        int etat = 0;
        waitpid(pid_, &etat, 0);
        pid_ = -1;
        return etat;
    }

  private:
    int fin_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// A recorded "r" fill lies within columns 5-75, rows 5-23.
inline bool dansLaBoite(const AffAppel& r) {
    if (r.lettre != 'r' || r.mots.size() != 5) return false;
    const int h = affEtat.hauteurCellule;
    const int l0 = r.mots[1] / h, c0 = r.mots[2];
    const int l1 = (r.mots[1] + r.mots[3] - 1) / h, c1 = c0 + r.mots[4] - 1;
    return c0 >= 5 && c1 <= 75 && l0 >= 5 && l1 <= 23;
}

} // namespace boitetest
