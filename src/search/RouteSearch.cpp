#include "search/RouteSearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "search/Axis.h"
#include "search/WallBound.h"
#include "search/ZeroedMemory.h"

namespace trovanka {

namespace {

struct Change {
    int dx;
    int dy;
};

// The velocity changes in the order in which the search tries them: clockwise from "right".
constexpr std::array<Change, 8> kChanges{
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

// The largest limit on the number of moves; every state with a finite lower bound fits under it.
constexpr std::uint32_t kUnlimited = kUnreachable - 1;

// A set of rows of one column (bit i: row i + 1), W words long.
template <std::size_t W>
using RowSet = std::array<std::uint64_t, W>;

template <std::size_t W>
bool isEmpty(const RowSet<W>& a) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < W; ++i) any |= a[i];
    return any == 0;
}

template <std::size_t W>
RowSet<W> operator&(const RowSet<W>& a, const RowSet<W>& b) {
    RowSet<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & b[i];
    return c;
}

template <std::size_t W>
RowSet<W> without(const RowSet<W>& a, const RowSet<W>& b) {
    RowSet<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & ~b[i];
    return c;
}

template <std::size_t W>
void addTo(RowSet<W>& a, const RowSet<W>& b) {
    for (std::size_t i = 0; i < W; ++i) a[i] |= b[i];
}

// Counted by halves, quarters, ...: without a population-count instruction in the baseline instruction set,
// the builtin would call a library routine.
inline std::uint64_t countBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

template <std::size_t W>
std::uint64_t countBits(const RowSet<W>& a) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < W; ++i) n += countBits(a[i]);
    return n;
}

// The lowest row in a non-empty set, from 0.
template <std::size_t W>
int lowestBit(const RowSet<W>& a) {
    for (std::size_t i = 0; i < W; ++i) {
        if (a[i] != 0) return int(i * 64) + __builtin_ctzll(a[i]);
    }
    return -1;
}

template <std::size_t W>
bool hasBit(const RowSet<W>& a, int bit) {
    return (a[std::size_t(bit) / 64] >> (bit % 64)) & 1;
}

template <std::size_t W>
void setBit(RowSet<W>& a, int bit) {
    a[std::size_t(bit) / 64] |= std::uint64_t(1) << (bit % 64);
}

// Every row moved by `o` (|o| < 64): downward on the map for o > 0. Rows moved off either end are lost.
template <std::size_t W>
RowSet<W> shifted(const RowSet<W>& a, int o) {
    RowSet<W> c;
    if (o > 0) {
        for (std::size_t i = 0; i < W; ++i) c[i] = (a[i] << o) | (i > 0 ? a[i - 1] >> (64 - o) : 0);
    } else if (o < 0) {
        const int u = -o;
        for (std::size_t i = 0; i < W; ++i) c[i] = (a[i] >> u) | (i + 1 < W ? a[i + 1] << (64 - u) : 0);
    } else {
        c = a;
    }
    return c;
}

// What is known of each line of states: the states (column pair, row velocity) with every row at once. For
// each side the rows it has visited, the rows it reaches at the level being expanded, and for each visited
// row the index of the change that led there (forward) or that leads on towards the goal (backward), one bit
// of the index per set. A state is visited by one side only: the other side finding it is the meeting.
template <std::size_t W>
struct Line {
    RowSet<W> forward;
    RowSet<W> backward;
    RowSet<W> next;
    std::array<RowSet<W>, 3> changeBits;
};

// A row of the map with a row velocity: one pair of the row axis.
struct RowPair {
    int row;                 // from 0
    std::uint32_t velocity;  // index of the row velocity, from 0
};

