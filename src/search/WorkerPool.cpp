/*
 * Hands one function to all threads by raising a round counter, then waits until the helpers have
 * counted themselves off. run() sets the work pointer and the count before raising the counter, so
 * a helper that sees the new round in serve() finds both ready. Exceptions wait in per-thread
 * slots until every helper is done.
 */
#include "search/WorkerPool.h"

#include <chrono>
#include <system_error>

namespace trovanka {

namespace {

// How long a helper watches for the next piece of work before it sleeps.
constexpr std::chrono::microseconds kWatch{2000};

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

WorkerPool::WorkerPool(unsigned helpers) {
    // Sized before any thread starts, so the slots never move while helpers write to them; slot 0
    // is the caller's.
    failed_.resize(std::size_t(helpers) + 1);
    threads_.reserve(helpers);
    for (unsigned t = 1; t <= helpers; ++t) {
        try {
            threads_.emplace_back([this, t] { serve(t); });
        } catch (const std::system_error&) {
            // If the third of 4 starts fails, helpers 1 and 2 remain and size() is 3.
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true);
    }
    started_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::run(const std::function<void(unsigned)>& work) {
    for (std::exception_ptr& e : failed_) e = nullptr;
    work_ = &work;
    running_.store(unsigned(threads_.size()));
    {
        // Under the lock, so that a helper about to sleep sees the new round or is woken by it.
        const std::lock_guard<std::mutex> lock(mutex_);
        round_.fetch_add(1);
    }
    started_.notify_all();
    try {
        work(0);
    } catch (...) {
        // Held back because helpers may still be calling `work`, which must outlive their use of
        // it.
        failed_[0] = std::current_exception();
    }
    while (running_.load() != 0) pause();
    work_ = nullptr;
    for (const std::exception_ptr& e : failed_) {
        if (e) std::rethrow_exception(e);
    }
}

void WorkerPool::serve(unsigned t) {
    std::uint64_t seen = 0;
    for (;;) {
        const auto watchUntil = std::chrono::steady_clock::now() + kWatch;
        for (unsigned spins = 0; round_.load() == seen && !stopping_.load(); ++spins) {
            pause();
            if (spins % 256 == 0 && std::chrono::steady_clock::now() > watchUntil) {
                std::unique_lock<std::mutex> lock(mutex_);
                started_.wait(lock, [&] { return stopping_.load() || round_.load() != seen; });
            }
        }
        if (stopping_.load()) return;
        seen = round_.load();
        try {
            (*work_)(t);
        } catch (...) {
            failed_[t] = std::current_exception();
        }
        // Comes last: at zero, run() reads failed_ and may start another round.
        running_.fetch_sub(1);
    }
}

}  // namespace trovanka
