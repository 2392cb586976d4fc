// One round of the route search and the moves of its levels: a bidirectional breadth-first search over
// (x, y, vx, vy), forward from the start state and backward from every goal state, always expanding one
// whole level of the side with the smaller frontier, and dropping the states that its bounds put over the
// round's limit.
//
// The first level in which the two sides meet gives a shortest route within the limit, because until then
// the levels of one side are disjoint from those of the other; a side that runs dry without having dropped
// a state proves that no route exists.
//
// The states of a line, one column pair (x, vx) and one row velocity vy, are handled as a set of rows, W
// words wide: a move shifts the whole set by the new row velocity and masks it with the cells of the new
// column, so one step of word operations moves every row of the line at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "search/Axis.h"
#include "search/LevelSpread.h"
#include "search/Moves.h"
#include "search/Projections.h"
#include "search/RouteRebuild.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/SearchGrid.h"
#include "search/bounds/Bound.h"
#include "search/bounds/SearchBounds.h"
#include "search/lines/Level.h"
#include "search/lines/Line.h"
#include "search/lines/LineStore.h"
#include "search/lines/Meeting.h"
#include "search/lines/Trail.h"

namespace trovanka::detail {

// What a round dropped that a larger limit would keep: on which side, and how many states (one by one
// where counted exactly, else one for each landing that dropped any).
struct RoundDrops {
    bool forward = false;
    bool backward = false;
    std::uint64_t count = 0;
};

template <std::size_t W>
class RoundSearch {
  public:
    // How a round ends, as its step reports it.
    using RoundEnd = SearchStep::End;
    // No budget: a round that only ends by meeting or running dry.
    static constexpr std::uint64_t kNoBudget = std::numeric_limits<std::uint64_t>::max();

    // The rounds of a search of `pole` from `start`, its cells as bits `cells`, its axes and their
    // `projections`, its levels spread over `threads`; `pole`, `cells` and the axes must outlive it.
    RoundSearch(const Pole& pole, const CellBits& cells, Cell start, const Axis& axisX, const Axis& axisY,
                const Projections& projections, SearchThreads threads)
        : grid_(pole, cells, start, axisX, axisY), bounds_(grid_, projections), spread_(grid_, threads) {}
    RoundSearch(const RoundSearch&) = delete;
    RoundSearch& operator=(const RoundSearch&) = delete;