// For each row velocity, the rows whose bound stays within a limit, kept up to date as the limit falls from
// level to level: each change touches only the pairs whose bound lies between the old and the new limit.
template <std::size_t W>
class BoundMasks {
  public:
    // `bounds` is the bound of each row pair, `pairs` says where each lies.
    BoundMasks(const std::vector<std::uint32_t>& bounds, const std::vector<RowPair>& pairs,
               std::uint32_t velocities)
        : pairs_(pairs), masks_(velocities), finite_(velocities) {
        // By rising bound, counting the pairs of each bound first.
        std::vector<std::uint32_t> byBound;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            if (bounds[i] >= kUnreachable) continue;
            if (bounds[i] >= byBound.size()) byBound.resize(bounds[i] + 1);
            ++byBound[bounds[i]];
            setBit(finite_[pairs[i].velocity], pairs[i].row);
        }
        std::uint32_t sum = 0;
        for (std::uint32_t& n : byBound) sum += std::exchange(n, sum);
        order_.resize(sum);
        bounds_.resize(sum);
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            if (bounds[i] >= kUnreachable) continue;
            const std::uint32_t slot = byBound[bounds[i]]++;
            order_[slot] = std::uint32_t(i);
            bounds_[slot] = bounds[i];
        }
    }

    // Sets the limit to `threshold`.
    void setLimit(std::uint32_t threshold) {
        const std::size_t count =
            std::size_t(std::upper_bound(bounds_.begin(), bounds_.end(), threshold) - bounds_.begin());
        for (std::size_t i = std::min(count, within_); i < std::max(count, within_); ++i) toggle(order_[i]);
        within_ = count;
    }

    const RowSet<W>& withinLimit(std::uint32_t velocity) const { return masks_[velocity]; }
    const RowSet<W>& finite(std::uint32_t velocity) const { return finite_[velocity]; }

  private:
    void toggle(std::uint32_t i) {
        const RowPair& p = pairs_[i];
        masks_[p.velocity][std::size_t(p.row) / 64] ^= std::uint64_t(1) << (p.row % 64);
    }

    const std::vector<RowPair>& pairs_;
    std::vector<RowSet<W>> masks_;
    std::vector<RowSet<W>> finite_;
    std::vector<std::uint32_t> order_;   // the pairs with a finite bound, by rising bound
    std::vector<std::uint32_t> bounds_;  // their bounds, in that order
    std::size_t within_ = 0;             // how many of them lie within the limit
};

// Which columns, rows and diagonals hold a cell that is not "X", and which hold a goal: what each of these
// directions alone knows of the map. Columns and rows count from 1; the diagonals x + y and x - y from 0.
struct Projections {
    std::vector<char> openColumns;
    std::vector<char> goalColumns;
    std::vector<char> openRows;
    std::vector<char> goalRows;
    std::vector<char> openSums;
    std::vector<char> goalSums;
    std::vector<char> openDifferences;
    std::vector<char> goalDifferences;

