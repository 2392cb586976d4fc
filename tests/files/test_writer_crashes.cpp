// A write killed at any moment, and two writers of one file at once: the file holds one whole text
// (or, written in place, a part of the new one with the old kept whole in a copy beside it), and the
// next write leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "WriterChild.h"
#include "files/CarefulWriter.h"
#include "files/ProcessSetUp.h"
#include "platform/EInOutError.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;
using test::contentOf;
using test::writeFile;

// Large enough that a write takes a while, small enough to be kept while it is written in place.
const std::string kOld = test::longRoute(150000, 1);
const std::string kNew = test::longRoute(200000, 7);
const std::string kAfter = "2 2\n3 2\n";

struct WayCase {
    const char* name;
    bool inPlace;  // a second hard link makes the write go into the file itself
};

void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.name;
}

class KilledWrite : public test::WriterFolder, public testing::WithParamInterface<WayCase> {
  protected:
    // The copies of the old text that a write in place keeps beside the file, by name.
    std::vector<fs::path> copies() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder_)) {
            const std::string n = e.path().filename().string();
            if (n != "trasa.txt" && n != "druhy.txt") found.push_back(e.path());
        }
        return found;
    }
};

TEST_P(KilledWrite, NeverLeavesAMixOfTwoTextsAndTheNextWriteCleansUp) {
    const fs::path target = folder_ / "trasa.txt";
    std::mt19937 random(20270105);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    int torn = 0;
    for (int round = 0; round < 60; ++round) {
        writeFile(target, kOld);
        if (GetParam().inPlace && !fs::exists(folder_ / "druhy.txt"))
            fs::create_hard_link(target, folder_ / "druhy.txt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                writeFileCarefully(target.string(), kNew);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::string now = contentOf(target);
        if (now != kOld && now != kNew) {
            // Only a write in place may be caught halfway, and only with the old text kept whole.
            ASSERT_TRUE(GetParam().inPlace)
                << "round " << round << ": the file holds " << now.size() << " bytes";
            ASSERT_EQ(now, kNew.substr(0, now.size()))
                << "round " << round << ": not a start of the new text";
            bool kept = false;
            for (const fs::path& copy : copies()) kept = kept || contentOf(copy) == kOld;
            ASSERT_TRUE(kept) << "round " << round << ": the old text is nowhere whole";
            ++torn;
        }
        // The next write finds what the killed one left and leaves nothing behind.
        writeFileCarefully(target.string(), kAfter);
        ASSERT_EQ(contentOf(target), kAfter);
        ASSERT_EQ(copies(), std::vector<fs::path>{}) << "round " << round;
    }
    RecordProperty("caughtHalfway", torn);
}

INSTANTIATE_TEST_SUITE_P(Ways, KilledWrite,
                         testing::Values(WayCase{"InPlace", true}, WayCase{"Replaced", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class TwoWriters : public test::WriterFolder, public testing::WithParamInterface<WayCase> {};

// Two writers start at the same moment, round after round; every write succeeds (the second waits for
// the first) and the file ends as one of the two texts, whole.
TEST_P(TwoWriters, EachLeaveAWholeText) {
    const fs::path target = folder_ / "trasa.txt";
    const std::string texts[2] = {test::longRoute(300000, 1), test::longRoute(250000, 9)};
    for (int round = 0; round < 100; ++round) {
        writeFile(target, "1 1\n");
        if (GetParam().inPlace && !fs::exists(folder_ / "druhy.txt"))
            fs::create_hard_link(target, folder_ / "druhy.txt");
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                ::close(start[1]);
                char go;
                (void)::read(start[0], &go, 1);  // returns when the test closes the pipe
                try {
                    writeFileCarefully(target.string(), texts[i]);
                } catch (const EInOutError& e) {
                    std::fprintf(stderr, "writer %d: %s\n", i, e.what());
                    ::_exit(1);
                }
                ::_exit(0);
            }
        }
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": a writer failed";
        }
        const std::string now = contentOf(target);
        ASSERT_TRUE(now == texts[0] || now == texts[1])
            << "round " << round << ": the file holds " << now.size() << " bytes of neither text";
        std::set<std::string> expected{"trasa.txt"};
        if (GetParam().inPlace) expected.insert("druhy.txt");
        ASSERT_EQ(names(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TwoWriters,
                         testing::Values(WayCase{"InPlace", true}, WayCase{"Replaced", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class InPlaceRecovery : public test::WriterFolder {
  protected:
    void SetUp() override {
        test::WriterFolder::SetUp();
        target_ = folder_ / "trasa.txt";
        writeFile(target_, kOldShort);
        fs::create_hard_link(target_, folder_ / "druhy.txt");
    }
    // Leaves beside the file the copy of its old text that a write in place killed halfway leaves: named
    // by the user, the device and the inode, readable by its owner alone.
    void leaveKilledWritesCopy() {
        struct stat file {};
        ASSERT_EQ(::stat(target_.c_str(), &file), 0);
        const fs::path copy = folder_ / (".trovanka-kopie-" + std::to_string(::geteuid()) + "-" +
                                         std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino));
        writeFile(copy, kOldShort);
        ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
    }
    fs::path target_;
    const std::string kOldShort = "9 9\n8 8\n7 7\n";
};

// Another program writing the file holds its lock: the write waits for it, then gives up with a reason
// and leaves the file as it was.
TEST_F(InPlaceRecovery, WriterThatHoldsTheLockTooLongMakesTheWriteFail) {
    const int holder = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    WriteOptions options;
    options.lockWait = std::chrono::milliseconds(200);
    try {
        writeFileCarefully(target_.string(), kAfter, options);
        ADD_FAILURE() << "written while another writer held the file";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), EWOULDBLOCK);
        EXPECT_EQ(std::string(e.what()), "Trasu nelze uložit do souboru „" + target_.string() +
                                             "“: soubor právě ukládá jiný program");
    }
    ::close(holder);
    EXPECT_EQ(contentOf(target_), kOldShort);
    EXPECT_EQ(names(), (std::set<std::string>{"druhy.txt", "trasa.txt"}));
}

// What a write killed halfway leaves: the file holds a start of its text, the whole old one is in the
// copy beside it. The next write takes the old text from there, so when it fails too (a size limit) it is
// the old text that comes back, not the torn one.
TEST_F(InPlaceRecovery, FailedWriteAfterAKillPutsBackTheOldTextFromTheCopy) {
    ASSERT_NO_FATAL_FAILURE(leaveKilledWritesCopy());
    writeFile(target_, "2 2\n3");
    const std::string longer = test::longRoute(100, 1);
    const test::WriteOutcome outcome = test::writeInChild(target_, longer, {}, [] {
        prepareProcessForWriting();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, EFBIG) << outcome.message;
    EXPECT_EQ(contentOf(target_), kOldShort);
    EXPECT_EQ(names(), (std::set<std::string>{"druhy.txt", "trasa.txt"})) << "the copy was not removed";
}

// The second link is gone since the kill, so the file is replaced whole: the copy is of no more use and
// goes with it.
TEST_F(InPlaceRecovery, CopyThatAKilledWriteLeftGoesWhenTheFileIsReplaced) {
    ASSERT_NO_FATAL_FAILURE(leaveKilledWritesCopy());
    fs::remove(folder_ / "druhy.txt");
    writeFileCarefully(target_.string(), kAfter);
    EXPECT_EQ(contentOf(target_), kAfter);
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

}  // namespace
}  // namespace trovanka
