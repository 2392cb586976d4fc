// The search makes its two bounds at once; a failure of either must come back to the caller, and only once
// both pieces of work have ended, since each writes into the caller's objects.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/BothAtOnce.h"

namespace trovanka {
namespace {

TEST(BothAtOnce, RunsTheFirstOnAThreadOfItsOwnAndTheSecondOnTheCaller) {
    std::thread::id firstOn;
    std::thread::id secondOn;
    bothAtOnce([&] { firstOn = std::this_thread::get_id(); }, [&] { secondOn = std::this_thread::get_id(); });
    EXPECT_NE(firstOn, std::thread::id());
    EXPECT_NE(firstOn, std::this_thread::get_id());
    EXPECT_EQ(secondOn, std::this_thread::get_id());
}

// Work too short for a thread of its own runs on the caller, the first before the second.
TEST(BothAtOnce, NotApartRunsBothOnTheCallerInOrder) {
    std::thread::id firstOn;
    std::thread::id secondOn;
    std::string order;
    bothAtOnce(
        [&] {
            firstOn = std::this_thread::get_id();
            order += "first ";
        },
        [&] {
            secondOn = std::this_thread::get_id();
            order += "second";
        },
        false);
    EXPECT_EQ(firstOn, std::this_thread::get_id());
    EXPECT_EQ(secondOn, std::this_thread::get_id());
    EXPECT_EQ(order, "first second");
}

// Which of the two throws, what comes out, and that the other one still ran to its end.
struct Failure {
    const char* name;
    bool firstThrows;
    bool secondThrows;
    const char* expected;
};

void PrintTo(const Failure& c, std::ostream* os) {
    *os << c.name;
}

class BothAtOnceFailure : public testing::TestWithParam<Failure> {};

TEST_P(BothAtOnceFailure, ComesBackAfterBothHaveEnded) {
    const Failure& f = GetParam();
    std::atomic<bool> firstEnded{false};
    std::atomic<bool> secondEnded{false};
    try {
        bothAtOnce(
            [&] {
                // Long enough that the caller's side is done first, had it not waited.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                firstEnded = true;
                if (f.firstThrows) throw std::runtime_error("first");
            },
            [&] {
                secondEnded = true;
                if (f.secondThrows) throw std::runtime_error("second");
            });
        ADD_FAILURE() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), f.expected);
    }
    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(secondEnded);
}

INSTANTIATE_TEST_SUITE_P(Throws, BothAtOnceFailure,
                         testing::Values(Failure{"First", true, false, "first"},
                                         Failure{"Second", false, true, "second"},
                                         Failure{"BothTheSecondWins", true, true, "second"}),
                         [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

}  // namespace
}  // namespace trovanka
