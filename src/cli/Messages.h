// The texts of trovanka-cesta: its help, its messages about files in the form Unix tools use
// ("trovanka-cesta: FILE: REASON") and the words of the route check.
#pragma once

#include <string>

#include "platform/EInOutError.h"
#include "route/RouteRules.h"

namespace trovanka::cli {

// The help that --help prints.
extern const char* const kUsage;

// The line under the mistake in the arguments.
inline constexpr const char* kHelpPointer = "Nápovědu vypíše: trovanka-cesta --help";

// "trovanka-cesta: TEXT"
std::string programMessage(const std::string& text);

// "trovanka-cesta: FILE: REASON"
std::string fileMessage(const std::string& file, const std::string& reason);

// The reason a write through the careful writer failed, from its error: the reason its message gives
// after the file's name, or the words for its error code.
std::string writeReason(const EInOutError& error);

// A number of moves with the Czech plural: 1 tah, 2 tahy, 5 tahů.
std::string movesText(long long n);

// What the check says of a route that breaks a rule; lines are numbered from 1, as in the route file.
std::string brokenRule(const RouteVerdict& verdict, Cell start);

}  // namespace trovanka::cli
