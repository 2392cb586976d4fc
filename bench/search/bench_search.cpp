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
#include "platform/Canvas.h"
#include "search/RouteSearch.h"
#include "support/PlneHledani.h"

namespace {

using namespace trovanka;

struct Mapa {
    std::string nazev;
    Pole pole;
    Cell start;
};

std::optional<Mapa> nactiSoubor(const std::filesystem::path& soubor) {
    Canvas canvas(kMaxSide, kMaxSide);
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    Mapa mapa{soubor.stem().string(), {}, {}};
    try {
        const LoadResult n = loadMap(
            soubor.string(), sirka, vyska, [&]() -> Canvas& { return canvas; }, mapa.pole);
        if (n.outcome != LoadOutcome::Painted) throw std::runtime_error(n.message);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s (skipped)\n", soubor.c_str(), e.what());
        return std::nullopt;
    }
    const std::optional<Cell> start = findStart(mapa.pole);
    if (!start) return std::nullopt;
    mapa.start = *start;
    return mapa;
}

// A 255 x 255 map of path cells with the start and goals placed by the caller.
Mapa otevrena(const std::string& nazev, std::uint8_t vypln = kPath) {
    Mapa m{nazev, {}, {}};
    m.pole.reset(kMaxSide, kMaxSide);
    for (int x = 1; x <= kMaxSide; ++x) {
        for (int y = 1; y <= kMaxSide; ++y) m.pole.set(x, y, vypln);
    }
    return m;
}

void obdelnik(Pole& pole, int x0, int y0, int x1, int y1, std::uint8_t symbol) {
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) pole.set(x, y, symbol);
    }
}

// The goal in the middle of an open map, walled in 25 cells thick; the start in a corner.
Mapa zazdenyCil() {
    Mapa m = otevrena("gen-zazdeny-cil");
    obdelnik(m.pole, 100, 100, 156, 156, kOffPath);
    obdelnik(m.pole, 125, 125, 131, 131, kPath);
    obdelnik(m.pole, 127, 127, 129, 129, kGoal);
    m.start = {1, 1};
    m.pole.set(1, 1, kStart);
    return m;
}

// The goal in the middle of a large walled square (the wall 25 cells thick): both sides of the search have a
// large region to fill before either runs dry.
Mapa velkaKlec() {
    Mapa m = otevrena("gen-velka-klec");
    obdelnik(m.pole, 30, 30, 225, 225, kOffPath);
    obdelnik(m.pole, 55, 55, 200, 200, kPath);
    m.pole.set(128, 128, kGoal);
    m.start = {1, 1};
    m.pole.set(1, 1, kStart);
    return m;
}

