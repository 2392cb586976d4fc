// The sample maps, read by the map loader, against their known shortest routes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TestMap.h"
#include "map/MapLoader.h"
#include "search/RouteSearch.h"

namespace trovanka {
namespace {

Pole loadGrid(const std::string& file) {
    Pole pole;
    const LoadResult load = loadGrid(std::string(TROVANKA_TEST_DATA) + "/" + file, pole);
    EXPECT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    return pole;
}

struct SampleMap {
    const char* file;
    std::optional<int> moves;
};

class SampleMaps : public testing::TestWithParam<SampleMap> {};

TEST_P(SampleMaps, GiveTheKnownNumberOfMoves) {
    EXPECT_TRUE(test::searchGives(loadGrid(GetParam().file), GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(Files, SampleMaps,
                         testing::Values(SampleMap{"mapa-mala.txt", 6}, SampleMap{"mapa-mala-lf.txt", 6},
                                         SampleMap{"mapa-otevrena.txt", 16}, SampleMap{"mapa-okruh.txt", 57},
                                         SampleMap{"mapa-klikata.txt", 155},
                                         SampleMap{"mapa-prekazky.txt", 22},
                                         SampleMap{"mapa-bez-cesty.txt", std::nullopt}),
                         [](const auto& info) { return test::testNameOf(info.param.file); });

// Rooms joined by one-cell doors in walls too thick to jump: the bounds that see the walls, made once the
// budget has stopped the round without a limit, say little more than the rounds before them and are set
// aside. The round then goes on from where the budget stopped it, so that its first states are not visited
// again, and finds what one thread finds.
TEST(WalledMaps, TheRoundTheBudgetStoppedGoesOn) {
    Pole pole;
    const LoadResult load = loadGrid(std::string(TROVANKA_BENCH_MAPS) + "/rooms.txt", pole);
    ASSERT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    const Cell start = *findStart(pole);
    const SearchResult result = hledej(pole, start, {15, 2048});
    ASSERT_EQ(result.moveCount(), 58);  // the plain search's
    EXPECT_TRUE(test::isLegalRoute(pole, start, result.route));
    const std::vector<SearchStep>& steps = result.steps;
    ASSERT_GE(steps.size(), 3u);
    const SearchStep& stopped = steps[steps.size() - 3];
    const SearchStep& bounds = steps[steps.size() - 2];
    const SearchStep& last = steps.back();
    EXPECT_EQ(stopped.kind, SearchStep::Kind::Round);
    EXPECT_EQ(stopped.moves, std::nullopt);
    EXPECT_EQ(stopped.end, SearchStep::End::OverBudget);
    EXPECT_EQ(bounds.kind, SearchStep::Kind::WallBounds);
    EXPECT_EQ(last.kind, SearchStep::Kind::Round);
    EXPECT_EQ(last.moves, std::nullopt);
    EXPECT_EQ(last.end, SearchStep::End::Met);
    EXPECT_TRUE(last.goesOn);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_FALSE(steps[i].goesOn) << "step " << i;
    // As many states as that round visited when the budget's end started it again from the start and goal.
    EXPECT_EQ(stopped.states + last.states, 3838702u);
    const SearchResult alone = hledej(pole, start, {1, 0});
    EXPECT_EQ(alone.route, result.route);
    ASSERT_EQ(alone.steps.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_TRUE(sameStep(alone.steps[i], steps[i])) << "step " << i;
}

}  // namespace
}  // namespace trovanka
