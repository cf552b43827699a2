// Shared fixture of the MM tests: a fresh folder and DOS arena per test, the message log in
// VEK.ERR, helpers to fill and check object bytes and to read the MM's tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/base.h"
#include "mm/mm.h"
#include "mm/mm_interne.h"
#include "platform/plat_files.h"
#include "platform/plat_memory.h"
#include "support/testsupport.h"

namespace mmtest {

constexpr size_t kArene = 540 * 1024;

class MmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MMFERMER();
        plat::faultClear();
        plat::dosArenaReset(kArene);
        mmrapport(0);
        mmopt(1);
        MSGJOURNAL(1, "VEK.ERR");
    }
    void TearDown() override {
        plat::faultClear();
        MMFERMER();
        MSGJOURNAL(0, "");
    }

    // MMINI with the usual shape: working memory, RAM pages, file pages, class sizes.
    bool ini(uint16_t travail, int16_t kram, uint16_t kfichier, uint16_t p0 = 0, uint16_t p1 = 0,
             uint16_t p2 = 0, const char* rep = "") {
        return MMINI(int16_t(travail), kram, 0, int16_t(kfichier), int16_t(p0), int16_t(p1),
                     int16_t(p2), rep) == 1;
    }

    std::string journal() const { return dir_.read("VEK.ERR"); }
    const vektest::TempDir& dir() const { return dir_; }

    static uint8_t* adr(int16_t n) { return static_cast<uint8_t*>(mmAdresses[n]); }
    static uint8_t motif(int16_t n, uint32_t graine, size_t i) {
        return uint8_t((i * 31u + graine * 7u + uint32_t(n) * 13u) ^ (i >> 8));
    }
    static void remplir(int16_t n, uint32_t graine) {
        for (size_t i = 0; i < MMETAT().taille[n]; ++i) adr(n)[i] = motif(n, graine, i);
    }
    // The object's bytes against the pattern; the first difference as a message.
    static ::testing::AssertionResult intact(int16_t n, uint32_t graine) {
        if (adr(n) == nullptr) return ::testing::AssertionFailure() << "object " << n << " absent";
        for (size_t i = 0; i < MMETAT().taille[n]; ++i)
            if (adr(n)[i] != motif(n, graine, i))
                return ::testing::AssertionFailure() << "object " << n << " differs at " << i;
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult coherent() {
        std::string raison;
        if (mmVerifier(&raison)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << raison;
    }
    static uint16_t premierePage(int16_t n) { return mmPremierePage(n); }
    // Number of pages in the object's chain (bounded walk).
    static int pagesDe(int16_t n) {
        int k = 0;
        for (uint16_t p = mmPremierePage(n); p < MMETAT().pagesTotal && k <= MMETAT().pagesTotal;
             p = mmTAOLire(p))
            ++k;
        return k;
    }

  private:
    vektest::TempDir dir_;
};

} // namespace mmtest
