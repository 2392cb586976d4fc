// File operations that fail, or change the file, on cue: the seam through which tests make a map file
// go wrong in the middle of a load.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/TextFile.h"

namespace trovanka::testing {

// The operations of `inner`, with a failure or a change of the file on cue. Opens and reads are
// numbered from 1; reads are counted per open.
class ScriptedFiles final : public FileOps {
  public:
    explicit ScriptedFiles(FileOps& inner = posixFileOps()) : inner_(inner) {}

    // No read hands out more than this many bytes.
    std::size_t maxRead = SIZE_MAX;
    // Read number failRead after open number failOpen fails with failError.
    int failOpen = 0;
    int failRead = 0;
    int failError = EIO;
    // Open number refuseOpen fails with refuseError.
    int refuseOpen = 0;
    int refuseError = ENOENT;
    // Runs before each open, with its number.
    std::function<void(int)> beforeOpen;
    // Runs before each read, with the number of its open and its own.
    std::function<void(int, int)> beforeRead;

    int opens() const { return opens_; }
    // Descriptors opened and not closed.
    int openNow() const { return openNow_; }

    int open(const std::string& path) override {
        ++opens_;
        reads_ = 0;
        if (beforeOpen) beforeOpen(opens_);
        if (opens_ == refuseOpen) return -refuseError;
        const int fd = inner_.open(path);
        if (fd >= 0) ++openNow_;
        return fd;
    }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        ++reads_;
        if (beforeRead) beforeRead(opens_, reads_);
        if (opens_ == failOpen && reads_ == failRead) return -failError;
        return inner_.read(fd, buffer, std::min(size, maxRead));
    }
    void close(int fd) override {
        --openNow_;
        inner_.close(fd);
    }
    std::optional<FileIdentity> identify(int fd) override { return inner_.identify(fd); }

  private:
    FileOps& inner_;
    int opens_ = 0;
    int reads_ = 0;
    int openNow_ = 0;
};

}  // namespace trovanka::testing
