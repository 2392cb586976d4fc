// A vector whose memory is zero from the start must read as zeros wherever it grows to, however it shrank
// before: a bound would take values left over from an earlier size for states already reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include "runtime/FreedMemory.h"
#include "runtime/ZeroedVector.h"
#include "support/ProcessStatus.h"

namespace trovanka {
namespace {

testing::AssertionResult allZero(const ZeroedVector<std::uint64_t>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != 0) return testing::AssertionFailure() << "value " << i << " is " << v[i];
    }
    return testing::AssertionSuccess();
}

struct Growth {
    const char* name;
    std::size_t first;   // the size it is written at
    std::size_t shrunk;  // the size it is cut to
    std::size_t grown;   // the size it grows to again
};

void PrintTo(const Growth& g, std::ostream* out) {
    *out << g.name;
}

class ZeroedVectorGrowth : public testing::TestWithParam<Growth> {};

TEST_P(ZeroedVectorGrowth, ReadsAsZerosPastWhatItHolds) {
    const Growth& g = GetParam();
    ZeroedVector<std::uint64_t> v(g.first);
    EXPECT_TRUE(allZero(v));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = ~std::uint64_t(0) - i;
    v.resize(g.shrunk);
    for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], ~std::uint64_t(0) - i) << "value " << i;
    v.resize(g.grown);
    for (std::size_t i = g.shrunk; i < v.size(); ++i) ASSERT_EQ(v[i], 0u) << "value " << i;
    v.clear();
    v.resize(g.grown);
    EXPECT_TRUE(allZero(v));
}

// Small vectors come from the heap, large ones (2 MB and more) from pages of their own; growing past the
// capacity moves the values to new memory.
INSTANTIATE_TEST_SUITE_P(Sizes, ZeroedVectorGrowth,
                         testing::Values(Growth{"SmallWithinItsRoom", 1000, 10, 900},
                                         Growth{"SmallPastItsRoom", 1000, 500, 5000},
                                         Growth{"LargeWithinItsRoom", 600000, 1000, 590000},
                                         Growth{"SmallGrowingLarge", 1000, 999, 700000},
                                         Growth{"LargeGrowingLarger", 300000, 299999, 900000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZeroedVector, KeepsTheValuesItIsMadeWith) {
    const ZeroedVector<std::uint8_t> v(3 << 20, 255);
    EXPECT_EQ(v.front(), 255);
    EXPECT_EQ(v[1 << 20], 255);
    EXPECT_EQ(v.back(), 255);
}

// A program that searches again takes the blocks of the last search again, as the last search left them.
TEST(ZeroedVector, ReadsAsZerosOnABlockUsedBefore) {
    keepFreedMemory();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        { ZeroedVector<std::uint64_t> used(700000, ~std::uint64_t(0)); }
        // Smaller than the block kept, and made with a value: past it the block must still read as zero.
        ZeroedVector<std::uint8_t> written(3 << 20, 7);
        EXPECT_EQ(written.back(), 7);
        written.resize(5 << 20);
        for (std::size_t i = 3 << 20; i < written.size(); i += 4093)
            ASSERT_EQ(written[i], 0) << "value " << i;
        EXPECT_EQ(written.back(), 0);
        ZeroedVector<std::uint64_t> zeros(600000);
        EXPECT_TRUE(allZero(zeros));
    }
    releaseFreedMemory();
}

TEST(ZeroedVector, GivesBackTheLargeBlocksItMapped) {
    // The helpers of the pools of earlier tests end on their own, giving back their stacks meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (test::processStatus("Threads") > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long before = test::processStatus("VmSize");
    ASSERT_GT(before, 0);
    // Sizes that end inside a huge page.
    for (int i = 0; i < 100; ++i) {
        ZeroedVector<std::uint64_t> v(300000 + std::size_t(i) * 7);
        v[0] = 1;
    }
    EXPECT_LT(test::processStatus("VmSize") - before, 8192);
}

}  // namespace
}  // namespace trovanka
