// Helpers of the map tests: a temporary folder, file operations from memory and file operations that
// fail on cue, and a load with its own canvas and grid.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "platform/TextFile.h"
#include "support/ScriptedFiles.h"

namespace trovanka::testing {

// A folder of its own for one test, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("trovanka-map-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of `name` in the folder.
    std::string path(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` into `name` as they are and gives its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return path(name);
    }

  private:
    std::filesystem::path path_;
};

// Files held in memory, each read handing out at most `chunk` bytes.
class MemoryFiles final : public FileOps {
  public:
    explicit MemoryFiles(std::size_t chunk = TextFile::kBufferSize) : chunk_(chunk) {}

    void add(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }

    int open(const std::string& path) override {
        const auto file = files_.find(path);
        if (file == files_.end()) return -ENOENT;
        open_.push_back({&file->second, 0});
        return int(open_.size()) - 1;
    }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        Open& f = open_.at(std::size_t(fd));
        const std::size_t n = std::min({size, chunk_, f.bytes->size() - f.position});
        std::copy_n(f.bytes->data() + f.position, n, buffer);
        f.position += n;
        return long(n);
    }
    void close(int) override {}

  private:
    struct Open {
        const std::string* bytes;
        std::size_t position;
    };
    std::size_t chunk_;
    std::map<std::string, std::string> files_;
    std::vector<Open> open_;
};

// The window's side of a load: the sizes, the grid and a canvas created on first request.
struct WindowState {
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    Pole pole;
    std::optional<Canvas> picture;
    int canvasCalls = 0;

    LoadResult load(const std::string& path, FileOps& fileOps = posixFileOps()) {
        return loadMap(
            path, sirka, vyska,
            [this]() -> Canvas& {
                ++canvasCalls;
                if (!picture) picture.emplace(kMaxSide, kMaxSide);
                return *picture;
            },
            pole, fileOps);
    }
    // The colour of pixel (x, y); white while no picture exists.
    TColor pixel(int x, int y) const { return picture ? picture->pixel(x, y) : clWhite; }
};

// The grid's row `row` as text, one character per column.
inline std::string gridRow(const Pole& pole, int row) {
    std::string text;
    for (int column = 1; column <= pole.sirka(); ++column) text.push_back(char(pole(column, row)));
    return text;
}

// `count` lines of `line`, each ended by `lineBreak`.
inline std::string repeatLines(const std::string& line, int count, const std::string& lineBreak = "\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + lineBreak;
    return text;
}

}  // namespace trovanka::testing
