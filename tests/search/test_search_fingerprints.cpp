// The search on the benchmark maps and the large maps, against a record of what it found there: the states
// it visited, the limit, states and end of each of its rounds, the bounds it made and the route
// (tests/data/search/fingerprints.txt, written once by tools/make-search-fingerprints.sh). A change to the
// search that is meant to find the same keeps every block of it, on one thread and over many.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "search/RouteSearch.h"
#include "testing/SearchFingerprint.h"

namespace trovanka {
namespace {

const std::string kRoot = std::string(TROVANKA_TEST_DATA) + "/../..";
const std::string kRecord = std::string(TROVANKA_TEST_DATA) + "/search/fingerprints.txt";

struct Recorded {
    std::string map;  // relative to the project's folder
    test::SearchKind kind = test::SearchKind::Plain;
    std::string lines;  // as fingerprintLines() writes them
};

// The blocks of the record: "map M", "search S", the fingerprint's lines, a blank line; "#" starts a
// comment line.
std::vector<Recorded> recorded() {
    std::vector<Recorded> blocks;
    std::ifstream in(kRecord);
    std::optional<Recorded> block;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '#') continue;
        if (line.empty()) {
            if (block) blocks.push_back(*block);
            block.reset();
        } else if (line.rfind("map ", 0) == 0) {
            block = Recorded{line.substr(4), test::SearchKind::Plain, ""};
        } else if (block && line == "search every-bound") {
            block->kind = test::SearchKind::EveryBound;
        } else if (block && line != "search hledej") {
            block->lines += line + "\n";
        }
    }
    if (block) blocks.push_back(*block);
    return blocks;
}

// A failing case names its map and search.
void PrintTo(const Recorded& r, std::ostream* os) {
    *os << r.map << " by " << test::searchKindName(r.kind);
}

SearchResult searchOf(const Recorded& r, SearchThreads threads) {
    Pole pole;
    const LoadResult load = loadGrid(kRoot + "/" + r.map, pole);
    EXPECT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    const std::optional<Cell> start = findStart(pole);
    EXPECT_TRUE(start);
    if (!start) return {};
    return r.kind == test::SearchKind::Plain ? hledej(pole, *start, threads)
                                             : hledejWithEveryBound(pole, *start, threads);
}

class SearchFingerprints : public testing::TestWithParam<Recorded> {};

TEST_P(SearchFingerprints, AreTheRecordedOnOneThread) {
    EXPECT_EQ(test::fingerprintLines(searchOf(GetParam(), {1, 0})), GetParam().lines);
}

// Every level of 32 lines or more spread over six threads, idle processors or not.
TEST_P(SearchFingerprints, AreTheRecordedOverSixThreads) {
    EXPECT_EQ(test::fingerprintLines(searchOf(GetParam(), {6, 32, false})), GetParam().lines);
}

TEST(SearchFingerprintRecord, HoldsEveryMapByBothSearches) {
    const std::vector<Recorded> blocks = recorded();
    std::size_t everyBound = 0;
    for (const Recorded& r : blocks) {
        EXPECT_NE(r.lines.find("route "), std::string::npos) << r.map;
        if (r.kind == test::SearchKind::EveryBound) ++everyBound;
    }
    EXPECT_FALSE(blocks.empty()) << kRecord;
    EXPECT_EQ(2 * everyBound, blocks.size());
}

INSTANTIATE_TEST_SUITE_P(Recorded, SearchFingerprints, testing::ValuesIn(recorded()), [](const auto& info) {
    std::string name = info.param.map.substr(info.param.map.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    if (info.param.map.find("/large/") != std::string::npos) name = "large_" + name;
    name += info.param.kind == test::SearchKind::Plain ? "_hledej" : "_every_bound";
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

}  // namespace
}  // namespace trovanka
