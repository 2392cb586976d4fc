// The lines of states are kept packed, each block of lines placed when first written. Every line must read
// back as written, every other one as zero, and emptying must leave no line of an earlier round behind,
// whichever block a line shared and in whatever order the blocks were placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "runtime/FreedMemory.h"
#include "search/lines/LineStore.h"

namespace trovanka::detail {
namespace {

using Store = LineStore<4>;

// A line's words that no other line of the test holds.
Line<4> marked(std::size_t i) {
    Line<4> l;
    for (std::size_t w = 0; w < 4; ++w) {
        l.forward[w] = 0x1000 * i + w + 1;
        l.backward[w] = ~l.forward[w];
    }
    return l;
}

bool same(const Line<4>& a, const Line<4>& b) {
    return a.forward == b.forward && a.backward == b.backward;
}

testing::AssertionResult holdsOnly(const Store& store, std::size_t count,
                                   const std::vector<std::size_t>& written) {
    std::vector<char> isWritten(count, 0);
    for (const std::size_t i : written) isWritten[i] = 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (!same(store[i], isWritten[i] ? marked(i) : Line<4>{}))
            return testing::AssertionFailure()
                   << "line " << i << (isWritten[i] ? " lost its value" : " is not zero");
    }
    return testing::AssertionSuccess();
}

// Marks each line i of the `count` where wanted(i), with `writers` writers at once, each on a thread of its
// own and writer t owning every writers-th block from block t.
template <class Wanted>
void writeAtOnce(Store& store, std::size_t count, unsigned writers, Wanted wanted) {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < writers; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t b = t; b * Store::kBlockLines < count; b += writers) {
                for (std::size_t i = b * Store::kBlockLines;
                     i < std::min(count, (b + 1) * Store::kBlockLines); ++i) {
                    if (wanted(i)) store.writable(i, t) = marked(i);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
}

TEST(LineStore, LinesReadBackAsWrittenAndTheRestAsZero) {
    // A small store lies on the heap; one the size of a 255 x 255 map's lines (7 427 column pairs, 45 row
    // velocities) on pages of its own.
    for (const std::size_t count : {std::size_t(37), std::size_t(7427 * 45)}) {
        SCOPED_TRACE(count);
        Store store(count);
        EXPECT_TRUE(holdsOnly(store, count, {}));
        // Written out of order: the last line first, then neighbours sharing a block, and one written twice.
        const std::vector<std::size_t> first = {count - 1, 5, 4, 6, 0, count / 2, count / 2 + 1, 9};
        for (const std::size_t i : first) store.writable(i) = marked(i);
        store.writable(5) = marked(5);
        EXPECT_TRUE(holdsOnly(store, count, first));
        store.clear();
        EXPECT_TRUE(holdsOnly(store, count, {}));
        // The blocks are placed anew, in another order.
        const std::vector<std::size_t> second = {count / 2 + 2, 1, count - 3};
        for (const std::size_t i : second) store.writable(i) = marked(i);
        EXPECT_TRUE(holdsOnly(store, count, second));
        store.clearOnHugePages();
        EXPECT_TRUE(holdsOnly(store, count, {}));
        for (const std::size_t i : first) store.writable(i) = marked(i);
        EXPECT_TRUE(holdsOnly(store, count, first));
        store.clear();  // from huge pages back to small ones
        EXPECT_TRUE(holdsOnly(store, count, {}));
    }
}

TEST(LineStore, ALineReadAndWrittenByItsBlockPlaceIsTheLineItself) {
    const std::size_t count = 37;
    Store store(count);
    EXPECT_EQ(store.blockPlace(9), 0u);  // never written
    EXPECT_TRUE(same(store.at(9, store.blockPlace(9)), Line<4>{}));
    // Placed through the look-up that found no place; its neighbour in the block then has one, and both
    // the read and the write by that place reach the neighbour, not line 9 nor a new block.
    store.writable(9, 0, store.blockPlace(9)) = marked(9);
    const std::uint32_t place = store.blockPlace(10);
    EXPECT_NE(place, 0u);
    EXPECT_TRUE(same(store.at(10, place), Line<4>{}));
    store.writable(10, 0, place) = marked(10);
    EXPECT_TRUE(same(store.at(9, store.blockPlace(9)), marked(9)));
    EXPECT_TRUE(same(store.at(10, store.blockPlace(10)), marked(10)));
    EXPECT_TRUE(holdsOnly(store, count, {9, 10}));
    // Emptied, the block has no place again, and a line written anew is the only one.
    store.clear();
    EXPECT_EQ(store.blockPlace(10), 0u);
    store.writable(10, 0, store.blockPlace(10)) = marked(10);
    EXPECT_TRUE(holdsOnly(store, count, {10}));
}

TEST(LineStore, EveryLineOfAFullStore) {
    // Every block placed, in falling order, so that no line lies where its index would put it.
    const std::size_t count = 1001;
    Store store(count);
    std::vector<std::size_t> all;
    for (std::size_t i = count; i-- > 0;) {
        store.writable(i) = marked(i);
        all.push_back(i);
    }
    EXPECT_TRUE(holdsOnly(store, count, all));
    store.clear();
    EXPECT_TRUE(holdsOnly(store, count, {}));
}

// A round that goes on its way onto huge pages keeps every line it wrote, and its blocks placed from then on
// start on a fresh huge page: the store must still have room for every block, placed by several writers
// whose runs of places the turn cut short, and emptying must leave nothing behind.
TEST(LineStore, HugePagesFromNowKeepEveryLineWithRoomForAll) {
    for (const std::size_t count : {std::size_t(1001), std::size_t(7427 * 45)}) {
        for (const unsigned writers : {1u, 5u}) {
            SCOPED_TRACE(std::to_string(count) + " lines, " + std::to_string(writers) + " writers");
            Store store(count, writers);
            // Each writer takes a run of places and uses a part of it.
            std::vector<std::size_t> written;
            for (unsigned t = 0; t < writers; ++t) {
                const std::size_t i = (t * 7 + 2) * Store::kBlockLines;
                store.writable(i, t) = marked(i);
                written.push_back(i);
            }
            store.useHugePagesFromNow();
            EXPECT_TRUE(holdsOnly(store, count, written));
            // Then every other block, from all writers at once.
            writeAtOnce(store, count, writers, [&](std::size_t i) { return !same(store[i], marked(i)); });
            std::vector<std::size_t> all(count);
            for (std::size_t i = 0; i < count; ++i) all[i] = i;
            EXPECT_TRUE(holdsOnly(store, count, all));
            store.clear();
            EXPECT_TRUE(holdsOnly(store, count, {}));
        }
    }
}

// A store on the pages of one before it, which wrote every block in all its rounds, reads only zeros, and
// then what it writes itself, with several writers at once: a run of places is cleared as it is handed out,
// since emptying a store no longer clears its lines.
TEST(LineStore, OnThePagesOfAnEarlierStoreNothingOfItShows) {
    keepFreedMemory();
    for (const std::size_t count : {std::size_t(1001), std::size_t(7427 * 45)}) {
        SCOPED_TRACE(count);
        const unsigned writers = 5;
        const Line<4>* pagesBefore = nullptr;
        {
            Store before(count, writers);
            pagesBefore = &before[0];  // no block placed yet: the zeros at the start of its pages
            for (int round = 0; round < 2; ++round) {
                for (std::size_t i = count; i-- > 0;) before.writable(i, unsigned(i % writers)) = marked(i);
                if (round == 0) before.clear();
            }
        }
        Store store(count, writers);
        ASSERT_EQ(&store[0], pagesBefore) << "not on the same pages";
        EXPECT_TRUE(holdsOnly(store, count, {}));
        std::vector<std::size_t> written;
        for (std::size_t i = 0; i < count; i += 3) written.push_back(i);
        writeAtOnce(store, count, writers, [](std::size_t i) { return i % 3 == 0; });
        EXPECT_TRUE(holdsOnly(store, count, written));
    }
    releaseFreedMemory();
}

// Several writers at once, each on a thread of its own and each owning whole blocks, place their blocks from
// runs of places of their own: no two blocks may get one place, and the store must have room for every
// block however the runs fall, whole or in part.
TEST(LineStore, WritersAtOnceEachOwningItsBlocks) {
    for (const std::size_t count : {std::size_t(1001), std::size_t(7427 * 45)}) {
        SCOPED_TRACE(count);
        const unsigned writers = 5;
        Store store(count, writers);
        for (int round = 0; round < 2; ++round) {
            std::vector<std::thread> threads;
            for (unsigned t = 0; t < writers; ++t) {
                threads.emplace_back([&, t] {
                    // Every block of the small store, one in four blocks of the large one, from the top down.
                    const std::size_t step = count < 10000 ? 1 : 4;
                    for (std::size_t b = (count - 1) / Store::kBlockLines + 1; b-- > 0;) {
                        if (b % step != 0 || (b / step + round) % writers != t) continue;
                        for (std::size_t i = b * Store::kBlockLines;
                             i < std::min(count, (b + 1) * Store::kBlockLines); ++i)
                            store.writable(i, t) = marked(i);
                    }
                });
            }
            for (std::thread& t : threads) t.join();
            std::vector<std::size_t> written;
            const std::size_t step = count < 10000 ? 1 : 4;
            for (std::size_t i = 0; i < count; ++i) {
                if ((i / Store::kBlockLines) % step == 0) written.push_back(i);
            }
            EXPECT_TRUE(holdsOnly(store, count, written));
            store.clear();
            EXPECT_TRUE(holdsOnly(store, count, {}));
        }
    }
}

}  // namespace
}  // namespace trovanka::detail
