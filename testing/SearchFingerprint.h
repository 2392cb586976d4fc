// A search written out as plain text, so that a record of it can be kept and a later search compared with
// it line by line: the states it visited, each of its steps (a round's limit, its states and how it ended;
// the start's bound after bounds are made) and the route.
#pragma once

#include <string>

#include "search/RouteSearch.h"

namespace trovanka::test {

// Which search a fingerprint is of: hledej() or hledejWithEveryBound().
enum class SearchKind { Plain, EveryBound };

// The name of `kind` in a fingerprint's "search" line: "hledej" or "every-bound".
const char* searchKindName(SearchKind kind);

// The names of a step's kind and of how a round ended, as a fingerprint writes them: "round",
// "wall-bounds", "reach-bounds", "split-bound"; "met", "forward-ran-dry", "backward-ran-dry", "over-budget".
const char* stepName(SearchStep::Kind kind);
const char* endName(SearchStep::End end);

// The lines of `result` (no times, which differ from run to run), each ending in a line break:
//   visited N
//   round limit L|none states N end met|forward-ran-dry|backward-ran-dry|over-budget [goes-on]
//   wall-bounds|reach-bounds|split-bound start B|none
//   route x,y x,y ...        (or "route none")
std::string fingerprintLines(const SearchResult& result);

}  // namespace trovanka::test
