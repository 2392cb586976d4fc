// The writer under a file size limit, a pipe whose reader leaves, and a small stack: the write fails
// with a reason, or succeeds, and never kills the program halfway with the old file lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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

const std::string kOld = test::longRoute(20, 1);    // 20 lines, under 100 bytes
const std::string kNew = test::longRoute(4000, 1);  // some 30 KB, more than one buffer of the writer

void limitFileSize(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(5);
}

struct LimitCase {
    const char* name;
    bool inPlace;  // a second hard link makes the write go into the file itself
    rlim_t limit;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class SizeLimit : public test::WriterFolder, public testing::WithParamInterface<LimitCase> {};

// As `ulimit -f` in the shell that starts the program: the write fails with EFBIG and the old file is whole.
TEST_P(SizeLimit, FailsTheWriteAndKeepsTheOldFile) {
    const fs::path target = folder_ / "trasa.txt";
    writeFile(target, kOld);
    if (GetParam().inPlace) fs::create_hard_link(target, folder_ / "druhy.txt");
    const std::set<std::string> before = names();
    const rlim_t limit = GetParam().limit;
    const test::WriteOutcome outcome = test::writeInChild(target, kNew, {}, [limit] {
        prepareProcessForWriting();
        limitFileSize(limit);
    });
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, EFBIG) << outcome.message;
    EXPECT_EQ(outcome.message,
              "Trasu nelze uložit do souboru „" + target.string() + "“: soubor by byl příliš velký");
    EXPECT_EQ(contentOf(target), kOld);
    EXPECT_EQ(names(), before) << "a temporary file or a copy was left behind";
}

INSTANTIATE_TEST_SUITE_P(Limits, SizeLimit,
                         testing::Values(LimitCase{"InPlaceBelowTheOldSize", true, 50},
                                         LimitCase{"InPlaceBetweenTheOldAndTheNewSize", true, 8192},
                                         LimitCase{"ReplacedBelowTheOldSize", false, 50},
                                         LimitCase{"ReplacedBetweenTheOldAndTheNewSize", false, 8192}),
                         [](const auto& info) { return std::string(info.param.name); });

class PipeAndStack : public test::WriterFolder {};

// The reader takes a little and leaves: EPIPE, reported, instead of SIGPIPE ending the program.
TEST_F(PipeAndStack, PipeWhoseReaderLeavesFailsWithAReason) {
    const fs::path fifo = folder_ / "roura";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        pollfd wait{reader, POLLIN, 0};
        if (::poll(&wait, 1, 20000) == 1) {
            char some[100];
            (void)::read(reader, some, sizeof some);
        }
        ::close(reader);
    });
    // Far more than a pipe holds, so that the writer is still writing when the reader leaves.
    const test::WriteOutcome outcome = test::writeInChild(fifo, test::longRoute(200000, 1), {}, [reader] {
        ::close(reader);
        prepareProcessForWriting();
    });
    leaving.join();
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, EPIPE) << outcome.message;
    EXPECT_EQ(outcome.message, "Trasu nelze uložit do souboru „" + fifo.string() + "“: z roury nikdo nečte");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A thread with a 64 KB stack, as some hosts give, writes a file in place (a second hard link).
TEST_F(PipeAndStack, WriteInPlaceRunsOnASmallStack) {
    const fs::path target = folder_ / "trasa.txt";
    writeFile(target, kOld);
    fs::create_hard_link(target, folder_ / "druhy.txt");
    const fs::path name = target;
    const test::WriteOutcome outcome = test::writeInChild(folder_ / "neni" / "nic.txt", "", {}, [name] {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, 64 * 1024);
        pthread_t thread;
        const auto body = [](void* arg) -> void* {
            try {
                writeFileCarefully(static_cast<const fs::path*>(arg)->string(), kNew);
            } catch (...) {
                ::_exit(6);
            }
            return nullptr;
        };
        if (pthread_create(&thread, &attributes, body, const_cast<fs::path*>(&name)) != 0) ::_exit(7);
        pthread_join(thread, nullptr);
    });
    // The write on the small stack came first; the child's own write then fails for its missing folder.
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, ENOENT);
    EXPECT_EQ(contentOf(target), kNew);
    EXPECT_EQ(contentOf(folder_ / "druhy.txt"), kNew);
}

}  // namespace
}  // namespace trovanka
