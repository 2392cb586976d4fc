#include "runtime/WorkerPool.h"

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <system_error>

namespace trovanka {

namespace {

// How long a helper watches for the next piece of work before it sleeps: long enough for the pieces of
// work of one level, which follow each other within a fraction of this, short enough that helpers left
// idle between levels, or after the last, soon give their processors back to the programs beside them.
constexpr std::chrono::microseconds kWatch{500};

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

namespace {

// The processors the process may run on (its affinity), or the machine's where that cannot be read.
unsigned allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
    return unsigned(CPU_COUNT(&set));
}

}  // namespace

WorkerPool::WorkerPool(unsigned helpers) : shared_(std::make_shared<Shared>()) {
    shared_->failed.resize(std::size_t(helpers) + 1);
    shared_->ownProcessors = helpers + 1 <= allowedProcessors();
    for (unsigned t = 1; t <= helpers; ++t) {
        try {
            std::thread([shared = shared_, t] { serve(shared, t); }).detach();
        } catch (const std::system_error&) {
            break;
        }
        helpers_ = t;
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping.store(true);
    }
    shared_->started.notify_all();
}

unsigned WorkerPool::idleProcessors() {
    const unsigned processors = allowedProcessors();
    // The fourth field of /proc/loadavg: the threads runnable now, the calling one among them, "/", all.
    unsigned runnable = 1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        double minutes[3];
        if (std::fscanf(f, "%lf %lf %lf %u/", &minutes[0], &minutes[1], &minutes[2], &runnable) != 4)
            runnable = 1;
        std::fclose(f);
    }
    return runnable >= processors ? 0u : processors - runnable;
}

void WorkerPool::run(const std::function<void(unsigned)>& work) {
    Shared& s = *shared_;
    for (std::exception_ptr& e : s.failed) e = nullptr;
    s.work = &work;
    s.running.store(helpers_);
    {
        // Under the lock, so that a helper about to sleep sees the new round or is woken by it.
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.round.fetch_add(1);
    }
    s.started.notify_all();
    try {
        work(0);
    } catch (...) {
        s.failed[0] = std::current_exception();
    }
    while (s.running.load() != 0) {
        if (s.ownProcessors)
            pause();
        else
            std::this_thread::yield();
    }
    s.work = nullptr;
    for (const std::exception_ptr& e : s.failed) {
        if (e) std::rethrow_exception(e);
    }
}

void WorkerPool::serve(const std::shared_ptr<Shared>& shared, unsigned t) {
    Shared& s = *shared;
    std::uint64_t seen = 0;
    for (;;) {
        const auto watchUntil = std::chrono::steady_clock::now() + kWatch;
        for (unsigned spins = 0; s.round.load() == seen && !s.stopping.load(); ++spins) {
            if (s.ownProcessors) pause();
            if (!s.ownProcessors || (spins % 256 == 0 && std::chrono::steady_clock::now() > watchUntil)) {
                std::unique_lock<std::mutex> lock(s.mutex);
                s.started.wait(lock, [&] { return s.stopping.load() || s.round.load() != seen; });
            }
        }
        if (s.stopping.load()) return;
        seen = s.round.load();
        try {
            (*s.work)(t);
        } catch (...) {
            s.failed[t] = std::current_exception();
        }
        s.running.fetch_sub(1);
    }
}

}  // namespace trovanka
