// The rounds of the route search and the bounds made between them, as a schedule: after each round, the
// first step whose condition holds.
//
// The search runs in rounds, as iterative deepening A* does: a round is a bidirectional search (RoundSearch)
// that drops every state whose depth plus lower bound exceeds the round's limit. The first limit is the
// start's own bound. A round that meets within its limit has found a shortest route; a side that runs dry
// without having dropped a state proves there is none; otherwise the limit grows and a new round starts.
//
//   after a round that ...             the search ...
//   went over the budget                makes the bounds that see the walls (afterBudget)
//   met within its limit                has its route
//   ran dry, dropping nothing there     knows there is no route
//   else                                takes the next limit (none where the bounds drop little of what
//                                       a round visits), or makes bounds first (afterShortRound):
//     had the axes alone on a map with walls and dropped little of what it visited
//                                       makes the bounds that see the walls at once, the budget unspent
//     had the bounds that see the walls, and no closer ones yet
//                                       makes the split bound (where the track's two kinds of legs are
//                                       both large) or the reach (addCloserBounds)
//     had the closer bounds, stayed below the route far above the start's bound, and dropped little
//                                       goes on without a limit, and without the bounds that see the walls
//
// Every bound is a lower bound, so every round drops only states that no route within its limit passes,
// and the order of these steps decides only the work, never the route's length.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "search/Axis.h"
#include "search/Projections.h"
#include "search/RoundSearch.h"
#include "search/RouteSearch.h"
#include "search/SearchGrid.h"
#include "search/Tuning.h"
#include "search/bounds/SearchBounds.h"

namespace trovanka::detail {

// The largest limit on the number of moves; every state with a finite lower bound fits under it.
inline constexpr std::uint32_t kUnlimited = kUnreachable - 1;

template <std::size_t W>
class SearchSchedule {
  public:
    // A search of `pole` from `start`; `cells` are its cells as bits (cellBits()), and `pole`, `cells` and
    // the axes must outlive the search. `tuning` steers its rounds (SearchTuning), `threads` says how a
    // level is spread over threads; nothing the search finds depends on the latter.
    SearchSchedule(const Pole& pole, const CellBits& cells, Cell start, const Axis& axisX, const Axis& axisY,
                   const Projections& projections, SearchTuning tuning, SearchThreads threads)
        : tuning_(tuning),
          round_(pole, cells, start, axisX, axisY, projections, threads),
          grid_(round_.grid()),
          bounds_(round_.bounds()) {}
    SearchSchedule(const SearchSchedule&) = delete;
    SearchSchedule& operator=(const SearchSchedule&) = delete;

    SearchResult hledej() {
        SearchResult result;
        lastLimit_ = bounds_.start;
        for (std::uint32_t limit = bounds_.start; limit < kUnreachable;) {
            if (limit != kUnlimited) lastLimit_ = std::max(lastLimit_, limit);
            Round round = runRound(limit);
            if (round.end == RoundEnd::OverBudget) {
                limit = afterBudget(limit);
            } else if (round.end == RoundEnd::Met && round.moves <= limit) {
                // Within the limit the first meeting is a shortest route.
                result.route = std::move(round.route);
                break;
            } else if (round.end != RoundEnd::Met && !round.droppedOnDrySide) {
                break;
            } else {
                limit = afterShortRound(round, limit);
            }
        }
        result.visited = round_.visited();
        result.steps = std::move(steps_);
        return result;
    }

  private:
    using Clock = std::chrono::steady_clock;
    using RoundEnd = SearchStep::End;
    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    // What a round came to.
    struct Round {
        RoundEnd end;
        std::uint64_t states;     // visited
        std::vector<Cell> route;  // where the sides met, the route of the meeting; beyond the limit, no
                                  // shortest route is longer
        std::uint32_t moves;
        bool droppedOnDrySide;  // where a side ran dry: whether it dropped a state a larger limit keeps
    };

