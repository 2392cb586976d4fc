// Spreading a level of the search over threads, and merging what they made in the order one thread alone
// would have made it: so the search finds the same route, state for state, whatever the threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/WorkerPool.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/SearchGrid.h"
#include "search/Tuning.h"
#include "search/lines/Level.h"
#include "search/lines/LineStore.h"
#include "search/lines/Meeting.h"
#include "search/lines/QueuedLines.h"
#include "search/lines/Trail.h"

namespace trovanka::detail {

// What one thread makes of a level: the moves that land on the lines it owns, `from` .. `to` - 1, a range
// of whole blocks of the line store, so that no two threads write the same block. Each line it queues
// keeps the place of the move that first marked it (the line expanded times 8 plus the change), so that
// the lines of all parts can be put in the order that one thread alone would have queued them: a line's
// moves are all made by its owner, in the order one thread would make them, so every line gets the same
// rows by the same changes. Each part lies on cache lines of its own, as its thread writes it while the
// vectors it holds grow.
template <std::size_t W>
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

// What a level's expansion came to: whether the sides met (and where), and the states its moves dropped
// that a larger limit would keep, up to the meeting where they met.
struct LevelOutcome {
    bool met;
    std::uint64_t dropped;
    Meeting meeting;
};

// The parts a level is expanded in, the threads that expand them, and the merging of their lines.
template <std::size_t W>
class LevelSpread {
  public:
    // Spreads the levels of the search on `grid` as `threads` says; `grid` must outlive it.
    LevelSpread(const SearchGrid<W>& grid, SearchThreads threads)
        : grid_(grid),
          threads_(threads),
          // A level spread over threads needs room for each thread's run of places (see LineStore); no level
          // of a map with fewer lines than that is.
          lines_(lineCount(grid.axisX, grid.velocities),
                 lineCount(grid.axisX, grid.velocities) >= threads.fromLines ? std::max(threads.count, 1u)
                                                                             : 1u) {}

    // The marks of both sides on every line, which the parts write each into its own blocks.
    LineStore<W>& lines() { return lines_; }
    const LineStore<W>& lines() const { return lines_; }

    // The column where the moves of line `p` land with no change along the columns: forward, they land
    // there and in the columns on either side; backward, they all come from there.
    int landingColumn(const LevelLine<W>& p, bool forward) const {
        const std::int32_t pair = std::int32_t(p.pairX);
        return grid_.axisX.position(pair) + (forward ? 1 : -1) * grid_.axisX.velocity(pair);
    }

    // Expands `level`, a level of the side whose trail is `trail` (forward or backward), with `expand`
    // making one part's moves, spread over threads where it is long; the next level goes to `level` unless
    // the sides met. `droppedUpTo(line, k)` is what moves 0 .. k of a line of the level drop that a larger
    // limit would keep, as the part's moves count them.
    template <class Expand, class DroppedUpTo>
    LevelOutcome expandLevel(Level<W>& level, Trail& trail, bool forward, Expand expand,
                             DroppedUpTo droppedUpTo) {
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
        const LevelPart<W>* first = nullptr;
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
                pruned += droppedUpTo(level.lines[line], std::uint8_t(first->meetingAt % 8));
            }
            return {true, pruned, first->meeting};
        }
        std::uint64_t pruned = 0;
        for (unsigned t = 0; t < count; ++t) {
            pruned += parts_[t].pruned;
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
        return {false, pruned, {}};
    }

    // Calls expand(i, p) for each line p, the i-th of `level`, whose moves `part` makes, in the level's
    // order, until it returns false; asks memory ahead as it goes (`pairs` and `sign` as for
    // forEachLineReached()). Shared: other parts expand the level too, and the part walks its sources, noting
    // what it has dropped before each; a part alone owns every line and walks the whole level.
    template <bool Shared, class Expand>
    void walkSources(LevelPart<W>& part, const Level<W>& level, bool forward, Expand expand) {
        if (Shared) findSources(part, level, forward);
        const std::size_t sources = Shared ? part.sources.size() : level.lines.size();
        const std::int32_t* pairs = forward ? grid_.axisX.next() : grid_.axisX.previous();
        const bool ahead = level.lines.size() >= kPrefetchFromLines;
        for (std::size_t j = 0; j < sources; ++j) {
            std::size_t i = j;
            if constexpr (Shared) {
                part.prunedBefore[j] = part.pruned;
                i = part.sources[j];
            }
            if (ahead) prefetchAhead<Shared>(part, level, j, pairs, forward ? 1 : -1);
            if (!expand(i, level.lines[i])) return;
        }
    }