// A wall 32 cells thick along the diagonal between the start's corner and the goal's.
Mapa sikmaZed() {
    Mapa m = otevrena("gen-sikma-zed");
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
Mapa bludiste() {
    Mapa m = otevrena("gen-bludiste", kOffPath);
    const int n = (kMaxSide - 1) / 2;  // rooms at even columns and rows 2 .. 254
    std::vector<char> navstiven(std::size_t(n * n), 0);
    std::mt19937 gen(20240601);
    std::vector<std::pair<int, int>> zasobnik{{0, 0}};
    navstiven[0] = 1;
    m.pole.set(2, 2, kPath);
    const int smery[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    while (!zasobnik.empty()) {
        const auto [i, j] = zasobnik.back();
        int volne[4];
        int count = 0;
        for (int s = 0; s < 4; ++s) {
            const int a = i + smery[s][0];
            const int b = j + smery[s][1];
            if (a >= 0 && a < n && b >= 0 && b < n && !navstiven[std::size_t(a * n + b)]) volne[count++] = s;
        }
        if (count == 0) {
            zasobnik.pop_back();
            continue;
        }
        const int s = volne[std::uniform_int_distribution<int>(0, count - 1)(gen)];
        const int a = i + smery[s][0];
        const int b = j + smery[s][1];
        navstiven[std::size_t(a * n + b)] = 1;
        m.pole.set(2 + 2 * i + smery[s][0], 2 + 2 * j + smery[s][1], kPath);
        m.pole.set(2 + 2 * a, 2 + 2 * b, kPath);
        zasobnik.push_back({a, b});
    }
    m.start = {2, 2};
    m.pole.set(2, 2, kStart);
    m.pole.set(2 * n, 2 * n, kGoal);
    return m;
}

// The start at the left edge, a whole column of goals at the right edge.
Mapa dalekyCil() {
    Mapa m = otevrena("gen-daleky-cil");
    obdelnik(m.pole, kMaxSide, 1, kMaxSide, kMaxSide, kGoal);
    m.start = {1, 128};
    m.pole.set(1, 128, kStart);
    return m;
}

// Every cell a start; the search starts from the first, the goal is in the far corner.
Mapa mnohoStartu() {
    Mapa m = otevrena("gen-mnoho-startu", kStart);
    m.pole.set(kMaxSide, kMaxSide, kGoal);
    m.start = {1, 1};
    return m;
}

// Two open halves parted by a wall 30 cells thick: both sides of the search fill half the map before
// either runs dry.
Mapa rozdelena() {
    Mapa m = otevrena("gen-rozdelena");
    obdelnik(m.pole, 113, 1, 142, kMaxSide, kOffPath);
    obdelnik(m.pole, kMaxSide, 1, kMaxSide, kMaxSide, kGoal);
    m.start = {1, 128};
    m.pole.set(1, 128, kStart);
    return m;
}

struct Mereni {
    double hledejMs = -1;
    double plneMs = -1;
    int moves = -1;  // -1: no route
    std::uint64_t states = 0;
    std::uint64_t stavuPlne = 0;
};

std::map<std::string, Mereni> gMereni;

// Collects the timings for the table while printing as usual.
class Sberac : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string jmeno = r.benchmark_name();
            const std::size_t lomitko = jmeno.find('/');
            if (lomitko == std::string::npos) continue;
            const double ms = r.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(r.time_unit);
            Mereni& m = gMereni[jmeno.substr(lomitko + 1)];
            if (jmeno.rfind("hledej/", 0) == 0) m.hledejMs = ms;
            if (jmeno.rfind("plne_bfs/", 0) == 0) m.plneMs = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

long radekStavu(const char* klic) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == klic) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// The search's peak resident memory in MB: the search runs in a forked child whose high-water mark is reset
// just before it, so the figure is what the search itself touches. Negative when it cannot be measured.
double spickaPameti(const Mapa& mapa) {
    int roura[2];
    if (::pipe(roura) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(roura[0]);
        long difference = -1;
        if (std::ofstream("/proc/self/clear_refs") << "5") {
            const long before = radekStavu("VmRSS:");
            benchmark::DoNotOptimize(hledej(mapa.pole, mapa.start));
            difference = radekStavu("VmHWM:") - before;
        }
        [[maybe_unused]] const ssize_t n = ::write(roura[1], &difference, sizeof difference);
        ::_exit(0);
    }
    ::close(roura[1]);
    long difference = -1;
    if (pid < 0 || ::read(roura[0], &difference, sizeof difference) != ssize_t(sizeof difference))
        difference = -1;
    ::close(roura[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return difference < 0 ? -1.0 : double(difference) / 1024.0;
}

std::vector<std::shared_ptr<const Mapa>> vsechnyMapy() {
    std::vector<std::filesystem::path> soubory;
    for (const auto& e : std::filesystem::directory_iterator(TROVANKA_TEST_DATA)) {
        const std::string jmeno = e.path().filename().string();
        if (e.is_regular_file() && jmeno.rfind("mapa-", 0) == 0 && e.path().extension() == ".txt") {
            soubory.push_back(e.path());
        }
    }
    std::sort(soubory.begin(), soubory.end());
    // The maps where walls decide the route, made by bench/make_maps.py.
    std::vector<std::filesystem::path> walled;
    for (const auto& e : std::filesystem::directory_iterator(TROVANKA_BENCH_MAPS)) {
        if (e.is_regular_file() && e.path().extension() == ".txt") walled.push_back(e.path());
    }
    std::sort(walled.begin(), walled.end());
    soubory.insert(soubory.end(), walled.begin(), walled.end());
    std::vector<std::shared_ptr<const Mapa>> mapy;
    for (const auto& s : soubory) {
        if (auto m = nactiSoubor(s)) mapy.push_back(std::make_shared<const Mapa>(std::move(*m)));
    }
    for (Mapa (*tvorba)() : {zazdenyCil, velkaKlec, sikmaZed, bludiste, dalekyCil, mnohoStartu, rozdelena}) {
        mapy.push_back(std::make_shared<const Mapa>(tvorba()));
    }
    return mapy;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::shared_ptr<const Mapa>> mapy = vsechnyMapy();
    for (const auto& mapa : mapy) {
        benchmark::RegisterBenchmark(("hledej/" + mapa->nazev).c_str(), [mapa](benchmark::State& state) {
            SearchResult v;
            for (auto _ : state) {
                v = hledej(mapa->pole, mapa->start);
                benchmark::DoNotOptimize(v);
            }
            Mereni& m = gMereni[mapa->nazev];
            m.moves = v.route.empty() ? -1 : v.moveCount();
            m.states = v.visited;
            state.counters["moves"] = m.moves;
            state.counters["states"] = double(v.visited);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("plne_bfs/" + mapa->nazev).c_str(), [mapa](benchmark::State& state) {
            test::VysledekPlnehoHledani v;
            for (auto _ : state) {
                v = test::plneHledani(mapa->pole, mapa->start);
                benchmark::DoNotOptimize(v);
            }
            gMereni[mapa->nazev].stavuPlne = v.visited;
            state.counters["moves"] = v.moves ? *v.moves : -1;
            state.counters["states"] = double(v.visited);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Sberac sberac;
    benchmark::RunSpecifiedBenchmarks(&sberac);
    benchmark::Shutdown();

    std::printf("\n%-22s %7s %8s %12s %10s %12s %12s %9s %9s\n", "map", "size", "moves", "states",
                "search ms", "BFS states", "BFS ms", "speed-up", "peak MB");
    double sumaLog = 0;
    int zrychleni = 0;
    double nejdele = 0;
    double nejvicPameti = 0;
    for (const auto& mapa : mapy) {
        const Mereni& m = gMereni[mapa->nazev];
        if (m.hledejMs < 0) continue;
        const double pamet = spickaPameti(*mapa);
        nejdele = std::max(nejdele, m.hledejMs);
        nejvicPameti = std::max(nejvicPameti, pamet);
        const std::string rozmer =
            std::to_string(mapa->pole.sirka()) + "x" + std::to_string(mapa->pole.vyska());
        const std::string moves = m.moves < 0 ? "none" : std::to_string(m.moves);
        std::printf("%-22s %7s %8s %12llu %10.3f ", mapa->nazev.c_str(), rozmer.c_str(), moves.c_str(),
                    static_cast<unsigned long long>(m.states), m.hledejMs);
        if (m.plneMs > 0) {
            const double x = m.plneMs / m.hledejMs;
            sumaLog += std::log(x);
            ++zrychleni;
            std::printf("%12llu %12.3f %8.1fx ", static_cast<unsigned long long>(m.stavuPlne), m.plneMs, x);
        } else {
            std::printf("%12s %12s %9s ", "-", "-", "-");
        }
        std::printf("%9.1f\n", pamet);
    }
    if (zrychleni > 0) {
        std::printf("\ngeometric-mean speed-up over the plain BFS: %.1fx over %d maps (target >= 100x)\n",
                    std::exp(sumaLog / zrychleni), zrychleni);
    }
    const Mereni& otevrena = gMereni["mapa-otevrena"];
    if (otevrena.hledejMs >= 0) std::printf("mapa-otevrena: %.3f ms (target < 2 ms)\n", otevrena.hledejMs);
    std::printf("slowest map: %.3f ms (target < 30 ms); most memory: %.1f MB (target < 64 MB)\n", nejdele,
                nejvicPameti);
    std::printf(
        "peak memory: the search's resident high-water mark in a forked child, reset just before it\n");
    return 0;
}