    explicit Projections(const Pole& pole)
        : openColumns(std::size_t(pole.sirka()) + 1),
          goalColumns(openColumns.size()),
          openRows(std::size_t(pole.vyska()) + 1),
          goalRows(openRows.size()),
          openSums(std::size_t(pole.sirka() + pole.vyska() - 1)),
          goalSums(openSums.size()),
          openDifferences(openSums.size()),
          goalDifferences(openSums.size()) {
        const std::vector<std::uint8_t>& cells = pole.cells();
        const std::size_t vyska = std::size_t(pole.vyska());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == kOffPath) continue;
            const std::size_t x = i / vyska + 1;
            const std::size_t y = i % vyska + 1;
            const std::size_t sum = x + y - 2;
            const std::size_t difference = x - 1 + vyska - y;
            openColumns[x] = openRows[y] = openSums[sum] = openDifferences[difference] = 1;
            if (cells[i] == kGoal)
                goalColumns[x] = goalRows[y] = goalSums[sum] = goalDifferences[difference] = 1;
        }
    }
};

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
    BidirectionalSearch(const Pole& pole, Cell start, const Axis& axisX, const Axis& axisY,
                        const Projections& projections)
        : pole_(pole),
          axisX_(axisX),
          toGoalX_(axisX.movesTo(projections.goalColumns, projections.openColumns)),
          fromStartX_(axisX.movesFrom(axisX.index(start.x, 0), projections.openColumns)),
          toGoalY_(axisY.movesTo(projections.goalRows, projections.openRows)),
          fromStartY_(axisY.movesFrom(axisY.index(start.y, 0), projections.openRows)),
          vmax_(largestSpeed(axisY)),
          velocities_(std::uint32_t(2 * vmax_ + 1)),
          lines_(lineCount(axisX, velocities_)),
          open_(std::size_t(pole.sirka())),
          goals_(std::size_t(pole.sirka())),
          possible_(velocities_),
          rowPairs_(rowPairs(axisY, vmax_)),
          forwardBounds_(toGoalY_, rowPairs_, velocities_),
          backwardBounds_(fromStartY_, rowPairs_, velocities_) {
        const std::vector<std::uint8_t>& cells = pole.cells();
        const std::size_t vyska = std::size_t(pole.vyska());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == kOffPath) hasWalls_ = true;
            if (cells[i] != kOffPath) setBit(open_[i / vyska], int(i % vyska));
            if (cells[i] == kGoal) setBit(goals_[i / vyska], int(i % vyska));
        }
        for (const RowPair& p : rowPairs_) setBit(possible_[p.velocity], p.row);
        for (int x = 1; x <= pole.sirka(); ++x) {
            if (!isEmpty(goals_[std::size_t(x - 1)])) goalColumns_.push_back(x);
        }
        startX_ = std::uint32_t(axisX.index(start.x, 0));
        startRow_ = start.y - 1;
        startVelocity_ = std::uint32_t(vmax_);
        // The start's own bound: the largest of what the columns, the rows and the two diagonals allow.
        const int diagonalSpeed = largestSpeed(axisX) + vmax_;
        startBound_ = std::max({toGoalX_[startX_], toGoalY_[std::size_t(axisY.index(start.y, 0))],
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
            const RoundEnd end = runRound(limit);
            if (end == RoundEnd::OverBudget) {
                // The bounds along the axes alone have cost enough: from now on the walls bound as well.
                addWallBounds();
                lines_.clear();
                // Where they raise the start's bound but little above the limits reached already (rooms
                // joined by doors), they drop too little to pay for their masks on every move: the search
                // goes on as it was, the start's bound raised.
                if (startBound_ < kUnreachable && startBound_ < lastLimit + std::max(2u, lastLimit / 4)) {
                    columnBound_.reset();
                    rowBound_.reset();
                    limit = std::max(limit, startBound_);
                } else {
                    limit = startBound_;
                }
                continue;
            }
            const std::uint64_t visitedInRound = visited_ - visitedBefore;
            // Another round with a limit while rounds are cheap or the bounds drop most of what they meet.
            const bool limited = visitedInRound < kCheapRound || prunedCount_ >= 2 * visitedInRound;
            std::uint32_t nextLimit = limited ? std::max(startBound_ + 2 * (limit - startBound_) + 1,
                                                         limit + limit / kLimitStepDivisor)
                                              : kUnlimited;
            if (end == RoundEnd::Meeting) {
                std::vector<Cell> route = rebuildRoute();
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
            limit = nextLimit;
            // A round without a limit is one that touches most lines.
            if (limit == kUnlimited) {
                lines_.clearOnHugePages();
            } else {
                lines_.clear();
            }
        }
        result.visited = visited_;
        return result;
    }

  private:
    // The least step of the limit from round to round, as a share of the limit: on winding maps a round
    // just short of the shortest route costs nearly as much as one just beyond it.
    static constexpr std::uint32_t kLimitStepDivisor = 16;
    enum class RoundEnd { Meeting, ForwardRanDry, BackwardRanDry, OverBudget };

    // A round that visits fewer states than this costs a few milliseconds at most.
    static constexpr std::uint64_t kCheapRound = 32768;

    // Computes the bounds that see the walls, exact along the columns and along the rows, and raises the
    // start's bound to theirs.
    void addWallBounds() {
        wallsTried_ = true;
        const int columnSpeed = largestSpeed(axisX_);
        columnBound_.emplace(pole_, WallBound::ExactAxis::Columns, columnSpeed, vmax_);
        rowBound_.emplace(pole_, WallBound::ExactAxis::Rows, vmax_, columnSpeed);
        const int x = axisX_.position(std::int32_t(startX_));
        startBound_ = std::max(
            {startBound_, columnBound_->fromRest(x, startRow_ + 1), rowBound_->fromRest(x, startRow_ + 1)});
    }

    // Drops from `rows`, landed on in column `col` at velocity (vx, vy), the rows whose bounds that see
    // the walls exceed the limit set, noting those that a larger limit would keep.
    RowSet<W> withinWalls(const RowSet<W>& rows, int vx, int vy, std::size_t col) {
        RowSet<W> within;
        RowSet<W> finite;
        const std::uint64_t* byColumns = columnBound_->withinLimit(vx, col);
        const std::uint64_t* byRows = rowBound_->withinLimit(vy, col);
        const std::uint64_t* finiteByColumns = columnBound_->finite(vx, col);
        const std::uint64_t* finiteByRows = rowBound_->finite(vy, col);
        for (std::size_t i = 0; i < W; ++i) {
            within[i] = byColumns[i] & byRows[i];
            finite[i] = finiteByColumns[i] & finiteByRows[i];
        }
        notePruned(prunedForward_, without(rows, within) & finite);
        return rows & within;
    }

    // A state: its line (column pair and row velocity, from 0) and its row (from 0).
    struct RowState {
        std::uint32_t pairX;
        std::uint32_t velocity;
        int row;
    };
    // A line of a level with the rows it holds there.
    struct LevelLine {
        std::uint32_t pairX;
        std::uint32_t velocity;
        RowSet<W> rows;
    };
    struct Level {
        std::vector<LevelLine> lines;
        std::uint64_t states = 0;
    };

    static int largestSpeed(const Axis& axis) {
        int v = 0;
        for (std::int32_t i = 0; i < axis.count(); ++i) v = std::max(v, std::abs(axis.velocity(i)));
        return v;
    }
    static std::vector<RowPair> rowPairs(const Axis& axisY, int vmax) {
        std::vector<RowPair> pairs;
        for (std::int32_t i = 0; i < axisY.count(); ++i) {
            pairs.push_back({axisY.position(i) - 1, std::uint32_t(axisY.velocity(i) + vmax)});
        }
        return pairs;
    }
    static std::size_t lineCount(const Axis& axisX, std::uint32_t velocities) {
        const std::uint64_t lines = std::uint64_t(axisX.count()) * velocities;
        if (lines > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("map too large to search");
        return std::size_t(lines);
    }

    std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity) const {
        return std::size_t(pairX) * velocities_ + velocity;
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
        LevelLine start{startX_, startVelocity_, {}};
        setBit(start.rows, startRow_);
        setBit(lines_.writable(lineIndex(startX_, startVelocity_)).forward, startRow_);
        ++visited_;
        forward_.lines.assign(1, start);
        forward_.states = 1;
        goalStates(limit);
        std::uint32_t forwardDepth = 0;
        std::uint32_t backwardDepth = 0;
        for (;;) {
            // As many states as the map has cells, visited with the bounds along the axes alone, are the
            // budget before the bounds that see the walls are computed: on open maps the former end the
            // search sooner than the latter could be computed.
            // Without a wall the bounds along the axes know nearly all that these could.
            if (!wallsTried_ && hasWalls_ && visited_ > pole_.cells().size()) return RoundEnd::OverBudget;
            if (forward_.states == 0) return RoundEnd::ForwardRanDry;
            if (backward_.states == 0) return RoundEnd::BackwardRanDry;
            const bool met = forward_.states <= backward_.states ? expandForward(++forwardDepth, limit)
                                                                 : expandBackward(++backwardDepth, limit);
            if (met) return RoundEnd::Meeting;
        }
    }

    // Records that the rows `newRows` of line `target` were reached by change k, on the side `side` (the
    // member forward or backward), and queues the line for the next level.
    void mark(std::size_t target, const RowSet<W>& newRows, std::uint8_t k, RowSet<W> Line<W>::*side) {
        Line<W>& l = lines_.writable(target);
        addTo(l.*side, newRows);
        for (std::size_t b = 0; b < 3; ++b) {
            if ((k >> b) & 1) {
                addTo(l.changeBits[b], newRows);
            } else {
                l.changeBits[b] = without(l.changeBits[b], newRows);
            }
        }
        if (isEmpty(l.next)) next_.push_back(target);
        addTo(l.next, newRows);
    }

    // The lines queued by mark() become the side's next level `level`, their queues emptied. The level
    // just expanded keeps its memory for the one after.
    void collect(Level& level) {
        std::swap(level, collecting_);
        level.lines.clear();
        level.states = 0;
        for (const std::size_t target : next_) {
            Line<W>& l = lines_.writable(target);
            level.lines.push_back(
                {std::uint32_t(target / velocities_), std::uint32_t(target % velocities_), l.next});
            level.states += countBits(l.next);
            l.next = {};
        }
        visited_ += level.states;
    }

    // How many lines ahead of the one being expanded the marks of their moves are asked for from memory.
    static constexpr std::size_t kPrefetchAhead = 4;

    // Asks for the marks of the lines that the moves of `p` reach: `pairs` are the column pairs after
    // (forward) or before (backward) a move, `sign` the sign of the row velocity change.
    void prefetch(const LevelLine& p, const std::int32_t* pairs, int sign) const {
        for (std::size_t j = 0; j < 3; ++j) {
            const std::int32_t px = pairs[std::size_t(p.pairX) * 3 + j];
            if (px == Axis::kNone) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                const int r = int(p.velocity) + sign * dy;
                if (r >= 0 && r < int(velocities_))
                    __builtin_prefetch(&lines_[lineIndex(std::uint32_t(px), std::uint32_t(r))]);
            }
        }
    }

    // One forward level, its new states at depth `depth`. A landing on a goal cell, or on a state the
    // backward side holds, is a meeting.
    bool expandForward(std::uint32_t depth, std::uint32_t limit) {
        const Level& level = forward_;
        const std::uint32_t threshold = limit >= depth ? limit - depth : 0;
        const bool nothingPasses = limit < depth;
        forwardBounds_.setLimit(threshold);
        if (columnBound_ && !nothingPasses) {
            columnBound_->setLimit(threshold);
            rowBound_->setLimit(threshold);
        }
        next_.clear();
        for (std::size_t i = 0; i < level.lines.size(); ++i) {
            if (i + kPrefetchAhead < level.lines.size())
                prefetch(level.lines[i + kPrefetchAhead], axisX_.next(), 1);
            const LevelLine& p = level.lines[i];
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
                if (!isEmpty(newRows)) mark(target, newRows, k, &Line<W>::forward);
            }
        }
        collect(forward_);
        return false;
    }

    // One backward level: the predecessors of its states, at backward depth `depth`, that stand on neither
    // "X" nor a goal. A predecessor the forward side holds is a meeting.
    bool expandBackward(std::uint32_t depth, std::uint32_t limit) {
        const Level& level = backward_;
        const std::uint32_t threshold = limit >= depth ? limit - depth : 0;
        const bool nothingPasses = limit < depth;
        backwardBounds_.setLimit(threshold);
        next_.clear();
        for (std::size_t i = 0; i < level.lines.size(); ++i) {
            if (i + kPrefetchAhead < level.lines.size())
                prefetch(level.lines[i + kPrefetchAhead], axisX_.previous(), -1);
            const LevelLine& p = level.lines[i];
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
                if (!isEmpty(newRows)) mark(target, newRows, k, &Line<W>::backward);
            }
        }
        collect(backward_);
        return false;
    }

    // The goal states within `limit` of the start: the backward side's first level. They get no mark, since a
    // goal cell is known by its column's goal rows.
    void goalStates(std::uint32_t limit) {
        backwardBounds_.setLimit(limit);
        Level& level = backward_;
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

    // The index of the change recorded for a visited state.
    std::size_t changeOf(const RowState& s) const {
        const Line<W>& l = lines_[lineIndex(s.pairX, s.velocity)];
        return std::size_t(hasBit(l.changeBits[0], s.row)) |
               std::size_t(hasBit(l.changeBits[1], s.row)) << 1 |
               std::size_t(hasBit(l.changeBits[2], s.row)) << 2;
    }
    Cell cellOf(const RowState& s) const { return {axisX_.position(std::int32_t(s.pairX)), s.row + 1}; }

    // From the start through the meeting to the goal, following the changes each side recorded.
    std::vector<Cell> rebuildRoute() const {
        std::vector<Cell> route;
        for (RowState s = meeting_.before;;) {
            route.push_back(cellOf(s));
            if (s.pairX == startX_ && s.velocity == startVelocity_ && s.row == startRow_) break;
            const Change& z = kChanges[changeOf(s)];
            const int vy = velocityY(s.velocity);
            s = {std::uint32_t(axisX_.previous()[std::size_t(s.pairX) * 3 + std::size_t(z.dx + 1)]),
                 std::uint32_t(int(s.velocity) - z.dy), s.row - vy};
        }
        std::reverse(route.begin(), route.end());
        for (RowState s = meeting_.after;;) {
            route.push_back(cellOf(s));
            if (hasBit(goals_[column(s.pairX)], s.row)) break;
            const Change& z = kChanges[changeOf(s)];
            const int vy2 = velocityY(s.velocity) + z.dy;
            s = {std::uint32_t(axisX_.next()[std::size_t(s.pairX) * 3 + std::size_t(z.dx + 1)]),
                 std::uint32_t(vy2 + vmax_), s.row + vy2};
        }
        return route;
    }

    // The move where the two sides met: from state `before`, held by the forward side, to state `after`.
    struct Meeting {
        RowState before;
        RowState after;
    };

    const Pole& pole_;
    const Axis& axisX_;
    // Lower bounds that see the walls, made once the axes alone have cost enough.
    std::optional<WallBound> columnBound_;
    std::optional<WallBound> rowBound_;
    bool hasWalls_ = false;  // whether any cell is "X"
    bool wallsTried_ = false;
    // Lower bounds per axis pair: moves to a goal column or row, and from the start's column or row.
    std::vector<std::uint32_t> toGoalX_;
    std::vector<std::uint32_t> fromStartX_;
    std::vector<std::uint32_t> toGoalY_;
    std::vector<std::uint32_t> fromStartY_;
    int vmax_;                  // the largest row speed
    std::uint32_t velocities_;  // row velocities -vmax_ .. vmax_, numbered from 0
    ZeroedMemory<Line<W>> lines_;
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
    // What the current round dropped.
    bool prunedForward_ = false;
    bool prunedBackward_ = false;
    std::uint64_t prunedCount_ = 0;
    std::uint64_t visited_ = 0;
    Meeting meeting_{};
    // The frontiers of the two sides, the level being collected, and the lines queued for it.
    Level forward_;
    Level backward_;
    Level collecting_;
    std::vector<std::size_t> next_;
};

