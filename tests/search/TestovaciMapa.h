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

// A route is legal when it starts at `start` with velocity 0, every move changes each velocity component
// by at most 1 and not both by 0, every landing is on the map and not on "X", and only the last lands on "C".
inline testing::AssertionResult jeLegalniTrasa(const Pole& pole, Pozice start,
                                               const std::vector<Pozice>& trasa) {
    if (trasa.empty()) return testing::AssertionFailure() << "the route is empty";
    if (!(trasa.front() == start)) {
        return testing::AssertionFailure()
               << "the route begins at " << trasa.front().x << " " << trasa.front().y;
    }
    int vx = 0;
    int vy = 0;
    for (std::size_t i = 1; i < trasa.size(); ++i) {
        const Pozice& p = trasa[i];
        const int nvx = p.x - trasa[i - 1].x;
        const int nvy = p.y - trasa[i - 1].y;
        const int dx = nvx - vx;
        const int dy = nvy - vy;
        std::ostringstream kde;
        kde << "move " << i << " to " << p.x << " " << p.y << ": ";
        if (std::abs(dx) > 1 || std::abs(dy) > 1)
            return testing::AssertionFailure() << kde.str() << "too sharp";
        if (dx == 0 && dy == 0)
            return testing::AssertionFailure() << kde.str() << "the velocity did not change";
        if (!pole.contains(p.x, p.y)) return testing::AssertionFailure() << kde.str() << "off the map";
        if (pole(p.x, p.y) == kMimoCestu) return testing::AssertionFailure() << kde.str() << "lands on X";
        const bool posledni = i + 1 == trasa.size();
        if (!posledni && pole(p.x, p.y) == kCil)
            return testing::AssertionFailure() << kde.str() << "goal before the end";
        vx = nvx;
        vy = nvy;
    }
    const Pozice& konec = trasa.back();
    if (pole(konec.x, konec.y) != kCil)
        return testing::AssertionFailure() << "the route does not end on a goal";
    return testing::AssertionSuccess();
}

}  // namespace trovanka::test
