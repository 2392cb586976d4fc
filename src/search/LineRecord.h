// What the route search records of each line of states, and the states that the route is rebuilt from.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "search/Axis.h"
#include "search/RowSet.h"

namespace trovanka::detail {

// What is known of each line of states, the states (column pair, row velocity) with every row at once: the
// rows each side has visited. A state is visited by one side only: the other side finding it is the meeting.
// Every move that lands on a line reads this, so it holds nothing else: the fewer bytes, the fewer pages and
// cache lines a level touches.
template <std::size_t W>
struct Line {
    RowSet<W> forward;
    RowSet<W> backward;
};

// How a side reached each state it visited, level by level: the index of the change that led there
// (forward) or that leads on towards the goal (backward). Appended to as states are first reached, so it
// costs memory only for them, in one run of it.
class Trail {
  public:
    struct Entry {
        std::uint64_t rows;
        std::uint32_t line;
        std::uint8_t word;
        std::uint8_t change;
    };

    // Empty, at level 0 (the start or the goals, reached by no change). The memory of the entries is kept
    // for the next round.
    void clear() {
        entries_.clear();
        levelStarts_.assign(1, 0);
        for (Run& r : runs_) {
            r.entries.clear();
            spare_.push_back(std::move(r.entries));
        }
        runs_.clear();
        runStarts_.assign(1, 0);
    }
    // What is added from now on belongs to the next level.
    void startLevel() {
        levelStarts_.push_back(entries_.size());
        runStarts_.push_back(runs_.size());
    }
    // The rows `rows` (W words) of line `line` were first reached by change `change`.
    template <std::size_t W>
    void add(std::size_t line, std::uint8_t change, const RowSet<W>& rows) {
        record(entries_, line, change, rows);
    }
    // Where add() records: what is appended here belongs to the level last started.
    std::vector<Entry>& levelEntries() { return entries_; }
    // add() into `entries`, to be given to the trail by take() or to be levelEntries().
    template <std::size_t W>
    static void record(std::vector<Entry>& entries, std::size_t line, std::uint8_t change,
                       const RowSet<W>& rows) {
        for (std::size_t w = 0; w < W; ++w) {
            if (rows[w] != 0) entries.push_back({rows[w], std::uint32_t(line), std::uint8_t(w), change});
        }
    }
    // The entries of `entries` (made by record()) belong to the level last started too, in which a state has
    // one entry; they are all of lines firstLine .. endLine - 1, so that a line outside those is not looked
    // for among them. `entries` is left empty, its memory one the trail no longer uses, with room for half as
    // many again as it held. Nothing is copied. The room is made here because the thread that fills it next
    // fills about as many: grown entry by entry there, it would take the heap's lock again and again while
    // the other threads of the level want it too (without the room, the rooms' round without a limit took
    // 9 % longer).
    void take(std::vector<Entry>& entries, std::size_t firstLine = 0,
              std::size_t endLine = std::numeric_limits<std::size_t>::max()) {
        const std::size_t held = entries.size();
        runs_.push_back({std::move(entries), firstLine, endLine});
        entries.clear();
        if (!spare_.empty()) {
            entries = std::move(spare_.back());
            spare_.pop_back();
        }
        entries.reserve(held + held / 2);
    }
    // The level last started.
    std::size_t topLevel() const { return levelStarts_.size() - 1; }

    struct Found {
        std::size_t change;
        std::size_t level;
    };
    // The change recorded for row `row` of line `line`, looked for at level `from` and below; the state
    // must have been reached by a change.
    Found changeOf(std::size_t line, int row, std::size_t from) const {
        const std::uint8_t word = std::uint8_t(row / 64);
        const std::uint64_t bit = std::uint64_t(1) << (row % 64);
        const auto holds = [&](const Entry& e) { return e.line == line && e.word == word && (e.rows & bit); };
        for (std::size_t level = std::min(from, topLevel()); level > 0; --level) {
            const bool last = level + 1 == levelStarts_.size();
            const std::size_t end = last ? entries_.size() : levelStarts_[level + 1];
            for (std::size_t i = levelStarts_[level]; i < end; ++i) {
                if (holds(entries_[i])) return {entries_[i].change, level};
            }
            const std::size_t runsEnd = last ? runs_.size() : runStarts_[level + 1];
            for (std::size_t r = runStarts_[level]; r < runsEnd; ++r) {
                if (line < runs_[r].firstLine || line >= runs_[r].endLine) continue;
                for (const Entry& e : runs_[r].entries) {
                    if (holds(e)) return {e.change, level};
                }
            }
        }
        throw std::logic_error("route search: a state of the route has no change recorded");
    }

