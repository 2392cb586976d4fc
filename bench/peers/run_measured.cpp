// run_measured OUT ERR PROGRAM [ARG ...]: runs PROGRAM once as a process of its own, its standard input
// from /dev/null, its standard output into OUT and its standard error into ERR, and prints one line:
// "NANOSECONDS PEAK_KB EXIT_STATUS" (wall time from before the fork to after the wait, the child's peak
// resident memory as wait4 reports it, and its exit status, 128 + N for a signal N).
//
// The child's peak counts the memory of the process it was forked from until it calls exec: forked from
// the benchmark's Python (some 18 MB) every child would seem to need that much. This launcher is linked
// statically and touches little, so what it adds is a small fraction of a megabyte.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Opens `path` onto descriptor `fd` in the child; false when it cannot.
bool redirect(int fd, const char* path, int flags) {
    const int opened = open(path, flags, 0644);
    if (opened < 0) return false;
    if (opened != fd) {
        if (dup2(opened, fd) < 0) return false;
        close(opened);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: run_measured OUT ERR PROGRAM [ARG ...]\n");
        return 2;
    }
    const long long begin = nowNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        const int write = O_WRONLY | O_CREAT | O_TRUNC;
        if (!redirect(0, "/dev/null", O_RDONLY) || !redirect(1, argv[1], write) ||
            !redirect(2, argv[2], write))
            _exit(126);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) {
        std::perror("wait4");
        return 2;
    }
    const long long elapsed = nowNs() - begin;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, code);
    return 0;
}
