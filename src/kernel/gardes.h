// Scope guards for the pairs the commands must balance: an MM usage level (mmdebut ... mmfin) and
// the drawing bracket (MONTRERCURSEURS(0) ... (1)), closed on every way out of the scope.
#pragma once

#include "input/input.h"
#include "mm/mm.h"

// A usage level for the scope: mmdebut now, mmfin on every way out.
struct NiveauMm {
    NiveauMm() { mmdebut(); }
    ~NiveauMm() { mmfin(); }
    NiveauMm(const NiveauMm&) = delete;
    NiveauMm& operator=(const NiveauMm&) = delete;
};

// The mouse pointer and the caret hidden for the scope while something is drawn.
struct CurseursCaches {
    CurseursCaches() { MONTRERCURSEURS(0); }
    ~CurseursCaches() { MONTRERCURSEURS(1); }
    CurseursCaches(const CurseursCaches&) = delete;
    CurseursCaches& operator=(const CurseursCaches&) = delete;
};
