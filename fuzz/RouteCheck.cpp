#include "RouteCheck.h"

#include <cstdlib>
#include <exception>

#include "search/NajdiCestu.h"

namespace trovanka::fuzz {

namespace {

std::string at(Pozice p) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of operator+ here.
    std::string text = "(";
    text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
    return text;
}

// The first "S", column by column, each column from the top.
std::optional<Pozice> firstStart(const Pole& pole) {
    for (int x = 1; x <= pole.sirka(); ++x)
        for (int y = 1; y <= pole.vyska(); ++y)
            if (pole(x, y) == kStart) return Pozice{x, y};
    return std::nullopt;
}

}  // namespace

std::string routeFault(const Pole& pole, Pozice start, const std::vector<Pozice>& trasa) {
    if (trasa.empty()) return "the route is empty";
    if (trasa.front() != start)
        return "the route begins at " + at(trasa.front()) + ", not on the start " + at(start);
    int vx = 0;
    int vy = 0;
    for (std::size_t k = 1; k < trasa.size(); ++k) {
        const Pozice p = trasa[k];
        const int nx = p.x - trasa[k - 1].x;
        const int ny = p.y - trasa[k - 1].y;
        const std::string move = "move " + std::to_string(k) + " to " + at(p);
        if (std::abs(nx - vx) > 1 || std::abs(ny - vy) > 1)
            return move + " changes the velocity by more than 1";
        if (nx == vx && ny == vy) return move + " keeps the velocity";
        if (!pole.contains(p.x, p.y)) return move + " leaves the map";
        if (pole(p.x, p.y) == kMimoCestu) return move + " lands on \"X\"";
        if (pole(p.x, p.y) == kCil && k + 1 < trasa.size())
            return move + " lands on \"C\" before the route ends";
        vx = nx;
        vy = ny;
    }
    const Pozice end = trasa.back();
    if (pole(end.x, end.y) != kCil) return "the route ends on " + at(end) + ", which is no \"C\"";
    return "";
}

std::optional<int> shortestMoves(const Pole& pole, Pozice start) {
    const int w = pole.sirka();
    const int h = pole.vyska();
    // A move that lands on the map has a velocity within -(w - 1)..(w - 1) and -(h - 1)..(h - 1).
    const std::size_t spanX = std::size_t(2 * w - 1);
    const std::size_t spanY = std::size_t(2 * h - 1);
    const auto index = [&](const Stav& s) {
        return ((std::size_t(s.x - 1) * std::size_t(h) + std::size_t(s.y - 1)) * spanX +
                std::size_t(s.vx + w - 1)) *
                   spanY +
               std::size_t(s.vy + h - 1);
    };
    std::vector<bool> seen(std::size_t(w) * std::size_t(h) * spanX * spanY);
    std::vector<Stav> level{{start.x, start.y, 0, 0}};
    std::vector<Stav> next;
    seen[index(level.front())] = true;
    for (int moves = 1; !level.empty(); ++moves) {
        next.clear();
        for (const Stav& s : level) {
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    const Stav t{s.x + s.vx + dx, s.y + s.vy + dy, s.vx + dx, s.vy + dy};
                    if (!pole.contains(t.x, t.y) || pole(t.x, t.y) == kMimoCestu) continue;
                    if (pole(t.x, t.y) == kCil) return moves;
                    if (!seen[index(t)]) {
                        seen[index(t)] = true;
                        next.push_back(t);
                    }
                }
            }
        }
        level.swap(next);
    }
    return std::nullopt;
}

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
    } else if (const std::optional<int> moves = shortestMoves(pole, *start); !moves) {
        if (first.vysledek != VysledekCesty::BezCesty || !first.trasa.empty())
            return "a route was found where none exists";
        if (message != kZpravaBezCesty) return "the no-route message is \"" + message + "\"";
    } else {
        if (first.vysledek != VysledekCesty::Nalezena)
            return "no route found where one of " + std::to_string(*moves) + " moves exists";
        if (std::string fault = routeFault(pole, *start, first.trasa); !fault.empty()) return fault;
        if (first.pocetTahu() != *moves)
            return "the route has " + std::to_string(first.pocetTahu()) + " moves, the shortest " +
                   std::to_string(*moves);
        if (message != "Cesta nalezena, počet tahů: " + std::to_string(*moves) + ".")
            return "the found-route message is \"" + message + "\"";
    }
    if (second.vysledek != first.vysledek || second.trasa != first.trasa)
        return "the same map gave a different outcome or route the second time";
    return "";
}

}  // namespace trovanka::fuzz
