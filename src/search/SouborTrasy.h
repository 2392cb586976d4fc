// The route file: one line "column row" per position, from the start to the goal, each ended by LF.
#pragma once

#include <string>
#include <vector>

#include "search/Hledani.h"

namespace trovanka {

// The route file's text.
std::string textTrasy(const std::vector<Pozice>& trasa);

// Writes the route to `path` through a temporary file in the same folder renamed over it, so that
// the target is either the old file or the whole new one. Throws EInOutError on failure.
void ulozTrasu(const std::string& path, const std::vector<Pozice>& trasa);

}  // namespace trovanka
