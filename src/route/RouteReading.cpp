#include "route/RouteReading.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/EInOutError.h"

namespace trovanka {

namespace {

// No valid line is longer: two 9-digit numbers with some blanks.
constexpr std::size_t kLongestLine = 64;

// Builds lines out of pieces of text and turns each into a position, which it hands on.
class RouteParser {
  public:
    explicit RouteParser(std::function<void(Cell)> take) : take_(std::move(take)) {}

    // Takes the next piece of the text; false once a bad line was met.
    bool feed(std::string_view piece) {
        for (const char c : piece) {
            if (c == '\n') {
                if (!endLine()) return false;
            } else if (line_.size() < kLongestLine) {
                line_.push_back(c);
            } else {
                return fail();
            }
        }
        return true;
    }

    // Ends the text: a last line without a line break counts as well. The first bad line, 0 if none.
    std::size_t finish() {
        if (badLine_ == 0 && !line_.empty()) endLine();
        return badLine_;
    }

  private:
    bool endLine() {
        ++lines_;
        std::string_view text = line_;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const std::optional<Cell> position = parseLine(text);
        line_.clear();
        if (!position) return fail();
        take_(*position);
        return true;
    }

    bool fail() {
        // A line ended by endLine is counted already; one cut off for its length is not.
        badLine_ = lines_ + (line_.empty() ? 0 : 1);
        return false;
    }

    static bool blank(char c) { return c == ' ' || c == '\t'; }

    static std::optional<Cell> parseLine(std::string_view text) {
        std::size_t i = 0;
        const auto skipBlanks = [&] {
            while (i < text.size() && blank(text[i])) ++i;
        };
        const auto number = [&]() -> std::optional<int> {
            int value = 0;
            std::size_t digits = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
                if (digits == 9) return std::nullopt;
                value = value * 10 + (text[i] - '0');
            }
            if (digits == 0) return std::nullopt;
            return value;
        };
        skipBlanks();
        const std::optional<int> x = number();
        if (!x || i >= text.size() || !blank(text[i])) return std::nullopt;
        skipBlanks();
        const std::optional<int> y = number();
        if (!y) return std::nullopt;
        skipBlanks();
        if (i != text.size()) return std::nullopt;
        return Cell{*x, *y};
    }

    std::string line_;
    std::size_t lines_ = 0;  // the lines ended so far
    std::size_t badLine_ = 0;
    std::function<void(Cell)> take_;
};

// Closes the descriptor on every path.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

ReadRoute parseRoute(std::string_view text) {
    ReadRoute read;
    RouteParser parser([&](Cell p) { read.route.push_back(p); });
    parser.feed(text);
    read.badLine = parser.finish();
    return read;
}

ReadRoute readRouteFile(const std::string& path) {
    ReadRoute read;
    read.badLine = readRoutePositions(path, [&](Cell p) { read.route.push_back(p); });
    return read;
}

std::size_t readRoutePositions(const std::string& path, const std::function<void(Cell)>& take) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw EInOutError(errno, path);
    RouteParser parser(take);
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EInOutError(errno, path);
        }
        if (n == 0 || !parser.feed(std::string_view(buffer.data(), std::size_t(n)))) break;
    }
    return parser.finish();
}

}  // namespace trovanka