    // Which bounds the search has made or tried.
    struct Made {
        bool walls = false;
        bool reach = false;
        bool split = false;
    };

    // A round at `limit` (kUnlimited: none), from its start or, after a round stopped over the budget
    // without a limit, going on from where it stopped; recorded as a step.
    Round runRound(std::uint32_t limit) {
        const std::uint64_t visitedBefore = round_.visited();
        const Clock::time_point start = Clock::now();
        const bool goesOn = goOn_;
        if (!goOn_) round_.start(limit, !closeBounds() || farAboveCloseBounds(limit));
        goOn_ = false;
        // The budget is spent only before the bounds that see the walls are made; without a wall the axes
        // know nearly all that those could.
        const std::uint64_t budget = made_.walls || !grid_.hasWalls
                                         ? RoundSearch<W>::kNoBudget
                                         : tuning_.budgetPerCell * grid_.pole.cells().size();
        Round round{round_.run(limit, budget), 0, {}, 0, false};
        round.states = round_.visited() - visitedBefore;
        steps_.push_back({SearchStep::Kind::Round, limit == kUnlimited ? std::nullopt : std::optional(limit),
                          round.states, round.end, millisecondsSince(start), goesOn});
        if (round.end == RoundEnd::Met) {
            round.route = round_.route();
            round.moves = std::uint32_t(round.route.size() - 1);
        }
        round.droppedOnDrySide =
            round.end == RoundEnd::ForwardRanDry ? round_.drops().forward : round_.drops().backward;
        return round;
    }

    // After a round the budget stopped: the bounds that see the walls are made, and kept unless they gain
    // too little (setAside()). Set aside, the search goes on as it was, the start's bound raised: a round
    // without a limit goes on from where the budget stopped it, since started again it would visit the same
    // states in the same order, only to reach the same point. Returns the next limit.
    std::uint32_t afterBudget(std::uint32_t limit) {
        addWallBounds();
        if (tuning_.closerBoundsWithWalls) {
            addReachBounds();
            if (const std::optional<CellSplit> split = splitWithLegs())
                addSplitBound(*split, 0, Clock::now());
        }
        if (setAside(bounds_.start)) {
            bounds_.walls().setAside();
            if (limit == kUnlimited) {
                // The lines written so far stay where they are.
                round_.lines().useHugePagesFromNow();
                goOn_ = true;
                return limit;
            }
            limit = std::max(limit, bounds_.start);
        } else {
            limit = bounds_.start;
        }
        // A round with the new bounds starts on small pages, where it may well be short, since a huge page
        // clears 2 MB however few lines a round writes. A round that goes on without a limit and without them
        // runs at least as long as the one the budget just ended, as many states as the map has cells, and
        // writes enough lines for huge pages to fault far less.
        clearLines(limit == kUnlimited && !bounds_.walls().inUse());
        return limit;
    }

    // After a round that found no route within its limit, and may yet: the next limit (limitAfter(), no
    // more than the moves of a meeting beyond the limit), or the start's bound where bounds closer to the
    // route raise it above every limit tried, after a round with the bounds that see the walls.
    std::uint32_t afterShortRound(const Round& round, std::uint32_t limit) {
        std::uint32_t next = limitAfter(limit, round.states);
        if (round.end == RoundEnd::Met) next = std::min(next, round.moves);
        // The axes alone drop little where the route winds far from the straight line between its ends:
        // there every further round with them is as long as one without a limit, up to the budget. Where the
        // next round has no limit anyway, it spends the budget and the walls' bounds follow as usual.
        if (!made_.walls && grid_.hasWalls && next != kUnlimited && round.states >= tuning_.weakAxesFrom &&
            tuning_.weakAxesDropped.below(round_.drops().count, round.states))
            return afterBudget(next);
        if (bounds_.walls().inUse() && !made_.reach && addCloserBounds()) next = bounds_.start;
        // Without a limit a bound drops only states that have no route at all, few on the tracks that come
        // here, and kept it would cost its masks on every move; the every-bound preset keeps them, for the
        // tests.
        if (next == kUnlimited && !tuning_.keepWeakBounds) {
            bounds_.walls().setAside();
            bounds_.split().drop();
        }
        // A round that writes many lines faults far less on huge pages: one without a limit on a map without
        // walls, and any after the bounds that see the walls are made (the long rounds of a winding track).
        // Before those, a round without a limit on a map with walls ends at the budget, and its lines take a
        // few small pages.
        clearLines(made_.walls || (next == kUnlimited && !grid_.hasWalls));
        return next;
    }

