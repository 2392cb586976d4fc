// Test helpers for the search: a grid from ASCII rows, and a route checker that knows nothing of the search.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "search/Hledani.h"
#include "search/Pole.h"
#include "support/PlneHledani.h"

namespace trovanka::test {

// A grid whose first row sets the width; shorter rows leave cells without meaning, longer ones are cut.
inline Pole poleZRadku(const std::vector<std::string_view>& radky) {
    Pole pole;
    if (radky.empty() || radky.front().empty()) return pole;
    const int sirka = int(radky.front().size());
    pole.reset(sirka, int(radky.size()));
    for (int y = 1; y <= int(radky.size()); ++y) {
        const std::string_view radek = radky[std::size_t(y - 1)];
        for (int x = 1; x <= sirka && x <= int(radek.size()); ++x) {
            pole.set(x, y, std::uint8_t(radek[std::size_t(x - 1)]));
        }
    }
    return pole;
}

// A route is legal when it keeps the move rules (see routeFault).
inline testing::AssertionResult jeLegalniTrasa(const Pole& pole, Pozice start,
                                               const std::vector<Pozice>& trasa) {
    const std::string chyba = routeFault(pole, start, trasa);
    if (chyba.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << chyba;
}

}  // namespace trovanka::test
