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
#include "search/Hledani.h"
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

// The search from the first "S" of `pole` gives a legal route of exactly `tahu` moves, or none when
// `tahu` is empty, and the same route a second time.
inline testing::AssertionResult hledaniDava(const Pole& pole, std::optional<int> tahu) {
    const std::optional<Pozice> start = najdiStart(pole);
    if (!start) return testing::AssertionFailure() << "the map has no start";
    const VysledekHledani vysledek = hledej(pole, *start);
    if (!tahu) {
        if (vysledek.trasa.empty()) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "a route of " << vysledek.pocetTahu() << " moves where none exists";
    }
    if (vysledek.trasa.empty())
        return testing::AssertionFailure() << "no route where one of " << *tahu << " exists";
    if (vysledek.pocetTahu() != *tahu)
        return testing::AssertionFailure() << vysledek.pocetTahu() << " moves instead of " << *tahu;
    if (const testing::AssertionResult legalni = jeLegalniTrasa(pole, *start, vysledek.trasa); !legalni)
        return legalni;
    if (hledej(pole, *start).trasa != vysledek.trasa)
        return testing::AssertionFailure() << "a second search took another route";
    return testing::AssertionSuccess();
}

}  // namespace trovanka::test
