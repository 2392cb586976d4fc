// The soak run: the route search against the plain search on generated maps of every family, larger ones
// too, with a new seed each run, until the time is up. Every map they disagree on is kept as a file.
//   soak_search [--minutes M] [--out FOLDER] [--workers N] [--seed S]
//   soak_search --corpus FOLDER COUNT   writes COUNT small maps of each family, as fuzz seeds
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "testing/MapCheck.h"
#include "testing/RouteCheck.h"
#include "testing/MapFamilies.h"

namespace {

namespace fs = std::filesystem;
using trovanka::test::MapFamily;
using trovanka::test::MapLimits;

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Mostly maps the plain search takes in milliseconds, now and then one up to the largest size.
MapLimits pickLimits(std::mt19937_64& random) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    if (roll < 70) return {64, 80};
    if (roll < 96) return {128, 128};
    return {255, 255};
}

struct Tally {
    std::uint64_t compared = 0;
    std::uint64_t disagreements = 0;
};

// Compares maps drawn from `seed` until `deadline`, keeping each disagreement in `out`.
Tally soak(std::uint64_t seed, std::chrono::steady_clock::time_point deadline, const fs::path& out,
           unsigned worker) {
    std::mt19937_64 random(seed);
    Tally tally;
    while (std::chrono::steady_clock::now() < deadline) {
        const MapFamily family = trovanka::test::kAllFamilies[std::uniform_int_distribution<int>(
            0, int(std::size(trovanka::test::kAllFamilies)) - 1)(random)];
        const std::string file = trovanka::test::generateMapFile(family, random, pickLimits(random));
        trovanka::Pole pole;
        std::string fault = trovanka::fuzz::checkMapLoad(file, pole);
        if (fault.empty()) fault = trovanka::fuzz::checkRouteSearch(pole);
        ++tally.compared;
        if (fault.empty()) continue;
        const fs::path kept = out / ("disagreement-" + std::to_string(seed) + "-" + std::to_string(worker) +
                                     "-" + std::to_string(tally.disagreements++) + ".txt");
        writeFile(kept, file);
        std::printf("%s, %d x %d: %s\n  kept as %s\n", trovanka::test::familyName(family), pole.sirka(),
                    pole.vyska(), fault.c_str(), kept.c_str());
        std::fflush(stdout);
    }
    return tally;
}

int writeCorpus(const fs::path& folder, int count) {
    fs::create_directories(folder);
    std::mt19937_64 random(20261222);
    for (const MapFamily family : trovanka::test::kAllFamilies) {
        for (int i = 0; i < count; ++i) {
            const std::string name =
                std::string(trovanka::test::familyName(family)) + "-" + std::to_string(i) + ".txt";
            writeFile(folder / name, trovanka::test::generateMapFile(family, random, {24, 24}));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30;
    fs::path out = "disagreements";
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t seed = std::random_device{}() ^ (std::uint64_t(std::random_device{}()) << 32);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--corpus" && i + 2 < argc) return writeCorpus(argv[i + 1], std::atoi(argv[i + 2]));
        if (arg == "--minutes" && hasValue) {
            minutes = std::atof(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--workers" && hasValue) {
            threads = unsigned(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else {
            std::fprintf(stderr,
                         "usage: soak_search [--minutes M] [--out FOLDER] [--workers N] [--seed S]\n"
                         "       soak_search --corpus FOLDER COUNT\n");
            return 2;
        }
    }
    fs::create_directories(out);
    std::printf("soak: %.1f min on %u workers, seed %llu, disagreements into %s\n", minutes, threads,
                static_cast<unsigned long long>(seed), out.c_str());
    std::fflush(stdout);

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double, std::ratio<60>>(minutes));
    // One process a worker: the load check counts the process's open descriptors, so it needs the process to
    // itself.
    std::vector<std::pair<pid_t, int>> workers;
    for (unsigned t = 0; t < threads; ++t) {
        int counts[2];
        if (pipe(counts) != 0) return 2;
        const pid_t pid = fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            close(counts[0]);
            const Tally tally = soak(seed + t * 0x9E3779B97F4A7C15ULL, deadline, out, t);
            const bool sent = write(counts[1], &tally, sizeof tally) == ssize_t(sizeof tally);
            _exit(sent ? 0 : 2);
        }
        close(counts[1]);
        workers.push_back({pid, counts[0]});
    }
    Tally total;
    bool complete = true;
    for (const auto& [pid, counts] : workers) {
        Tally tally;
        complete = read(counts, &tally, sizeof tally) == ssize_t(sizeof tally) && complete;
        close(counts);
        int status = 0;
        waitpid(pid, &status, 0);
        complete = WIFEXITED(status) && WEXITSTATUS(status) == 0 && complete;
        total.compared += tally.compared;
        total.disagreements += tally.disagreements;
    }
    std::printf("soak: %llu maps compared with the plain search, %llu disagreements%s\n",
                static_cast<unsigned long long>(total.compared),
                static_cast<unsigned long long>(total.disagreements), complete ? "" : " (a worker failed)");
    return total.disagreements == 0 && complete ? 0 : 1;
}
