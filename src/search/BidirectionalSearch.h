// The route search proper: a bidirectional breadth-first search over (x, y, vx, vy) with the rows of a line
// as a bit set, in rounds limited by lower bounds on the moves still needed.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "map/Pole.h"
#include "runtime/BothAtOnce.h"
#include "runtime/WorkerPool.h"
#include "search/Axis.h"
#include "search/BoundMasks.h"
#include "search/CellBits.h"
#include "search/Moves.h"
#include "search/Projections.h"
#include "search/RouteRebuild.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/SplitBound.h"
#include "search/WallBound.h"
#include "search/lines/Level.h"
#include "search/lines/Line.h"
#include "search/lines/LineStore.h"
#include "search/lines/Meeting.h"
#include "search/lines/QueuedLines.h"
#include "search/lines/Trail.h"

namespace trovanka::detail {

// The largest limit on the number of moves; every state with a finite lower bound fits under it.
inline constexpr std::uint32_t kUnlimited = kUnreachable - 1;

// A bidirectional breadth-first search over (x, y, vx, vy): forward from the start state, backward from every
// goal state, always expanding one whole level of the side with the smaller frontier. The first level in
// which the two sides meet gives a shortest route, because until then the levels of one side are disjoint
// from those of the other; a side that runs dry proves that no route exists.
//
// The states of a line, one column pair (x, vx) and one row velocity vy, are handled as a set of rows, W
// words wide: a move shifts the whole set by the new row velocity and masks it with the cells of the new
// column, so one step of word operations moves every row of the line at once.
//
// Each axis alone gives a lower bound on the moves still needed (to a goal column or row, from the start
// column or row, landing only on columns and rows that are not all "X"). A round of the search drops every
// state whose depth plus bound exceeds the round's limit; the first limit is the start's own bound. A round
// that meets within its limit has found a shortest route; a side that runs dry without having dropped a
// state proves there is none; otherwise the limit grows and the search starts again. Where the bounds drop
// too little to pay for repeated rounds (winding tracks), the next round has no limit.
//
// Once the bounds along the axes alone have cost as many states as the map has cells, the forward side
// also drops the states that the bounds that see the walls (WallBound, one exact along each axis) put over
// the limit. Each of these bounds is at most the true number of moves, so the largest of them is too, and a
// round still drops only states that no route within its limit passes. A state whose wall bound is
// infinite no limit keeps, so its drop does not stop a dry side from proving that there is no route.
template <std::size_t W>
class BidirectionalSearch {
  public:
    // A search of `pole` from `start`; `cells` are its cells as bits (cellBits()), and `pole`, `cells` and
    // the axes must outlive the search. With `everyBound`, the bounds that see the walls and the split bound
    // are in use from the first round wherever the grid has walls, and kept whatever they gain (for tests).
    // `threads` says how a level is spread over threads; nothing the search finds depends on it.
    BidirectionalSearch(const Pole& pole, const CellBits& cells, Cell start, const Axis& axisX,
                        const Axis& axisY, const Projections& projections, bool everyBound,
                        SearchThreads threads)
        : pole_(pole),
          cells_(cells),
          everyBound_(everyBound),
          threads_(threads),
          axisX_(axisX),
          toGoalX_(axisX.movesTo(projections.goalColumns, projections.openColumns)),
          fromStartX_(axisX.movesFrom(axisX.index(start.x, 0), projections.openColumns)),
          vmax_(largestSpeed(axisY)),
          velocities_(std::uint32_t(2 * vmax_ + 1)),
          // A level spread over threads needs room for each thread's run of places (see LineStore); no level
          // of a map with fewer lines than that is.
          lines_(lineCount(axisX, velocities_),
                 lineCount(axisX, velocities_) >= threads.fromLines ? std::max(threads.count, 1u) : 1u),
          open_(std::size_t(pole.sirka())),
          goals_(std::size_t(pole.sirka())),
          possible_(velocities_),
          rowPairs_(rowPairs(axisY, vmax_)),
          forwardBounds_(BoundMasks<W>::ofFlood(
              [&](std::vector<std::int32_t>* byBound) {
                  return axisY.movesTo(projections.goalRows, projections.openRows, byBound);
              },
              rowPairs_, velocities_)),
          backwardBounds_(BoundMasks<W>::ofFlood(
              [&](std::vector<std::int32_t>* byBound) {
                  return axisY.movesFrom(axisY.index(start.y, 0), projections.openRows, byBound);
              },
              rowPairs_, velocities_)) {
        for (std::size_t x = 0; x < std::size_t(pole.sirka()); ++x) {
            std::copy_n(&cells.open[x * cells.words], W, open_[x].begin());
            std::copy_n(&cells.goals[x * cells.words], W, goals_[x].begin());
        }
        hasWalls_ = cells.openCount < cells.width * cells.height;
        for (const RowPair& p : rowPairs_) setBit(possible_[p.velocity], p.row);
        for (int x = 1; x <= pole.sirka(); ++x) {
            if (!isEmpty(goals_[std::size_t(x - 1)])) goalColumns_.push_back(x);
        }
        startX_ = std::uint32_t(axisX.index(start.x, 0));
        startRow_ = start.y - 1;
        startVelocity_ = std::uint32_t(vmax_);
        // The start's own bound: the largest of what the columns, the rows and the two diagonals allow.
        const int diagonalSpeed = largestSpeed(axisX) + vmax_;
        startBound_ = std::max({toGoalX_[startX_], forwardBounds_.bound(axisY.index(start.y, 0)),
                                movesAlongDiagonal(projections.openSums, projections.goalSums,
                                                   start.x + start.y - 2, diagonalSpeed),
                                movesAlongDiagonal(projections.openDifferences, projections.goalDifferences,
                                                   start.x - 1 + pole.vyska() - start.y, diagonalSpeed)});
    }

