// The route search proper: a bidirectional breadth-first search over (x, y, vx, vy) with the rows of a line
// as a bit set, in rounds limited by lower bounds on the moves still needed.
#pragma once

#include <algorithm>
#include <array>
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
#include "search/Axis.h"
#include "search/BothAtOnce.h"
#include "search/BoundMasks.h"
#include "search/CellBits.h"
#include "search/LineRecord.h"
#include "search/LineStore.h"
#include "search/Moves.h"
#include "search/Projections.h"
#include "search/RouteRebuild.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/SplitBound.h"
#include "search/WallBound.h"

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
    BidirectionalSearch(const Pole& pole, const CellBits& cells, Cell start, const Axis& axisX,
                        const Axis& axisY, const Projections& projections, bool everyBound)
        : pole_(pole),
          cells_(cells),
          everyBound_(everyBound),
          axisX_(axisX),
          toGoalX_(axisX.movesTo(projections.goalColumns, projections.openColumns)),
          fromStartX_(axisX.movesFrom(axisX.index(start.x, 0), projections.openColumns)),
          vmax_(largestSpeed(axisY)),
          velocities_(std::uint32_t(2 * vmax_ + 1)),
          lines_(lineCount(axisX, velocities_)),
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
        for (std::uint32_t limit = startBound_; limit < kUnreachable;) {
            if (limit != kUnlimited) lastLimit = std::max(lastLimit, limit);
            const std::uint64_t visitedBefore = visited_;
            const Clock::time_point roundStart = Clock::now();
            const RoundEnd end = runRound(limit);
            steps_.push_back({SearchStep::Kind::Round,
                              limit == kUnlimited ? std::nullopt : std::optional<std::uint32_t>(limit),
                              visited_ - visitedBefore, end, millisecondsSince(roundStart)});
            if (end == RoundEnd::OverBudget) {
                // The bounds along the axes alone have cost enough: from now on the walls bound as well.
                addWallBounds();
                if (everyBound_) {
                    addReachBounds();
                    addSplitBound(*splitWithLegs(), 0, Clock::now());
                }
                // Where they raise the start's bound but little above the limits reached already (rooms
                // joined by doors), they drop too little to pay for their masks on every move: the search
                // goes on as it was, the start's bound raised.
                if (!everyBound_ && startBound_ < kUnreachable &&
                    startBound_ < lastLimit + std::max(2u, lastLimit / 4)) {
                    columnBound_.reset();
                    rowBound_.reset();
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
        const bool close = splitBound_ || reachTried_;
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

    // Computes the bounds that see the walls, exact along the columns and along the rows, and raises the
    // start's bound to theirs.
    void addWallBounds() {
        wallsTried_ = true;
        const Clock::time_point start = Clock::now();
        const int columnSpeed = largestSpeed(axisX_);
        // The two are independent, and their layers up to the start's bound are the bulk of their work.
        bothAtOnce(
            [&] {
                rowBound_.emplace(cells_, WallBound::ExactAxis::Rows, vmax_, columnSpeed);
                startByRows_ = fromStart(*rowBound_);
            },
            [&] {
                columnBound_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed, vmax_);
                startByColumns_ = fromStart(*columnBound_);
            });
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
                startByRows_ = fromStart(*rowBound_);
            },
            columns,
            [&] {
                columnBound_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed, vmax_, nullptr,
                                     &*reachAlongRows_);
                startByColumns_ = fromStart(*columnBound_);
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
    RowSet<W> withinSplit(const RowSet<W>& rows, int vx, int vy, std::size_t col, std::uint32_t threshold) {
        RowSet<W> within;
        RowSet<W> finite;
        splitBound_->filter(rows.data(), vx, vy, col, threshold, within.data(), finite.data());
        notePruned(prunedForward_, without(finite, within));
        return within;
    }

    // Drops from `rows`, landed on in column `col` at velocity (vx, vy), the rows whose bounds that see
    // the walls exceed the limit set, noting those that a larger limit would keep.
    RowSet<W> withinWalls(const RowSet<W>& rows, int vx, int vy, std::size_t col) {
        RowSet<W> finite;
        const RowSet<W> within = withinWallLimits<W>(*columnBound_, *rowBound_, vx, vy, col, finite);
        notePruned(prunedForward_, without(rows, within) & finite);
        return rows & within;
    }

    std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity) const {
        return detail::lineIndex(pairX, velocity, velocities_);
    }
    int velocityY(std::uint32_t velocity) const { return int(velocity) - vmax_; }
    std::size_t column(std::uint32_t pairX) const {
        return std::size_t(axisX_.position(std::int32_t(pairX)) - 1);
    }

    void notePruned(bool& side, const RowSet<W>& rows) {
        if (isEmpty(rows)) return;
        side = true;
        prunedCount_ += countBits(rows);
    }

    // Drops from `rows` (of row velocity index `velocity`) the rows over the limit, counting those that a
    // larger limit would keep. `boundX` is the column pair's bound, `threshold` what the depth leaves of the
    // limit.
    RowSet<W> withinLimit(RowSet<W> rows, std::uint32_t velocity, std::uint32_t boundX,
                          std::uint32_t threshold, const BoundMasks<W>& bounds, bool& side) {
        if (boundX > threshold) {
            if (boundX < kUnreachable) notePruned(side, rows & bounds.finite(velocity));
            return {};
        }
        notePruned(side, without(rows, bounds.withinLimit(velocity)) & bounds.finite(velocity));
        return rows & bounds.withinLimit(velocity);
    }

    // One search with every state dropped whose depth plus lower bound exceeds `limit`.
    RoundEnd runRound(std::uint32_t limit) {
        prunedForward_ = prunedBackward_ = false;
        prunedCount_ = 0;
        LevelLine<W> start{startX_, startVelocity_, {}};
        setBit(start.rows, startRow_);
        setBit(lines_.writable(lineIndex(startX_, startVelocity_)).forward, startRow_);
        ++visited_;
        forward_.lines.assign(1, start);
        forwardTrail_.clear();
        backwardTrail_.clear();
        forward_.states = 1;
        goalStates(limit);
        std::uint32_t forwardDepth = 0;
        std::uint32_t backwardDepth = 0;
        for (;;) {
            // As many states as the map has cells, visited with the bounds along the axes alone, are the
            // budget before the bounds that see the walls are computed: on open maps the former end the
            // search sooner than the latter could be computed.
            // Without a wall the bounds along the axes know nearly all that these could.
            if (!wallsTried_ && hasWalls_ && (everyBound_ || visited_ > pole_.cells().size()))
                return RoundEnd::OverBudget;
            if (forward_.states == 0) return RoundEnd::ForwardRanDry;
            if (backward_.states == 0) return RoundEnd::BackwardRanDry;
            const bool met = forward_.states <= backward_.states ? expandForward(++forwardDepth, limit)
                                                                 : expandBackward(++backwardDepth, limit);
            if (met) return RoundEnd::Met;
        }
    }

    // Records that the rows `newRows` of line `target` were reached by change k, on the side `side` (the
    // member forward or backward) in `trail`, its trail, and queues the line for the next level.
    void mark(std::size_t target, const RowSet<W>& newRows, std::uint8_t k, RowSet<W> Line<W>::*side,
              Trail& trail) {
        addTo(lines_.writable(target).*side, newRows);
        trail.add(target, k, newRows);
        const std::uint32_t fresh = std::uint32_t(collecting_.lines.size());
        const std::uint32_t at = queued_.placeOf(std::uint32_t(target), fresh);
        if (at == fresh)
            collecting_.lines.push_back(
                {std::uint32_t(target / velocities_), std::uint32_t(target % velocities_), {}});
        addTo(collecting_.lines[at].rows, newRows);
    }

    // A level of `trail`'s side begins: what a level left half collected, where the sides met within it,
    // is dropped.
    void startLevel(Trail& trail) {
        queued_.clear();
        collecting_.lines.clear();
        trail.startLevel();
    }

    // The lines queued by mark() become the side's next level `level`, in the order they were first
    // queued. The level just expanded keeps its memory for the one after.
    void collect(Level<W>& level) {
        std::swap(level, collecting_);
        level.states = 0;
        for (const LevelLine<W>& l : level.lines) level.states += countBits(l.rows);
        visited_ += level.states;
    }

    // How many lines ahead of the one being expanded the marks of their moves are asked for from memory;
    // where those lie, twice as far ahead.
    static constexpr std::size_t kPrefetchAhead = 4;

    // Asks memory for what expanding the lines of `level` after line i will read: `pairs` and `sign` as
    // for forEachLineReached(). Reading a line needs where its block lies first.
    void prefetchAhead(const Level<W>& level, std::size_t i, const std::int32_t* pairs, int sign) const {
        if (i + 2 * kPrefetchAhead < level.lines.size())
            forEachLineReached(velocities_, level.lines[i + 2 * kPrefetchAhead], pairs, sign,
                               [this](std::size_t line) { lines_.prefetchPlace(line); });
        if (i + kPrefetchAhead < level.lines.size())
            forEachLineReached(velocities_, level.lines[i + kPrefetchAhead], pairs, sign,
                               [this](std::size_t line) { lines_.prefetch(line); });
    }

    // One forward level, its new states at depth `depth`. A landing on a goal cell, or on a state the
    // backward side holds, is a meeting.
    bool expandForward(std::uint32_t depth, std::uint32_t limit) {
        const Level<W>& level = forward_;
        const std::uint32_t threshold = limit >= depth ? limit - depth : 0;
        const bool nothingPasses = limit < depth;
        forwardBounds_.setLimit(threshold);
        if (columnBound_ && !nothingPasses) {
            columnBound_->setLimit(threshold);
            rowBound_->setLimit(threshold);
        }
        startLevel(forwardTrail_);
        for (std::size_t i = 0; i < level.lines.size(); ++i) {
            prefetchAhead(level, i, axisX_.next(), 1);
            const LevelLine<W>& p = level.lines[i];
            const int vy = velocityY(p.velocity);
            std::array<RowSet<W>, 3> shiftedRows;
            for (int dy = -1; dy <= 1; ++dy) shiftedRows[std::size_t(dy + 1)] = shifted(p.rows, vy + dy);
            for (std::uint8_t k = 0; k < 8; ++k) {
                const std::int32_t nx =
                    axisX_.next()[std::size_t(p.pairX) * 3 + std::size_t(kChanges[k].dx + 1)];
                const int vy2 = vy + kChanges[k].dy;
                if (nx == Axis::kNone || vy2 < -vmax_ || vy2 > vmax_) continue;
                const std::uint32_t r2 = std::uint32_t(vy2 + vmax_);
                const std::size_t col = column(std::uint32_t(nx));
                RowSet<W> rows = shiftedRows[std::size_t(kChanges[k].dy + 1)] & open_[col];
                if (isEmpty(rows)) continue;
                if (nothingPasses) {
                    notePruned(prunedForward_, rows);
                    continue;
                }
                rows = withinLimit(rows, r2, toGoalX_[std::size_t(nx)], threshold, forwardBounds_,
                                   prunedForward_);
                if (isEmpty(rows)) continue;
                if (columnBound_) {
                    rows = withinWalls(rows, axisX_.velocity(nx), vy2, col);
                    if (isEmpty(rows)) continue;
                }
                if (splitBound_) {
                    rows = withinSplit(rows, axisX_.velocity(nx), vy2, col, threshold);
                    if (isEmpty(rows)) continue;
                }
                const std::size_t target = lineIndex(std::uint32_t(nx), r2);
                const Line<W>& l = lines_[target];
                RowSet<W> met = rows & goals_[col];
                addTo(met, rows & l.backward);
                if (!isEmpty(met)) {
                    const int y = lowestBit(met);
                    meeting_ = {{p.pairX, p.velocity, y - vy2}, {std::uint32_t(nx), r2, y}};
                    return true;
                }
                const RowSet<W> newRows = without(rows, l.forward);
                if (!isEmpty(newRows)) mark(target, newRows, k, &Line<W>::forward, forwardTrail_);
            }
        }
        collect(forward_);
        return false;
    }

    // One backward level: the predecessors of its states, at backward depth `depth`, that stand on neither
    // "X" nor a goal. A predecessor the forward side holds is a meeting.
    bool expandBackward(std::uint32_t depth, std::uint32_t limit) {
        const Level<W>& level = backward_;
        const std::uint32_t threshold = limit >= depth ? limit - depth : 0;
        const bool nothingPasses = limit < depth;
        backwardBounds_.setLimit(threshold);
        startLevel(backwardTrail_);
        for (std::size_t i = 0; i < level.lines.size(); ++i) {
            prefetchAhead(level, i, axisX_.previous(), -1);
            const LevelLine<W>& p = level.lines[i];
            const int vy = velocityY(p.velocity);
            const RowSet<W> origins = shifted(p.rows, -vy);
            for (std::uint8_t k = 0; k < 8; ++k) {
                const std::int32_t px =
                    axisX_.previous()[std::size_t(p.pairX) * 3 + std::size_t(kChanges[k].dx + 1)];
                const int vyPrev = vy - kChanges[k].dy;
                if (px == Axis::kNone || vyPrev < -vmax_ || vyPrev > vmax_) continue;
                const std::uint32_t rPrev = std::uint32_t(vyPrev + vmax_);
                const std::size_t col = column(std::uint32_t(px));
                RowSet<W> rows = without(origins & open_[col], goals_[col]) & possible_[rPrev];
                if (isEmpty(rows)) continue;
                if (nothingPasses) {
                    notePruned(prunedBackward_, rows);
                    continue;
                }
                rows = withinLimit(rows, rPrev, fromStartX_[std::size_t(px)], threshold, backwardBounds_,
                                   prunedBackward_);
                if (isEmpty(rows)) continue;
                const std::size_t target = lineIndex(std::uint32_t(px), rPrev);
                const Line<W>& l = lines_[target];
                const RowSet<W> met = rows & l.forward;
                if (!isEmpty(met)) {
                    const int y = lowestBit(met);
                    meeting_ = {{std::uint32_t(px), rPrev, y}, {p.pairX, p.velocity, y + vy}};
                    return true;
                }
                const RowSet<W> newRows = without(rows, l.backward);
                if (!isEmpty(newRows)) mark(target, newRows, k, &Line<W>::backward, backwardTrail_);
            }
        }
        collect(backward_);
        return false;
    }

    // The goal states within `limit` of the start: the backward side's first level. They get no mark, since a
    // goal cell is known by its column's goal rows.
    void goalStates(std::uint32_t limit) {
        backwardBounds_.setLimit(limit);
        Level<W>& level = backward_;
        level.lines.clear();
        level.states = 0;
        for (const int x : goalColumns_) {
            const RowSet<W>& goalRows = goals_[std::size_t(x - 1)];
            const std::int32_t from = axisX_.first(x);
            for (std::int32_t ix = from; ix < from + axisX_.countAt(x); ++ix) {
                for (std::uint32_t r = 0; r < velocities_; ++r) {
                    const RowSet<W> rows =
                        withinLimit(goalRows & possible_[r], r, fromStartX_[std::size_t(ix)], limit,
                                    backwardBounds_, prunedBackward_);
                    if (isEmpty(rows)) continue;
                    level.lines.push_back({std::uint32_t(ix), r, rows});
                    level.states += countBits(rows);
                }
            }
        }
        visited_ += level.states;
    }

    const Pole& pole_;
    const CellBits& cells_;  // the cells of pole_, for the bounds that see the walls
    const bool everyBound_;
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
    std::uint64_t prunedCount_ = 0;
    std::uint64_t visited_ = 0;
    Meeting meeting_{};
    std::vector<SearchStep> steps_;  // what hledej() has done so far
    // The frontiers of the two sides, the level being collected, and the lines queued for it.
    Level<W> forward_;
    Level<W> backward_;
    Level<W> collecting_;
    QueuedLines queued_;  // the lines of collecting_, with their places in it
    // How each side reached its states in the current round, for the route.
    Trail forwardTrail_;
    Trail backwardTrail_;
};

}  // namespace trovanka::detail
