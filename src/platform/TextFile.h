// The map file as the loader reads it: opened by name, read in order through a buffer of its own, closed
// on every path. The system calls go through FileOps, so that tests can make them fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace trovanka {

// What tells one file from another, and a file from itself after it was written to: two opens of a name
// read the same bytes only when both give equal identities.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file operations the reading needs. Results below 0 are a negated errno value.
class FileOps {
  public:
    virtual ~FileOps() = default;
    // Opens the existing file `path` for reading: a blocking descriptor, or -errno; anything that is no
    // regular file is refused: a folder with -EISDIR, anything else with -EACCES.
    virtual int open(const std::string& path) = 0;
    // Reads at most `size` bytes into `buffer`: the count read, 0 at the end of the file, or -errno.
    virtual long read(int fd, std::uint8_t* buffer, std::size_t size) = 0;
    // Closes a descriptor that open gave.
    virtual void close(int fd) = 0;
    // The identity of the file open as `fd`, or nothing when these operations cannot tell; a file
    // without an identity is taken as unchanged.
    virtual std::optional<FileIdentity> identify(int fd) {
        (void)fd;
        return std::nullopt;
    }
};

// The operations of the system itself.
FileOps& posixFileOps();

class TextFile {
  public:
    // How many bytes one read asks for.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // A closed file that will use `ops` for its operations.
    explicit TextFile(FileOps& ops = posixFileOps());
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Closes what is open, then opens `path` from its first byte: 0, or the errno of the failure.
    int open(const std::string& path);
    // The identity of the open file (FileOps::identify); nothing when no file is open.
    std::optional<FileIdentity> identity();
    // Closes the file; harmless when nothing is open.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // The next bytes of the file, valid until the next call; empty at the end of the file.
    // A failed read throws EInOutError.
    std::span<const std::uint8_t> read();

  private:
    FileOps& ops_;
    int fd_ = -1;
    std::string path_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

}  // namespace trovanka
