// The route search on every sample map and on generated hard maps, against a plain breadth-first search.
// After the timings it prints a table: moves, states visited, time, the search's peak memory and the
// speed-up.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "runtime/FreedMemory.h"
#include "search/RouteSearch.h"
#include "testing/PlainSearch.h"

namespace {

using namespace trovanka;

struct BenchMap {
    std::string name;
    Pole pole;
    Cell start;
    bool inBenchMaps = false;  // one of bench/maps, made for the bounds that see the walls
};

std::optional<BenchMap> loadFile(const std::filesystem::path& file) {
    BenchMap map{file.stem().string(), {}, {}};
    try {
        const LoadResult n = loadGrid(file.string(), map.pole);
        if (n.outcome != LoadOutcome::Painted) throw std::runtime_error(n.message);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s (skipped)\n", file.c_str(), e.what());
        return std::nullopt;
    }
    const std::optional<Cell> start = findStart(map.pole);
    if (!start) return std::nullopt;
    map.start = *start;
    return map;
}

// A 255 x 255 map of path cells with the start and goals placed by the caller.
BenchMap openMap(const std::string& name, std::uint8_t fill = kPath) {
    BenchMap m{name, {}, {}};
    m.pole.reset(kMaxSide, kMaxSide);
    for (int x = 1; x <= kMaxSide; ++x) {
        for (int y = 1; y <= kMaxSide; ++y) m.pole.set(x, y, fill);
    }
    return m;
}

void fillBox(Pole& pole, int x0, int y0, int x1, int y1, std::uint8_t symbol) {
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) pole.set(x, y, symbol);
    }
}

// The goal in the middle of an open map, walled in 25 cells thick; the start in a corner.
BenchMap walledInGoal() {
    BenchMap m = openMap("gen-zazdeny-cil");
    fillBox(m.pole, 100, 100, 156, 156, kOffPath);
    fillBox(m.pole, 125, 125, 131, 131, kPath);
    fillBox(m.pole, 127, 127, 129, 129, kGoal);
    m.start = {1, 1};
    m.pole.set(1, 1, kStart);
    return m;
}

// The goal in the middle of a large walled square (the wall 25 cells thick): both sides of the search have a
// large region to fill before either runs dry.
BenchMap bigCage() {
    BenchMap m = openMap("gen-velka-klec");
    fillBox(m.pole, 30, 30, 225, 225, kOffPath);
    fillBox(m.pole, 55, 55, 200, 200, kPath);
    m.pole.set(128, 128, kGoal);
    m.start = {1, 1};
    m.pole.set(1, 1, kStart);
    return m;
}

// A wall 32 cells thick along the diagonal between the start's corner and the goal's.
BenchMap slantedWall() {
    BenchMap m = openMap("gen-sikma-zed");
    for (int x = 1; x <= kMaxSide; ++x) {
        for (int y = 1; y <= kMaxSide; ++y) {
            if (x + y >= 240 && x + y < 272) m.pole.set(x, y, kOffPath);
        }
    }
    m.start = {1, 1};
    m.pole.set(1, 1, kStart);
    m.pole.set(kMaxSide, kMaxSide, kGoal);
    return m;
}

// A maze of corridors one cell wide between walls one cell thick (depth-first carving, fixed seed).
BenchMap maze() {
    BenchMap m = openMap("gen-bludiste", kOffPath);
    const int n = (kMaxSide - 1) / 2;  // rooms at even columns and rows 2 .. 254
    std::vector<char> seen(std::size_t(n * n), 0);
    std::mt19937 gen(20240601);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    m.pole.set(2, 2, kPath);
    const int directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        int openDirections[4];
        int count = 0;
        for (int s = 0; s < 4; ++s) {
            const int a = i + directions[s][0];
            const int b = j + directions[s][1];
            if (a >= 0 && a < n && b >= 0 && b < n && !seen[std::size_t(a * n + b)])
                openDirections[count++] = s;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int s = openDirections[std::uniform_int_distribution<int>(0, count - 1)(gen)];
        const int a = i + directions[s][0];
        const int b = j + directions[s][1];
        seen[std::size_t(a * n + b)] = 1;
        m.pole.set(2 + 2 * i + directions[s][0], 2 + 2 * j + directions[s][1], kPath);
        m.pole.set(2 + 2 * a, 2 + 2 * b, kPath);
        stack.push_back({a, b});
    }
    m.start = {2, 2};
    m.pole.set(2, 2, kStart);
    m.pole.set(2 * n, 2 * n, kGoal);
    return m;
}

