// Speed of the map file layer: the two measuring passes over a 100 MB file, loads that the size refuses
// (a 1 GB file of short lines, a 3 GB sparse file without a line break), a 255-line map whose second line
// is 100 MB long, which is read through, and a full load and painting of a 255 x 255 map.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "map/MapLoader.h"
#include "map/MapText.h"
#include "map/Measuring.h"
#include "platform/TextFile.h"

namespace {

using namespace trovanka;

constexpr std::int64_t kSize = 100'000'000;
constexpr std::int64_t kGigabyte = std::int64_t(1) << 30;

// The generated files, made when the first benchmark asks for them and removed at exit.
struct GeneratedFiles {
    std::filesystem::path dir;
    std::string lines;           // map lines of 255 cells with CR LF
    std::string oneLine;         // one line without any break
    std::string shortLines;      // 1 GB of short lines, as a log file has them
    std::string sparse;          // 3 GB of zero bytes, sparse
    std::string longSecondLine;  // 255 lines, the second of them 100 MB long

    GeneratedFiles() {
        dir = std::filesystem::temp_directory_path() / ("trovanka-bench-map-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        lines = (dir / "radky.txt").string();
        oneLine = (dir / "radky-bez-konce.txt").string();
        shortLines = (dir / "kratke-radky.txt").string();
        sparse = (dir / "ridky.txt").string();
        longSecondLine = (dir / "dlouhy-radek.txt").string();

        std::string line;
        for (int i = 0; i < 255; ++i) line.push_back(".:CSX"[i % 5]);
        line += "\r\n";
        std::string block;
        while (block.size() < (1u << 20)) block += line;
        write(lines, block, kSize);
        write(oneLine, std::string(1u << 20, 'X'), kSize);

        std::string log;
        while (log.size() < (1u << 20)) log += "2026-12-22 05:00:00 INFO a line of the log file\n";
        write(shortLines, log, kGigabyte);

        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            if (::ftruncate(fd, 3 * kGigabyte) != 0) std::filesystem::remove(sparse);
            ::close(fd);
        }

        std::ofstream out(longSecondLine, std::ios::binary | std::ios::trunc);
        out << "S.\n" << std::string(kSize, 'X') << "\n";
        for (int i = 0; i < 252; ++i) out << "..\n";
        out << "C.\n";
    }
    ~GeneratedFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    GeneratedFiles(const GeneratedFiles&) = delete;
    GeneratedFiles& operator=(const GeneratedFiles&) = delete;

  private:
    static void write(const std::string& path, const std::string& block, std::int64_t size) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (std::int64_t left = size; left > 0; left -= std::int64_t(block.size()))
            out.write(block.data(),
                      std::streamsize(std::min<std::int64_t>(left, std::int64_t(block.size()))));
    }
};

const GeneratedFiles& generated() {
    static const GeneratedFiles files;
    return files;
}

// One measuring pass (`measure`: measureHeight or measureWidth) over the 100 MB file `path`.
template <void (*measure)(MapText&, std::int64_t&, std::int64_t)>
void measuringPass(benchmark::State& state, const std::string& path) {
    TextFile file;
    for (auto _ : state) {
        if (file.open(path) != 0) state.SkipWithError("cannot open");
        MapText text(file);
        std::int64_t count = 0;
        measure(text, count, kNoLimit);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_HeightPass100MB(benchmark::State& state) {
    measuringPass<measureHeight>(state, generated().lines);
}
BENCHMARK(BM_HeightPass100MB)->Unit(benchmark::kMillisecond);

void BM_WidthPass100MBWithoutBreak(benchmark::State& state) {
    measuringPass<measureWidth>(state, generated().oneLine);
}
BENCHMARK(BM_WidthPass100MBWithoutBreak)->Unit(benchmark::kMillisecond);

// What a load writes into, kept from one iteration to the next as the window keeps it.
struct WindowState {
    Canvas canvas{kMaxSide, kMaxSide};
    Pole pole;
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    LoadResult load(const std::string& path) {
        return loadMap(
            path, sirka, vyska, [this]() -> Canvas& { return canvas; }, pole);
    }
};

// A load that the size refuses, from its open to its message.
void refusedLoad(benchmark::State& state, const std::string& path) {
    WindowState window;
    for (auto _ : state) {
        if (window.load(path).outcome != LoadOutcome::TooLarge) state.SkipWithError("not refused");
    }
}

void BM_LoadMap1GBShortLinesRefused(benchmark::State& state) {
    refusedLoad(state, generated().shortLines);
}
BENCHMARK(BM_LoadMap1GBShortLinesRefused)->Unit(benchmark::kMillisecond);

void BM_LoadMap3GBSparseRefused(benchmark::State& state) {
    refusedLoad(state, generated().sparse);
}
BENCHMARK(BM_LoadMap3GBSparseRefused)->Unit(benchmark::kMillisecond);

// A map within the limits is read to its end in the height pass and again in the painting.
void BM_LoadMap255LinesWith100MBSecondLine(benchmark::State& state) {
    WindowState window;
    for (auto _ : state) {
        if (window.load(generated().longSecondLine).outcome != LoadOutcome::Painted || window.sirka != 2 ||
            window.vyska != 255)
            state.SkipWithError("not painted as 2 x 255");
    }
    state.SetBytesProcessed(state.iterations() * 2 * kSize);
}
BENCHMARK(BM_LoadMap255LinesWith100MBSecondLine)->Unit(benchmark::kMillisecond);

void BM_LoadMap255x255(benchmark::State& state) {
    const std::string path = std::string(TROVANKA_TEST_DATA) + "/mapa-otevrena.txt";
    WindowState window;
    for (auto _ : state) {
        if (window.load(path).outcome != LoadOutcome::Painted || window.sirka != 255 || window.vyska != 255)
            state.SkipWithError("not painted as 255 x 255");
    }
}
BENCHMARK(BM_LoadMap255x255)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
