// The MM as an application uses it: initialised with the kernel's default settings, a dozen
// 9000-byte objects (more than working memory holds), each in its own level, read back again and
// again; the end removes the swap file.
#include <filesystem>

#include "mm_fixture.h"

namespace mmtest {
namespace {

class MmApplication : public MmTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(MmApplication, ADozenLargeObjectsSurviveEveryReload) {
    int16_t kram = GetParam();
    ASSERT_EQ(MMINI(int16_t(60000), kram, 0, 1000, 30, 100, 100, ""), 1);
    EXPECT_TRUE(std::filesystem::exists("MM.TMP"));
    int16_t objets[12];
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(mmdebut(), 1);
        objets[i] = mmcre(9000, int16_t(i % 4));
        ASSERT_GT(objets[i], 0) << i;
        remplir(objets[i], uint32_t(i));
        mmfin();
    }
    for (int tour = 0; tour < 4; ++tour) {
        for (int i = 0; i < 12; ++i) {
            int k = (tour % 2 == 0) ? i : 11 - i;
            ASSERT_EQ(mmdebut(), 1);
            ASSERT_EQ(mmuti(objets[k]), 1) << tour << " " << k;
            ASSERT_EQ(mmtai(objets[k]), 9000);
            EXPECT_TRUE(intact(objets[k], uint32_t(k))) << tour;
            mmfin();
        }
    }
    // Not everything fitted at once.
    int presents = 0;
    for (int16_t n : objets) presents += mmAdresses[n] != nullptr;
    EXPECT_LT(presents, 12);
    EXPECT_TRUE(coherent());
    EXPECT_EQ(journal(), "");
    MMFERMER();
    EXPECT_FALSE(std::filesystem::exists("MM.TMP"));
    EXPECT_FALSE(mmInitialise());
}

// All free memory but 30 Kbytes as RAM pages (the default), and no RAM pages: the file only.
INSTANTIATE_TEST_SUITE_P(Ram, MmApplication, ::testing::Values(int16_t(-30), int16_t(0)));

} // namespace
} // namespace mmtest
