// The route search: from the start cell to a goal cell in the fewest moves, under the move rule of the race.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/Pole.h"

namespace trovanka {

struct Cell {
    int x = 0;  // column, from 1
    int y = 0;  // row, from 1
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A search state: the cell the car stands on and the velocity of the move that led there.
struct State {
    int x = 0;
    int y = 0;
    int vx = 0;
    int vy = 0;
    friend bool operator==(const State&, const State&) = default;
};

// The eight successors of `s`, in the order in which the search tries them (clockwise from "right").
std::array<State, 8> successors(const State& s);

// The first "S" scanning column by column from column 1, each column from row 1 down; none in an empty grid.
std::optional<Cell> findStart(const Pole& pole);

// One step of a search, for tuning it: a round of the search, or the making of bounds before the next one.
struct SearchStep {
    // The bounds that see the walls; those again with the reach of each landing cell along their free axis;
    // the split bound.
    enum class Kind { Round, WallBounds, ReachBounds, SplitBound };
    // How a round ended: the two sides met, one of them ran dry, or the bounds along the axes alone had
    // cost enough.
    enum class End { Met, ForwardRanDry, BackwardRanDry, OverBudget };
    Kind kind = Kind::Round;
    // A round's limit on the moves, none where it has no limit; after bounds are made, the start's bound.
    std::optional<std::uint32_t> moves;
    std::uint64_t states = 0;  // the states a round visited
    End end = End::Met;        // for a round
    double milliseconds = 0;
    // A round that went on from where the round before it stopped: its states are those it added.
    bool goesOn = false;
};

// Whether two steps are the same but for their times, as two searches of one map must be.
bool sameStep(const SearchStep& a, const SearchStep& b);

struct SearchResult {
    // The positions of a shortest route from the start to the goal cell it lands on; empty when there is
    // none.
    std::vector<Cell> route;
    // How many states the search marked, over all its rounds, goal states included (for the benchmark).
    std::uint64_t visited = 0;
    // Its rounds and the bounds it made between them, in order.
    std::vector<SearchStep> steps;
    // The number of moves: route.size() - 1, or 0 without a route.
    int moveCount() const { return route.empty() ? 0 : int(route.size()) - 1; }
};

// How the search spreads a level of its states over threads: `count` threads in all, the calling one among
// them, for a level of `fromLines` lines of states or more; one thread does all where `count` is 1. With
// `onlyIdle`, no more than the processors that nothing else runs on when the first level is spread. The
// search finds the same route, state for state and step for step, whatever these are.
struct SearchThreads {
    unsigned count = 1;
    std::size_t fromLines = 0;
    // Each level waits for its slowest part, and a part whose thread shares a processor with other work
    // waits for its turn there, so on busy processors more threads make a search slower, not faster.
    bool onlyIdle = false;
};

// What hledej() uses: a thread per core, kMostThreads at most and only on idle processors, for levels of
// kDefaultFromLines lines or more (see search/Tuning.h); the environment variable TROVANKA_SEARCH_THREADS,
// "COUNT" or "COUNT,LINES", sets them instead, idle or not (1 for a single thread).
SearchThreads defaultThreads();

// A shortest route from `start`, at rest, to the first "C" it lands on, or none: a move that lands off the
// grid or on "X" goes no further. The same grid always gives the same route. Throws std::length_error for a
// grid of more than 256 columns or rows, which no map file gives.
SearchResult hledej(const Pole& pole, Cell start, SearchThreads threads = defaultThreads());

// hledej() with every lower bound it has in use from the first round on, wherever the grid has walls, and
// kept whatever they gain (SearchTuning::everyBound()): the same number of moves, by a route that may
// differ. For tests, which reach those bounds on small maps.
SearchResult hledejWithEveryBound(const Pole& pole, Cell start, SearchThreads threads = defaultThreads());

}  // namespace trovanka