// The start at the left edge, a whole column of goals at the right edge.
BenchMap farGoal() {
    BenchMap m = openMap("gen-daleky-cil");
    fillBox(m.pole, kMaxSide, 1, kMaxSide, kMaxSide, kGoal);
    m.start = {1, 128};
    m.pole.set(1, 128, kStart);
    return m;
}

// Every cell a start; the search starts from the first, the goal is in the far corner.
BenchMap manyStarts() {
    BenchMap m = openMap("gen-mnoho-startu", kStart);
    m.pole.set(kMaxSide, kMaxSide, kGoal);
    m.start = {1, 1};
    return m;
}

// Two open halves parted by a wall 30 cells thick: both sides of the search fill half the map before
// either runs dry.
BenchMap divided() {
    BenchMap m = openMap("gen-rozdelena");
    fillBox(m.pole, 113, 1, 142, kMaxSide, kOffPath);
    fillBox(m.pole, kMaxSide, 1, kMaxSide, kMaxSide, kGoal);
    m.start = {1, 128};
    m.pole.set(1, 128, kStart);
    return m;
}

struct Measurement {
    double searchMs = -1;
    double plainMs = -1;
    int moves = -1;  // -1: no route
    std::uint64_t states = 0;
    std::uint64_t plainStates = 0;
};

std::map<std::string, Measurement> gMeasurements;

// Collects the timings for the table while printing as usual.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.benchmark_name();
            const std::size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            const double ms = r.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(r.time_unit);
            Measurement& m = gMeasurements[name.substr(slash + 1)];
            if (name.rfind("hledej/", 0) == 0) m.searchMs = ms;
            if (name.rfind("plne_bfs/", 0) == 0) m.plainMs = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

long statusLine(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// The search's peak resident memory in MB: the search runs in a forked child whose high-water mark is reset
// just before it, so the figure is what the search itself touches. Negative when it cannot be measured.
double peakMemory(const BenchMap& map) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        long difference = -1;
        // What the parent freed and kept would be reused, and never counted.
        releaseFreedMemory();
        if (std::ofstream("/proc/self/clear_refs") << "5") {
            const long before = statusLine("VmRSS:");
            benchmark::DoNotOptimize(hledej(map.pole, map.start));
            difference = statusLine("VmHWM:") - before;
        }
        [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &difference, sizeof difference);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long difference = -1;
    if (pid < 0 || ::read(pipeEnds[0], &difference, sizeof difference) != ssize_t(sizeof difference))
        difference = -1;
    ::close(pipeEnds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return difference < 0 ? -1.0 : double(difference) / 1024.0;
}

std::vector<std::shared_ptr<const BenchMap>> allMaps() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(TROVANKA_TEST_DATA)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind("mapa-", 0) == 0 && e.path().extension() == ".txt") {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    // The maps where walls decide the route, made by bench/make_maps.py.
    std::vector<std::filesystem::path> walled;
    for (const auto& e : std::filesystem::directory_iterator(TROVANKA_BENCH_MAPS)) {
        if (e.is_regular_file() && e.path().extension() == ".txt") walled.push_back(e.path());
    }
    std::sort(walled.begin(), walled.end());
    std::vector<std::shared_ptr<const BenchMap>> maps;
    for (const auto& s : files) {
        if (auto m = loadFile(s)) maps.push_back(std::make_shared<const BenchMap>(std::move(*m)));
    }
    for (const auto& s : walled) {
        if (auto m = loadFile(s)) {
            m->inBenchMaps = true;
            maps.push_back(std::make_shared<const BenchMap>(std::move(*m)));
        }
    }
    for (BenchMap (*make)() : {walledInGoal, bigCage, slantedWall, maze, farGoal, manyStarts, divided}) {
        maps.push_back(std::make_shared<const BenchMap>(make()));
    }
    return maps;
}

}  // namespace

