// Test helpers for the search: a grid from ASCII rows, and a route checker that knows nothing of the search.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "map/Pole.h"
#include "search/RouteSearch.h"
#include "testing/PlainSearch.h"

namespace trovanka::test {

// A grid whose first row sets the width; shorter rows leave cells without meaning, longer ones are cut.
inline Pole gridFromRows(const std::vector<std::string_view>& rows) {
    Pole pole;
    if (rows.empty() || rows.front().empty()) return pole;
    const int sirka = int(rows.front().size());
    pole.reset(sirka, int(rows.size()));
    for (int y = 1; y <= int(rows.size()); ++y) {
        const std::string_view row = rows[std::size_t(y - 1)];
        for (int x = 1; x <= sirka && x <= int(row.size()); ++x) {
            pole.set(x, y, std::uint8_t(row[std::size_t(x - 1)]));
        }
    }
    return pole;
}

// A route is legal when it keeps the move rules (see routeFault).
inline testing::AssertionResult isLegalRoute(const Pole& pole, Cell start, const std::vector<Cell>& route) {
    const std::string fault = routeFault(pole, start, route);
    if (fault.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault;
}

// The search from the first "S" of `pole` gives a legal route of exactly `moves` moves, or none when
// `moves` is empty, and the same route a second time.
inline testing::AssertionResult searchGives(const Pole& pole, std::optional<int> moves) {
    const std::optional<Cell> start = findStart(pole);
    if (!start) return testing::AssertionFailure() << "the map has no start";
    const SearchResult result = hledej(pole, *start);
    if (!moves) {
        if (result.route.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "a route of " << result.moveCount() << " moves where none exists";
    }
    if (result.route.empty())
        return testing::AssertionFailure() << "no route where one of " << *moves << " exists";
    if (result.moveCount() != *moves)
        return testing::AssertionFailure() << result.moveCount() << " moves instead of " << *moves;
    if (const testing::AssertionResult legal = isLegalRoute(pole, *start, result.route); !legal) return legal;
    if (hledej(pole, *start).route != result.route)
        return testing::AssertionFailure() << "a second search took another route";
    return testing::AssertionSuccess();
}

// A test's name after the map file it reads: "mapa-mala.txt" gives "mapa_mala".
inline std::string testNameOf(std::string file) {
    file = file.substr(0, file.find('.'));
    for (char& c : file) {
        if (c == '-') c = '_';
    }
    return file;
}

}  // namespace trovanka::test
