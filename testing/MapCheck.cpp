#include "testing/MapCheck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <sstream>
#include <vector>

#include "testing/MemoryFile.h"
#include "map/MapLoader.h"
#include "platform/Canvas.h"

namespace trovanka::fuzz {

namespace {

// The picture before the load (no map colour, not white) and the fill colour an earlier map left behind.
constexpr TColor kUntouched = 0x123456;
constexpr TColor kCarriedBrush = 0x654321;

// What the bytes call for, worked out here from the text rules alone.
struct ExpectedMap {
    std::int64_t sirka = 0;
    std::int64_t vyska = 0;
    // The first kMaxSide lines, each without its line break but with its lone CRs still in.
    std::vector<std::string_view> lines;
};

ExpectedMap expectedMap(std::string_view bytes) {
    const std::string_view data = bytes.substr(0, bytes.find('\x1a'));
    ExpectedMap m;
    m.sirka = std::max<std::int64_t>(1, std::int64_t(std::min(data.find_first_of("\r\n"), data.size())));
    // A line break at the end of the data starts no new line; empty data is one empty line.
    std::size_t from = 0;
    do {
        const std::size_t end = std::min(data.find('\n', from), data.size());
        if (m.vyska++ < kMaxSide) m.lines.push_back(data.substr(from, end - from));
        from = end + 1;
    } while (from < data.size());
    return m;
}

std::string withoutCr(std::string_view line) {
    std::string text(line);
    std::erase(text, '\r');
    return text;
}

TColor colourAfter(std::uint8_t symbol, TColor brush) {
    switch (symbol) {
        case kPath:
            return rgb(0, 128, 0);
        case kSafePath:
            return rgb(0, 255, 0);
        case kGoal:
            return rgb(255, 0, 0);
        case kStart:
            return rgb(0, 0, 255);
        case kOffPath:
            return rgb(0, 0, 0);
        default:
            return brush;
    }
}

// The sizes a load keeps. Counting stops one past the limit, and the lines of a map too wide are not
// counted at all.
std::int32_t keptWidth(const ExpectedMap& m) {
    return std::int32_t(std::min<std::int64_t>(m.sirka, kMaxSide + 1));
}
std::int32_t keptHeight(const ExpectedMap& m) {
    return m.sirka > kMaxSide ? 0 : std::int32_t(std::min<std::int64_t>(m.vyska, kMaxSide + 1));
}

// The number of descriptors the process holds open: the loader must close the map file on every path.
long openDescriptors() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return long(std::distance(begin(entries), end(entries)));
}

class Faults {
  public:
    template <typename... Parts>
    Faults& operator()(bool broken, const Parts&... parts) {
        if (broken && text_.empty()) {
            std::ostringstream out;
            out << std::hex << std::showbase;
            (out << ... << parts);
            text_ = out.str();
        }
        return *this;
    }
    bool any() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The first pixel of row `y` that differs from `expected`, or -1.
int firstDifference(const Canvas& canvas, int y, const std::vector<TColor>& expected) {
    const TColor* pixels = canvas.pixels().data() + std::size_t(y) * kMaxSide;
    if (std::equal(expected.begin(), expected.end(), pixels)) return -1;
    return int(std::mismatch(expected.begin(), expected.end(), pixels).first - expected.begin());
}

// The grid's cells and every pixel of the canvas against the painting of `expected`.
void checkPainting(const ExpectedMap& expected, const Pole& pole, const Canvas& canvas, Faults& fault) {
    const int sirka = int(expected.sirka);
    const int vyska = int(expected.vyska);
    const int krokx = kMaxSide / sirka;
    const int kroky = kMaxSide / vyska;
    // One row of pixels as the cells of a map row paint it, untouched right of the painted area.
    std::vector<TColor> pixelRow(kMaxSide, kUntouched);
    int y = 0;
    const auto checkPixelRows = [&](int until, const char* where) {
        for (; y < until && !fault.any(); ++y) {
            const int x = firstDifference(canvas, y, pixelRow);
            if (x < 0) continue;
            fault(true, "pixel (", std::dec, x, ", ", y, ") ",
                  x >= sirka * krokx ? "right of the painted area" : where, " is ", std::hex,
                  canvas.pixel(x, y), " instead of ", pixelRow[std::size_t(x)]);
        }
    };
    TColor brush = kCarriedBrush;
    for (int row = 1; row <= vyska && !fault.any(); ++row) {
        const std::string text = withoutCr(expected.lines[std::size_t(row - 1)]);
        for (int column = 1; column <= sirka && !fault.any(); ++column) {
            const std::uint8_t symbol =
                std::size_t(column) <= text.size() ? std::uint8_t(text[std::size_t(column - 1)]) : kNoMeaning;
            fault(pole(column, row) != symbol, "grid cell (", std::dec, column, ", ", row, ") holds ",
                  int(pole(column, row)), " instead of ", int(symbol));
            brush = colourAfter(symbol, brush);
            std::fill_n(pixelRow.begin() + (column - 1) * krokx, krokx, brush);
        }
        checkPixelRows(row * kroky, "of a cell");
    }
    pixelRow.assign(kMaxSide, kUntouched);
    checkPixelRows(kMaxSide, "below the painted area");
    fault(canvas.brushColor() != brush, "the fill colour after the painting is ", canvas.brushColor(),
          " instead of ", brush);
}

}  // namespace

std::string checkMapLoad(std::string_view bytes, Pole& pole) {
    static MemoryFile file;
    file.assign(bytes);

    // One canvas for every run, made as an earlier map left it: fresh pages for each would cost more than the
    // load.
    static Canvas canvas(kMaxSide, kMaxSide);
    canvas.setBrushColor(kUntouched);
    canvas.FillRect({0, 0, kMaxSide, kMaxSide});
    canvas.setBrushColor(kCarriedBrush);
    // What an earlier map of 7 x 3 left.
    std::int32_t sirka = 7;
    std::int32_t vyska = 3;
    pole.reset(sirka, vyska);
    pole.set(1, 1, kStart);

    int canvasRequests = 0;
    const long descriptorsBefore = openDescriptors();
    LoadResult result{};
    try {
        result = loadMap(
            file.path(), sirka, vyska,
            [&]() -> Canvas& {
                ++canvasRequests;
                return canvas;
            },
            pole);
    } catch (const std::exception& e) {
        return std::string("nactiMapu threw: ") + e.what();
    } catch (...) {
        return "nactiMapu threw something that is no std::exception";
    }

    const ExpectedMap expected = expectedMap(bytes);
    const bool tooLarge = expected.sirka > kMaxSide || expected.vyska > kMaxSide;
    Faults fault;
    fault(openDescriptors() != descriptorsBefore, "the map file was left open")(
        result.outcome == LoadOutcome::CannotOpen, "a readable file counted as one that cannot be opened")(
        sirka != keptWidth(expected), "sirka is ", std::dec, sirka, " instead of ", keptWidth(expected))(
        vyska != keptHeight(expected), "vyska is ", std::dec, vyska, " instead of ", keptHeight(expected));
    if (tooLarge) {
        fault(result.outcome != LoadOutcome::TooLarge, "a map over 255 x 255 was not refused")(
            result.message != kTooLargeMessage, "the refusal's message is \"", result.message, "\"")(
            canvasRequests != 0, "a refused map asked for the canvas")(!pole.empty(),
                                                                       "a refused map left the grid filled");
    } else {
        fault(result.outcome != LoadOutcome::Painted, "a map within 255 x 255 was not painted")(
            !result.message.empty(), "a painted map came with the message \"", result.message, "\"")(
            canvasRequests == 0, "the painting never asked for the canvas")(
            result.pictureWidth != sirka * (kMaxSide / std::max(sirka, 1)) ||
                result.pictureHeight != vyska * (kMaxSide / std::max(vyska, 1)),
            "the shown area is ", std::dec, result.pictureWidth, " x ",
            result.pictureHeight)(pole.sirka() != sirka || pole.vyska() != vyska, "the grid is ", std::dec,
                                  pole.sirka(), " x ", pole.vyska(), " for a map of ", sirka, " x ", vyska);
        if (!fault.any()) checkPainting(expected, pole, canvas, fault);
    }
    return fault.text();
}

}  // namespace trovanka::fuzz