    // Makes ready a round with every state dropped whose depth plus lower bound exceeds `limit`: each side
    // at its first level. Its drops are counted one by one where `exactDrops`.
    void start(std::uint32_t limit, bool exactDrops) {
        drops_ = {};
        exactDrops_ = exactDrops;
        LevelLine<W> start{grid_.startX, grid_.startVelocity, {}};
        setBit(start.rows, grid_.startRow);
        setBit(spread_.lines().writable(grid_.lineIndex(grid_.startX, grid_.startVelocity)).forward,
               grid_.startRow);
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

    // Expands the levels of the round made ready by start() with the same limit, until it ends: the sides
    // meet, one runs dry, or the states visited over all rounds exceed `budget` (checked before each
    // level). A round stopped over the budget goes on where it was.
    RoundEnd run(std::uint32_t limit, std::uint64_t budget) {
        for (;;) {
            if (visited_ > budget) return RoundEnd::OverBudget;
            if (forward_.states == 0) return RoundEnd::ForwardRanDry;
            if (backward_.states == 0) return RoundEnd::BackwardRanDry;
            const bool met = forward_.states <= backward_.states ? expandForward(++forwardDepth_, limit)
                                                                 : expandBackward(++backwardDepth_, limit);
            if (met) return RoundEnd::Met;
        }
    }

    // The route of the meeting that ended the last round, from the start to the goal.
    std::vector<Cell> route() const {
        return rebuildRoute(forwardTrail_, backwardTrail_, grid_.axisX, grid_.vmax, grid_.goals,
                            {grid_.startX, grid_.startVelocity, grid_.startRow}, meeting_);
    }

    // The states visited over all rounds so far, goal states included.
    std::uint64_t visited() const { return visited_; }
    // What the current round dropped so far.
    const RoundDrops& drops() const { return drops_; }
    // Where the sides' marks lie: cleared between rounds.
    LineStore<W>& lines() { return spread_.lines(); }
    // The map as the search sees it, and its bounds (made between rounds).
    const SearchGrid<W>& grid() const { return grid_; }
    SearchBounds<W>& bounds() { return bounds_; }
    const SearchBounds<W>& bounds() const { return bounds_; }

  private:
    // The column pairs that the moves of a line reach, forward or backward, with a change dx along the
    // columns at dx + 1, and their columns (from 0); kNone where a move leaves the map or its speed. Looked
    // up once a line, not once a move: three of its eight moves share each.
    struct PairsReached {
        std::array<std::int32_t, 3> pair;
        std::array<std::size_t, 3> column;
    };
    // Those of line `p`, with `pairs` the column pairs after (forward) or before (backward) a move.
    [[gnu::always_inline]] PairsReached pairsReached(const LevelLine<W>& p, const std::int32_t* pairs) const {
        PairsReached reached;
        for (std::size_t d = 0; d < 3; ++d) {
            reached.pair[d] = pairs[std::size_t(p.pairX) * 3 + d];
            reached.column[d] =
                reached.pair[d] == Axis::kNone ? 0 : grid_.column(std::uint32_t(reached.pair[d]));
        }
        return reached;
    }

    // The pair, its column and the row velocity that forward move k of line `p` lands on, the line's pairs
    // `reached`: false where it leaves the map or its speed along the columns.
    [[gnu::always_inline]] bool forwardTarget(const LevelLine<W>& p, const PairsReached& reached,
                                              std::uint8_t k, std::int32_t& nx, std::size_t& col,
                                              int& vy2) const {
        nx = reached.pair[std::size_t(kChanges[k].dx + 1)];
        col = reached.column[std::size_t(kChanges[k].dx + 1)];
        vy2 = grid_.velocityY(p.velocity) + kChanges[k].dy;
        return nx != Axis::kNone && vy2 >= -grid_.vmax && vy2 <= grid_.vmax;
    }

    // The rows that forward move k lands on in column pair `nx` (column `col`) at row velocity vy2, from
    // `shiftedRows` (the rows of the line moved by the row velocity changed by dy, at dy + 1), that no bound
    // drops, into `rows`, counting in `dropped` those that a larger limit would keep; false when none is
    // left, and `rows` then holds nothing of use. The caller's own `rows` is the one the bounds narrow: a set
    // returned by value would be copied, and a copy read in wider pieces than its words were written in
    // waits for the writes to reach the cache.
    [[gnu::always_inline]] bool forwardRows(const std::array<RowSet<W>, 3>& shiftedRows, std::uint8_t k,
                                            std::int32_t nx, std::size_t col, int vy2, LevelLimit at,
                                            DroppedTally& dropped, RowSet<W>& rows) const {
        rows = shiftedRows[std::size_t(kChanges[k].dy + 1)] & grid_.open[col];
        if (isEmpty(rows)) return false;
        if (at.nothingPasses) {
            dropped.note(rows);
            return false;
        }
        return bounds_.forward.keep(rows, {nx, col, vy2, std::uint32_t(vy2 + grid_.vmax)}, dropped);
    }

    std::array<RowSet<W>, 3> shiftedRowsOf(const LevelLine<W>& p) const {
        const int vy = grid_.velocityY(p.velocity);
        std::array<RowSet<W>, 3> shiftedRows;
        for (int dy = -1; dy <= 1; ++dy) shiftedRows[std::size_t(dy + 1)] = shifted(p.rows, vy + dy);
        return shiftedRows;
    }

    // The forward moves of `part` from the level forward_, its new states at the level's depth; the limit
    // `at` as limitAt() gives it. A landing on a goal cell, or on a state the backward side holds, is a
    // meeting, and the part stops at its first. Shared as for walkSources().
    template <bool Shared>
    void expandForwardPart(LevelPart<W>& part, LevelLimit at) {
        DroppedTally dropped{part.pruned, exactDrops_};
        spread_.template walkSources<Shared>(
            part, forward_, true, [&](std::size_t i, const LevelLine<W>& p) __attribute__((always_inline)) {
                const std::array<RowSet<W>, 3> shiftedRows = shiftedRowsOf(p);
                const PairsReached reached = pairsReached(p, grid_.axisX.next());
                for (std::uint8_t k = 0; k < 8; ++k) {
                    std::int32_t nx;
                    std::size_t col;
                    int vy2;
                    if (!forwardTarget(p, reached, k, nx, col, vy2)) continue;
                    const std::uint32_t r2 = std::uint32_t(vy2 + grid_.vmax);
                    const std::size_t target = grid_.lineIndex(std::uint32_t(nx), r2);
                    if (Shared && (target < part.from || target >= part.to)) continue;
                    RowSet<W> rows;
                    if (!forwardRows(shiftedRows, k, nx, col, vy2, at, dropped, rows)) continue;
                    const std::uint32_t block = spread_.lines().blockPlace(target);
                    const Line<W>& l = spread_.lines().at(target, block);
                    RowSet<W> met = rows & grid_.goals[col];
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
                        mark(part, target, block, std::uint32_t(nx), r2, newRows, k, std::uint64_t(i) * 8 + k,
                             &Line<W>::forward);
                }
                return true;
            });
    }

    // What forward moves 0 .. last of line `p` drop that a larger limit would keep, at the limit of the
    // level being expanded.
    std::uint64_t forwardPrunedOf(const LevelLine<W>& p, std::uint8_t last) const {
        std::uint64_t pruned = 0;
        DroppedTally dropped{pruned, exactDrops_};
        const std::array<RowSet<W>, 3> shiftedRows = shiftedRowsOf(p);
        const PairsReached reached = pairsReached(p, grid_.axisX.next());
        for (std::uint8_t k = 0; k <= last; ++k) {
            std::int32_t nx;
            std::size_t col;
            int vy2;
            RowSet<W> rows;
            if (forwardTarget(p, reached, k, nx, col, vy2))
                forwardRows(shiftedRows, k, nx, col, vy2, levelLimit_, dropped, rows);
        }
        return pruned;
    }

    // One forward level, its new states at depth `depth`. True when the sides met.
    bool expandForward(std::uint32_t depth, std::uint32_t limit) {
        levelLimit_ = limitAt(depth, limit);
        bounds_.forward.setLimit(levelLimit_);
        return tookLevel(
            forward_, true,
            spread_.expandLevel(
                forward_, forwardTrail_, true,
                [this](LevelPart<W>& part) {
                    if (part.shared) {
                        expandForwardPart<true>(part, levelLimit_);
                    } else {
                        expandForwardPart<false>(part, levelLimit_);
                    }
                },
                [this](const LevelLine<W>& p, std::uint8_t last) { return forwardPrunedOf(p, last); }));
    }

    // The pair, its column and the row velocity that backward move k of line `p` comes from, the line's
    // pairs `reached`: false where none does.
    [[gnu::always_inline]] bool backwardTarget(const LevelLine<W>& p, const PairsReached& reached,
                                               std::uint8_t k, std::int32_t& px, std::size_t& col,
                                               int& vyPrev) const {
        px = reached.pair[std::size_t(kChanges[k].dx + 1)];
        col = reached.column[std::size_t(kChanges[k].dx + 1)];
        vyPrev = grid_.velocityY(p.velocity) - kChanges[k].dy;
        return px != Axis::kNone && vyPrev >= -grid_.vmax && vyPrev <= grid_.vmax;
    }

    // The rows of `origins` (the line's rows moved back by its row velocity) that backward move k comes
    // from in column pair `px` (column `col`) at row velocity vyPrev, standing on neither "X" nor a goal,
    // that no bound drops, into `rows`; `dropped`, `rows` and what it returns as for forwardRows().
    [[gnu::always_inline]] bool backwardRows(const RowSet<W>& origins, std::int32_t px, std::size_t col,
                                             int vyPrev, LevelLimit at, DroppedTally& dropped,
                                             RowSet<W>& rows) const {
        const std::uint32_t rPrev = std::uint32_t(vyPrev + grid_.vmax);
        rows = without(origins & grid_.open[col], grid_.goals[col]) & grid_.possible[rPrev];
        if (isEmpty(rows)) return false;
        if (at.nothingPasses) {
            dropped.note(rows);
            return false;
        }
        return bounds_.backward.keep(rows, {px, col, vyPrev, rPrev}, dropped);
    }

    // The backward moves of `part` from the level backward_: the predecessors of its states, at the level's
    // depth. A predecessor the forward side holds is a meeting, and the part stops at its first. Shared as
    // for walkSources().
    template <bool Shared>
    void expandBackwardPart(LevelPart<W>& part, LevelLimit at) {
        DroppedTally dropped{part.pruned, exactDrops_};
        spread_.template walkSources<Shared>(
            part, backward_, false, [&](std::size_t i, const LevelLine<W>& p) __attribute__((always_inline)) {
                const int vy = grid_.velocityY(p.velocity);
                const RowSet<W> origins = shifted(p.rows, -vy);
                const PairsReached reached = pairsReached(p, grid_.axisX.previous());
                for (std::uint8_t k = 0; k < 8; ++k) {
                    std::int32_t px;
                    std::size_t col;
                    int vyPrev;
                    if (!backwardTarget(p, reached, k, px, col, vyPrev)) continue;
                    const std::uint32_t rPrev = std::uint32_t(vyPrev + grid_.vmax);
                    const std::size_t target = grid_.lineIndex(std::uint32_t(px), rPrev);
                    if (Shared && (target < part.from || target >= part.to)) continue;
                    RowSet<W> rows;
                    if (!backwardRows(origins, px, col, vyPrev, at, dropped, rows)) continue;
                    const std::uint32_t block = spread_.lines().blockPlace(target);
                    const Line<W>& l = spread_.lines().at(target, block);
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
                        mark(part, target, block, std::uint32_t(px), rPrev, newRows, k,
                             std::uint64_t(i) * 8 + k, &Line<W>::backward);
                }
                return true;
            });
    }

    // What backward moves 0 .. last of line `p` drop that a larger limit would keep, at the limit of the
    // level being expanded.
    std::uint64_t backwardPrunedOf(const LevelLine<W>& p, std::uint8_t last) const {
        std::uint64_t pruned = 0;
        DroppedTally dropped{pruned, exactDrops_};
        const RowSet<W> origins = shifted(p.rows, -grid_.velocityY(p.velocity));
        const PairsReached reached = pairsReached(p, grid_.axisX.previous());
        for (std::uint8_t k = 0; k <= last; ++k) {
            std::int32_t px;
            std::size_t col;
            int vyPrev;
            RowSet<W> rows;
            if (backwardTarget(p, reached, k, px, col, vyPrev))
                backwardRows(origins, px, col, vyPrev, levelLimit_, dropped, rows);
        }
        return pruned;
    }

    // One backward level, at backward depth `depth`. True when the sides met.
    bool expandBackward(std::uint32_t depth, std::uint32_t limit) {
        levelLimit_ = limitAt(depth, limit);
        bounds_.backward.setLimit(levelLimit_);
        return tookLevel(
            backward_, false,
            spread_.expandLevel(
                backward_, backwardTrail_, false,
                [this](LevelPart<W>& part) {
                    if (part.shared) {
                        expandBackwardPart<true>(part, levelLimit_);
                    } else {
                        expandBackwardPart<false>(part, levelLimit_);
                    }
                },
                [this](const LevelLine<W>& p, std::uint8_t last) { return backwardPrunedOf(p, last); }));
    }

    // The goal states within `limit` of the start: the backward side's first level. They get no mark, since a
    // goal cell is known by its column's goal rows.
    void goalStates(std::uint32_t limit) {
        bounds_.backward.setLimit({limit, false});
        Level<W>& level = backward_;
        level.lines.clear();
        level.clearLandings();
        level.states = 0;
        std::uint64_t pruned = 0;
        DroppedTally dropped{pruned, exactDrops_};
        for (const int x : grid_.goalColumns) {
            const RowSet<W>& goalRows = grid_.goals[std::size_t(x - 1)];
            const std::int32_t from = grid_.axisX.first(x);
            for (std::int32_t ix = from; ix < from + grid_.axisX.countAt(x); ++ix) {
                for (std::uint32_t r = 0; r < grid_.velocities; ++r) {
                    RowSet<W> rows = goalRows & grid_.possible[r];
                    if (isEmpty(rows) || !bounds_.backward.keep(
                                             rows, {ix, std::size_t(x - 1), grid_.velocityY(r), r}, dropped))
                        continue;
                    level.lines.push_back({std::uint32_t(ix), r, rows});
                    level.states += countBits(rows);
                }
            }
        }
        addDropped(false, pruned);
        visited_ += level.states;
    }

    // A side's level expanded: the drops counted, and the states of its next level visited unless the
    // sides met. True when they met.
    bool tookLevel(const Level<W>& next, bool forward, const LevelOutcome& outcome) {
        addDropped(forward, outcome.dropped);
        if (outcome.met) {
            meeting_ = outcome.meeting;
            return true;
        }
        visited_ += next.states;
        return false;
    }

    // What a side dropped in a level, or in its first: `count` states that a larger limit would keep.
    void addDropped(bool forward, std::uint64_t count) {
        if (count != 0) (forward ? drops_.forward : drops_.backward) = true;
        drops_.count += count;
    }

    // Records that the rows `newRows` of line `target` (its block at `block`, as the line store's
    // blockPlace() gave it, column pair `pairX`, row velocity index `velocity`)
    // were reached by change k, the move at place `at`, on the side `side` (the member forward or
    // backward), and queues the line for the next level, all in `part`. Inlined into the moves, which hold
    // the rows in registers: handed over in memory, they would be read back in wider pieces than they were
    // written in, which waits for the writes to reach the cache.
    [[gnu::always_inline]] void mark(LevelPart<W>& part, std::size_t target, std::uint32_t block,
                                     std::uint32_t pairX, std::uint32_t velocity, const RowSet<W>& newRows,
                                     std::uint8_t k, std::uint64_t at, RowSet<W> Line<W>::*side) {
        addTo(spread_.lines().writable(target, part.writer, block).*side, newRows);
        Trail::record(*part.trailOut, target, k, newRows);
        const std::uint32_t fresh = std::uint32_t(part.lines.size());
        const std::uint32_t place = part.queued.placeOf(std::uint32_t(target), fresh);
        if (place == fresh) {
            // Made in place, its fields written one by one from the registers: a line built aside and
            // copied in would be read back in wider pieces than it was written in.
            LevelLine<W>& line = part.lines.emplace_back();
            line.pairX = pairX;
            line.velocity = velocity;
            for (std::size_t w = 0; w < W; ++w) line.rows[w] = newRows[w];
            if (part.shared) {
                part.firstMarks.push_back(at);
                part.firstMarkChanges[at / 8] |= std::uint8_t(1u << (at % 8));
            }
        } else {
            addTo(part.lines[place].rows, newRows);
        }
    }

    const SearchGrid<W> grid_;
    SearchBounds<W> bounds_;
    LevelSpread<W> spread_;
    // The frontiers of the two sides, and how each reached its states in the current round, for the route.
    Level<W> forward_;
    Level<W> backward_;
    Trail forwardTrail_;
    Trail backwardTrail_;
    // The depth of the last level of each side in the current round.
    std::uint32_t forwardDepth_ = 0;
    std::uint32_t backwardDepth_ = 0;
    RoundDrops drops_;
    bool exactDrops_ = true;
    std::uint64_t visited_ = 0;
    Meeting meeting_{};
    LevelLimit levelLimit_{};  // of the level being expanded
};

}  // namespace trovanka::detail
