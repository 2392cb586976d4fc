#include "testing/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace trovanka::fuzz {

namespace {
[[noreturn]] void failWith(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

MemoryFile::MemoryFile() : fd_(memfd_create("trovanka-fuzz-map", MFD_CLOEXEC)) {
    if (fd_ < 0) failWith("memfd_create");
    // Opening /proc/self/fd/N opens the file itself anew, with its own offset, as a second open by name
    // would.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    ::close(fd_);
}

void MemoryFile::assign(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0) failWith("ftruncate");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failWith("pwrite");
        done += std::size_t(n);
    }
}

}  // namespace trovanka::fuzz
