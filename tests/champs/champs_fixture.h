// Fixture of the field command tests: the screen tests' fixture (a fresh folder, DOS arena, MM,
// headless EGA driver and screen module per test), the kernel's exchange block named with
// VEKINITOVL, screens opened from vekpg sources as "OUV" opens them, and commands sent through the
// command entry as an application sends them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h" // the screen tests' fixture
#include "kernel/kernel.h"

namespace champtest {

class Champs : public ecrtest::EcrTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a vekpg source as the new top window, then brings the exchange block up to date as
    // "OUV" does. The screen's object number.
    int16_t ouvrir(const std::string& source);
    // One command line through the command entry, with an optional data text (copied, so that
    // the kernel may not write into a literal).
    uint16_t cmd(const std::string& ligne, const char* donnees = nullptr);
    // "LEC" of a designation: the value, or "!" followed by the result code.
    std::string lire(const std::string& designation);
    // The text of the n-th object of that name as its record holds it.
    std::string texte(const std::string& nom, int16_t n = 1);
    // The selection, state or colour byte of the n-th object of that name.
    uint8_t selection(const std::string& nom, int16_t n = 1);
    uint8_t etat(const std::string& nom, int16_t n = 1);
    uint8_t couleur(const std::string& nom, int16_t n = 1);
    // The framebuffer and the top screen's bytes: what a failing command must leave as it was.
    std::vector<uint8_t> image() const;
    // Writes a PNG of the screen next to the test program and answers its path.
    std::string capture(const std::string& nom) const;
    // Beeps recorded since the last call.
    size_t bips();

    VekEchange bloc{};
    VekTableInit table{};
};

// The lines of a window 40 x 12 cells with a title, for sources written in the tests.
std::string fenetre(const std::string& titre = "Essai", int largeur = 40, int hauteur = 12);
// An entry field line: name, column, row, width, height, format letter, flags, digits, decimals,
// content, style.
std::string champ(const std::string& nom, int colonne, int ligne, int largeur, int hauteur,
                  char format, int flags, int chiffres, int decimales, const std::string& contenu,
                  int style = 0, int etat = 0);

} // namespace champtest
