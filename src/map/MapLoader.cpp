#include "map/MapLoader.h"

#include <cerrno>
#include <optional>

#include "map/MapPainting.h"
#include "map/MapText.h"
#include "map/Measuring.h"
#include "platform/EInOutError.h"

namespace trovanka {

namespace {

// The passes are read from one file only when each reads the file the first opened, unchanged: a file
// replaced or written to between them would give a grid made of two maps.
void expectFirstFile(TextFile& fmapa, const std::string& path, const std::optional<FileIdentity>& first) {
    if (!first) return;
    if (fmapa.identity() != first) throw EInOutError(ESTALE, path, kMapChangedMessage);
}

// Opens the file again from its first byte; after the first pass a failure is an input/output error, and
// so is a file other than the first pass's.
void reopen(TextFile& fmapa, const std::string& path, const std::optional<FileIdentity>& first) {
    fmapa.close();
    if (const int error = fmapa.open(path)) throw EInOutError(error, path);
    expectFirstFile(fmapa, path, first);
}

// The third pass: paints every cell, where there is a canvas to paint into, and puts its character into the
// grid.
void paintMap(TextFile& fmapa, const std::string& path, const std::optional<FileIdentity>& first, int sirka,
              int vyska, const std::function<Canvas&()>& canvas, Pole& pole) {
    const int krokx = cellSize(sirka);
    const int kroky = cellSize(vyska);
    pole.reset(sirka, vyska);
    reopen(fmapa, path, first);
    MapText text(fmapa);
    Canvas* target = nullptr;
    std::string line;
    line.reserve(std::size_t(sirka));
    for (int row = 1; row <= vyska; ++row) {
        text.readLine(line, std::size_t(sirka));
        if (canvas) {
            // The picture comes into being with its first cell, not before.
            if (!target) target = &canvas();
            paintRow(*target, row, line, sirka, krokx, kroky);
        }
        for (std::size_t i = 0; i < line.size(); ++i) pole.set(int(i) + 1, row, std::uint8_t(line[i]));
    }
    // Written to while it was painted: the rows read may come from two versions of it.
    expectFirstFile(fmapa, path, first);
}

}  // namespace

LoadResult loadMap(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                   const std::function<Canvas&()>& canvas, Pole& pole) {
    return loadMap(path, sirka, vyska, canvas, pole, posixFileOps());
}

LoadResult loadGrid(const std::string& path, Pole& pole) {
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    return loadMap(path, sirka, vyska, {}, pole);
}

LoadResult loadMap(const std::string& path, std::int32_t& sirka, std::int32_t& vyska,
                   const std::function<Canvas&()>& canvas, Pole& pole, FileOps& fileOps) {
    TextFile fmapa(fileOps);
    if (const int error = fmapa.open(path)) {
        pole.clear();
        return {LoadOutcome::CannotOpen, kReadErrorMessage, 0, 0, error};
    }

    const std::optional<FileIdentity> first = fmapa.identity();
    std::int64_t height = 0;
    std::int64_t width = 0;
    const auto storeSize = [&] {
        vyska = storedSize(height);
        sirka = storedSize(width);
    };
    storeSize();
    const auto refuse = [&]() -> LoadResult {
        storeSize();
        pole.clear();
        return {LoadOutcome::TooLarge, kTooLargeMessage};
    };
    try {
        // The width first: it needs no more than the first line's first bytes, while counting the lines
        // of a file whose first line is gigabytes long would read all of it.
        {
            MapText text(fmapa);
            measureWidth(text, width, kMaxSide);
        }
        if (width > kMaxSide) return refuse();
        reopen(fmapa, path, first);
        {
            MapText text(fmapa);
            measureHeight(text, height, kMaxSide);
        }
        if (height > kMaxSide) return refuse();
        storeSize();
        paintMap(fmapa, path, first, sirka, vyska, canvas, pole);
    } catch (...) {
        storeSize();
        pole.clear();
        throw;
    }
    return {LoadOutcome::Painted, "", sirka * cellSize(sirka), vyska * cellSize(vyska)};
}

}  // namespace trovanka
