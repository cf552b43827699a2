// Code page 850, the keyboard buffer, the clock and the memory arena.
#include "platform/input_keys.h"
#include "platform/plat_backend.h"
#include "platform/plat_charset.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_memory.h"
#include "platform/plat_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

TEST(Charset, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        char32_t u = plat::cp850ToUnicode(static_cast<uint8_t>(b));
        EXPECT_EQ(plat::unicodeToCp850(u), b) << b;
        std::string un(1, static_cast<char>(b));
        EXPECT_EQ(plat::utf8ToCp850(plat::cp850ToUtf8(un)), un) << b;
    }
    EXPECT_EQ(plat::cp850ToUnicode(0x82), U'é');
    EXPECT_EQ(plat::cp850ToUnicode(0x9F), U'ƒ');
    EXPECT_EQ(plat::cp850ToUnicode(0xD5), U'ı');
    EXPECT_EQ(plat::cp850ToUnicode(0xC9), U'╔');
    EXPECT_EQ(plat::cp850ToUnicode(0xFF), U'\u00A0');
    EXPECT_EQ(plat::cp850ToUtf8("Probl\x8ame"), "Problème");
    EXPECT_EQ(plat::utf8ToCp850("\xe2\x82\xac"), "?"); // € has no code page 850 form
    EXPECT_EQ(plat::utf8ToCp850("a\xff"
                                "b\xc3"),
              "a?b?");                              // broken UTF-8
    EXPECT_EQ(plat::utf8ToCp850("\xc0\xaf"), "??"); // overlong form
}

