// Scope guards for the pairs the commands must balance: an MM usage level (mmdebut ... mmfin) and
// the drawing bracket (MONTRERCURSEURS(0) ... (1)), closed on every way out of the scope.
#pragma once

#include "input/input.h"
#include "mm/mm.h"

// A usage level for the scope: mmdebut now, mmfin on every way out. Without a running MM there
// is no screen to use and no level is opened (mmdebut would report the MM as not started).
struct NiveauMm {
    NiveauMm() : ouvert_(mmInitialise()) {
        if (ouvert_) mmdebut();
    }
    ~NiveauMm() {
        if (ouvert_) mmfin();
    }
    NiveauMm(const NiveauMm&) = delete;
    NiveauMm& operator=(const NiveauMm&) = delete;

  private:
    bool ouvert_;
};

// The mouse pointer and the caret hidden for the scope while something is drawn.
struct CurseursCaches {
    CurseursCaches() { MONTRERCURSEURS(0); }
    ~CurseursCaches() { MONTRERCURSEURS(1); }
    CurseursCaches(const CurseursCaches&) = delete;
    CurseursCaches& operator=(const CurseursCaches&) = delete;
};