  private:
    // Entries given by take(), with the lines they are of.
    struct Run {
        std::vector<Entry> entries;
        std::size_t firstLine;
        std::size_t endLine;
    };
    // The entries of the levels recorded in one run, level after level from levelStarts_[level] on, and those
    // given in runs of their own that are never copied once written (a level on many threads may record
    // hundreds of thousands): each level's runs from runStarts_[level] on.
    std::vector<Entry> entries_;
    std::vector<std::size_t> levelStarts_{0};
    std::vector<Run> runs_;
    std::vector<std::size_t> runStarts_{0};
    std::vector<std::vector<Entry>> spare_;  // emptied runs, whose memory is used again
};

// The lines queued for the level being gathered, each with its place among them: a small table, open
// addressing, emptied level by level in as many steps as the level has lines (a table over every line of
// the map would be allocated and cleared on every search).
class QueuedLines {
  public:
    // The place of line `line`: the one given when it was first asked for since clear(), or `fresh`, which
    // it gets now.
    std::uint32_t placeOf(std::uint32_t line, std::uint32_t fresh) {
        if (2 * (used_.size() + 1) > table_.size()) grow();
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hash(line) & mask;; i = (i + 1) & mask) {
            Entry& e = table_[i];
            if (e.line == kEmpty) {
                e = {line, fresh};
                used_.push_back(i);
                return fresh;
            }
            if (e.line == line) return e.place;
        }
    }
    // No line queued.
    void clear() {
        for (const std::size_t i : used_) table_[i].line = kEmpty;
        used_.clear();
    }

  private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no line: their indices fit below it
    struct Entry {
        std::uint32_t line;
        std::uint32_t place;
    };
    static std::size_t hash(std::uint32_t line) { return std::size_t((line * 0x9E3779B1u) >> 7); }
    void grow() {
        std::vector<Entry> old(std::max<std::size_t>(64, 2 * table_.size()), Entry{kEmpty, 0});
        old.swap(table_);
        std::vector<std::size_t> kept;
        kept.swap(used_);
        const std::size_t mask = table_.size() - 1;
        for (const std::size_t k : kept) {
            std::size_t i = hash(old[k].line) & mask;
            while (table_[i].line != kEmpty) i = (i + 1) & mask;
            table_[i] = old[k];
            used_.push_back(i);
        }
    }
    std::vector<Entry> table_;
    std::vector<std::size_t> used_;  // the entries in use, to empty them
};

// A state: its line (column pair and row velocity, from 0) and its row (from 0).
struct RowState {
    std::uint32_t pairX;
    std::uint32_t velocity;
    int row;
};

// The move where the two sides met: from state `before`, held by the forward side, to state `after`.
struct Meeting {
    RowState before;
    RowState after;
};

// An allocator whose values made without a value are left as they come, so that a vector of plain records
// grown only to be written over costs neither clearing nor copying: cleared first, resized after.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A line of a level with the rows it holds there.
template <std::size_t W>
struct LevelLine {
    std::uint32_t pairX;
    std::uint32_t velocity;
    RowSet<W> rows;
};

// The lines of a level, resized without clearing (see UnclearedAllocator).
template <std::size_t W>
using LevelLines = std::vector<LevelLine<W>, UnclearedAllocator<LevelLine<W>>>;

// The lines of one level of a side, and how many states they hold.
template <std::size_t W>
struct Level {
    LevelLines<W> lines;
    std::uint64_t states = 0;
    // Where threads gathered it: per column from 1 (at 0 nothing), how many of its lines' moves land there
    // with no change along the columns, on the forward side, or come from there, on the backward side (a
    // level is expanded only the way of its side). Empty otherwise.
    std::vector<std::uint32_t> landings;
    // Where threads gathered it: per line, that column, clamped to the map's columns. Empty otherwise.
    std::vector<std::uint16_t> columns;

    // No record of where its moves land, as a level gathered on one thread has none.
    void clearLandings() {
        landings.clear();
        columns.clear();
    }
};

// The index of the line of column pair `pairX` and row velocity index `velocity`, with `velocities` row
// velocities to each column pair.
inline std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity, std::uint32_t velocities) {
    return std::size_t(pairX) * velocities + velocity;
}

// How many lines the column pairs of `axisX` have with `velocities` row velocities each; throws
// std::length_error where their indices would not fit in 32 bits.
inline std::size_t lineCount(const Axis& axisX, std::uint32_t velocities) {
    const std::uint64_t lines = std::uint64_t(axisX.count()) * velocities;
    if (lines > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("map too large to search");
    return std::size_t(lines);
}

}  // namespace trovanka::detail