    // Whether the bounds close to the route are made (the split bound, or the reach): the next limit then
    // depends only on whether a round drops any state, not on how many (see limitAfter()), unless the
    // round's limit is far above their start.
    bool closeBounds() const { return bounds_.split().inUse() || made_.reach; }

    // Whether `limit` is far enough above the start's bound of the close bounds, and small enough beside
    // it, for a round at it to be followed by one without a limit where it drops little (limitAfter()).
    bool farAboveCloseBounds(std::uint32_t limit) const {
        const std::uint32_t start = bounds_.start;
        return limit != kUnlimited && limit - start >= tuning_.closeSlack &&
               std::uint64_t(limit - start) * tuning_.closeGapDivisor <= start;
    }

    // The limit of the round after one at `limit` that visited `visited` states and found no route within
    // it. Another round with a limit while rounds are cheap or the bounds drop most of what they meet (once
    // the budget no longer holds, a round that drops a small part of what it visits is not cheap). With
    // the split bound or the reach the limit stays, as those come close to the route: with the split bound,
    // made only where the track's legs follow the axes, the step doubles from the start's bound; with the
    // reach alone the first steps are single moves, and they grow by half. Elsewhere the step is at least
    // the tuning's part of the limit.
    // The close bounds fall short by a few moves where they see the track well. Where a round
    // `closeSlack` moves above their start has found no route on a route so long that those moves are a
    // small part of it, and the bounds dropped little, they miss moves that grow with the route (a long
    // serpentine loses speed at every turn): the steps, tiny beside the limit, would take many rounds to
    // reach the route, each costing nearly what one without a limit costs. On a short route a gap of a few
    // moves is a large part of it, and the bounds still drop much near the route (rooms).
    std::uint32_t limitAfter(std::uint32_t limit, std::uint64_t visited) const {
        const bool close = closeBounds();
        const std::uint64_t dropped = round_.drops().count;
        if (!close && visited >= tuning_.cheapRound && dropped < tuning_.droppedPerVisited * visited)
            return kUnlimited;
        if (!close && (made_.walls || !grid_.hasWalls) && visited >= tuning_.weakRoundFrom &&
            tuning_.weakRoundDropped.below(dropped, visited))
            return kUnlimited;
        const std::uint32_t start = bounds_.start;
        if (close && farAboveCloseBounds(limit) && tuning_.closeDropped.below(dropped, visited))
            return kUnlimited;
        const std::uint32_t step =
            bounds_.split().inUse() || !made_.reach ? limit - start + 1 : std::max(1u, (limit - start) / 2);
        return std::max(limit + step, close ? 0 : limit + limit / tuning_.limitStepDivisor);
    }

    // Whether bounds that see the walls, putting the start at `bound` moves, are set aside: where they raise
    // the start's bound but little above the limits reached already, they drop too little to pay for their
    // masks on every move.
    bool setAside(std::uint32_t bound) const {
        return !tuning_.keepWeakBounds && bound < kUnreachable &&
               bound < lastLimit_ + std::max(tuning_.setAsideLeast, lastLimit_ / tuning_.setAsideDivisor);
    }

