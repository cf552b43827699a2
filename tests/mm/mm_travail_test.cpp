// The working-memory heap on its own: packing, moves on delete and resize, the free stretch and
// the refusals of each letter.
#include "mm_fixture.h"

namespace mmtest {
namespace {

class MmTravail : public MmTest {
  protected:
    // A heap opened with 'i' alone leaves initialise false, so it is released here with 'f' before
    // the base class cleans up.
    void TearDown() override {
        if (MMETAT().travailInitialise() && !MMETAT().initialise) mmTravail('f', 0, 0);
        MmTest::TearDown();
    }
};

TEST_F(MmTravail, DeleteMovesLaterBlocksDownAndRewritesTheirAddresses) {
    // The capacity is rounded up to a multiple of 16: 1000 becomes 63 * 16 = 1008.
    ASSERT_EQ(mmTravail('i', 0, 1000), 1008);
    int16_t a = int16_t(mmTravail('a', 0, 10));
    int16_t b = int16_t(mmTravail('a', 0, 20));
    int16_t c = int16_t(mmTravail('a', 0, 30));
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    ASSERT_EQ(c, 3);
    remplir(c, 5);
    uint8_t* avantA = adr(a);
    uint8_t* avantC = adr(c);
    ASSERT_EQ(mmTravail('l', b, 0), 1);
    EXPECT_EQ(adr(a), avantA);
    // b took 22 bytes, its 20 of data and a 2-byte header, so c slides down by exactly that.
    EXPECT_EQ(adr(c), avantC - 22);
    EXPECT_EQ(adr(b), nullptr);
    EXPECT_EQ(mmTravail('t', b, 0), 0);
    EXPECT_EQ(MMETAT().code, 7);
    EXPECT_TRUE(intact(c, 5));
    // The freed number is the lowest free one again.
    EXPECT_EQ(mmTravail('a', 0, 5), 2);
    EXPECT_TRUE(coherent());
}

TEST_F(MmTravail, LargestAllocatableSizeLeavesRoomForTheHeader) {
    ASSERT_EQ(mmTravail('i', 0, 32), 32);
    ASSERT_NE(mmTravail('a', 0, 27), 0); // 29 used, 3 free
    // 'p' answers the largest size that still fits once the 2-byte header is paid for: 3 free
    // bytes give 1.
    EXPECT_EQ(mmTravail('p', 0, 0), 1);
    EXPECT_NE(mmTravail('a', 0, 1), 0); // exactly the "p" result
    EXPECT_EQ(mmTravail('p', 0, 0), 0);
    mmTravail('f', 0, 0);
    ASSERT_EQ(mmTravail('i', 0, 32), 32);
    ASSERT_NE(mmTravail('a', 0, 28), 0); // 2 free
    EXPECT_EQ(mmTravail('p', 0, 0), 0);
    EXPECT_EQ(mmTravail('a', 0, 1), 0);
    EXPECT_EQ(MMETAT().code, 5);
}

TEST_F(MmTravail, TheTwoHundredAndFirstObjectFails) {
    // 200 one-byte objects take 200 * 3 = 600 bytes, so the next one fails for want of a number
    // (code 6), not of room (code 5).
    ASSERT_NE(mmTravail('i', 0, 4000), 0);
    for (int n = 1; n <= 200; ++n) ASSERT_EQ(mmTravail('a', 0, 1), n);
    EXPECT_EQ(mmTravail('a', 0, 1), 0);
    EXPECT_EQ(MMETAT().code, 6);
}

TEST_F(MmTravail, ResizeKeepsTheFirstBytesAndMovesWhatFollows) {
    ASSERT_NE(mmTravail('i', 0, 2000), 0);
    int16_t a = int16_t(mmTravail('a', 0, 100));
    int16_t b = int16_t(mmTravail('a', 0, 50));
    remplir(a, 1);
    remplir(b, 2);
    uint8_t* avantA = adr(a);
    ASSERT_EQ(mmTravail('r', a, 300), 1);
    EXPECT_EQ(adr(a), avantA);
    // b now starts after a's 300 bytes and its own 2-byte header.
    EXPECT_EQ(adr(b), avantA + 302);
    EXPECT_TRUE(intact(b, 2));
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(adr(a)[i], motif(a, 1, i));
    ASSERT_EQ(mmTravail('r', a, 40), 1);
    EXPECT_EQ(mmTravail('t', a, 0), 40);
    EXPECT_TRUE(intact(a, 1));
    EXPECT_TRUE(intact(b, 2));
    EXPECT_EQ(mmTravail('r', a, 40), 1);
    EXPECT_TRUE(coherent());
    // Growing needs no new header, so all the free bytes can go to a. With a capacity of 2000, a
    // and b use 42 + 52 = 94 and 1906 are free: 1946 is accepted and 1947 refused.
    uint16_t libre = uint16_t(MMETAT().capacite - MMETAT().utilise);
    EXPECT_EQ(mmTravail('r', a, uint16_t(40 + libre + 1)), 0);
    EXPECT_EQ(MMETAT().code, 5);
    EXPECT_EQ(mmTravail('r', a, uint16_t(40 + libre)), 1);
    EXPECT_EQ(mmTravail('r', a, 0), 0);
    EXPECT_EQ(MMETAT().code, 4);
    EXPECT_TRUE(coherent());
}

struct Refus {
    const char* nom;
    char lettre;
    int16_t numero;
    uint16_t valeur;
    uint8_t code;
};

TEST_F(MmTravail, EachLetterRefusesWhatItMust) {
    EXPECT_EQ(mmTravail('a', 0, 10), 0);
    EXPECT_EQ(MMETAT().code, 1);
    EXPECT_EQ(mmTravail('i', 0, 0), 0);
    EXPECT_EQ(MMETAT().code, 4);
    ASSERT_NE(mmTravail('i', 0, 1000), 0);
    int16_t a = int16_t(mmTravail('a', 0, 10));
    // Number 0 with 'a' means the lowest free number, while any other number asks for that one,
    // hence the refusal when it is taken. The size of number 0 is the one row that answers 0
    // without setting an error.
    const Refus cas[] = {
        {"second init", 'i', 0, 1000, 2},         {"size 0", 'a', 0, 0, 4},
        {"value above 65520", 'a', 0, 65521, 4},  {"number taken", 'a', a, 10, 9},
        {"number out of range", 'a', 201, 10, 7}, {"size of a free number", 't', 7, 0, 7},
        {"delete a free number", 'l', 7, 0, 7},   {"negative number", 't', -1, 0, 7},
        {"unknown letter", 'z', a, 0, 8},         {"delete number 0", 'l', 0, 0, 7},
        {"resize number 0", 'r', 0, 10, 7},       {"size of number 0", 't', 0, 0, 0},
        {"resize to size 0", 'r', a, 0, 4},
    };
    for (const Refus& r : cas) {
        // Cleared each time so that the code checked comes from this call; otherwise the row
        // expecting 0 would see the 7 left by the row before it.
        MMETAT().code = 0;
        EXPECT_EQ(mmTravail(r.lettre, r.numero, r.valeur), 0) << r.nom;
        EXPECT_EQ(MMETAT().code, r.code) << r.nom;
    }
    EXPECT_TRUE(coherent());
}

TEST_F(MmTravail, AnOverwrittenHeaderBlocksTheMmInsteadOfMisplacingAddresses) {
    ASSERT_TRUE(ini(20000, 0, 10));
    mmdebut();
    int16_t a = mmcre(10, 0);
    int16_t b = mmcre(10, 0);
    int16_t c = mmcre(10, 0);
    // A write 2 bytes past the end of b lands on c's header.
    adr(b)[10] = 0xFF;
    // The two bytes make 0x7FFF, low byte first: 32767, which is no object's number.
    adr(b)[11] = 0x7F;
    // The deletion itself succeeds. The damage shows when the blocks after a are moved down and
    // their headers are read to update the addresses, and the MM then blocks with code 11.
    EXPECT_EQ(mmlib(a), 1);
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(mmCodeErreur(), 11);
    EXPECT_NE(journal().find("(mmTravail)"), std::string::npos);
    (void)c;
}

TEST_F(MmTravail, CapacityIsTakenFromTheLargestBlockWhenSmaller) {
    plat::dosArenaReset(20000);
    uint32_t libre = DOSPLUSGRANDBLOC();
    ASSERT_LT(libre, 60000u);
    // The request is cut down to what DOS can give, and the answer is the capacity really
    // obtained.
    EXPECT_EQ(mmTravail('i', 0, 60000), libre);
    // The heap must be closed before the next 'i', which would otherwise be refused with code 2.
    mmTravail('f', 0, 0);
    EXPECT_EQ(mmTravail('i', 0, 100), 112);
    mmTravail('f', 0, 0);
    // No free block at all: DOS refuses.
    void* tout = DOSALLOUER(DOSPLUSGRANDBLOC());
    ASSERT_NE(tout, nullptr);
    ASSERT_EQ(DOSPLUSGRANDBLOC(), 0u);
    EXPECT_EQ(mmTravail('i', 0, 100), 0);
    EXPECT_EQ(MMETAT().code, 3);
    EXPECT_FALSE(MMETAT().travailInitialise());
    // The failed 'i' left no heap for TearDown to release, but this block belongs to the test and
    // is freed here.
    DOSLIBERER(tout);
}

} // namespace
} // namespace mmtest
