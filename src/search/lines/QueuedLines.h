// The lines queued for the level being gathered, each with its place among them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trovanka::detail {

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

}  // namespace trovanka::detail
