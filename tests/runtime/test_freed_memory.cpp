// Pages handed back are kept for the next user, with a note of how much of them was written, and cut down to
// what the next user asks for; what cannot serve comes fresh and zero.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/FreedMemory.h"

namespace trovanka {
namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

bool allZero(const Pages& pages, std::size_t from, std::size_t to) {
    const auto* bytes = static_cast<const unsigned char*>(pages.data);
    for (std::size_t i = from; i < to; i += 4093) {
        if (bytes[i] != 0) return false;
    }
    return bytes[to - 1] == 0;
}

TEST(Pages, FreshOnesAreZeroAlignedAndWholePages) {
    const Pages pages = takePages(3 * kMB + 5);
    ASSERT_NE(pages.data, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data) % (2 * kMB), 0u);
    EXPECT_EQ(pages.bytes, 3 * kMB + 4096);
    EXPECT_EQ(pages.dirty, 0u);
    EXPECT_TRUE(allZero(pages, 0, pages.bytes));
    // Every byte is the user's.
    std::memset(pages.data, 0xAB, pages.bytes);
    handBackPages(pages);
    releaseFreedMemory();
}

TEST(Pages, KeptForTheNextUserWithWhatWasWritten) {
    keepFreedMemory();
    Pages first = takePages(4 * kMB);
    std::memset(first.data, 0x5A, kMB);
    first.dirty = kMB;
    handBackPages(first);

    // Smaller: the same pages, cut down, with what was written still there and said to be.
    Pages second = takePages(kMB / 2 + 1);
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(second.bytes, kMB / 2 + 4096);
    EXPECT_EQ(second.dirty, kMB / 2 + 4096);
    EXPECT_EQ(static_cast<const unsigned char*>(second.data)[100], 0x5A);
    handBackPages(second);

    // Larger than those kept: fresh ones.
    const Pages third = takePages(2 * kMB);
    EXPECT_EQ(third.dirty, 0u);
    EXPECT_TRUE(allZero(third, 0, third.bytes));
    handBackPages(third);  // kept in place of the second's

    // Released, nothing is kept.
    releaseFreedMemory();
    const Pages fourth = takePages(kMB);
    EXPECT_EQ(fourth.dirty, 0u);
    EXPECT_TRUE(allZero(fourth, 0, fourth.bytes));
    handBackPages(fourth);
    releaseFreedMemory();
}

TEST(Pages, HugePagesOnceAndKeptSo) {
    keepFreedMemory();
    Pages pages = takePages(8 * kMB);
    const bool turned = useHugePages(pages);
    EXPECT_EQ(pages.huge, turned);
    EXPECT_FALSE(useHugePages(pages)) << "turned twice";
    handBackPages(pages);
    Pages again = takePages(8 * kMB);
    EXPECT_EQ(again.huge, turned);
    handBackPages(again);
    releaseFreedMemory();
}

}  // namespace
}  // namespace trovanka
