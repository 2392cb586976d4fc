// A few threads kept for the length of a search, all given the same piece of work at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace trovanka {

class WorkerPool {
  public:
    // Up to `helpers` threads beside the calling one; fewer where the system starts no more.
    explicit WorkerPool(unsigned helpers);
    // Tells the threads to end, and returns without waiting for them: they end between pieces of work, on
    // their own, and touch nothing of the pool but what they share with it, so a search never waits for
    // threads it no longer needs.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The processors the calling thread may run on that no other runnable thread of the system needs now:
    // a guess, as the system counts them at this moment.
    static unsigned idleProcessors();

    // How many threads run each piece of work, the calling one included.
    unsigned size() const { return helpers_ + 1; }

    // Runs work(t) for every t from 0 to size() - 1 at once, t = 0 on the calling thread, and returns when
    // all are done. An exception from any is thrown on from here (that of the lowest t) once all have ended.
    // Not to be called from two threads at once.
    void run(const std::function<void(unsigned)>& work);

  private:
    // What the helpers share with the pool, and keep while they run.
    struct Shared {
        // A helper waits for work by watching round for a while (waking a sleeping thread can take as long
        // as a piece of work of a level), then sleeps on started.
        std::mutex mutex;
        std::condition_variable started;
        std::atomic<std::uint64_t> round{0};  // counts the pieces of work handed out
        std::atomic<unsigned> running{0};     // helpers still on the current piece
        std::atomic<bool> stopping{false};
        // Whether every thread of the pool has a processor of its own to run on. Where it has not, a
        // thread that watches or waits by spinning takes the processor from the one it waits for, so then
        // the helpers sleep at once and the caller yields while it waits.
        bool ownProcessors = true;
        const std::function<void(unsigned)>* work = nullptr;
        std::vector<std::exception_ptr> failed;  // per thread, from the current piece
    };
    static void serve(const std::shared_ptr<Shared>& shared, unsigned t);

    std::shared_ptr<Shared> shared_;
    unsigned helpers_ = 0;
};

}  // namespace trovanka
