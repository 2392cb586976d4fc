#include "files/ProcessSetUp.h"

#include <csignal>

namespace trovanka {

void prepareProcessForWriting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Killed by SIGXFSZ in the middle of writing a file in place, the program could not put the old
    // content back; ignored, the write fails with EFBIG and the writer restores it.
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    // Killed by SIGPIPE when a pipe's reader leaves, the program would end without a word; ignored, the
    // write fails with EPIPE and says why.
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace trovanka
