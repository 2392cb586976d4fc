// A few threads kept for the length of a search, all given the same piece of work at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trovanka {

class WorkerPool {
  public:
    // Up to `helpers` threads beside the calling one; fewer where the system starts no more.
    explicit WorkerPool(unsigned helpers);
    // Waits for the threads to end; they end between pieces of work.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // How many threads run each piece of work, the calling one included.
    unsigned size() const { return unsigned(threads_.size()) + 1; }

    // Runs work(t) for every t from 0 to size() - 1 at once, t = 0 on the calling thread, and returns when
    // all are done. An exception from any is thrown on from here (that of the lowest t) once all have ended.
    // Not to be called from two threads at once.
    void run(const std::function<void(unsigned)>& work);

  private:
    void serve(unsigned t);

    std::vector<std::thread> threads_;
    // A helper waits for work by watching round_ for a while (a level of a search follows the one before
    // within a millisecond, and waking a sleeping thread can take as long), then sleeps on started_.
    std::mutex mutex_;
    std::condition_variable started_;
    std::atomic<std::uint64_t> round_{0};  // counts the pieces of work handed out
    std::atomic<unsigned> running_{0};     // helpers still on the current piece
    std::atomic<bool> stopping_{false};
    const std::function<void(unsigned)>* work_ = nullptr;
    std::vector<std::exception_ptr> failed_;  // per thread, from the current piece
};

}  // namespace trovanka
