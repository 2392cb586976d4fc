// A device or a pipe: written into, never replaced by a file, never waited on without end.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "files/WriteSteps.h"

namespace trovanka::files {

// Opened without blocking: a pipe nobody reads fails at once with ENXIO instead of waiting for a reader.
// It stays non-blocking, so that a reader that stops reading holds the write for at most
// `options.pipeStall` without a byte taken; a slow reader that keeps taking gets everything. A reader
// that leaves gives EPIPE (SIGPIPE is ignored, files/ProcessSetUp.h).
void writeIntoStream(const WriteJob& job, const std::string& target, std::string_view text) {
    using Clock = std::chrono::steady_clock;
    struct stat opened {};
    const int fd = openForWriting(job, target, O_WRONLY, opened);
    auto fail = [&](int code, const std::string& reason) { closeAndFail(job, fd, code, reason); };
    // Written from its start without truncating, a regular file put here meanwhile would keep a tail.
    if (S_ISREG(opened.st_mode)) fail(EAGAIN, kReasonChangedMeanwhile);

    std::size_t done = 0;
    Clock::time_point lastProgress = Clock::now();
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, std::min<std::size_t>(text.size() - done, 1 << 20));
        if (n > 0) {
            done += std::size_t(n);
            lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                job.options.pipeStall - (Clock::now() - lastProgress));
            if (left.count() <= 0) fail(ETIMEDOUT, kReasonPipeStalled);
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, int(std::min<long long>(left.count(), 1000)));
            continue;
        }
        const int code = n < 0 ? errno : EIO;
        fail(code, writeFailureReason(code));
    }
    if (::close(fd) != 0 && errno != EINTR) failWrite(job, errno);
}

}  // namespace trovanka::files
