// The search's per-state records must be all zero at the start of every round, whichever way the memory
// was emptied before: values left over from an earlier round would be taken for states already reached.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ProcessStatus.h"
#include "runtime/WorkerPool.h"
#include "runtime/ZeroedMemory.h"

namespace trovanka {
namespace {

using Record = std::array<std::uint64_t, 24>;  // as large as a line of the search on a high map

// Values spread over the whole memory: the first, the last, and some on pages far apart.
std::vector<std::size_t> spread(std::size_t count) {
    return {0, 1, 17, count / 3, count / 2 + 5, count - 2, count - 1};
}

void writeAll(ZeroedMemory<Record>& memory, std::size_t count) {
    for (const std::size_t i : spread(count)) memory.writable(i).fill(0xA5A5A5A5A5A5A5A5u);
}

testing::AssertionResult allZero(const ZeroedMemory<Record>& memory, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        for (const std::uint64_t word : memory[i]) {
            if (word != 0) return testing::AssertionFailure() << "value " << i << " is not zero";
        }
    }
    return testing::AssertionSuccess();
}

TEST(ZeroedMemory, EmptyingAgainAndAgainLeavesOnlyZeros) {
    // Small memory comes from the heap, large from pages of its own (2 MB and more).
    for (const std::size_t count : {std::size_t(100), std::size_t(40000)}) {
        SCOPED_TRACE(count);
        ZeroedMemory<Record> memory(count);
        EXPECT_TRUE(allZero(memory, count));
        for (int round = 0; round < 3; ++round) {
            writeAll(memory, count);
            memory.clear();
            EXPECT_TRUE(allZero(memory, count)) << "round " << round;
        }
        memory.clear();  // with nothing written
        EXPECT_TRUE(allZero(memory, count));
    }
}

// The address space the process holds, in kB.
long mappedKilobytes() {
    return test::processStatus("VmSize");
}

TEST(ZeroedMemory, GivesBackAllItMapped) {
    // Sizes that end inside a page: what lies past the end was once kept mapped, up to 2 MB each time.
    const long before = mappedKilobytes();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 200; ++i) {
        ZeroedMemory<Record> memory(20000 + std::size_t(i) * 7);
        memory.writable(0)[0] = 1;
    }
    EXPECT_LT(mappedKilobytes() - before, 4096);
}

TEST(ZeroedMemory, ReadingWrittenValuesOnly) {
    // 2 MB and more: pages of its own, where an unwritten page reads as zero without being touched.
    ZeroedMemory<std::uint32_t> memory(1 << 20);
    EXPECT_EQ(memory.readWritten(0), 0u);
    memory.writable(3) = 7;
    memory.writable(600000) = 9;
    EXPECT_EQ(memory.readWritten(3), 7u);
    EXPECT_EQ(memory.readWritten(4), 0u);  // on a written page, never written itself
    EXPECT_EQ(memory.readWritten(600000), 9u);
    EXPECT_EQ(memory.readWritten(300000), 0u);  // on a page never written
    // ... which that read left alone: a plain read would have mapped it.
    unsigned char resident = 1;
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(&memory[300000]) & ~std::uintptr_t(4095);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(page), 4096, &resident), 0);
    EXPECT_EQ(resident & 1, 0);
    memory.clear();
    EXPECT_EQ(memory.readWritten(3), 0u);
    EXPECT_EQ(memory.readWritten(600000), 0u);
}

// Threads writing values on different pages at once share the notes of the pages written, 64 pages to a
// word: a note lost between two of them would leave its page uncleared.
TEST(ZeroedMemory, WritersAtOnceLoseNoPageToClear) {
    constexpr std::size_t kPageValues = 4096 / sizeof(std::uint64_t);
    constexpr std::size_t kPages = 256;  // 1 MB: on the heap, which clears page by page too
    ZeroedMemory<std::uint64_t> memory(kPages * kPageValues);
    WorkerPool pool(7);
    for (int round = 0; round < 500; ++round) {
        // Thread t writes pages t, t + 8, ...: each word of notes shared by all eight.
        pool.run([&](unsigned t) {
            for (std::size_t page = t; page < kPages; page += pool.size())
                memory.writable(page * kPageValues + std::size_t(round) % kPageValues) = page + 1;
        });
        memory.clear();
        for (std::size_t page = 0; page < kPages; ++page)
            ASSERT_EQ(memory[page * kPageValues + std::size_t(round) % kPageValues], 0u)
                << "page " << page << ", round " << round;
    }
}

}  // namespace
}  // namespace trovanka