// Malformed UTF-8 (cut, overlong, surrogates, beyond U+10FFFF, a lead byte followed by another
// character) costs one byte at a time and never the character after it; typed text and the
// console read it alike, typed text dropping what has no code page 850 form.
TEST(Charset, MalformedUtf8LosesOnlyItsOwnBytes) {
    struct Cas {
        const char* quoi;
        const char* utf8;
        const char* console; // utf8ToCp850
        const char* tape;    // texteVersCp850
        bool complet;
    } const cas[] = {
        {"plain", "a\xc3\xa9", "a\x82", "a\x82", true},
        {"a lead byte before a letter", "\xc3(b", "?(b", "(b", false},
        {"a three-byte lead before two letters", "\xe2zy", "?zy", "zy", false},
        {"cut at the end", "ab\xe2\x82", "ab??", "ab", false},
        {"overlong A",
         "\xc1\x81"
         "B",
         "??B", "B", false},
        {"overlong slash", "\xe0\x80\xaf", "???", "", false},
        {"a surrogate", "\xed\xa0\x80x", "???x", "x", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "????", "", false},
        {"an emoji", "\xf0\x9f\x98\x80!", "?!", "!", false},
        {"a stray continuation byte",
         "\x80"
         "e",
         "?e", "e", false},
        {"a byte no UTF-8 has", "\xfe\xff", "??", "", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        EXPECT_EQ(plat::utf8ToCp850(c.utf8), c.console);
        std::string tape;
        EXPECT_EQ(plat::texteVersCp850(c.utf8, &tape), c.complet);
        EXPECT_EQ(tape, c.tape);
    }
    // Every code page 850 character written as UTF-8 and read back.
    for (int b = 1; b < 256; ++b) {
        const std::string un(1, static_cast<char>(b));
        const std::string utf8 = plat::cp850ToUtf8(un);
        size_t i = 0;
        EXPECT_EQ(plat::utf8Next(utf8, &i), plat::cp850ToUnicode(static_cast<uint8_t>(b)));
        EXPECT_EQ(i, utf8.size());
        std::string tape;
        EXPECT_TRUE(plat::texteVersCp850(utf8, &tape));
        EXPECT_EQ(tape, un);
    }
}

TEST(KeyboardBuffer, FullBufferDropsTheNewKey) {
    plat::keyClear();
    for (uint16_t i = 0; i < 20; ++i) plat::keyPush(static_cast<uint16_t>(0x1E00 + i));
    for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(plat::keyWait(), 0x1E00 + i);
    uint16_t k = 0;
    EXPECT_FALSE(plat::keyPeek(&k));
    plat::keyPush(0x1C0D);
    EXPECT_TRUE(plat::keyPeek(&k));
    EXPECT_EQ(k, 0x1C0D);
    EXPECT_TRUE(plat::keyPeek(&k)); // peeking does not remove
    plat::keyClear();
    EXPECT_FALSE(plat::keyPeek(&k));
    EXPECT_EQ(plat::keyWaitMessage(), 0x1C0D); // no input can come: Enter
    plat::keySetShiftState(0x04);
    EXPECT_EQ(plat::keyShiftState(), 0x04);
    plat::keySetShiftState(0);
}

TEST(KeyboardBuffer, WaitWithoutInputEndsWithItsExitCode) {
    plat::keyClear();
    EXPECT_EXIT(plat::keyWait(), ::testing::ExitedWithCode(plat::kExitNoInput),
                "plus aucune entree");
}

TEST(Clock, VirtualInHeadless) {
    plat::backendReset();
    ASSERT_STREQ(plat::backend().name, "headless");
    EXPECT_TRUE(plat::clockIsVirtual());
    uint32_t t = plat::clockTicks();
    plat::clockWait(1000); // about 55 seconds, at once
    EXPECT_EQ(plat::clockTicks() - t, 1000u);
    EXPECT_EQ(plat::clockMsUntil(plat::clockTicks()), 0);
    EXPECT_NEAR(plat::clockMsUntil(plat::clockTicks() + 18), 989, 2);
}

TEST(Clock, TimeUntilATickAcrossMidnight) {
    plat::backendReset();
    plat::clockSetVirtual(true);
    const uint32_t jour = 0x1800B0; // the count rolls over at midnight
    plat::clockAdvance((2 * jour - 2 - plat::clockTicks()) % jour);
    ASSERT_EQ(plat::clockTicks(), jour - 2);
    // A tick counted on from before midnight, asked for after it: still 6 ticks ahead.
    uint32_t echeance = plat::clockTicks() + 9;
    uint32_t passee = plat::clockTicks() + 1;
    plat::clockAdvance(3);
    ASSERT_EQ(plat::clockTicks(), 1u);
    EXPECT_NEAR(plat::clockMsUntil(echeance), 6 * 1000 / plat::kTicksPerSecond, 2);
    // A tick of the evening before is past, not a day away.
    EXPECT_EQ(plat::clockMsUntil(passee), 0);
    EXPECT_EQ(plat::clockMsUntil(jour - 1), 0);
    EXPECT_NEAR(plat::clockMsUntil(5), 4 * 1000 / plat::kTicksPerSecond, 2);
}

TEST(Clock, RealClockSleepsInsteadOfSpinning) {
    plat::clockSetVirtual(false);
    uint32_t avant = plat::clockTicks();
    std::clock_t cpu = std::clock();
    plat::clockWait(2); // about 110 ms
    uint32_t apres = plat::clockTicks();
    double cpuMs = static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
    plat::clockSetVirtual(true);
    EXPECT_GE(apres - avant, 2u);
    EXPECT_LT(cpuMs, 50.0);
    // Real ticks are since local midnight.
    EXPECT_LT(apres, 0x1800B0u);
}

TEST(Process, ExitDoesNotStartADisplayOfItsOwn) {
    // A program that ends before it showed anything must not open a window just to close it:
    // an unknown backend name makes any choice of a backend visible on standard error.
    EXPECT_EXIT(
        {
            plat::backendReset();
            setenv("VEK_AFFICHAGE", "aucun", 1);
            plat::processExit(5);
        },
        ::testing::ExitedWithCode(5), ::testing::Not(::testing::HasSubstr("aucun")));
}

TEST(Arena, ResizeInPlace) {
    plat::dosArenaReset(16 * 1024); // 1024 paragraphs
    void* a = plat::dosAllocate(100);
    void* b = plat::dosAllocate(100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 101 * 16);
    EXPECT_FALSE(plat::dosResize(a, 101)); // b's control block is in the way
    EXPECT_TRUE(plat::dosResize(a, 50));
    EXPECT_TRUE(plat::dosResize(a, 100));
    EXPECT_TRUE(plat::dosResize(b, 1024 - 102)); // up to the end of the arena
    EXPECT_FALSE(plat::dosResize(b, 1024 - 101));
    EXPECT_EQ(plat::dosLargestFreeParagraphs(), 0u);
    EXPECT_TRUE(plat::dosFree(a));
    EXPECT_EQ(plat::dosLargestFreeParagraphs(), 100u);
    EXPECT_EQ(plat::dosAllocate(101), nullptr);
    EXPECT_NE(plat::dosAllocate(100), nullptr);
    plat::dosArenaReset(640 * 1024 - 100 * 1024);
}

} // namespace