    // Makes the bounds that see the walls and raises the start's bound to theirs.
    void addWallBounds() {
        made_.walls = true;
        const Clock::time_point start = Clock::now();
        const std::uint32_t startBefore = bounds_.start;
        const std::uint32_t bound =
            bounds_.walls().make([&](std::uint32_t b) { return !setAside(std::max(startBefore, b)); });
        bounds_.start = std::max(bounds_.start, bound);
        steps_.push_back({SearchStep::Kind::WallBounds, bounds_.start, 0, {}, millisecondsSince(start)});
    }

    // Makes the bounds that see the walls again with the reach, raises the start's bound to theirs, and
    // returns it.
    std::uint32_t addReachBounds() {
        made_.reach = true;
        const Clock::time_point start = Clock::now();
        bounds_.start = std::max(bounds_.start, bounds_.walls().remakeWithReach(tuning_.remakeWithReachFrom));
        steps_.push_back({SearchStep::Kind::ReachBounds, bounds_.start, 0, {}, millisecondsSince(start)});
        return bounds_.start;
    }

    // The split of the cells for the split bound, where the track has legs enough and the smaller part is
    // not far smaller than the other; tried once.
    std::optional<CellSplit> splitWithLegs() {
        made_.split = true;
        std::optional<CellSplit> split =
            SplitLimit<W>::splitWithLegs(grid_.pole, bounds_.walls().columnsStronger(), tuning_.legsFrom);
        // A part far smaller than the other charges few moves: the sum is then little more than the larger
        // part's bound, which charges fewer moves than the bound that sees the walls along its axis and so
        // says less than the bound the search holds already (a serpentine of lanes along one axis).
        if (split && tuning_.splitPartsFrom.below(std::min(split->columnCells, split->rowCells),
                                                  split->columnCells + split->rowCells))
            return std::nullopt;
        return split;
    }

    // Makes the split bound of `split`, with the reach made so far, and keeps it where it raises the start's
    // bound above `lastLimit`, or where weak bounds are kept; its step is timed from `start`.
    bool addSplitBound(const CellSplit& split, std::uint32_t lastLimit, Clock::time_point start) {
        const WallLimit<W>& walls = bounds_.walls();
        const std::uint32_t bound =
            bounds_.split().make(split, walls.reachAlongColumns(), walls.reachAlongRows());
        steps_.push_back({SearchStep::Kind::SplitBound, bound, 0, {}, millisecondsSince(start)});
        if (!tuning_.keepWeakBounds && (bound >= kUnreachable || bound <= lastLimit)) {
            bounds_.split().drop();
            return false;
        }
        bounds_.start = std::max(bounds_.start, bound);
        return true;
    }

    // After a round with the bounds that see the walls found no route within its limit: where the track
    // has long legs along both axes, its cells are split between the two and the search goes on with the
    // sum of their bounds, made with the reach of both (that comes closer on a spiral); where the split
    // falls short, or after a round with it, the bounds that see the walls are made again with the reach.
    // True when the start's bound rose above the largest limit tried.
    bool addCloserBounds() {
        if (!made_.split) {
            const Clock::time_point start = Clock::now();
            if (const std::optional<CellSplit> split = splitWithLegs()) {
                bounds_.walls().makeReaches(true, true);
                if (addSplitBound(*split, lastLimit_, start)) return true;
            }
        }
        return addReachBounds() > lastLimit_;
    }

    // Empties the lines for the next round, on huge pages from now on where `huge`.
    void clearLines(bool huge) {
        if (huge) {
            round_.lines().clearOnHugePages();
        } else {
            round_.lines().clear();
        }
    }

    const SearchTuning tuning_;
    RoundSearch<W> round_;
    const SearchGrid<W>& grid_;  // round_'s
    SearchBounds<W>& bounds_;    // round_'s
    Made made_;
    std::uint32_t lastLimit_ = 0;    // the largest limit of a round so far, short of no limit
    bool goOn_ = false;              // whether the next round goes on from where the last one stopped
    std::vector<SearchStep> steps_;  // what hledej() has done so far
};

}  // namespace trovanka::detail