  private:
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
        return std::clamp(landingColumn(p, forward), 1, grid_.width());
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
        const int width = grid_.width();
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
            LevelPart<W>& part = parts_[t];
            part.from =
                t == 0 ? 0
                       : std::size_t(grid_.axisX.first(firstColumns[t])) * grid_.velocities / block * block;
            part.to = t + 1 == count ? std::numeric_limits<std::size_t>::max()
                                     : std::size_t(grid_.axisX.first(firstColumns[t + 1])) *
                                           grid_.velocities / block * block;
            part.firstColumn = firstColumns[t] - 1;
            part.lastColumn = t + 1 == count ? width + 1 : firstColumns[t + 1] - 1;
            part.writer = t;
            part.shared = count > 1;
        }
    }

    // Gives `values` room for `count`: twice what it had where that is more. Levels are resized to the
    // exact count they get, which grows a little level by level, and each growth takes fresh memory that the
    // threads writing it fault in page by page at once, contending for the process's page tables; doubling
    // makes such growths few.
    template <class Vector>
    static void makeRoom(Vector& values, std::size_t count) {
        if (values.capacity() < count) values.reserve(std::max(count, 2 * values.capacity()));
    }

    // Empties `part` for a level of `lines` lines; on the part's own thread, which then has its memory at
    // hand.
    static void startPart(LevelPart<W>& part, std::size_t lines) {
        part.queued.clear();
        part.lines.clear();
        part.firstMarks.clear();
        part.trail.clear();
        part.pruned = 0;
        part.met = false;
        if (part.shared) part.firstMarkChanges.assign(lines, 0);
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
        // clearing (see UnclearedAllocator).
        makeRoom(collecting_.lines, shareMarks_[count]);
        makeRoom(collecting_.columns, shareMarks_[count]);
        collecting_.lines.clear();
        collecting_.lines.resize(shareMarks_[count]);
        collecting_.columns.resize(shareMarks_[count]);
        const int width = grid_.width();
        pool_->run([&](unsigned t) {
            if (t >= count) return;
            LevelPart<W>& part = parts_[t];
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

    // Asks memory for what expanding the lines of `level` after the j-th of `part`'s sources (Shared) or
    // after its line j (a part alone) will read of its own lines: `pairs` and `sign` as for
    // forEachLineReached(). Reading a line needs where its block lies first.
    template <bool Shared>
    void prefetchAhead(const LevelPart<W>& part, const Level<W>& level, std::size_t j,
                       const std::int32_t* pairs, int sign) const {
        const std::size_t count = Shared ? part.sources.size() : level.lines.size();
        const auto source = [&](std::size_t n) -> const LevelLine<W>& {
            return level.lines[Shared ? part.sources[n] : n];
        };
        const auto owned = [&](std::size_t line) { return !Shared || (line >= part.from && line < part.to); };
        if (j + 2 * kPrefetchAhead < count)
            forEachLineReached(grid_.velocities, source(j + 2 * kPrefetchAhead), pairs, sign,
                               [&](std::size_t line) {
                                   if (owned(line)) lines_.prefetchPlace(line);
                               });
        if (j + kPrefetchAhead < count)
            forEachLineReached(grid_.velocities, source(j + kPrefetchAhead), pairs, sign,
                               [&](std::size_t line) {
                                   if (owned(line)) lines_.prefetch(line);
                               });
    }

    // The lines of `level` whose moves may land on `part`'s lines, into its sources: forward, those landing
    // within a column of its columns; backward, those coming from its columns.
    void findSources(LevelPart<W>& part, const Level<W>& level, bool forward) const {
        part.sources.clear();
        const UnclearedVector<std::uint16_t>& columns = level.columns;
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
    static std::uint64_t prunedBefore(const LevelPart<W>& part, std::size_t line) {
        const auto at = std::lower_bound(part.sources.begin(), part.sources.end(), std::uint32_t(line));
        return at == part.sources.end() ? part.pruned
                                        : part.prunedBefore[std::size_t(at - part.sources.begin())];
    }

    const SearchGrid<W>& grid_;
    const SearchThreads threads_;
    LineStore<W> lines_;
    // The threads a long level is spread over, started at the first such level, and what each makes of it.
    std::optional<WorkerPool> pool_;
    std::vector<LevelPart<W>> parts_ = std::vector<LevelPart<W>>(1);
    Level<W> collecting_;  // the level being gathered
    // Per line of the level being expanded by more than one part: the changes of its moves that first marked
    // a line (bit k for change k), and how many the lines before it marked so.
    std::vector<std::uint8_t> firstMarkChanges_;
    std::vector<std::uint32_t> firstMarksBefore_;  // from the start of its share (see mergeParts())
    std::vector<std::uint32_t> shareMarks_;        // how many the shares before each marked so
    std::vector<int> firstColumns_;                // per part, its first column, while a level is divided
    std::vector<std::uint32_t> landings_;          // of a level that holds none (see Level)
};

}  // namespace trovanka::detail
