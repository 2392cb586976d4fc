// The search hands each long level to a few threads at once and gathers what they made as soon as run()
// returns: every thread must have run the piece, once, and ended, whether or not one of them threw.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/WorkerPool.h"
#include "support/ProcessStatus.h"

namespace trovanka {
namespace {

TEST(WorkerPool, RunsEachPieceOnceOnEveryThreadAndReturnsWhenAllAreDone) {
    WorkerPool pool(4);
    ASSERT_EQ(pool.size(), 5u);
    std::vector<int> runs(pool.size(), 0);
    std::vector<std::thread::id> ranOn(pool.size());
    for (int piece = 1; piece <= 300; ++piece) {
        pool.run([&](unsigned t) {
            // Every other piece, the helpers end well after the caller's share.
            if (t != 0 && piece % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++runs[t];
            ranOn[t] = std::this_thread::get_id();
        });
        for (unsigned t = 0; t < pool.size(); ++t) ASSERT_EQ(runs[t], piece) << "thread " << t;
    }
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    for (unsigned t = 1; t < pool.size(); ++t) {
        EXPECT_NE(ranOn[t], std::this_thread::get_id());
        for (unsigned u = 1; u < t; ++u) EXPECT_NE(ranOn[t], ranOn[u]);
    }
}

TEST(WorkerPool, WithoutHelpersTheCallerRunsThePiece) {
    WorkerPool pool(0);
    ASSERT_EQ(pool.size(), 1u);
    std::thread::id ranOn;
    pool.run([&](unsigned t) {
        EXPECT_EQ(t, 0u);
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The threads the process runs.
long threadCount() {
    return test::processStatus("Threads");
}

// A pool's end does not wait for its threads, but they end all the same, each between pieces of work, and
// a new pool made meanwhile works beside them: none is left running, watching or asleep.
// Threads that never wait are runnable all the time: the processors they take are not idle, whatever else
// the machine runs.
TEST(WorkerPool, IdleProcessorsLeaveOutThoseBusy) {
    const unsigned processors = std::thread::hardware_concurrency();
    EXPECT_LT(WorkerPool::idleProcessors(), std::max(processors, 1u)) << "the caller's own is not idle";
    const unsigned busy = std::min(processors, 4u);
    std::atomic<bool> stop{false};
    std::atomic<unsigned> started{0};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < busy; ++i) {
        spinners.emplace_back([&] {
            ++started;
            while (!stop.load()) {
            }
        });
    }
    while (started.load() < busy) std::this_thread::yield();
    const unsigned idle = WorkerPool::idleProcessors();
    stop = true;
    for (std::thread& t : spinners) t.join();
    EXPECT_LE(idle, processors > busy ? processors - busy - 1 : 0u);
}

TEST(WorkerPool, ThreadsEndOnTheirOwnOnceThePoolIsGone) {
    const long before = threadCount();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 20; ++i) {
        WorkerPool pool(6);
        std::atomic<unsigned> ran{0};
        // Some pools end while their helpers watch for work, others once they sleep.
        pool.run([&](unsigned) { ++ran; });
        if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(ran, pool.size());
    }
    // No timing is asserted: the threads are given up to a minute to end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (threadCount() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // At most as many as before: the threads of pools of earlier tests may have ended meanwhile.
    EXPECT_LE(threadCount(), before);
}

// The processor time the process has used so far.
std::chrono::microseconds processorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Helpers that watched for work without end would hold their processors for as long as the pool lives,
// taking them from every other program, as between the searches of a long run.
TEST(WorkerPool, IdleHelpersSleep) {
    WorkerPool pool(4);
    std::atomic<unsigned> ran{0};
    pool.run([&](unsigned) { ++ran; });
    EXPECT_EQ(ran, pool.size());
    // Long past the time a helper watches for work; then idle for a while, in which four watching helpers
    // would take some 400 ms of processor time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = processorTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(processorTime() - before, std::chrono::milliseconds(50));
}

// Which threads throw, and what comes back: the lowest one's failure, once every thread has ended.
struct Failure {
    const char* name;
    std::vector<unsigned> throwing;
    const char* expected;
};

void PrintTo(const Failure& c, std::ostream* os) {
    *os << c.name;
}

class WorkerPoolFailure : public testing::TestWithParam<Failure> {};

TEST_P(WorkerPoolFailure, ComesBackOnceAllHaveEnded) {
    const Failure& f = GetParam();
    WorkerPool pool(3);
    ASSERT_EQ(pool.size(), 4u);
    std::vector<std::atomic<bool>> ended(pool.size());
    try {
        pool.run([&](unsigned t) {
            // The helpers take longer than the caller, so that a run that did not wait would return first.
            if (t != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended[t] = true;
            for (const unsigned u : f.throwing) {
                if (u == t) throw std::runtime_error(std::to_string(t));
            }
        });
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), f.expected);
    }
    for (unsigned t = 0; t < pool.size(); ++t) EXPECT_TRUE(ended[t]) << "thread " << t;
    // And the pool goes on working.
    std::atomic<unsigned> ran{0};
    pool.run([&](unsigned) { ++ran; });
    EXPECT_EQ(ran, pool.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerPoolFailure,
                         testing::Values(Failure{"OneHelper", {2}, "2"}, Failure{"TheCaller", {0}, "0"},
                                         Failure{"TwoHelpers", {3, 1}, "1"},
                                         Failure{"CallerAndHelper", {2, 0}, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
