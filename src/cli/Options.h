// The command line's arguments, parsed with getopt_long: options anywhere, "--png=FILE" as "--png FILE",
// "--" ending the options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trovanka::cli {

enum class Command {
    Find,     // find the route of MAP, write it to ROUTE or standard output
    Check,    // check ROUTE against the move rule on MAP
    Help,     // print the help
    Version,  // print the version
};

struct Options {
    Command command = Command::Find;
    std::vector<std::string> files;          // MAP and ROUTE, as given
    std::optional<std::string> pictureFile;  // --png
    bool force = false;                      // --force: replace a route file that holds no route
};

// What the arguments ask for, or the one mistake in them.
struct Parsed {
    std::optional<Options> options;  // set when the arguments are right
    std::string mistake;             // otherwise: the mistake, as one line without the program's name
};

// Parses argv[1] .. argv[argc - 1]. --help and --version end the parse where they stand (what follows them
// is not looked at, a mistake before them is told); otherwise the file count is checked for the command.
Parsed parseOptions(int argc, char** argv);

}  // namespace trovanka::cli
