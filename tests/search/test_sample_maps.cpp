// The sample maps, read by the map loader, against their known shortest routes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestMap.h"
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

}  // namespace
}  // namespace trovanka
