/*
 * Turns a SearchResult into lines of text that can be compared exactly. fingerprintLines writes
 * the visited count, then the steps in the order they are stored, then the route, and takes its
 * words from the small naming functions, so a changed word there makes the text differ from
 * records kept earlier.
 */
#include "testing/SearchFingerprint.h"

#include <optional>

namespace trovanka::test {

namespace {

// An absent count is written as "none", which keeps it apart from a count of 0.
std::string movesText(const std::optional<std::uint32_t>& moves) {
    return moves ? std::to_string(*moves) : "none";
}

}  // namespace

const char* stepName(SearchStep::Kind kind) {
    switch (kind) {
        case SearchStep::Kind::Round:
            return "round";
        case SearchStep::Kind::WallBounds:
            return "wall-bounds";
        case SearchStep::Kind::ReachBounds:
            return "reach-bounds";
        case SearchStep::Kind::SplitBound:
            return "split-bound";
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return "?";
}

const char* endName(SearchStep::End end) {
    switch (end) {
        case SearchStep::End::Met:
            return "met";
        case SearchStep::End::ForwardRanDry:
            return "forward-ran-dry";
        case SearchStep::End::BackwardRanDry:
            return "backward-ran-dry";
        case SearchStep::End::OverBudget:
            return "over-budget";
    }
    return "?";
}

const char* searchKindName(SearchKind kind) {
    return kind == SearchKind::Plain ? "hledej" : "every-bound";
}

std::string fingerprintLines(const SearchResult& result) {
    std::string text = "visited " + std::to_string(result.visited) + "\n";
    for (const SearchStep& step : result.steps) {
        text += stepName(step.kind);
        // Only a round has states and an end to tell; a round with limit 6 and 40 states that met
        // gives "round limit 6 states 40 end met".
        if (step.kind == SearchStep::Kind::Round) {
            text += " limit " + movesText(step.moves) + " states " + std::to_string(step.states) + " end " +
                    endName(step.end);
            if (step.goesOn) text += " goes-on";
        } else {
            text += " start " + movesText(step.moves);
        }
        text += "\n";
    }
    text += "route";
    if (result.route.empty()) text += " none";
    for (const Cell& c : result.route) {
        text += ' ';
        text += std::to_string(c.x);
        text += ',';
        text += std::to_string(c.y);
    }
    return text + "\n";
}

}  // namespace trovanka::test
