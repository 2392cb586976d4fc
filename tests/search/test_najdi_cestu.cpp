#include "search/NajdiCestu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestovaciMapa.h"

namespace trovanka {
namespace {

struct PrikladPrikazu {
    const char* nazev;
    std::vector<std::string_view> radky;
    VysledekCesty vysledek;
    std::vector<Pozice> trasa;
    std::string zprava;
};

class Prikaz : public testing::TestWithParam<PrikladPrikazu> {};

TEST_P(Prikaz, GivesTheOutcomeRouteAndMessage) {
    const Cesta cesta = najdiCestu(test::poleZRadku(GetParam().radky));
    EXPECT_EQ(cesta.vysledek, GetParam().vysledek);
    EXPECT_EQ(cesta.trasa, GetParam().trasa);
    EXPECT_EQ(zpravaCesty(cesta), GetParam().zprava);
}

INSTANTIATE_TEST_SUITE_P(
    Vysledky, Prikaz,
    testing::Values(
        PrikladPrikazu{"EmptyGrid", {}, VysledekCesty::ZadnaMapa, {}, ""},
        PrikladPrikazu{"NoStart", {"..C", "..."}, VysledekCesty::BezStartu, {}, "Na mapě není start!"},
        PrikladPrikazu{"NoRoute", {"SXC"}, VysledekCesty::BezCesty, {}, "Cesta do cíle neexistuje!"},
        PrikladPrikazu{
            "Found", {"SC"}, VysledekCesty::Nalezena, {{1, 1}, {2, 1}}, "Cesta nalezena, počet tahů: 1."},
        // The start is the first "S" column by column, even with another one next to the goal; in a
        // corridor one cell high the only route stops once on the way.
        PrikladPrikazu{"FirstStartOnly",
                       {"XXXXXX", "XS.CSX", "XXXXXX"},
                       VysledekCesty::Nalezena,
                       {{2, 2}, {3, 2}, {3, 2}, {4, 2}},
                       "Cesta nalezena, počet tahů: 3."}),
    [](const auto& info) { return std::string(info.param.nazev); });

}  // namespace
}  // namespace trovanka
