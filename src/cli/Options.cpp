#include "cli/Options.h"

#include <getopt.h>

#include <cstring>

namespace trovanka::cli {

namespace {

// The values getopt_long returns for the long options; above every character, so that none is taken for
// a short option.
enum : int { kPng = 256, kCheck, kForce, kHelp, kVersion };

const option kLongOptions[] = {
    {"png", required_argument, nullptr, kPng},   {"check", no_argument, nullptr, kCheck},
    {"force", no_argument, nullptr, kForce},     {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion}, {nullptr, 0, nullptr, 0},
};

Parsed mistake(std::string text) {
    return {std::nullopt, std::move(text)};
}

// The option as the user wrote it, without a value after "=".
std::string written(const char* argument) {
    const std::string text = argument;
    return text.substr(0, text.find('='));
}

}  // namespace

Parsed parseOptions(int argc, char** argv) {
    Options options;
    bool checking = false;
    // Our own messages instead of getopt's English ones; ":" first tells a missing value from an unknown
    // option. The parse starts afresh on each call.
    opterr = 0;
    optind = 0;
    for (;;) {
        const int c = getopt_long(argc, argv, ":h", kLongOptions, nullptr);
        if (c == -1) break;
        // The options read so far stand before optind, the one just read last of them.
        const char* argument = argv[optind > 1 ? optind - 1 : 1];
        switch (c) {
            case kPng:
                options.pictureFile = optarg;
                break;
            case kCheck:
                checking = true;
                break;
            case kForce:
                options.force = true;
                break;
            case 'h':
            case kHelp:
                options.command = Command::Help;
                return {options, {}};
            case kVersion:
                options.command = Command::Version;
                return {options, {}};
            case ':':
                return mistake("volba --png potřebuje jméno obrázku / --png needs a file name");
            default:
                // An option that takes no value given one reports the option itself in optopt.
                if (optopt >= kPng && optopt <= kVersion)
                    return mistake("volba " + written(argument) + " nemá hodnotu / " + written(argument) +
                                   " takes no value");
                if (optopt != 0)
                    return mistake(std::string("neznámá volba -") + char(optopt) + " / unknown option -" +
                                   char(optopt));
                return mistake("neznámá volba " + written(argument) + " / unknown option " +
                               written(argument));
        }
    }
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);

    if (checking) {
        options.command = Command::Check;
        if (options.pictureFile)
            return mistake("--check a --png nejdou použít spolu / --check and --png cannot be used together");
        if (options.force)
            return mistake(
                "--check a --force nejdou použít spolu / --check and --force cannot be used together");
        if (options.files.size() != 2)
            return mistake("--check potřebuje MAPU a TRASU / --check needs MAP and ROUTE");
        return {options, {}};
    }
    if (options.files.empty()) return mistake("chybí MAPA / MAP is missing");
    if (options.files.size() > 2)
        return mistake("nadbytečný argument " + options.files[2] + " / extra argument " + options.files[2]);
    return {options, {}};
}

}  // namespace trovanka::cli
