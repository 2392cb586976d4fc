/*
 * Holds a map's route search against an independent breadth-first search and against itself.
 * checkRouteSearch runs findRoute twice, takes the fewest moves from plainSearch and judges the
 * outcome, message, legality and length by them; then it repeats the search with every bound and
 * over several threads. The first mismatch ends the check and comes back as text, so later checks
 * can rely on what the earlier ones settled. An exception from one of the searches under test
 * becomes such text too.
 */
#include "testing/RouteCheck.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "route/FindRoute.h"
#include "testing/PlainSearch.h"

namespace trovanka::fuzz {

namespace {

// The first "S", column by column, each column from the top.
std::optional<Cell> firstStart(const Pole& pole) {
    // The order has to agree with the start findRoute picks: the plain search and the move-rule
    // check both begin from this cell, so on a map with several starts another order would judge
    // the route from the wrong one.
    for (int x = 1; x <= pole.sirka(); ++x)
        for (int y = 1; y <= pole.vyska(); ++y)
            if (pole(x, y) == kStart) return Cell{x, y};
    return std::nullopt;
}

}  // namespace

std::string threadsDiffer(const SearchResult& alone, const SearchResult& spread) {
    if (spread.route != alone.route) return "a different route";
    if (spread.visited != alone.visited)
        return std::to_string(spread.visited) + " states visited, " + std::to_string(alone.visited) +
               " alone";
    // The lengths are settled first, so that one index is valid in both step lists below.
    if (spread.steps.size() != alone.steps.size())
        return std::to_string(spread.steps.size()) + " steps, " + std::to_string(alone.steps.size()) +
               " alone";
    for (std::size_t i = 0; i < alone.steps.size(); ++i) {
        if (!sameStep(alone.steps[i], spread.steps[i])) return "step " + std::to_string(i + 1) + " differs";
    }
    return "";
}

std::string checkRouteSearch(const Pole& pole) {
    RouteResult first;
    RouteResult second;
    try {
        first = findRoute(pole);
        second = findRoute(pole);
    } catch (const std::exception& e) {
        return std::string("najdiCestu threw: ") + e.what();
    }
    const std::optional<Cell> start = firstStart(pole);
    const std::string message = routeMessage(first);
    if (!start) {
        if (first.outcome != RouteOutcome::NoStart || !first.route.empty())
            return "a map without \"S\" did not end with no start";
        // The plain search needs a start, so it runs only here; "moves" stays in scope in the last
        // branch, where it holds a count.
        if (message != kNoStartMessage) return "the no-start message is \"" + message + "\"";
    } else if (const std::optional<int> moves = test::plainSearch(pole, *start).moves; !moves) {
        if (first.outcome != RouteOutcome::NoRoute || !first.route.empty())
            return "a route was found where none exists";
        if (message != kNoRouteMessage) return "the no-route message is \"" + message + "\"";
    } else {
        if (first.outcome != RouteOutcome::Found)
            return "no route found where one of " + std::to_string(*moves) + " moves exists";
        // Legality comes before length, as a route that breaks the move rules could be shorter
        // than the shortest legal one.
        if (std::string fault = test::routeFault(pole, *start, first.route); !fault.empty()) return fault;
        if (first.moveCount() != *moves)
            return "the route has " + std::to_string(first.moveCount()) + " moves, the shortest " +
                   std::to_string(*moves);
        if (message != "Cesta nalezena, počet tahů: " + std::to_string(*moves) + ".")
            return "the found-route message is \"" + message + "\"";
    }
    // The first result has passed by now, so being equal to it is enough for the second.
    if (second.outcome != first.outcome || second.route != first.route)
        return "the same map gave a different outcome or route the second time";
    if (start) {
        // Every bound at once, as the search uses them only on large maps: the same number of moves.
        SearchResult every;
        try {
            every = hledejWithEveryBound(pole, *start);
        } catch (const std::exception& e) {
            return std::string("the search with every bound threw: ") + e.what();
        }
        // Only the number of moves is compared, since a map may have several shortest routes; the
        // route itself is then judged by the move rules.
        if (every.route.empty() != first.route.empty() || every.moveCount() != first.moveCount())
            return "with every bound the search found " +
                   (every.route.empty() ? std::string("no route")
                                        : std::to_string(every.moveCount()) + " moves");
        if (!every.route.empty()) {
            if (std::string fault = test::routeFault(pole, *start, every.route); !fault.empty())
                return "with every bound: " + fault;
        }
        // Every level spread over three threads, as the search spreads only long levels: the same search.
        constexpr SearchThreads kAlone{1, 0};
        constexpr SearchThreads kSpread{3, 1};
        try {
            // Both sides run the same kind of search here, so even the choice among equally short
            // routes has to match.
            if (std::string d = threadsDiffer(hledej(pole, *start, kAlone), hledej(pole, *start, kSpread));
                !d.empty())
                return "over three threads the search found " + d;
            if (std::string d = threadsDiffer(hledejWithEveryBound(pole, *start, kAlone),
                                              hledejWithEveryBound(pole, *start, kSpread));
                !d.empty())
                return "with every bound over three threads the search found " + d;
        } catch (const std::exception& e) {
            return std::string("the search over three threads threw: ") + e.what();
        }
    }
    return "";
}

}  // namespace trovanka::fuzz
