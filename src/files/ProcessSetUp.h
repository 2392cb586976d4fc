// What a process that writes files sets up once, before its first write.
#pragma once

namespace trovanka {

// Ignores SIGXFSZ and SIGPIPE, so that a file size limit (ulimit -f) and a pipe whose reader has left make
// a write fail with EFBIG or EPIPE, which the careful writer reports and recovers from, instead of killing
// the program halfway through a write. Called at the start of main by the window and the command line.
void prepareProcessForWriting();

}  // namespace trovanka
