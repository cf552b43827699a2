// Fixture of the dialog and window command tests: a started kernel driven through CMDENTREE with
// the application's exchange block, as an application drives it, screens compiled from vekpg
// sources into the test folder, and input scripts played by the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/kernel.h"
#include "support/testsupport.h"

namespace dlgtest {

class Noyau : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The command entry, as the application calls it.
    uint16_t cmd(const std::string& ligne, const char* donnees = nullptr);
    // A screen file NAME.PG in the test folder from a vekpg source.
    void ecran(const std::string& nom, const std::string& source) const;
    // "OUV" of a source written as NAME.PG; the command's result.
    uint16_t ouvrir(const std::string& nom, const std::string& source);
    // The input script that the next waits play.
    static void script(const std::string& texte);
    // "DIA" with that script; the exit command.
    std::string dialogue(const std::string& texte);
    // Pixel position of the middle of a cell of the screen.
    static std::string cellule(int colonne, int ligne);
    // Screenshot kept next to the test program for looking at it; false when it cannot be written.
    static bool capture(const std::string& nom);
    // The top window's stack entry.
    static int16_t sommet();

    vektest::TempDir dir_;
    bool demarre_ = false; // VEKINITOVL took this exchange block
    VekEchange bloc{};
    VekTableInit table{};
};

// The same in the SDL window (offscreen, software drawing), so that no screen is needed. Skipped
// where SDL has no video, and under the address sanitizer (the system's graphics libraries that
// SDL loads upset its leak checker).
class NoyauFenetre : public Noyau {
  protected:
    void SetUp() override;
    void TearDown() override;
    static void headless();
};

} // namespace dlgtest
