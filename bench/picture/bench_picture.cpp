// Speed of the picture of `trovanka-cesta --png`: the route of a 255 x 255 map with 155 moves painted over
// the map's raster, and that picture encoded as a PNG file in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "map/MapLoader.h"
#include "picture/PngImage.h"
#include "picture/RoutePicture.h"
#include "route/FindRoute.h"

namespace {

using namespace trovanka;

// What both benchmarks share: the map's cells, its painted raster, the load's result with the
// picture size, and the route found on the cells.
struct LoadedMap {
    Pole pole;
    Canvas canvas{kMaxSide, kMaxSide};
    LoadResult load{LoadOutcome::CannotOpen, {}};
    RouteResult route;
};

// Loads the map and searches its route on the first call, then hands out the same const object.
// Both benchmarks call it before their timed loop, so neither the load nor the search counts in
// their times.
const LoadedMap& windingMap() {
    static const LoadedMap loaded = [] {
        LoadedMap m;
        std::int32_t sirka = 0;
        std::int32_t vyska = 0;
        m.load = loadMap(
            std::string(TROVANKA_TEST_DATA) + "/mapa-klikata.txt", sirka, vyska,
            [&]() -> Canvas& { return m.canvas; }, m.pole);
        // Without a painted raster and a found route there is nothing to measure, so the program
        // ends here instead of reporting times.
        if (m.load.outcome != LoadOutcome::Painted) std::abort();
        m.route = findRoute(m.pole);
        if (m.route.outcome != RouteOutcome::Found) std::abort();
        return m;
    }();
    return loaded;
}

void BM_RoutePicture(benchmark::State& state) {
    const LoadedMap& m = windingMap();
    // Each pass makes a new picture from the unchanged raster, so making and freeing the Canvas is
    // part of the time.
    for (auto _ : state) {
        Canvas picture = routePicture(m.canvas, m.load.pictureWidth, m.load.pictureHeight, m.route.route,
                                      m.pole.sirka(), m.pole.vyska());
        benchmark::DoNotOptimize(picture.pixels().data());
    }
}
BENCHMARK(BM_RoutePicture)->Unit(benchmark::kMicrosecond);

void BM_EncodePng(benchmark::State& state) {
    const LoadedMap& m = windingMap();
    // Painted once ahead of the loop, so that the encoding alone is timed.
    const Canvas picture = routePicture(m.canvas, m.load.pictureWidth, m.load.pictureHeight, m.route.route,
                                        m.pole.sirka(), m.pole.vyska());
    for (auto _ : state) {
        EncodedPng png = encodePng(picture);
        benchmark::DoNotOptimize(png.bytes.data());
    }
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
