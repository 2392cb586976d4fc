// The bounds that see the walls alone, on the maps where the search spends most on them: each made from
// nothing up to the start's bound, on one thread, as the search makes it once the bounds along the axes
// have cost enough. The split bound is made whole, as the search makes it. "reach/" makes the reach along
// an axis from its bound (made beforehand up to the start's bound, as the search has it), and "with-reach/"
// the bound exact along the other axis again with that reach, up to the start's bound.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "map/MapLoader.h"
#include "search/Axis.h"
#include "search/CellBits.h"
#include "runtime/FreedMemory.h"
#include "search/RouteSearch.h"
#include "search/bounds/SplitBound.h"
#include "search/bounds/WallBound.h"

namespace {

using namespace trovanka;

struct Map {
    Pole pole;
    Cell start;
    CellBits cells;
    int columnSpeed = 0;
    int rowSpeed = 0;
};

Map load(const std::filesystem::path& file) {
    Map map;
    const LoadResult n = loadGrid(file.string(), map.pole);
    if (n.outcome != LoadOutcome::Painted) throw std::runtime_error(file.string() + ": " + n.message);
    const std::optional<Cell> start = findStart(map.pole);
    if (!start) throw std::runtime_error(file.string() + ": no start");
    map.start = *start;
    map.cells = cellBits(map.pole);
    map.columnSpeed = largestSpeed(Axis(map.pole.sirka()));
    map.rowSpeed = largestSpeed(Axis(map.pole.vyska()));
    return map;
}

void wallBound(benchmark::State& state, const Map& map, WallBound::ExactAxis axis) {
    const bool columns = axis == WallBound::ExactAxis::Columns;
    std::uint32_t bound = 0;
    for (auto _ : state) {
        WallBound b(map.cells, axis, columns ? map.columnSpeed : map.rowSpeed,
                    columns ? map.rowSpeed : map.columnSpeed);
        bound = b.fromRest(map.start.x, map.start.y);
        benchmark::DoNotOptimize(bound);
    }
    state.counters["moves"] = bound;
}

void splitBound(benchmark::State& state, const Map& map, bool restToColumns) {
    const CellSplit split = splitCells(map.pole, restToColumns);
    std::uint32_t bound = 0;
    for (auto _ : state) {
        SplitBound b(map.cells, split, map.columnSpeed, map.rowSpeed);
        bound = b.fromRest(map.start.x, map.start.y);
        benchmark::DoNotOptimize(bound);
    }
    state.counters["moves"] = bound;
}

// The reach along `axis` from its bound, made anew each time from that bound up to the start's bound.
void reach(benchmark::State& state, const Map& map, WallBound::ExactAxis axis) {
    const bool columns = axis == WallBound::ExactAxis::Columns;
    for (auto _ : state) {
        state.PauseTiming();
        WallBound b(map.cells, axis, columns ? map.columnSpeed : map.rowSpeed,
                    columns ? map.rowSpeed : map.columnSpeed);
        b.fromRest(map.start.x, map.start.y);
        state.ResumeTiming();
        const FreeAxisReach r = reachAlongExactAxis(b, map.cells);
        benchmark::DoNotOptimize(r.rows.data());
    }
}

// The bound exact along `axis` with the reach along the other axis, up to the start's bound.
void withReach(benchmark::State& state, const Map& map, WallBound::ExactAxis axis) {
    const bool columns = axis == WallBound::ExactAxis::Columns;
    const WallBound::ExactAxis other = columns ? WallBound::ExactAxis::Rows : WallBound::ExactAxis::Columns;
    WallBound otherBound(map.cells, other, columns ? map.rowSpeed : map.columnSpeed,
                         columns ? map.columnSpeed : map.rowSpeed);
    const FreeAxisReach r = reachAlongExactAxis(otherBound, map.cells);
    std::uint32_t bound = 0;
    for (auto _ : state) {
        WallBound b(map.cells, axis, columns ? map.columnSpeed : map.rowSpeed,
                    columns ? map.rowSpeed : map.columnSpeed, nullptr, &r);
        bound = b.fromRest(map.start.x, map.start.y);
        benchmark::DoNotOptimize(bound);
    }
    state.counters["moves"] = bound;
}

}  // namespace

int main(int argc, char** argv) {
    // As the window program does.
    keepFreedMemory();
    const std::filesystem::path data(TROVANKA_TEST_DATA);
    const std::filesystem::path walled(TROVANKA_BENCH_MAPS);
    static const std::pair<std::string, std::filesystem::path> files[] = {
        {"mapa-okruh", data / "mapa-okruh.txt"},   {"mapa-klikata", data / "mapa-klikata.txt"},
        {"thick-wall", walled / "thick-wall.txt"}, {"serpentine", walled / "serpentine.txt"},
        {"spiral", walled / "spiral.txt"},         {"rooms", walled / "rooms.txt"},
    };
    static std::vector<std::pair<std::string, Map>> maps;
    for (const auto& [name, file] : files) {
        try {
            maps.emplace_back(name, load(file));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s (skipped)\n", e.what());
        }
    }
    for (const auto& [name, map] : maps) {
        const Map* m = &map;
        benchmark::RegisterBenchmark(("rows-exact/" + name).c_str(), [m](benchmark::State& s) {
            wallBound(s, *m, WallBound::ExactAxis::Rows);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("columns-exact/" + name).c_str(), [m](benchmark::State& s) {
            wallBound(s, *m, WallBound::ExactAxis::Columns);
        })->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, map] : maps) {
        if (name != "mapa-klikata" && name != "serpentine" && name != "spiral") continue;
        const Map* m = &map;
        for (const auto axis : {WallBound::ExactAxis::Rows, WallBound::ExactAxis::Columns}) {
            const std::string along = axis == WallBound::ExactAxis::Rows ? "rows/" : "columns/";
            const std::string exact = axis == WallBound::ExactAxis::Rows ? "rows-exact/" : "columns-exact/";
            benchmark::RegisterBenchmark(("reach/" + along + name).c_str(), [m, axis](benchmark::State& s) {
                reach(s, *m, axis);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("with-reach/" + exact + name).c_str(), [m,
                                                                                  axis](benchmark::State& s) {
                withReach(s, *m, axis);
            })->Unit(benchmark::kMillisecond);
        }
    }
    for (const auto& [name, map] : maps) {
        if (name != "spiral") continue;
        const Map* m = &map;
        // The rest of the cells go to the columns where their bound from the start is the stronger, as in
        // the search.
        const bool columnsStronger =
            WallBound(m->cells, WallBound::ExactAxis::Columns, m->columnSpeed, m->rowSpeed)
                .fromRest(m->start.x, m->start.y) >=
            WallBound(m->cells, WallBound::ExactAxis::Rows, m->rowSpeed, m->columnSpeed)
                .fromRest(m->start.x, m->start.y);
        benchmark::RegisterBenchmark(("split/" + name).c_str(), [m, columnsStronger](benchmark::State& s) {
            splitBound(s, *m, columnsStronger);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
