// The command line's standard streams: every write to standard output is checked, so that a full disk, a
// closed output or a pipe nobody reads is reported and not taken for success.
#pragma once

#include <string>
#include <string_view>

namespace trovanka::cli {

// Opens /dev/null, read-only, on each of the descriptors 0, 1 and 2 that is closed: no file the program
// opens then takes such a number (a route written to "standard output" would land in it), and a write to
// a closed output fails with EBADF, which is reported.
void reserveStandardStreams();

// Writes `text` whole to standard output: 0, or the errno of the failed write.
int writeStandardOutput(std::string_view text);

// Writes `line` and a line break to standard error. A failure is not reported: no output is left to
// report it on.
void tell(std::string_view line);

// Why standard output could not be written, in Czech words: "je zavřený", "disk je plný", ...
std::string outputFailureReason(int code);

}  // namespace trovanka::cli
