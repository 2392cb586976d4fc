// The sample maps, read by the map loader, against their known shortest routes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestovaciMapa.h"
#include "map/MapLoader.h"
#include "platform/Canvas.h"
#include "search/RouteSearch.h"

namespace trovanka {
namespace {

// Loads one sample map from the test data folder. The check on the outcome does not end the test,
// so after a failed load the search still runs on whatever `pole` holds; the loader's message
// printed here is the one to read first.
Pole nactiPole(const std::string& soubor) {
    Canvas canvas(kMaxSide, kMaxSide);
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    Pole pole;
    const LoadResult load = loadMap(
        std::string(TROVANKA_TEST_DATA) + "/" + soubor, sirka, vyska, [&]() -> Canvas& { return canvas; },
        pole);
    EXPECT_EQ(load.outcome, LoadOutcome::Painted) << load.message;
    return pole;
}

struct UkazkovaMapa {
    const char* soubor;
    // No value stands for a map whose goal cannot be reached.
    std::optional<int> moves;
};

class UkazkoveMapy : public testing::TestWithParam<UkazkovaMapa> {};

TEST_P(UkazkoveMapy, GiveTheKnownNumberOfMoves) {
    EXPECT_TRUE(test::hledaniDava(nactiPole(GetParam().soubor), GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(
    Soubory, UkazkoveMapy,
    testing::Values(UkazkovaMapa{"mapa-mala.txt", 6}, UkazkovaMapa{"mapa-mala-lf.txt", 6},
                    UkazkovaMapa{"mapa-otevrena.txt", 16}, UkazkovaMapa{"mapa-okruh.txt", 57},
                    UkazkovaMapa{"mapa-klikata.txt", 155}, UkazkovaMapa{"mapa-prekazky.txt", 22},
                    UkazkovaMapa{"mapa-bez-cesty.txt", std::nullopt}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a test name, so the ending goes and
        // hyphens turn into underscores: "mapa-mala-lf.txt" becomes "mapa_mala_lf".
        std::string nazev = info.param.soubor;
        nazev = nazev.substr(0, nazev.find('.'));
        for (char& c : nazev) {
            if (c == '-') c = '_';
        }
        return nazev;
    });

}  // namespace
}  // namespace trovanka
