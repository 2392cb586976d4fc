/*
 * Searches the map twice and holds the first result against a start and a shortest move count
 * worked out apart from that search. The map has no start, no route or a route, and each case
 * fixes the outcome, the route and the exact message. The first broken rule comes back as text.
 */
#include "RouteCheck.h"

#include <cstdlib>
#include <exception>

#include "search/NajdiCestu.h"
#include "support/PlneHledani.h"

namespace trovanka::fuzz {

namespace {

// The first "S", column by column, each column from the top.
std::optional<Pozice> firstStart(const Pole& pole) {
    // With "S" at (1, 5) and (2, 1), column 1 is scanned first, so (1, 5) is returned.
    for (int x = 1; x <= pole.sirka(); ++x)
        for (int y = 1; y <= pole.vyska(); ++y)
            if (pole(x, y) == kStart) return Pozice{x, y};
    return std::nullopt;
}

}  // namespace

std::string checkRouteSearch(const Pole& pole) {
    Cesta first;
    Cesta second;
    try {
        first = najdiCestu(pole);
        second = najdiCestu(pole);
    } catch (const std::exception& e) {
        return std::string("najdiCestu threw: ") + e.what();
    }
    const std::optional<Pozice> start = firstStart(pole);
    const std::string message = zpravaCesty(first);
    if (!start) {
        if (first.vysledek != VysledekCesty::BezStartu || !first.trasa.empty())
            return "a map without \"S\" did not end with no start";
        if (message != kZpravaBezStartu) return "the no-start message is \"" + message + "\"";
    } else if (const std::optional<int> moves = test::plneHledani(pole, *start).tahu; !moves) {
        if (first.vysledek != VysledekCesty::BezCesty || !first.trasa.empty())
            return "a route was found where none exists";
        if (message != kZpravaBezCesty) return "the no-route message is \"" + message + "\"";
    } else {
        // `moves` is still in scope here and holds a value, because the branch above took the
        // empty case.
        if (first.vysledek != VysledekCesty::Nalezena)
            return "no route found where one of " + std::to_string(*moves) + " moves exists";
        if (std::string fault = test::routeFault(pole, *start, first.trasa); !fault.empty()) return fault;
        if (first.pocetTahu() != *moves)
            return "the route has " + std::to_string(first.pocetTahu()) + " moves, the shortest " +
                   std::to_string(*moves);
        if (message != "Cesta nalezena, počet tahů: " + std::to_string(*moves) + ".")
            return "the found-route message is \"" + message + "\"";
    }
    // The first result has passed its checks by now, so a difference here means that repeating the
    // search changed its answer.
    if (second.vysledek != first.vysledek || second.trasa != first.trasa)
        return "the same map gave a different outcome or route the second time";
    return "";
}

}  // namespace trovanka::fuzz
