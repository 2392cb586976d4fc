// How each side reached the states it visited, level by level, for rebuilding the route.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "search/RowSet.h"

namespace trovanka::detail {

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
    // the other threads of the level want it too.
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

}  // namespace trovanka::detail
