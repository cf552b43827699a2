// DOS memory, clock, speaker and the raw keyboard read.
#include "base/base.h"

#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_memory.h"
#include "platform/plat_speaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(DosMemory, ParagraphsAndTheLargestBlock) {
    plat::dosArenaReset(64 * 1024); // 4096 paragraphs
    // Each block costs one more paragraph for its control block, as on DOS.
    EXPECT_EQ(DOSPLUSGRANDBLOC(), 4095u * 16);
    void* a = DOSALLOUER(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(DOSPLUSGRANDBLOC(), 4093u * 16);
    void* b = DOSALLOUER(32 * 1024);
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x5A, 32 * 1024);
    EXPECT_EQ(DOSPLUSGRANDBLOC(), (4093u - 2049) * 16);
    EXPECT_EQ(DOSALLOUER(40 * 1024), nullptr);
    EXPECT_EQ(DOSLIBERER(a), 1);
    EXPECT_EQ(DOSLIBERER(a), 0);
    EXPECT_EQ(DOSLIBERER(nullptr), 0);
    EXPECT_EQ(DOSLIBERER(static_cast<char*>(b) + 16), 0); // not the segment of a block
    // First fit: the freed space at the start is used again.
    void* c = DOSALLOUER(16);
    EXPECT_EQ(c, a);
    EXPECT_EQ(DOSLIBERER(b), 1);
    EXPECT_EQ(DOSLIBERER(c), 1);
    EXPECT_EQ(DOSPLUSGRANDBLOC(), 4095u * 16);
}

TEST(DosMemory, SizeIsTakenAsSixteenBitParagraphs) {
    plat::dosArenaReset(640 * 1024);
    uint32_t libre = DOSPLUSGRANDBLOC();
    // 65537 paragraphs taken as 16 bits is one paragraph.
    void* p = DOSALLOUER(65537u * 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(DOSPLUSGRANDBLOC(), libre - 32);
    DOSLIBERER(p);
}

TEST(Clock, WaitsAdvanceTheVirtualClock) {
    plat::clockSetVirtual(true);
    uint32_t t0 = TEMPSTOPS32();
    uint16_t t16 = TEMPSTOPS();
    EXPECT_EQ(t16, static_cast<uint16_t>(t0));
    TEMPSATTENDRE(0);
    EXPECT_EQ(TEMPSTOPS32(), t0);
    TEMPSATTENDRE(18);
    EXPECT_EQ(TEMPSTOPS32() - t0, 18u);
    plat::speakerClearRecord();
    SONNER(1193, 3);
    EXPECT_EQ(TEMPSTOPS32() - t0, 21u);
    ASSERT_EQ(plat::speakerRecorded().size(), 1u);
    EXPECT_EQ(plat::speakerRecorded()[0].divisor, 1193);
    EXPECT_EQ(plat::speakerRecorded()[0].ticks, 3);
}

TEST(Keyboard, BiosReadTakesKeysInOrder) {
    plat::keyClear();
    plat::keyPush(0x1E61);
    plat::keyPush(0x011B);
    EXPECT_EQ(CLAVBIOS(), 0x1E61);
    EXPECT_EQ(CLAVBIOS(), 0x011B);
}

TEST(Keyboard, BiosReadWithoutAnyPossibleInputEndsTheProgram) {
    plat::keyClear();
    EXPECT_EXIT(CLAVBIOS(), ::testing::ExitedWithCode(plat::kExitNoInput),
                "plus aucune entree ne peut venir");
}

} // namespace
