// Key names of BIOS key codes, and the last-key operations over the keyboard buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/input.h"
#include "platform/plat_keyboard.h"

namespace {

std::string nom(uint16_t code) {
    char n[kClavNom];
    // Filled with a non-zero byte so that a name left unwritten or without its terminator does not
    // pass for an empty or correct one.
    std::memset(n, 'x', sizeof n);
    CLAVNOM(code, n);
    return n;
}

struct CasNom {
    uint16_t code;
    const char* nom;
};

TEST(ClavNom, NamesFollowTheScheme) {
    // The high byte is the scan code, the low byte the character. Control characters are named by
    // the character alone: 0x0E08 and 0x2308 are both BS. With character 0 the scan code decides,
    // as in 0x3B00 for F1. The prefixes are ^ for Ctrl, ! for Alt, S for Shift and _ for a plain
    // character.
    const CasNom cas[] = {
        // Characters: control codes, the keys with names of their own, plain characters.
        {0x011B, "ESC"},
        {0x1C0D, "RC"},
        {0x1C0A, "^RC"},
        {0x0F09, "TAB"},
        {0x0E08, "BS"},
        {0x0E7F, "^BS"},
        {0x1E01, "^A"},
        {0x0C1F, "^_"},
        {0x2308, "BS"},
        {0x1709, "TAB"},
        {0x240A, "^RC"},
        {0x320D, "RC"},
        {0x1A1B, "ESC"},
        {0x3920, "_ "},
        {0x1E61, "_a"},
        {0x0382, "_\x82"},
        {0x00FF, "_\xFF"},
        {0x0041, "_A"},
        // Extended keys: the table alone, then with Ctrl.
        {0x0F00, "BTAB"},
        {0x4800, "FLH"},
        {0x5000, "FLB"},
        {0x4B00, "FLG"},
        {0x4D00, "FLD"},
        {0x4900, "PGUP"},
        {0x5100, "PGDN"},
        {0x4700, "HOME"},
        {0x4F00, "END"},
        {0x5200, "INS"},
        {0x5300, "DEL"},
        {0x3B00, "F1"},
        {0x4400, "F10"},
        {0x7300, "^FLG"},
        {0x7400, "^FLD"},
        {0x8400, "^PGUP"},
        {0x7600, "^PGDN"},
        {0x7700, "^HOME"},
        {0x7500, "^END"},
        {0x5E00, "^F1"},
        {0x6700, "^F10"},
        // Ctrl+Break: character 0 matches the first empty Ctrl entry.
        {0x0000, "^ESC"},
        // Alt and Shift with function keys, Alt with digits and letters.
        {0x6800, "!F1"},
        {0x7100, "!F10"},
        {0x5400, "SF1"},
        {0x5D00, "SF10"},
        {0x8100, "!0"},
        {0x8200, "!6"},
        {0x7800, "!1"},
        {0x7D00, "!6"},
        {0x8000, "!9"},
        {0x1E00, "!A"},
        {0x1000, "!Q"},
        {0x2C00, "!Z"},
        {0x3200, "!M"},
        // No name.
        {0x8500, ""},
        {0x8300, ""},
        {0x0100, ""},
        {0x3900, ""},
        {0xFF00, ""},
    };
    for (const CasNom& c : cas) EXPECT_EQ(nom(c.code), c.nom) << std::hex << c.code;
}

TEST(ClavNom, EveryNameFitsItsRoom) {
    // The counter is wider than the code: a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        // Four bytes more than CLAVNOM may use, so that a name slightly too long is measured by
        // strlen instead of running past the array. A length below kClavNom leaves room for the
        // terminator.
        char n[kClavNom + 4];
        std::memset(n, 0x55, sizeof n);
        CLAVNOM(static_cast<uint16_t>(code), n);
        ASSERT_LT(std::strlen(n), static_cast<size_t>(kClavNom)) << code;
    }
}

// The key buffer is shared by all tests, so it is emptied on both sides of each one.
class Clavier : public ::testing::Test {
  protected:
    void SetUp() override { plat::keyClear(); }
    void TearDown() override { plat::keyClear(); }
};

TEST_F(Clavier, ReadKeepsTheLastKeyUntilTheNextRead) {
    plat::keyPush(0x3B00);
    plat::keyPush(0x1E61);
    EXPECT_EQ(CLAVDISPO(), 0x3B00);
    EXPECT_EQ(CLAVDISPO(), 0x3B00); // stays in the buffer
    char n[kClavNom];
    CLAVLIRE(n);
    EXPECT_STREQ(n, "F1");
    EXPECT_EQ(CLAVDERNIERCODE(), 0x3B00);
    EXPECT_EQ(CLAVEST("F1"), 1);
    // The whole name must match, including its case.
    EXPECT_EQ(CLAVEST("f1"), 0);
    EXPECT_EQ(CLAVEST("F"), 0);
    CLAVLIRE(nullptr);
    EXPECT_STREQ(CLAVDERNIERNOM(), "_a");
    // An empty buffer answers 0.
    EXPECT_EQ(CLAVDISPO(), 0);
}

TEST_F(Clavier, CtrlBreakIsNotSeenWaitingButIsRead) {
    plat::keyPush(0x0000);
    // CLAVDISPO() returns the waiting code itself, so code 0 looks the same as an empty buffer.
    // CLAVLIRE() still takes it.
    EXPECT_EQ(CLAVDISPO(), 0);
    char n[kClavNom];
    CLAVLIRE(n);
    EXPECT_STREQ(n, "^ESC");
    EXPECT_EQ(CLAVEST("^ESC"), 1);
}

} // namespace