int main(int argc, char** argv) {
    // As the window program does.
    keepFreedMemory();
    const std::vector<std::shared_ptr<const BenchMap>> maps = allMaps();
    for (const auto& map : maps) {
        benchmark::RegisterBenchmark(("hledej/" + map->name).c_str(), [map](benchmark::State& state) {
            SearchResult v;
            for (auto _ : state) {
                v = hledej(map->pole, map->start);
                benchmark::DoNotOptimize(v);
            }
            Measurement& m = gMeasurements[map->name];
            m.moves = v.route.empty() ? -1 : v.moveCount();
            m.states = v.visited;
            state.counters["moves"] = m.moves;
            state.counters["states"] = double(v.visited);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("plne_bfs/" + map->name).c_str(), [map](benchmark::State& state) {
            test::PlainSearchResult v;
            for (auto _ : state) {
                v = test::plainSearch(map->pole, map->start);
                benchmark::DoNotOptimize(v);
            }
            gMeasurements[map->name].plainStates = v.visited;
            state.counters["moves"] = v.moves ? *v.moves : -1;
            state.counters["states"] = double(v.visited);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%-22s %7s %8s %12s %10s %12s %12s %9s %9s\n", "map", "size", "moves", "states",
                "search ms", "BFS states", "BFS ms", "speed-up", "peak MB");
    // Over every map, and over those not of bench/maps: the maps the search was first measured on.
    double logSum = 0;
    int speedupCount = 0;
    double othersLogSum = 0;
    int othersCount = 0;
    double slowest = 0;
    double mostMemory = 0;
    for (const auto& map : maps) {
        const Measurement& m = gMeasurements[map->name];
        if (m.searchMs < 0) continue;
        const double memory = peakMemory(*map);
        slowest = std::max(slowest, m.searchMs);
        mostMemory = std::max(mostMemory, memory);
        const std::string size = std::to_string(map->pole.sirka()) + "x" + std::to_string(map->pole.vyska());
        const std::string moves = m.moves < 0 ? "none" : std::to_string(m.moves);
        std::printf("%-22s %7s %8s %12llu %10.3f ", map->name.c_str(), size.c_str(), moves.c_str(),
                    static_cast<unsigned long long>(m.states), m.searchMs);
        if (m.plainMs > 0) {
            const double x = m.plainMs / m.searchMs;
            logSum += std::log(x);
            ++speedupCount;
            if (!map->inBenchMaps) {
                othersLogSum += std::log(x);
                ++othersCount;
            }
            std::printf("%12llu %12.3f %8.1fx ", static_cast<unsigned long long>(m.plainStates), m.plainMs,
                        x);
        } else {
            std::printf("%12s %12s %9s ", "-", "-", "-");
        }
        std::printf("%9.1f\n", memory);
    }
    if (speedupCount > 0) {
        std::printf("\ngeometric-mean speed-up over the plain BFS: %.1fx over %d maps",
                    std::exp(logSum / speedupCount), speedupCount);
        if (othersCount > 0)
            std::printf(", %.1fx over the %d not of bench/maps", std::exp(othersLogSum / othersCount),
                        othersCount);
        std::printf(" (target >= 100x)\n");
    }
    const Measurement& openMeasured = gMeasurements["mapa-otevrena"];
    if (openMeasured.searchMs >= 0)
        std::printf("mapa-otevrena: %.3f ms (target < 2 ms)\n", openMeasured.searchMs);
    std::printf("slowest map: %.3f ms (target < 30 ms); most memory: %.1f MB (target < 64 MB)\n", slowest,
                mostMemory);
    std::printf(
        "peak memory: the search's resident high-water mark in a forked child, reset just before it\n");
    return 0;
}
