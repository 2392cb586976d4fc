#include "route/FindRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestMap.h"

namespace trovanka {
namespace {

struct CommandCase {
    const char* name;
    std::vector<std::string_view> rows;
    RouteOutcome outcome;
    std::vector<Cell> route;
    std::string message;
};

class FindRouteCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(FindRouteCommand, GivesTheOutcomeRouteAndMessage) {
    const RouteResult result = findRoute(test::gridFromRows(GetParam().rows));
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.route, GetParam().route);
    EXPECT_EQ(routeMessage(result), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FindRouteCommand,
    testing::Values(
        CommandCase{"EmptyGrid", {}, RouteOutcome::NoMap, {}, ""},
        CommandCase{"NoStart", {"..C", "..."}, RouteOutcome::NoStart, {}, "Na mapě není start!"},
        CommandCase{"NoRoute", {"SXC"}, RouteOutcome::NoRoute, {}, "Cesta do cíle neexistuje!"},
        CommandCase{"Found", {"SC"}, RouteOutcome::Found, {{1, 1}, {2, 1}}, "Cesta nalezena, počet tahů: 1."},
        // The start is the first "S" column by column, even with another one next to the goal; in a
        // corridor one cell high the only route stops once on the way.
        CommandCase{"FirstStartOnly",
                    {"XXXXXX", "XS.CSX", "XXXXXX"},
                    RouteOutcome::Found,
                    {{2, 2}, {3, 2}, {3, 2}, {4, 2}},
                    "Cesta nalezena, počet tahů: 3."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