    SearchResult hledej() {
        SearchResult result;
        // The largest limit of a round so far, short of no limit.
        std::uint32_t lastLimit = startBound_;
        // Whether the next round goes on from where the last one stopped.
        bool goOn = false;
        for (std::uint32_t limit = startBound_; limit < kUnreachable;) {
            if (limit != kUnlimited) lastLimit = std::max(lastLimit, limit);
            const std::uint64_t visitedBefore = visited_;
            const Clock::time_point roundStart = Clock::now();
            if (!goOn) startRound(limit);
            const RoundEnd end = continueRound(limit);
            steps_.push_back({SearchStep::Kind::Round,
                              limit == kUnlimited ? std::nullopt : std::optional<std::uint32_t>(limit),
                              visited_ - visitedBefore, end, millisecondsSince(roundStart), goOn});
            goOn = false;
            if (end == RoundEnd::OverBudget) {
                // The bounds along the axes alone have cost enough: from now on the walls bound as well.
                addWallBounds(lastLimit);
                if (everyBound_) {
                    addReachBounds();
                    addSplitBound(*splitWithLegs(), 0, Clock::now());
                }
                // Set aside, the search goes on as it was, the start's bound raised. A round without a limit
                // then goes on from where the budget stopped it: started again, it would visit the same
                // states in the same order, only to reach the same point.
                if (setAside(startBound_, lastLimit)) {
                    columnBound_.reset();
                    rowBound_.reset();
                    if (limit == kUnlimited) {
                        // See the pages below: the lines written so far stay where they are.
                        lines_.useHugePagesFromNow();
                        goOn = true;
                        continue;
                    }
                    limit = std::max(limit, startBound_);
                } else {
                    limit = startBound_;
                }
                // A round with the new bounds starts on small pages: where they are close it is short (14 000
                // states on mapa-klikata.txt), and a huge page clears 2 MB however few lines a round writes.
                // A round that goes on without a limit and without them runs at least as long as the one the
                // budget just ended, as many states as the map has cells, and then huge pages fault far less
                // (the rooms map: 97 ms on small pages, 88 on huge ones, measured before the lines were
                // packed).
                if (limit == kUnlimited && !columnBound_) {
                    lines_.clearOnHugePages();
                } else {
                    lines_.clear();
                }
                continue;
            }
            std::uint32_t nextLimit = limitAfter(limit, visited_ - visitedBefore);
            if (end == RoundEnd::Met) {
                std::vector<Cell> route = rebuildRoute(forwardTrail_, backwardTrail_, axisX_, vmax_, goals_,
                                                       {startX_, startVelocity_, startRow_}, meeting_);
                const std::uint32_t moves = std::uint32_t(route.size() - 1);
                // Within the limit the first meeting is a shortest route; beyond it, no shortest route is
                // longer.
                if (moves <= limit) {
                    result.route = std::move(route);
                    break;
                }
                nextLimit = std::min(nextLimit, moves);
            } else if (!(end == RoundEnd::ForwardRanDry ? prunedForward_ : prunedBackward_)) {
                break;
            }
            if (columnBound_ && !reachTried_ && addCloserBounds(lastLimit)) nextLimit = startBound_;
            limit = nextLimit;
            // A round that writes many lines faults far less on huge pages: one without a limit, and any
            // after the first with the bounds that see the walls (the long rounds of a winding track; the
            // lines take 33 MB at most). Not a round without a limit before those bounds are made: on a
            // map with walls the budget ends it within as many states as the map has cells, and their
            // lines take a few small pages. (These rules were set when the lines lay by index, and a round
            // faulted in a page for nearly every line it wrote.)
            if (wallsTried_ || (limit == kUnlimited && !hasWalls_)) {
                lines_.clearOnHugePages();
            } else {
                lines_.clear();
            }
        }
        result.visited = visited_;
        result.steps = std::move(steps_);
        return result;
    }

  private:
    using Clock = std::chrono::steady_clock;
    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    // The least step of the limit from round to round, as a share of the limit: on winding maps a round
    // just short of the shortest route costs nearly as much as one just beyond it.
    static constexpr std::uint32_t kLimitStepDivisor = 16;
    // How a round ends, as its step reports it.
    using RoundEnd = SearchStep::End;

    // A round that visits fewer states than this costs a few milliseconds at most.
    static constexpr std::uint64_t kCheapRound = 32768;

    // The limit of the round after one at `limit` that visited `visited` states and found no route within
    // it. Another round with a limit while rounds are cheap or the bounds drop most of what they meet. With
    // the split bound or the reach the limit stays, as those come close to the route: with the split bound,
    // made only where the track's legs follow the axes, the step doubles from the start's bound; with the
    // reach alone the first steps are single moves, and they grow by half. Elsewhere the step is at least a
    // sixteenth of the limit.
    std::uint32_t limitAfter(std::uint32_t limit, std::uint64_t visited) const {
        const bool close = !countsPruned();
        if (!close && visited >= kCheapRound && prunedCount_ < 2 * visited) return kUnlimited;
        const std::uint32_t step =
            splitBound_ || !reachTried_ ? limit - startBound_ + 1 : std::max(1u, (limit - startBound_) / 2);
        return std::max(limit + step, close ? 0 : limit + limit / kLimitStepDivisor);
    }

    // After a round with the bounds that see the walls found no route within its limit: those bounds learn
    // how fast a car can go along their free axis on each cell (the run-up before a wall and the room to
    // turn). Where the track has long legs along both axes, its cells are first split between the two and
    // the search goes on with the sum of their bounds, which learn it too; that comes closer (the spiral),
    // so the two bounds are made again only where the split falls short, after it or after a round with it.
    // True when the start's bound rose above `lastLimit`, the largest limit tried.
    bool addCloserBounds(std::uint32_t lastLimit) {
        if (!splitTried_) {
            const Clock::time_point start = Clock::now();
            if (const std::optional<CellSplit> split = splitWithLegs()) {
                makeReaches(true, true);
                if (addSplitBound(*split, lastLimit, start)) return true;
            }
        }
        return addReachBounds() > lastLimit;
    }

    // What `bound` (a bound that sees the walls, or the split bound) says for the start at rest.
    template <class Bound>
    std::uint32_t fromStart(Bound& bound) const {
        return bound.fromRest(axisX_.position(std::int32_t(startX_)), startRow_ + 1);
    }

    // What a bound that sees the walls says for the start at rest, with its masks made up to that: every
    // round with the bound needs them, and so they are made on the thread that made the bound.
    std::uint32_t fromStartWithMasks(WallBound& bound) const {
        const std::uint32_t moves = fromStart(bound);
        if (moves < kUnreachable) bound.setLimit(moves);
        return moves;
    }

    // Whether bounds that see the walls, putting the start at `bound` moves after rounds with limits up to
    // `lastLimit`, are set aside: where they raise the start's bound but little above the limits reached
    // already (rooms joined by doors), they drop too little to pay for their masks on every move.
    bool setAside(std::uint32_t bound, std::uint32_t lastLimit) const {
        return !everyBound_ && bound < kUnreachable && bound < lastLimit + std::max(2u, lastLimit / 4);
    }

