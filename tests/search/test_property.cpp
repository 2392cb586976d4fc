// The route search against the plain breadth-first search on generated maps of every family: the same number
// of moves or the same "no route", a route that keeps the move rule, the same route on a second run. The
// seed is fixed, so a failure comes back on every run; it prints the map so that it can join a table.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/MapCheck.h"
#include "testing/MapFamilies.h"
#include "testing/RouteCheck.h"

namespace trovanka {
namespace {

using test::MapFamily;

struct FamilyRun {
    MapFamily family;
    int maps;
    test::MapLimits limits;
};

class AgreesWithThePlainSearch : public testing::TestWithParam<FamilyRun> {};

TEST_P(AgreesWithThePlainSearch, OnGeneratedMaps) {
    const FamilyRun& run = GetParam();
    std::mt19937_64 random(0x7260'7a6b'0000 + std::uint64_t(run.family) * 1000 +
                           std::uint64_t(run.limits.maxHeight));
    for (int i = 0; i < run.maps; ++i) {
        const std::string file = test::generateMapFile(run.family, random, run.limits);
        Pole pole;
        ASSERT_EQ(fuzz::checkMapLoad(file, pole), "") << "map " << i;
        const std::string fault = fuzz::checkRouteSearch(pole);
        ASSERT_EQ(fault, "") << "map " << i << ", " << pole.sirka() << " x " << pole.vyska() << ", "
                             << (file.find('\r') != std::string::npos ? "CR LF" : "LF") << " line ends:\n"
                             << test::gridAsRows(pole);
    }
}

constexpr test::MapLimits kSmall{24, 24};
constexpr test::MapLimits kUpTo64{64, 64};
// Heights past 64 take a second word for a column's rows.
constexpr test::MapLimits kTall{40, 130};
// Stripes along the rows this large are searched turned about the diagonal.
constexpr test::MapLimits kUpTo128{128, 128};

INSTANTIATE_TEST_SUITE_P(
    Families, AgreesWithThePlainSearch,
    testing::Values(
        FamilyRun{MapFamily::RandomWalls, 3000, kSmall}, FamilyRun{MapFamily::RandomWalls, 800, kUpTo64},
        FamilyRun{MapFamily::RandomWalls, 300, kTall}, FamilyRun{MapFamily::DiagonalCorridor, 1600, kSmall},
        FamilyRun{MapFamily::DiagonalCorridor, 400, kUpTo64},
        FamilyRun{MapFamily::DiagonalCorridor, 200, kTall},
        FamilyRun{MapFamily::AntiDiagonalCorridor, 1600, kSmall},
        FamilyRun{MapFamily::AntiDiagonalCorridor, 400, kUpTo64},
        FamilyRun{MapFamily::AntiDiagonalCorridor, 200, kTall}, FamilyRun{MapFamily::Stripes, 1200, kSmall},
        FamilyRun{MapFamily::Stripes, 400, kUpTo64}, FamilyRun{MapFamily::Stripes, 160, kTall},
        FamilyRun{MapFamily::Stripes, 300, kUpTo128}, FamilyRun{MapFamily::Rooms, 1200, kSmall},
        FamilyRun{MapFamily::Rooms, 400, kUpTo64}, FamilyRun{MapFamily::Rooms, 160, kTall},
        FamilyRun{MapFamily::GoalBehindThinWall, 1200, kSmall},
        FamilyRun{MapFamily::GoalBehindThinWall, 400, kUpTo64},
        FamilyRun{MapFamily::GoalBehindThinWall, 160, kTall}, FamilyRun{MapFamily::Spiral, 1200, kSmall},
        FamilyRun{MapFamily::Spiral, 400, kUpTo64}, FamilyRun{MapFamily::Spiral, 160, kTall}),
    [](const testing::TestParamInfo<FamilyRun>& info) {
        return std::string(test::familyName(info.param.family)) + "UpTo" +
               std::to_string(info.param.limits.maxWidth) + "x" + std::to_string(info.param.limits.maxHeight);
    });

}  // namespace
}  // namespace trovanka
