// What a bound that follows the speed along its free axis would say from the start: a car that keeps the move
// rule along one axis, and along the other changes its speed by at most one a move but may turn round at any
// move. Not fast (a plain search over every state of that car); it shows how close such a bound comes to the
// route beside the bounds that see the walls of the search.
//
//     speed_bound MAP ...
//
// Why it never says more than the true number of moves (columns exact; rows exact is the same with the axes
// swapped): map a real state (x, y, vx, vy) to (x, y, vx, |vy|). A real move sets vy' = vy + dy, so |vy'| is
// |vy| - 1, |vy| or |vy| + 1, and lands on y + vy', which is y + |vy'| or y - |vy'|; the relaxed car may make
// that move too. Both test only the landing cell. So every real route maps to a relaxed route of as many
// moves.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "map/MapLoader.h"
#include "search/Axis.h"
#include "search/RouteSearch.h"
#include "search/bounds/WallBound.h"

namespace {

using namespace trovanka;

// The fewest moves of the relaxed car from `start` at rest to a goal, exact along the columns unless
// `rowsExact`; kUnreachable where it finds none.
std::uint32_t speedBound(const Pole& pole, Cell start, bool rowsExact) {
    // Along the exact axis a (length lengthA, top speed speedA); along the free axis b.
    const int lengthA = rowsExact ? pole.vyska() : pole.sirka();
    const int lengthB = rowsExact ? pole.sirka() : pole.vyska();
    const int speedA = largestSpeed(Axis(lengthA));
    const int speedB = largestSpeed(Axis(lengthB));
    auto cell = [&](int a, int b) { return rowsExact ? pole(b, a) : pole(a, b); };
    auto open = [&](int a, int b) {
        return a >= 1 && a <= lengthA && b >= 1 && b <= lengthB && cell(a, b) != kOffPath;
    };
    struct Relaxed {
        int a, b, va, speed;
    };
    const int velocities = 2 * speedA + 1;
    auto index = [&](const Relaxed& s) {
        return ((std::size_t(s.a - 1) * std::size_t(lengthB) + std::size_t(s.b - 1)) *
                    std::size_t(velocities) +
                std::size_t(s.va + speedA)) *
                   std::size_t(speedB + 1) +
               std::size_t(s.speed);
    };
    std::vector<char> seen(
        std::size_t(lengthA) * std::size_t(lengthB) * std::size_t(velocities) * std::size_t(speedB + 1), 0);
    const Relaxed first{rowsExact ? start.y : start.x, rowsExact ? start.x : start.y, 0, 0};
    std::vector<Relaxed> level{first};
    std::vector<Relaxed> next;
    seen[index(first)] = 1;
    for (std::uint32_t depth = 1; !level.empty(); ++depth) {
        next.clear();
        for (const Relaxed& s : level) {
            for (int dv = -1; dv <= 1; ++dv) {
                const int va = s.va + dv;
                if (va < -speedA || va > speedA) continue;
                for (int ds = -1; ds <= 1; ++ds) {
                    const int speed = s.speed + ds;
                    if (speed < 0 || speed > speedB) continue;
                    for (const int sign : {1, -1}) {
                        if (speed == 0 && sign < 0) continue;
                        const Relaxed n{s.a + va, s.b + sign * speed, va, speed};
                        if (!open(n.a, n.b)) continue;
                        if (cell(n.a, n.b) == kGoal) return depth;
                        if (seen[index(n)]) continue;
                        seen[index(n)] = 1;
                        next.push_back(n);
                    }
                }
            }
        }
        level.swap(next);
    }
    return kUnreachable;
}

void print(std::uint32_t moves) {
    if (moves >= kUnreachable) {
        std::printf(" %8s", "none");
    } else {
        std::printf(" %8u", moves);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: speed_bound MAP ...\n");
        return 2;
    }
    std::printf("%-32s %8s %8s %8s %8s %8s\n", "map", "route", "columns", "rows", "speed c", "speed r");
    for (int i = 1; i < argc; ++i) {
        Pole pole;
        const LoadResult loaded = loadGrid(argv[i], pole);
        if (loaded.outcome != LoadOutcome::Painted) {
            std::fprintf(stderr, "%s: %s\n", argv[i], loaded.message.c_str());
            return 1;
        }
        const std::optional<Cell> start = findStart(pole);
        if (!start) {
            std::fprintf(stderr, "%s: no start\n", argv[i]);
            return 1;
        }
        const SearchResult route = hledej(pole, *start);
        const int columnSpeed = largestSpeed(Axis(pole.sirka()));
        const int rowSpeed = largestSpeed(Axis(pole.vyska()));
        WallBound columns(cellBits(pole), WallBound::ExactAxis::Columns, columnSpeed, rowSpeed);
        WallBound rows(cellBits(pole), WallBound::ExactAxis::Rows, rowSpeed, columnSpeed);
        std::printf("%-32s", argv[i]);
        print(route.route.empty() ? kUnreachable : std::uint32_t(route.moveCount()));
        print(columns.fromRest(start->x, start->y));
        print(rows.fromRest(start->x, start->y));
        print(speedBound(pole, *start, false));
        print(speedBound(pole, *start, true));
        std::printf("\n");
    }
    return 0;
}