template <std::size_t W>
SearchResult searchWithWords(const Pole& pole, Cell start) {
    const Axis axisX(pole.sirka());
    const std::optional<Axis> separateAxisY =
        pole.vyska() == pole.sirka() ? std::nullopt : std::optional<Axis>(std::in_place, pole.vyska());
    const Axis& axisY = separateAxisY ? *separateAxisY : axisX;
    return BidirectionalSearch<W>(pole, start, axisX, axisY, Projections(pole)).hledej();
}

}  // namespace

std::array<State, 8> successors(const State& s) {
    std::array<State, 8> result;
    for (std::size_t k = 0; k < kChanges.size(); ++k) {
        const int vx = s.vx + kChanges[k].dx;
        const int vy = s.vy + kChanges[k].dy;
        result[k] = {s.x + vx, s.y + vy, vx, vy};
    }
    return result;
}

std::optional<Cell> findStart(const Pole& pole) {
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (pole(x, y) == kStart) return Cell{x, y};
        }
    }
    return std::nullopt;
}

SearchResult hledej(const Pole& pole, Cell start) {
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kOffPath) return {};
    if (pole(start.x, start.y) == kGoal) return {{start}, 1};
    // A column's rows as bits: one word for every 64 rows.
    switch ((pole.vyska() + 63) / 64) {
        case 1:
            return searchWithWords<1>(pole, start);
        case 2:
            return searchWithWords<2>(pole, start);
        case 3:
            return searchWithWords<3>(pole, start);
        case 4:
            return searchWithWords<4>(pole, start);
        default:
            throw std::length_error("map too high to search");
    }
}

}  // namespace trovanka
