// A file that lives in memory and has a name the map reader can open, so that fuzz inputs never touch the
// disk and parallel fuzzers never share a file.
#pragma once

#include <string>
#include <string_view>

namespace trovanka::fuzz {

class MemoryFile {
  public:
    // An empty file; throws std::system_error when the system cannot make one.
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Makes `bytes` the whole content of the file.
    void assign(std::string_view bytes);

    // A name that opens this file afresh, from its first byte, each time it is opened.
    const std::string& path() const { return path_; }

  private:
    int fd_;
    std::string path_;
};

}  // namespace trovanka::fuzz