    // Computes the bounds that see the walls, exact along the columns and along the rows, and raises the
    // start's bound to theirs; `lastLimit` is the largest limit of a round so far (see setAside()).
    void addWallBounds(std::uint32_t lastLimit) {
        wallsTried_ = true;
        const Clock::time_point start = Clock::now();
        const int columnSpeed = largestSpeed(axisX_);
        // The two are independent, and their layers and masks up to the start's bound are the bulk of their
        // work. A bound whose start is known after the other's spares its masks where the two are set aside:
        // on the rooms map the rows-exact bound's masks, its layers swapped back as the map lies, take
        // longer than its layers (1.3 ms against 1.1).
        constexpr std::uint32_t kNotYet = std::numeric_limits<std::uint32_t>::max();
        std::atomic<std::uint32_t> byRows{kNotYet};
        std::atomic<std::uint32_t> byColumns{kNotYet};
        const auto fromStartWithMasksIfKept = [&](WallBound& bound, std::atomic<std::uint32_t>& mine,
                                                  const std::atomic<std::uint32_t>& other) {
            const std::uint32_t moves = fromStart(bound);
            mine.store(moves);
            const std::uint32_t others = other.load();
            const bool kept =
                others == kNotYet || !setAside(std::max({startBound_, moves, others}), lastLimit);
            if (moves < kUnreachable && kept) bound.setLimit(moves);
        };
        bothAtOnce(
            [&] {
                rowBound_.emplace(cells_, WallBound::ExactAxis::Rows, vmax_, columnSpeed);
                fromStartWithMasksIfKept(*rowBound_, byRows, byColumns);
            },
            [&] {
                columnBound_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed, vmax_);
                fromStartWithMasksIfKept(*columnBound_, byColumns, byRows);
            });
        startByRows_ = byRows.load();
        startByColumns_ = byColumns.load();
        startBound_ = std::max({startBound_, startByColumns_, startByRows_});
        steps_.push_back({SearchStep::Kind::WallBounds, startBound_, 0, {}, millisecondsSince(start)});
    }

    // Makes the reach along the columns (from the columns-exact bound) and along the rows where asked and not
    // made yet, both at once where both are wanted.
    void makeReaches(bool alongColumns, bool alongRows) {
        wantedAtOnce(
            alongRows && !reachAlongRows_, [&] { reachAlongRows_ = reachAlongExactAxis(*rowBound_, cells_); },
            alongColumns && !reachAlongColumns_,
            [&] { reachAlongColumns_ = reachAlongExactAxis(*columnBound_, cells_); });
    }

