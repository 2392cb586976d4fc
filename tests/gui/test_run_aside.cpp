// Work run aside from the window: the event loop goes on meanwhile, input waits, results and errors come
// back.
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "WindowFixture.h"
#include "platform/TApplication.h"

namespace trovanka::testing {
namespace {

using RunAside = WindowTest;

// Waits up to a few seconds for `flag`; true when it was set.
bool waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 500 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}

TEST_F(RunAside, EventsGoOnWhileTheWorkRunsAndTheResultComesBack) {
    std::atomic<bool> timerFired{false};
    QTimer::singleShot(0, [&] { timerFired = true; });
    // Only an event loop running beside the work can fire the timer the work waits for.
    const bool seen = Application->RunAside([&] { return waitFor(timerFired); });
    EXPECT_TRUE(seen);
}

TEST_F(RunAside, AnErrorOfTheWorkIsRethrownHere) {
    EXPECT_THROW(Application->RunAside([]() -> int { throw std::runtime_error("chyba"); }),
                 std::runtime_error);
}

}  // namespace
}  // namespace trovanka::testing
