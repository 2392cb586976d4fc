// Not a benchmark: where one search's time goes. Searches MAP RUNS times (11 unless given) in one process,
// as the benchmark does, and prints each of its rounds and the bounds made between them, with the median of
// their times. The steps are the same in every run; only their times differ.
//
// With --every-bound, the search makes every bound from its first round on, as the property test does.
//
//   build/bench/search/search_steps [--every-bound] MAP [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "runtime/FreedMemory.h"
#include "search/RouteSearch.h"
#include "testing/SearchFingerprint.h"

namespace {

using namespace trovanka;

// How a round ended; nothing for a making of bounds.
const char* roundEnd(const SearchStep& step) {
    return step.kind == SearchStep::Kind::Round ? test::endName(step.end) : "";
}

bool sameSteps(const std::vector<SearchStep>& a, const std::vector<SearchStep>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameStep);
}

}  // namespace

int main(int argc, char** argv) {
    // As the window program does.
    keepFreedMemory();
    const bool everyBound = argc > 1 && std::string(argv[1]) == "--every-bound";
    if (everyBound) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s [--every-bound] MAP [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 11;
    Pole pole;
    try {
        const LoadResult loaded = loadGrid(argv[1], pole);
        if (loaded.outcome != LoadOutcome::Painted) {
            std::fprintf(stderr, "%s: %s\n", argv[1], loaded.message.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    const std::optional<Cell> start = findStart(pole);
    if (!start) {
        std::fprintf(stderr, "%s: no start\n", argv[1]);
        return 1;
    }
    std::vector<SearchStep> steps;
    std::vector<std::vector<double>> times;
    int moves = 0;
    std::vector<double> wholeTimes;
    for (int run = 0; run < runs; ++run) {
        const auto began = std::chrono::steady_clock::now();
        const SearchResult result = everyBound ? hledejWithEveryBound(pole, *start) : hledej(pole, *start);
        wholeTimes.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        if (run == 0) {
            steps = result.steps;
            times.resize(steps.size());
            moves = result.moveCount();
        } else if (!sameSteps(steps, result.steps)) {
            std::fprintf(stderr, "%s: the steps differ between runs\n", argv[1]);
            return 1;
        }
        for (std::size_t i = 0; i < result.steps.size(); ++i)
            times[i].push_back(result.steps[i].milliseconds);
    }
    std::printf("%s: %d moves, %d runs\n", argv[1], moves, runs);
    std::printf("%-12s %10s %12s %12s  %s\n", "step", "moves", "states", "median ms", "end");
    double total = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::sort(times[i].begin(), times[i].end());
        const double median = times[i][times[i].size() / 2];
        total += median;
        const std::string limit = steps[i].moves ? std::to_string(*steps[i].moves) : "none";
        std::printf("%-12s %10s %12llu %12.3f  %s\n", test::stepName(steps[i].kind), limit.c_str(),
                    static_cast<unsigned long long>(steps[i].states), median, roundEnd(steps[i]));
    }
    std::printf("%-12s %10s %12s %12.3f\n", "all steps", "", "", total);
    // Less than all steps where the bounds that see the walls were made beside a round.
    std::sort(wholeTimes.begin(), wholeTimes.end());
    std::printf("%-12s %10s %12s %12.3f\n", "whole search", "", "", wholeTimes[wholeTimes.size() / 2]);
    return 0;
}