    // Makes the bounds that see the walls again, with the reach along their free axis that the other bound's
    // states allow (see reachAlongExactAxis()), in place of those before, and raises the start's bound to
    // theirs; returns it. They are never below the bounds they replace: their relaxed cars make fewer moves.
    // A bound far weaker at the start than the other (below three quarters of it) is kept as it is: it
    // decides little, and making it again would cost as much as making the other.
    std::uint32_t addReachBounds() {
        reachTried_ = true;
        const Clock::time_point start = Clock::now();
        const int columnSpeed = largestSpeed(axisX_);
        const bool columns =
            everyBound_ || 4 * std::uint64_t(startByColumns_) >= 3 * std::uint64_t(startByRows_);
        const bool rows =
            everyBound_ || 4 * std::uint64_t(startByRows_) >= 3 * std::uint64_t(startByColumns_);
        // Each bound with a reach needs the other's.
        makeReaches(rows, columns);
        wantedAtOnce(
            rows,
            [&] {
                rowBound_.emplace(cells_, WallBound::ExactAxis::Rows, vmax_, columnSpeed, nullptr,
                                  &*reachAlongColumns_);
                startByRows_ = fromStartWithMasks(*rowBound_);
            },
            columns,
            [&] {
                columnBound_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed, vmax_, nullptr,
                                     &*reachAlongRows_);
                startByColumns_ = fromStartWithMasks(*columnBound_);
            });
        startBound_ = std::max({startBound_, startByColumns_, startByRows_});
        steps_.push_back({SearchStep::Kind::ReachBounds, startBound_, 0, {}, millisecondsSince(start)});
        return startBound_;
    }

    // The split of the cells between the columns and the rows, where the track has legs along the axis whose
    // bound is the weaker at the start (a tenth of its cells at least); none elsewhere. It is tried once.
    std::optional<CellSplit> splitWithLegs() {
        splitTried_ = true;
        const bool columnsStronger = startByColumns_ >= startByRows_;
        CellSplit split = splitCells(pole_, columnsStronger);
        const std::size_t legs = columnsStronger ? split.rowCells : split.columnCells;
        if (!everyBound_ && 10 * legs < split.columnCells + split.rowCells) return std::nullopt;
        return split;
    }

    // Computes the bound of `split`, with the reach along each axis made so far, and keeps it when it raises
    // the start's bound above `lastLimit`, the largest limit tried; its step is timed from `start`.
    bool addSplitBound(const CellSplit& split, std::uint32_t lastLimit, Clock::time_point start) {
        splitBound_.emplace(cells_, split, largestSpeed(axisX_), vmax_,
                            reachAlongColumns_ ? &*reachAlongColumns_ : nullptr,
                            reachAlongRows_ ? &*reachAlongRows_ : nullptr);
        const std::uint32_t bound = fromStart(*splitBound_);
        steps_.push_back({SearchStep::Kind::SplitBound, bound, 0, {}, millisecondsSince(start)});
        if (!everyBound_ && (bound >= kUnreachable || bound <= lastLimit)) {
            splitBound_.reset();
            return false;
        }
        startBound_ = std::max(startBound_, bound);
        return true;
    }

    // Drops from `rows` the rows whose split bound exceeds `threshold`, noting those that a larger limit
    // would keep.
    void withinSplit(RowSet<W>& rows, int vx, int vy, std::size_t col, std::uint32_t threshold,
                     std::uint64_t& pruned) const {
        RowSet<W> finite;
        splitBound_->filter(rows.data(), vx, vy, col, threshold, rows.data(), finite.data());
        notePruned(pruned, without(finite, rows));
    }

    // Drops from `rows`, landed on in column `col` at velocity (vx, vy), the rows whose bounds that see
    // the walls exceed the limit set, noting those that a larger limit would keep. In place: returned, the
    // rows went back through memory in halves the caller read whole, which stalled every move (1-3 %).
    void withinWalls(RowSet<W>& rows, int vx, int vy, std::size_t col, std::uint64_t& pruned) const {
        RowSet<W> finite;
        const RowSet<W> within = withinWallLimits<W>(*columnBound_, *rowBound_, vx, vy, col, finite);
        notePruned(pruned, without(rows, within) & finite);
        for (std::size_t i = 0; i < W; ++i) rows[i] &= within[i];
    }

    std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity) const {
        return detail::lineIndex(pairX, velocity, velocities_);
    }
    int velocityY(std::uint32_t velocity) const { return int(velocity) - vmax_; }
    std::size_t column(std::uint32_t pairX) const {
        return std::size_t(axisX_.position(std::int32_t(pairX)) - 1);
    }

    // Whether the next limit depends on how many states a round drops (see limitAfter()); elsewhere only
    // whether it drops any counts.
    bool countsPruned() const { return !splitBound_ && !reachTried_; }
    // Adds the states of `rows`, dropped by a bound that a larger limit would keep, to `pruned`; where their
    // number counts for nothing (the rounds with a close bound, on the winding maps, where most landings drop
    // some), one for them all.
    [[gnu::always_inline]] void notePruned(std::uint64_t& pruned, const RowSet<W>& rows) const {
        if (!isEmpty(rows)) pruned += countPruned_ ? countBits(rows) : 1;
    }
    // What a side dropped in a level, or in its first: `pruned` states that a larger limit would keep.
    void addPruned(bool& side, std::uint64_t pruned) {
        if (pruned != 0) side = true;
        prunedCount_ += pruned;
    }

    // Drops from `rows` (of row velocity index `velocity`) the rows over the limit, counting in `pruned`
    // those that a larger limit would keep. `boundX` is the column pair's bound, `threshold` what the depth
    // leaves of the limit.
    [[gnu::always_inline]] RowSet<W> withinLimit(RowSet<W> rows, std::uint32_t velocity, std::uint32_t boundX,
                                                 std::uint32_t threshold, const BoundMasks<W>& bounds,
                                                 std::uint64_t& pruned) const {
        if (boundX > threshold) {
            if (boundX < kUnreachable) notePruned(pruned, rows & bounds.finite(velocity));
            return {};
        }
        notePruned(pruned, without(rows, bounds.withinLimit(velocity)) & bounds.finite(velocity));
        return rows & bounds.withinLimit(velocity);
    }

    // Makes ready a search with every state dropped whose depth plus lower bound exceeds `limit`: each side
    // at its first level.
    void startRound(std::uint32_t limit) {
        prunedForward_ = prunedBackward_ = false;
        prunedCount_ = 0;
        countPruned_ = countsPruned();
        LevelLine<W> start{startX_, startVelocity_, {}};
        setBit(start.rows, startRow_);
        setBit(lines_.writable(lineIndex(startX_, startVelocity_)).forward, startRow_);
        ++visited_;
        forward_.lines.assign(1, start);
        forward_.clearLandings();
        forwardTrail_.clear();
        backwardTrail_.clear();
        forward_.states = 1;
        goalStates(limit);
        forwardDepth_ = 0;
        backwardDepth_ = 0;
    }

    // Expands the levels of the round made ready by startRound() with the same limit, until it ends. A round
    // stopped over the budget goes on where it was.
    RoundEnd continueRound(std::uint32_t limit) {
        for (;;) {
            // As many states as the map has cells, visited with the bounds along the axes alone, are the
            // budget before the bounds that see the walls are computed: on open maps the former end the
            // search sooner than the latter could be computed.
            // Without a wall the bounds along the axes know nearly all that these could.
            if (!wallsTried_ && hasWalls_ && (everyBound_ || visited_ > pole_.cells().size()))
                return RoundEnd::OverBudget;
            if (forward_.states == 0) return RoundEnd::ForwardRanDry;
            if (backward_.states == 0) return RoundEnd::BackwardRanDry;
            const bool met = forward_.states <= backward_.states ? expandForward(++forwardDepth_, limit)
                                                                 : expandBackward(++backwardDepth_, limit);
            if (met) return RoundEnd::Met;
        }
    }

    // What one thread makes of a level: the moves that land on the lines it owns, `from` .. `to` - 1, a range
    // of whole blocks of the line store, so that no two threads write the same block. Each line it queues
    // keeps the place of the move that first marked it (the line expanded times 8 plus the change), so that
    // the lines of all parts can be put in the order that one thread alone would have queued them: a line's
    // moves are all made by its owner, in the order one thread would make them, so every line gets the same
    // rows by the same changes. Each part lies on cache lines of its own, as its thread writes it while the
    // vectors it holds grow.
    struct alignas(64) LevelPart {
        std::size_t from = 0;
        std::size_t to = 0;
        // The lines owned lie in columns firstColumn .. lastColumn, so that the lines of the level whose
        // moves land elsewhere are passed over at once.
        int firstColumn = 0;
        int lastColumn = 0;
        QueuedLines queued;
        LevelLines<W> lines;
        std::vector<std::uint64_t> firstMarks;  // per line of `lines`, where it was first marked
        bool shared = false;                    // whether other parts expand the level too
        unsigned writer = 0;                    // its number, as a writer of the line store
        // Where it is: per line of the level expanded, the changes of its moves that first marked a line
        // (bit k for change k).
        std::vector<std::uint8_t> firstMarkChanges;
        // Once its lines are merged: their states, and where their moves land (see Level).
        std::uint64_t states = 0;
        std::vector<std::uint32_t> landings;
        std::vector<Trail::Entry> trail;
        std::vector<Trail::Entry>* trailOut = nullptr;  // where it records: `trail`, or the side's own trail
        std::uint64_t pruned = 0;                       // states dropped that a larger limit would keep
        // The lines of the level expanded whose moves may land on its lines, and `pruned` before each.
        std::vector<std::uint32_t> sources;
        std::vector<std::uint64_t> prunedBefore;
        bool met = false;  // the first meeting among its moves, and its place
        std::uint64_t meetingAt = 0;
        Meeting meeting{};
    };

    // Records that the rows `newRows` of line `target` were reached by change k, the move at place `at`, on
    // the side `side` (the member forward or backward), and queues the line for the next level, all in
    // `part`.
    void mark(LevelPart& part, std::size_t target, const RowSet<W>& newRows, std::uint8_t k, std::uint64_t at,
              RowSet<W> Line<W>::*side) {
        addTo(lines_.writable(target, part.writer).*side, newRows);
        Trail::record(*part.trailOut, target, k, newRows);
        const std::uint32_t fresh = std::uint32_t(part.lines.size());
        const std::uint32_t place = part.queued.placeOf(std::uint32_t(target), fresh);
        if (place == fresh) {
            part.lines.push_back(
                {std::uint32_t(target / velocities_), std::uint32_t(target % velocities_), {}});
            if (part.shared) {
                part.firstMarks.push_back(at);
                part.firstMarkChanges[at / 8] |= std::uint8_t(1u << (at % 8));
            }
        }
        addTo(part.lines[place].rows, newRows);
    }

    // The column where the moves of line `p` land with no change along the columns: forward, they land
    // there and in the columns on either side; backward, they all come from there.
    int landingColumn(const LevelLine<W>& p, bool forward) const {
        const std::int32_t pair = std::int32_t(p.pairX);
        return axisX_.position(pair) + (forward ? 1 : -1) * axisX_.velocity(pair);
    }

    // How many parts the next level of `level` is spread over: one unless it is long and the search may use
    // threads, which are then started if they are not yet (on idle processors only, where so asked).
    unsigned partsFor(const Level<W>& level) {
        if (threads_.count <= 1 || level.lines.size() < std::max<std::size_t>(threads_.fromLines, 1))
            return 1;
        if (!pool_) {
            const unsigned helpers = threads_.count - 1;
            pool_.emplace(threads_.onlyIdle ? std::min(helpers, WorkerPool::idleProcessors()) : helpers);
        }
        return pool_->size();
    }

    // landingColumn() clamped to the map's columns: the column a level's histograms count the line in.
    int countedColumn(const LevelLine<W>& p, bool forward) const {
        return std::clamp(landingColumn(p, forward), 1, pole_.sirka());
    }

    // Adds to `landings` (a count per column, from 1) the `count` lines of `lines` whose moves land in each
    // column (see countedColumn()), forward or backward.
    void countLandings(const LevelLine<W>* lines, std::size_t count, bool forward,
                       std::uint32_t* landings) const {
        for (std::size_t i = 0; i < count; ++i) ++landings[countedColumn(lines[i], forward)];
    }

    // Gives the first `count` parts their lines for expanding `level`: by the columns its moves land in, each
    // part about as many of the level's lines as the next.
    void divideLevel(const Level<W>& level, unsigned count, bool forward) {
        if (parts_.size() < count) parts_.resize(count);
        const int width = pole_.sirka();
        std::vector<int>& firstColumns = firstColumns_;
        firstColumns.assign(count + 1, width + 1);
        firstColumns[0] = 1;
        if (count > 1) {
            const std::vector<std::uint32_t>* landings = &level.landings;
            if (landings->empty()) {
                landings_.assign(std::size_t(width) + 1, 0);
                countLandings(level.lines.data(), level.lines.size(), forward, landings_.data());
                landings = &landings_;
            }
            std::size_t sum = 0;
            unsigned t = 1;
            for (int x = 1; x <= width && t < count; ++x) {
                // Column x opens part t once the columns before it hold t shares of the lines.
                while (t < count && sum * count >= t * level.lines.size()) firstColumns[t++] = x;
                sum += (*landings)[std::size_t(x)];
            }
        }
        const std::size_t block = LineStore<W>::kBlockLines;
        for (unsigned t = 0; t < count; ++t) {
            LevelPart& part = parts_[t];
            part.from = t == 0 ? 0 : std::size_t(axisX_.first(firstColumns[t])) * velocities_ / block * block;
            part.to = t + 1 == count
                          ? std::numeric_limits<std::size_t>::max()
                          : std::size_t(axisX_.first(firstColumns[t + 1])) * velocities_ / block * block;
            part.firstColumn = firstColumns[t] - 1;
            part.lastColumn = t + 1 == count ? width + 1 : firstColumns[t + 1] - 1;
            part.writer = t;
            part.shared = count > 1;
        }
    }

    // Empties `part` for a level of `lines` lines; on the part's own thread, which then has its memory at
    // hand.
    static void startPart(LevelPart& part, std::size_t lines) {
        part.queued.clear();
        part.lines.clear();
        part.firstMarks.clear();
        part.trail.clear();
        part.pruned = 0;
        part.met = false;
        if (part.shared) part.firstMarkChanges.assign(lines, 0);
    }

    // Expands `level`, a level of the side whose trail is `trail` (forward or backward), with `expand`
    // making one part's moves, spread over threads where it is long; the next level goes to `level` unless
    // the sides met. True when they met.
    template <class Expand>
    bool expandLevel(Level<W>& level, Trail& trail, bool forward, Expand expand) {
        trail.startLevel();
        const unsigned count = partsFor(level);
        divideLevel(level, count, forward);
        if (count == 1) {
            startPart(parts_[0], level.lines.size());
            parts_[0].trailOut = &trail.levelEntries();
            expand(parts_[0]);
        } else {
            pool_->run([&](unsigned t) {
                if (t >= count) return;
                startPart(parts_[t], level.lines.size());
                parts_[t].trailOut = &parts_[t].trail;
                expand(parts_[t]);
            });
        }
        bool& prunedSide = forward ? prunedForward_ : prunedBackward_;
        const LevelPart* first = nullptr;
        for (unsigned t = 0; t < count; ++t) {
            if (parts_[t].met && (!first || parts_[t].meetingAt < first->meetingAt)) first = &parts_[t];
        }
        if (first) {
            // Dropped before the meeting, as one thread alone would have counted: a part alone stopped right
            // there; shared parts, their counts before its line, and the moves of that line up to it.
            const std::size_t line = std::size_t(first->meetingAt / 8);
            std::uint64_t pruned = first->pruned;
            if (count > 1) {
                pruned = 0;
                for (unsigned t = 0; t < count; ++t) pruned += prunedBefore(parts_[t], line);
                pruned += forward ? forwardPrunedOf(level.lines[line], std::uint8_t(first->meetingAt % 8))
                                  : backwardPrunedOf(level.lines[line], std::uint8_t(first->meetingAt % 8));
            }
            addPruned(prunedSide, pruned);
            meeting_ = first->meeting;
            return true;
        }
        for (unsigned t = 0; t < count; ++t) {
            addPruned(prunedSide, parts_[t].pruned);
            if (count > 1) trail.take(parts_[t].trail, parts_[t].from, parts_[t].to);
        }
        if (count == 1) {
            collecting_.lines.clear();
            std::swap(collecting_.lines, parts_[0].lines);
            collecting_.clearLandings();
            collecting_.states = 0;
            for (const LevelLine<W>& l : collecting_.lines) collecting_.states += countBits(l.rows);
        } else {
            mergeParts(count, level.lines.size(), forward);
        }
        std::swap(level, collecting_);
        visited_ += level.states;
        return false;
    }

    // The lines the first `count` parts queued, from a level of `lines` lines, become collecting_'s, with
    // their states and where their moves land, in the order of their first marks: a line first marked by
    // move k of line i comes after those first marked by the lines before i and by its moves before k. The
    // threads do the work, each on what it made or on a share of the level, so that little of it crosses
    // between them.
    void mergeParts(unsigned count, std::size_t lines, bool forward) {
        firstMarkChanges_.resize(lines);
        firstMarksBefore_.resize(lines);
        shareMarks_.assign(count + 1, 0);
        const std::size_t share = (lines + count - 1) / count;
        // Per share of the lines expanded: the changes that first marked a line, and how many did so before
        // each line within the share.
        pool_->run([&](unsigned t) {
            if (t >= count) return;
            const std::size_t from = std::min(lines, share * t);
            const std::size_t to = std::min(lines, share * (t + 1));
            std::uint32_t before = 0;
            for (std::size_t i = from; i < to; ++i) {
                std::uint8_t changes = 0;
                for (unsigned u = 0; u < count; ++u) changes |= parts_[u].firstMarkChanges[i];
                firstMarkChanges_[i] = changes;
                firstMarksBefore_[i] = before;
                before += std::uint32_t(__builtin_popcount(changes));
            }
            shareMarks_[t + 1] = before;
        });
        for (unsigned t = 0; t < count; ++t) shareMarks_[t + 1] += shareMarks_[t];
        // Each place is written below: the lines of the level before need no copying, nor the new ones
        // clearing (the copies of a growing level took 0.7 ms of the rooms' search).
        collecting_.lines.clear();
        collecting_.lines.resize(shareMarks_[count]);
        collecting_.columns.resize(shareMarks_[count]);
        const int width = pole_.sirka();
        pool_->run([&](unsigned t) {
            if (t >= count) return;
            LevelPart& part = parts_[t];
            part.states = 0;
            part.landings.assign(std::size_t(width) + 1, 0);
            for (std::size_t j = 0; j < part.lines.size(); ++j) {
                const std::uint64_t at = part.firstMarks[j];
                const std::size_t i = std::size_t(at / 8);
                const unsigned earlier = firstMarkChanges_[i] & ((1u << (at % 8)) - 1);
                const std::size_t place = shareMarks_[i / share] + firstMarksBefore_[i] +
                                          std::uint32_t(__builtin_popcount(earlier));
                const LevelLine<W>& l = part.lines[j];
                collecting_.lines[place] = l;
                part.states += countBits(l.rows);
                const int column = countedColumn(l, forward);
                collecting_.columns[place] = std::uint16_t(column);
                ++part.landings[std::size_t(column)];
            }
        });
        collecting_.states = 0;
        collecting_.landings.assign(std::size_t(width) + 1, 0);
        for (unsigned t = 0; t < count; ++t) {
            collecting_.states += parts_[t].states;
            for (std::size_t x = 0; x <= std::size_t(width); ++x)
                collecting_.landings[x] += parts_[t].landings[x];
        }
    }

    // How many lines ahead of the one being expanded the marks of their moves are asked for from memory;
    // where those lie, twice as far ahead.
    static constexpr std::size_t kPrefetchAhead = 4;

    // Asks memory for what expanding the lines of `level` after the j-th of `part`'s sources (Shared) or
    // after its line j (a part alone) will read of its own lines: `pairs` and `sign` as for
    // forEachLineReached(). Reading a line needs where its block lies first.
    template <bool Shared>
    void prefetchAhead(const LevelPart& part, const Level<W>& level, std::size_t j, const std::int32_t* pairs,
                       int sign) const {
        const std::size_t count = Shared ? part.sources.size() : level.lines.size();
        const auto source = [&](std::size_t n) -> const LevelLine<W>& {
            return level.lines[Shared ? part.sources[n] : n];
        };
        const auto owned = [&](std::size_t line) { return !Shared || (line >= part.from && line < part.to); };
        if (j + 2 * kPrefetchAhead < count)
            forEachLineReached(velocities_, source(j + 2 * kPrefetchAhead), pairs, sign,
                               [&](std::size_t line) {
                                   if (owned(line)) lines_.prefetchPlace(line);
                               });
        if (j + kPrefetchAhead < count)
            forEachLineReached(velocities_, source(j + kPrefetchAhead), pairs, sign, [&](std::size_t line) {
                if (owned(line)) lines_.prefetch(line);
            });
    }

    // The lines of `level` whose moves may land on `part`'s lines, into its sources: forward, those landing
    // within a column of its columns; backward, those coming from its columns.
    void findSources(LevelPart& part, const Level<W>& level, bool forward) const {
        part.sources.clear();
        const std::vector<std::uint16_t>& columns = level.columns;
        const int reach = forward ? 1 : 0;
        for (std::size_t i = 0; i < level.lines.size(); ++i) {
            const int landing = columns.empty() ? landingColumn(level.lines[i], forward) : int(columns[i]);
            if (landing + reach >= part.firstColumn && landing - reach <= part.lastColumn)
                part.sources.push_back(std::uint32_t(i));
        }
        part.prunedBefore.resize(part.sources.size());
    }

    // What `part` dropped before line `line` of the level it expanded, that a larger limit would keep; the
    // part must have reached the line or met beyond it.
    static std::uint64_t prunedBefore(const LevelPart& part, std::size_t line) {
        const auto at = std::lower_bound(part.sources.begin(), part.sources.end(), std::uint32_t(line));
        return at == part.sources.end() ? part.pruned
                                        : part.prunedBefore[std::size_t(at - part.sources.begin())];
    }

    // Calls expand(i, p) for each line p, the i-th of `level`, whose moves `part` makes, in the level's
    // order, until it returns false; asks memory ahead as it goes (`pairs` and `sign` as for
    // forEachLineReached()). Shared: other parts expand the level too, and the part walks its sources, noting
    // what it has dropped before each; a part alone owns every line and walks the whole level.
    template <bool Shared, class Expand>
    void walkSources(LevelPart& part, const Level<W>& level, bool forward, Expand expand) {
        if (Shared) findSources(part, level, forward);
        const std::size_t sources = Shared ? part.sources.size() : level.lines.size();
        const std::int32_t* pairs = forward ? axisX_.next() : axisX_.previous();
        for (std::size_t j = 0; j < sources; ++j) {
            std::size_t i = j;
            if constexpr (Shared) {
                part.prunedBefore[j] = part.pruned;
                i = part.sources[j];
            }
            prefetchAhead<Shared>(part, level, j, pairs, forward ? 1 : -1);
            if (!expand(i, level.lines[i])) return;
        }
    }

    // What the depth leaves of the limit for a level at `depth`: its threshold, and whether nothing passes.
    struct LevelLimit {
        std::uint32_t threshold;
        bool nothingPasses;
    };
    static LevelLimit limitAt(std::uint32_t depth, std::uint32_t limit) {
        return {limit >= depth ? limit - depth : 0, limit < depth};
    }

    // The pair and row velocity that forward move k of line `p` lands on: false where it leaves the map or
    // its speed along the columns.
    [[gnu::always_inline]] bool forwardTarget(const LevelLine<W>& p, std::uint8_t k, std::int32_t& nx,
                                              int& vy2) const {
        nx = axisX_.next()[std::size_t(p.pairX) * 3 + std::size_t(kChanges[k].dx + 1)];
        vy2 = velocityY(p.velocity) + kChanges[k].dy;
        return nx != Axis::kNone && vy2 >= -vmax_ && vy2 <= vmax_;
    }

    // The rows that forward move k lands on in column pair `nx` at row velocity vy2, from `shiftedRows` (the
    // rows of the line moved by the row velocity changed by dy, at dy + 1), that no bound drops, adding
    // those dropped that a larger limit would keep to `pruned`.
    [[gnu::always_inline]] RowSet<W> forwardRows(const std::array<RowSet<W>, 3>& shiftedRows, std::uint8_t k,
                                                 std::int32_t nx, int vy2, LevelLimit at,
                                                 std::uint64_t& pruned) const {
        const std::size_t col = column(std::uint32_t(nx));
        RowSet<W> rows = shiftedRows[std::size_t(kChanges[k].dy + 1)] & open_[col];
        if (isEmpty(rows)) return rows;
        if (at.nothingPasses) {
            notePruned(pruned, rows);
            return {};
        }
        const std::uint32_t r2 = std::uint32_t(vy2 + vmax_);
        rows = withinLimit(rows, r2, toGoalX_[std::size_t(nx)], at.threshold, forwardBounds_, pruned);
        if (isEmpty(rows)) return rows;
        if (columnBound_) {
            withinWalls(rows, axisX_.velocity(nx), vy2, col, pruned);
            if (isEmpty(rows)) return rows;
        }
        if (splitBound_) withinSplit(rows, axisX_.velocity(nx), vy2, col, at.threshold, pruned);
        return rows;
    }

    std::array<RowSet<W>, 3> shiftedRowsOf(const LevelLine<W>& p) const {
        const int vy = velocityY(p.velocity);
        std::array<RowSet<W>, 3> shiftedRows;
        for (int dy = -1; dy <= 1; ++dy) shiftedRows[std::size_t(dy + 1)] = shifted(p.rows, vy + dy);
        return shiftedRows;
    }

    // The forward moves of `part` from the level forward_, its new states at the level's depth; the limit
    // `at` as limitAt() gives it. A landing on a goal cell, or on a state the backward side holds, is a
    // meeting, and the part stops at its first. Shared as for walkSources().
    template <bool Shared>
    void expandForwardPart(LevelPart& part, LevelLimit at) {
        walkSources<Shared>(part, forward_, true, [&](std::size_t i, const LevelLine<W>& p) {
            const std::array<RowSet<W>, 3> shiftedRows = shiftedRowsOf(p);
            for (std::uint8_t k = 0; k < 8; ++k) {
                std::int32_t nx;
                int vy2;
                if (!forwardTarget(p, k, nx, vy2)) continue;
                const std::uint32_t r2 = std::uint32_t(vy2 + vmax_);
                const std::size_t target = lineIndex(std::uint32_t(nx), r2);
                if (Shared && (target < part.from || target >= part.to)) continue;
                const RowSet<W> rows = forwardRows(shiftedRows, k, nx, vy2, at, part.pruned);
                if (isEmpty(rows)) continue;
                const Line<W>& l = lines_[target];
                RowSet<W> met = rows & goals_[column(std::uint32_t(nx))];
                addTo(met, rows & l.backward);
                if (!isEmpty(met)) {
                    const int y = lowestBit(met);
                    part.met = true;
                    part.meetingAt = std::uint64_t(i) * 8 + k;
                    part.meeting = {{p.pairX, p.velocity, y - vy2}, {std::uint32_t(nx), r2, y}};
                    return false;
                }
                const RowSet<W> newRows = without(rows, l.forward);
                if (!isEmpty(newRows))
                    mark(part, target, newRows, k, std::uint64_t(i) * 8 + k, &Line<W>::forward);
            }
            return true;
        });
    }

    // What forward moves 0 .. last of line `p` drop that a larger limit would keep, at the limit of the
    // level being expanded.
    std::uint64_t forwardPrunedOf(const LevelLine<W>& p, std::uint8_t last) const {
        std::uint64_t pruned = 0;
        const std::array<RowSet<W>, 3> shiftedRows = shiftedRowsOf(p);
        for (std::uint8_t k = 0; k <= last; ++k) {
            std::int32_t nx;
            int vy2;
            if (forwardTarget(p, k, nx, vy2)) forwardRows(shiftedRows, k, nx, vy2, levelLimit_, pruned);
        }
        return pruned;
    }

    // One forward level, its new states at depth `depth`. True when the sides met.
    bool expandForward(std::uint32_t depth, std::uint32_t limit) {
        levelLimit_ = limitAt(depth, limit);
        forwardBounds_.setLimit(levelLimit_.threshold);
        if (columnBound_ && !levelLimit_.nothingPasses) {
            columnBound_->setLimit(levelLimit_.threshold);
            rowBound_->setLimit(levelLimit_.threshold);
        }
        return expandLevel(forward_, forwardTrail_, true, [this](LevelPart& part) {
            if (part.shared) {
                expandForwardPart<true>(part, levelLimit_);
            } else {
                expandForwardPart<false>(part, levelLimit_);
            }
        });
    }

    // The pair and row velocity that backward move k of line `p` comes from: false where none does.
    [[gnu::always_inline]] bool backwardTarget(const LevelLine<W>& p, std::uint8_t k, std::int32_t& px,
                                               int& vyPrev) const {
        px = axisX_.previous()[std::size_t(p.pairX) * 3 + std::size_t(kChanges[k].dx + 1)];
        vyPrev = velocityY(p.velocity) - kChanges[k].dy;
        return px != Axis::kNone && vyPrev >= -vmax_ && vyPrev <= vmax_;
    }

    // The rows of `origins` (the line's rows moved back by its row velocity) that backward move k comes
    // from in column pair `px` at row velocity vyPrev, standing on neither "X" nor a goal, that no bound
    // drops; `pruned` as for forwardRows().
    [[gnu::always_inline]] RowSet<W> backwardRows(const RowSet<W>& origins, std::int32_t px, int vyPrev,
                                                  LevelLimit at, std::uint64_t& pruned) const {
        const std::uint32_t rPrev = std::uint32_t(vyPrev + vmax_);
        const std::size_t col = column(std::uint32_t(px));
        RowSet<W> rows = without(origins & open_[col], goals_[col]) & possible_[rPrev];
        if (isEmpty(rows)) return rows;
        if (at.nothingPasses) {
            notePruned(pruned, rows);
            return {};
        }
        return withinLimit(rows, rPrev, fromStartX_[std::size_t(px)], at.threshold, backwardBounds_, pruned);
    }

    // The backward moves of `part` from the level backward_: the predecessors of its states, at the level's
    // depth. A predecessor the forward side holds is a meeting, and the part stops at its first. Shared as
    // for walkSources().
    template <bool Shared>
    void expandBackwardPart(LevelPart& part, LevelLimit at) {
        walkSources<Shared>(part, backward_, false, [&](std::size_t i, const LevelLine<W>& p) {
            const int vy = velocityY(p.velocity);
            const RowSet<W> origins = shifted(p.rows, -vy);
            for (std::uint8_t k = 0; k < 8; ++k) {
                std::int32_t px;
                int vyPrev;
                if (!backwardTarget(p, k, px, vyPrev)) continue;
                const std::uint32_t rPrev = std::uint32_t(vyPrev + vmax_);
                const std::size_t target = lineIndex(std::uint32_t(px), rPrev);
                if (Shared && (target < part.from || target >= part.to)) continue;
                const RowSet<W> rows = backwardRows(origins, px, vyPrev, at, part.pruned);
                if (isEmpty(rows)) continue;
                const Line<W>& l = lines_[target];
                const RowSet<W> met = rows & l.forward;
                if (!isEmpty(met)) {
                    const int y = lowestBit(met);
                    part.met = true;
                    part.meetingAt = std::uint64_t(i) * 8 + k;
                    part.meeting = {{std::uint32_t(px), rPrev, y}, {p.pairX, p.velocity, y + vy}};
                    return false;
                }
                const RowSet<W> newRows = without(rows, l.backward);
                if (!isEmpty(newRows))
                    mark(part, target, newRows, k, std::uint64_t(i) * 8 + k, &Line<W>::backward);
            }
            return true;
        });
    }

    // What backward moves 0 .. last of line `p` drop that a larger limit would keep, at the limit of the
    // level being expanded.
    std::uint64_t backwardPrunedOf(const LevelLine<W>& p, std::uint8_t last) const {
        std::uint64_t pruned = 0;
        const RowSet<W> origins = shifted(p.rows, -velocityY(p.velocity));
        for (std::uint8_t k = 0; k <= last; ++k) {
            std::int32_t px;
            int vyPrev;
            if (backwardTarget(p, k, px, vyPrev)) backwardRows(origins, px, vyPrev, levelLimit_, pruned);
        }
        return pruned;
    }

    // One backward level, at backward depth `depth`. True when the sides met.
    bool expandBackward(std::uint32_t depth, std::uint32_t limit) {
        levelLimit_ = limitAt(depth, limit);
        backwardBounds_.setLimit(levelLimit_.threshold);
        return expandLevel(backward_, backwardTrail_, false, [this](LevelPart& part) {
            if (part.shared) {
                expandBackwardPart<true>(part, levelLimit_);
            } else {
                expandBackwardPart<false>(part, levelLimit_);
            }
        });
    }

    // The goal states within `limit` of the start: the backward side's first level. They get no mark, since a
    // goal cell is known by its column's goal rows.
    void goalStates(std::uint32_t limit) {
        backwardBounds_.setLimit(limit);
        Level<W>& level = backward_;
        level.lines.clear();
        level.clearLandings();
        level.states = 0;
        std::uint64_t pruned = 0;
        for (const int x : goalColumns_) {
            const RowSet<W>& goalRows = goals_[std::size_t(x - 1)];
            const std::int32_t from = axisX_.first(x);
            for (std::int32_t ix = from; ix < from + axisX_.countAt(x); ++ix) {
                for (std::uint32_t r = 0; r < velocities_; ++r) {
                    const RowSet<W> rows =
                        withinLimit(goalRows & possible_[r], r, fromStartX_[std::size_t(ix)], limit,
                                    backwardBounds_, pruned);
                    if (isEmpty(rows)) continue;
                    level.lines.push_back({std::uint32_t(ix), r, rows});
                    level.states += countBits(rows);
                }
            }
        }
        addPruned(prunedBackward_, pruned);
        visited_ += level.states;
    }

    const Pole& pole_;
    const CellBits& cells_;  // the cells of pole_, for the bounds that see the walls
    const bool everyBound_;
    const SearchThreads threads_;
    const Axis& axisX_;
    // Lower bounds that see the walls, made once the axes alone have cost enough.
    std::optional<WallBound> columnBound_;
    std::optional<WallBound> rowBound_;
    // The sum of two bounds that see the walls over a split of the cells, made where those two fail.
    std::optional<SplitBound> splitBound_;
    bool splitTried_ = false;
    bool reachTried_ = false;
    // The reach along each axis, where makeReaches() made it.
    std::optional<FreeAxisReach> reachAlongColumns_;
    std::optional<FreeAxisReach> reachAlongRows_;
    bool hasWalls_ = false;  // whether any cell is "X"
    bool wallsTried_ = false;
    // Lower bounds per axis pair: moves to a goal column or row, and from the start's column or row.
    std::vector<std::uint32_t> toGoalX_;
    std::vector<std::uint32_t> fromStartX_;
    int vmax_;                  // the largest row speed
    std::uint32_t velocities_;  // row velocities -vmax_ .. vmax_, numbered from 0
    LineStore<W> lines_;
    std::vector<RowSet<W>> open_;      // per column: the rows not "X"
    std::vector<RowSet<W>> goals_;     // per column: the goal rows
    std::vector<RowSet<W>> possible_;  // per row velocity: the rows a car can hold it on
    std::vector<RowPair> rowPairs_;
    BoundMasks<W> forwardBounds_;   // bounds to a goal row
    BoundMasks<W> backwardBounds_;  // bounds from the start row
    std::vector<int> goalColumns_;
    std::uint32_t startX_ = 0;
    int startRow_ = 0;
    std::uint32_t startVelocity_ = 0;
    std::uint32_t startBound_ = 0;
    // The start's bounds by the bounds that see the walls, once they are made.
    std::uint32_t startByColumns_ = 0;
    std::uint32_t startByRows_ = 0;
    // What the current round dropped.
    bool prunedForward_ = false;
    bool prunedBackward_ = false;
    std::uint64_t prunedCount_ = 0;  // the states, where countPruned_
    bool countPruned_ = true;
    std::uint64_t visited_ = 0;
    // The depth of the last level of each side in the current round.
    std::uint32_t forwardDepth_ = 0;
    std::uint32_t backwardDepth_ = 0;
    Meeting meeting_{};
    std::vector<SearchStep> steps_;  // what hledej() has done so far
    // The frontiers of the two sides, and the level being collected.
    Level<W> forward_;
    Level<W> backward_;
    Level<W> collecting_;
    // The threads a long level is spread over, started at the first such level, and what each makes of it.
    std::optional<WorkerPool> pool_;
    std::vector<LevelPart> parts_ = std::vector<LevelPart>(1);
    LevelLimit levelLimit_{};  // of the level being expanded
    // Per line of the level being expanded by more than one part: the changes of its moves that first marked
    // a line (bit k for change k), and how many the lines before it marked so.
    std::vector<std::uint8_t> firstMarkChanges_;
    std::vector<std::uint32_t> firstMarksBefore_;  // from the start of its share (see mergeParts())
    std::vector<std::uint32_t> shareMarks_;        // how many the shares before each marked so
    std::vector<int> firstColumns_;                // per part, its first column, while a level is divided
    std::vector<std::uint32_t> landings_;          // of a level that holds none (see Level)
    // How each side reached its states in the current round, for the route.
    Trail forwardTrail_;
    Trail backwardTrail_;
};

}  // namespace trovanka::detail
