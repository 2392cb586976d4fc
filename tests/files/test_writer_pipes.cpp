// A pipe is written into without waiting for ever: a reader that never reads fails the write after a
// bounded stall, and a slow reader still gets everything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "WriterChild.h"
#include "files/CarefulWriter.h"
#include "files/ProcessSetUp.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far more than the 64 KB a pipe holds.
const std::string kLongText = test::longRoute(100000, 1);

class PipeWrite : public test::WriterFolder {
  protected:
    fs::path makeFifo() {
        const fs::path fifo = folder_ / "roura";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        return fifo;
    }
};

TEST_F(PipeWrite, ReaderThatNeverReadsFailsTheWriteAfterTheStall) {
    const fs::path fifo = makeFifo();
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteOptions options;
    options.pipeStall = 300ms;
    // The child keeps its copy of the reader open and never reads from it.
    const test::WriteOutcome outcome = test::writeInChild(
        fifo, kLongText, options, [] { prepareProcessForWriting(); }, std::nullopt, 30s);
    ::close(reader);
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, ETIMEDOUT) << outcome.message;
    EXPECT_EQ(outcome.message, "Trasu nelze uložit do souboru „" + fifo.string() + "“: z roury nikdo nečte");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PipeWrite, SlowReaderGetsEverything) {
    const fs::path fifo = makeFifo();
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string received;
    std::thread slow([&] {
        // Reads 4 KB every 2 ms until the writer closes its end.
        bool writerSeen = false;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            char chunk[4096];
            const ssize_t n = ::read(reader, chunk, sizeof chunk);
            if (n > 0) {
                received.append(chunk, std::size_t(n));
                writerSeen = true;
            } else if (n == 0 && writerSeen) {
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
    });
    WriteOptions options;
    options.pipeStall = 2000ms;
    writeFileCarefully(fifo.string(), kLongText, options);
    slow.join();
    ::close(reader);
    EXPECT_EQ(received.size(), kLongText.size());
    EXPECT_TRUE(received == kLongText);
}

}  // namespace
}  // namespace trovanka
