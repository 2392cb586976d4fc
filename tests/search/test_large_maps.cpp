// Large maps whose fewest moves the plain search found once (tools/make-known-maps.sh remakes them): faults
// that need room to show, such as a round's limit taken wrongly, show here.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/RouteCheck.h"
#include "support/TestMap.h"
#include "map/MapLoader.h"

namespace trovanka {
namespace {

const std::string kFolder = std::string(TROVANKA_TEST_DATA) + "/large";

struct KnownMap {
    std::string file;
    std::optional<int> moves;
};

// The lines "file moves" or "file none" of the list; "#" starts a comment line.
std::vector<KnownMap> knownMaps() {
    std::vector<KnownMap> maps;
    std::ifstream list(kFolder + "/known-moves.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        KnownMap map;
        std::string moves;
        fields >> map.file >> moves;
        if (moves != "none") map.moves = std::stoi(moves);
        maps.push_back(map);
    }
    return maps;
}

class LargeMaps : public testing::TestWithParam<KnownMap> {};

TEST_P(LargeMaps, GiveTheKnownNumberOfMoves) {
    Pole pole;
    const LoadResult load = loadGrid(kFolder + "/" + GetParam().file, pole);
    ASSERT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    EXPECT_TRUE(test::searchGives(pole, GetParam().moves));
}

// Their long levels are spread over threads: over any number of threads, from any length of level on, the
// search finds what it finds on one thread, the same route by the same steps with the same states.
TEST_P(LargeMaps, GiveTheSameSearchOverThreads) {
    Pole pole;
    const LoadResult load = loadGrid(kFolder + "/" + GetParam().file, pole);
    ASSERT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    const std::optional<Cell> start = findStart(pole);
    ASSERT_TRUE(start);
    const SearchResult alone = hledej(pole, *start, {1, 0});
    for (const SearchThreads threads : {SearchThreads{2, 64}, SearchThreads{7, 1}, defaultThreads()}) {
        EXPECT_EQ(fuzz::threadsDiffer(alone, hledej(pole, *start, threads)), "")
            << threads.count << " threads, from " << threads.fromLines << " lines on";
    }
}

TEST(LargeMapList, IsThere) {
    EXPECT_FALSE(knownMaps().empty()) << kFolder << "/known-moves.txt";
}

INSTANTIATE_TEST_SUITE_P(Known, LargeMaps, testing::ValuesIn(knownMaps()), [](const auto& info) {
    std::string name = info.param.file.substr(0, info.param.file.find('.'));
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

}  // namespace
}  // namespace trovanka
