#include "cli/Output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/CarefulWriter.h"

namespace trovanka::cli {

namespace {

// Writes all of `text` to `fd`, going on after a partial write or a signal: 0, or the errno.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

}  // namespace

void reserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number, which is `fd` as the lower ones are open by now.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

int writeStandardOutput(std::string_view text) {
    return writeAll(STDOUT_FILENO, text);
}

void tell(std::string_view line) {
    // Two writes and no copy: the message that memory ran out must not need memory itself.
    if (writeAll(STDERR_FILENO, line) == 0) writeAll(STDERR_FILENO, "\n");
}

std::string outputFailureReason(int code) {
    switch (code) {
        case EBADF:
            return "je zavřený";
        case ENOSPC:
        case EDQUOT:
            return "disk je plný";
        default:
            return writeFailureReason(code);
    }
}

}  // namespace trovanka::cli
