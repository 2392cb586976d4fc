// Why a file could not be read, in the same Czech words as the reasons a write fails with.
#pragma once

#include <string>

namespace trovanka {

// Why a file could not be opened or read, for a system error code (an errno value), in Czech words the user
// can act on: "soubor neexistuje", "přístup odepřen", "je to složka", ...
std::string readFailureReason(int code);

}  // namespace trovanka
