// Every tuning value of the route search in one table. None of them changes what the search finds (a
// shortest route, or none): each decides only where it spends its effort, which bounds it makes, and when.
// So each may be changed freely as long as the search stays exact; the reason beside each is the rule it
// serves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trovanka::detail {

// A share numerator / denominator of a count, compared without rounding.
struct Share {
    std::uint64_t numerator;
    std::uint64_t denominator;

    // Whether `part` is below this share of `whole`.
    bool below(std::uint64_t part, std::uint64_t whole) const {
        return denominator * part < numerator * whole;
    }
};

// The values that steer the rounds of one search (see Schedule.h, which names each where it is used).
struct SearchTuning {
    // The budget of the bounds along the axes alone: the states a search may visit with them, per cell of
    // the map, before it makes the bounds that see the walls. On an open map the axes end the search before
    // the walls' bounds could be made; on a walled one the budget caps what the axes alone may waste.
    std::uint64_t budgetPerCell = 1;

    // A round with the axes alone on a map with walls that visits this many states or more and drops below
    // this share of them is followed by the bounds that see the walls at once: the route winds, and the
    // rest of the budget would be spent on rounds as long as those without a limit.
    std::uint64_t weakAxesFrom = 4096;
    Share weakAxesDropped{1, 8};

    // A round that visits fewer states than this is cheap enough to repeat with a larger limit.
    std::uint64_t cheapRound = 32768;
    // A round with a limit is followed by another with a limit while it drops at least this many states
    // per state it visits: the bounds then save more than the repeated rounds cost.
    std::uint64_t droppedPerVisited = 2;
    // Once the budget no longer applies (the bounds that see the walls made, or no walls), a round of this
    // many states or more that drops below this share of them is followed by one without a limit: the
    // bounds prune so little that a round without one visits hardly more than the next round with one.
    std::uint64_t weakRoundFrom = 4096;
    Share weakRoundDropped{1, 4};
    // The least step of the limit from round to round, as a part of the limit (1 / limitStepDivisor): on
    // winding maps a round just short of the shortest route costs nearly as much as one just beyond it.
    std::uint32_t limitStepDivisor = 16;

    // Bounds that gain little are kept all the same (the bounds that see the walls are never set aside, not
    // even for a round without a limit; the split bound is kept whatever it says at the start).
    bool keepWeakBounds = false;
    // The bounds that see the walls are set aside where they put the start less than
    // max(setAsideLeast, lastLimit / setAsideDivisor) above the largest limit tried: rooms joined by doors,
    // where they drop too little to pay for their masks on every move.
    std::uint32_t setAsideLeast = 2;
    std::uint32_t setAsideDivisor = 4;
    // A bound that sees the walls whose start is below this share of the other's is not made again with the
    // reach: it decides little, and making it again costs as much as making the other.
    Share remakeWithReachFrom{3, 4};
    // The split bound is made only where the cells on legs along the weaker axis are this share of the
    // track or more: elsewhere the split has nothing to give that axis.
    Share legsFrom{1, 10};
    // The split bound is made only where its smaller part holds this share of the track or more: a part
    // far smaller adds too little to the other to pass the bound that sees the walls.
    Share splitPartsFrom{1, 5};
    // With the bounds close to the route (the split bound or the reach), a round `closeSlack` moves or
    // more above the start's bound, that gap at most a closeGapDivisor-th of the start's bound, that
    // dropped fewer states than `closeDropped` of those it visited, is followed by one without a limit:
    // close bounds that see a track well are off by fewer moves, and ones that drop so little on so long a
    // route save less than the many rounds still to come cost (where they pay, near the route of a winding
    // track, they drop twice as many states as a round visits, and more).
    std::uint32_t closeSlack = 4;
    std::uint32_t closeGapDivisor = 16;
    Share closeDropped{1, 1};
    // The reach and the split bound are made together with the bounds that see the walls, not only after a
    // round with those fell short.
    bool closerBoundsWithWalls = false;

    // What hledej() uses.
    static SearchTuning standard() { return {}; }

    // Every bound from the first round on wherever the grid has walls, and kept whatever it gains: the
    // same number of moves as standard(), by a route that may differ. For the tests, which reach every
    // bound on small maps. A budget of no states per cell is spent once the start is visited.
    static SearchTuning everyBound() {
        SearchTuning t;
        t.budgetPerCell = 0;
        t.keepWeakBounds = true;
        t.remakeWithReachFrom = {0, 1};
        t.legsFrom = {0, 1};
        t.splitPartsFrom = {0, 1};
        t.closerBoundsWithWalls = true;
        return t;
    }
};

// How the search spreads its levels over threads by default (see defaultThreads()).
// A level's lines are shared out by the columns their moves land in, and a level of a 255 x 255 map spans
// some 100 to 200 of them: more threads than this would get a few columns each.
inline constexpr unsigned kMostThreads = 16;
// A level of fewer lines is short enough that handing it out and gathering it again would cost a good part
// of its work.
inline constexpr std::size_t kDefaultFromLines = 2048;
// How many lines ahead of the one being expanded the lines its moves land on are asked for from memory;
// where those lie, twice as far ahead: far enough for memory to answer, near enough to stay in the cache.
inline constexpr std::size_t kPrefetchAhead = 4;
// A level of fewer lines than this is expanded without asking memory ahead for the lines its moves land on:
// they are few enough to stay in the cache from level to level, and working out where each lies would cost
// more than a miss saves (a line of a short level moves few rows, so its moves are cheap).
inline constexpr std::size_t kPrefetchFromLines = 2048;

// The two bounds of a pair (the wall bounds, their reaches, the split bound's parts) are made at once, one
// on a thread of its own, on maps of this many cells or more; on a smaller map making both takes less than
// starting a thread.
inline constexpr std::size_t kBoundsApartFromCells = 4096;

// How the split bound tells a leg of the track from a turn (see splitCells()): a cell is on a leg along one
// axis where its run of open cells along it is at least kLegRunFactor times its run along the other, and
// at least a kLegSideDivisor-th of the map's longer side, kLeastLeg cells at least; shorter runs are the
// turns between legs, where both axes move.
inline constexpr int kLegRunFactor = 2;
inline constexpr int kLegSideDivisor = 4;
inline constexpr int kLeastLeg = 8;

// A layer of a bound that sees the walls, swapped to the map's way, moves the rows of a block of 64
// columns one by one where the block holds fewer than this many; a fuller block is transposed whole, which
// costs about as much as moving this many rows.
inline constexpr int kFewRowsToTranspose = 128;

// Which way the search lays the map (Orientation.h): turned about its diagonal where the runs of open cells
// down the columns are shorter than kShortColumnRun cells on average, so that a column's set of rows holds a
// few states where a word could hold 64, and the runs along the rows are kTurnRunFactor times as long or
// more, so that turning gives the sets longer runs to hold. A map of fewer than kTurnFromOpenCells open
// cells has few sets to a level either way, and is searched as it is.
inline constexpr double kShortColumnRun = 8.0;
inline constexpr double kTurnRunFactor = 2.0;
inline constexpr std::size_t kTurnFromOpenCells = 4096;

}  // namespace trovanka::detail
