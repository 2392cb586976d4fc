// What the route search keeps of its lines beside them. The trail: for each state of the route, the change
// that reached it; a wrong change or level gives a route that breaks the move rule, so each case below is
// worked out by hand. The queued lines: a line queued twice in a level must get its first place back, or
// its rows would be expanded twice or lost.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "search/lines/QueuedLines.h"
#include "search/lines/Trail.h"

namespace trovanka::detail {
namespace {

RowSet<2> rows(std::initializer_list<int> bits) {
    RowSet<2> r{};
    for (const int b : bits) setBit(r, b);
    return r;
}

// Level 1: line 7 rows 3 and 70 by change 2, line 9 row 3 by change 5. Level 2: line 7 row 4 by change 1,
// and row 5 of the same line by change 6 (a second move onto it in the same level). Some are recorded in
// the trail's own run, others in runs of their own given to it, as threads record them, each run of the
// lines of one thread: line 9 the first of lines 9 .. 10, line 7 the last of lines 0 .. 7.
Trail sample() {
    Trail t;
    t.clear();
    t.startLevel();
    t.add(7, 2, rows({3, 70}));
    std::vector<Trail::Entry> run;
    Trail::record(run, 9, 5, rows({3}));
    t.take(run, 9, 11);
    t.startLevel();
    Trail::record(run, 7, 1, rows({4}));
    t.take(run, 0, 8);
    t.add(7, 6, rows({5}));
    return t;
}

struct Lookup {
    const char* name;
    std::size_t line;
    int row;
    std::size_t from;
    std::size_t change;
    std::size_t level;
};

void PrintTo(const Lookup& c, std::ostream* os) {
    *os << c.name;
}

class TrailLookup : public testing::TestWithParam<Lookup> {};

TEST_P(TrailLookup, FindsTheChangeAndTheLevelOfAState) {
    const Lookup& c = GetParam();
    const Trail t = sample();
    ASSERT_EQ(t.topLevel(), 2u);
    const Trail::Found found = t.changeOf(c.line, c.row, c.from);
    EXPECT_EQ(found.change, c.change);
    EXPECT_EQ(found.level, c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrailLookup,
    testing::Values(Lookup{"FirstWordFromTheTop", 7, 3, 2, 2, 1}, Lookup{"SecondWord", 7, 70, 2, 2, 1},
                    Lookup{"SameRowOtherLine", 9, 3, 2, 5, 1}, Lookup{"UpperLevel", 7, 4, 2, 1, 2},
                    Lookup{"SameLineSameLevelOtherMove", 7, 5, 2, 6, 2},
                    Lookup{"FromItsOwnLevel", 7, 3, 1, 2, 1}, Lookup{"FromAboveTheTopLevel", 7, 5, 9, 6, 2}),
    [](const testing::TestParamInfo<Lookup>& info) { return info.param.name; });

TEST(Trail, AStateNotRecordedBelowWhereItIsLookedForIsAFault) {
    const Trail t = sample();
    EXPECT_THROW(t.changeOf(7, 4, 1), std::logic_error);  // recorded at level 2 only
    EXPECT_THROW(t.changeOf(7, 6, 2), std::logic_error);  // a row never reached
    EXPECT_THROW(t.changeOf(8, 3, 2), std::logic_error);  // a line never reached
}

TEST(Trail, ClearingForgetsEveryLevel) {
    Trail t = sample();
    t.clear();
    EXPECT_EQ(t.topLevel(), 0u);
    t.startLevel();
    EXPECT_THROW(t.changeOf(7, 3, 1), std::logic_error);
    EXPECT_THROW(t.changeOf(9, 3, 1), std::logic_error);  // once in a run given to it
    // A run given after the clear, whose memory the trail used before, holds only what was recorded since.
    std::vector<Trail::Entry> run;
    Trail::record(run, 9, 4, rows({8}));
    t.take(run);
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(t.changeOf(9, 8, 1).change, 4u);
    EXPECT_THROW(t.changeOf(9, 3, 1), std::logic_error);
}

TEST(QueuedLines, ALineKeepsThePlaceItWasFirstGiven) {
    QueuedLines q;
    EXPECT_EQ(q.placeOf(500, 0), 0u);
    EXPECT_EQ(q.placeOf(7, 1), 1u);
    EXPECT_EQ(q.placeOf(500, 2), 0u);
    EXPECT_EQ(q.placeOf(7, 2), 1u);
    EXPECT_EQ(q.placeOf(0, 2), 2u);
}

TEST(QueuedLines, ClearingForgetsEveryLine) {
    QueuedLines q;
    q.placeOf(500, 0);
    q.placeOf(7, 1);
    q.clear();
    EXPECT_EQ(q.placeOf(7, 0), 0u);
    EXPECT_EQ(q.placeOf(500, 1), 1u);
}

// Far more lines than the table first holds, many of them a power of two apart (lines of one column pair
// lie next to each other, those of one velocity 45 apart), so that it grows several times and its slots
// collide: every line still finds its own place, before and after a clear().
TEST(QueuedLines, ManyLinesThroughGrowthAndClearing) {
    QueuedLines q;
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(q.placeOf(i * 1024 + 45 * (i % 3), i), i);
        for (std::uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(q.placeOf(i * 1024 + 45 * (i % 3), 9999), i);
        q.clear();
    }
}

}  // namespace
}  // namespace trovanka::detail
