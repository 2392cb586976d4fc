// The lines queued for the level being gathered, each with its place among them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trovanka::detail {

// The lines queued for the level being gathered, each with its place among them: a small table, open
// addressing, emptied level by level (a table over every line of the map would be allocated and cleared on
// every search). An entry counts only if it was made since the last clear(), as its stamp says: emptying
// the table then writes nothing, and asking for a line records nothing beside its entry.
class QueuedLines {
  public:
    // The place of line `line`: the one given when it was first asked for since clear(), or `fresh`, which
    // it gets now.
    std::uint32_t placeOf(std::uint32_t line, std::uint32_t fresh) {
        if (2 * (count_ + 1) > table_.size()) grow();
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hash(line) & mask;; i = (i + 1) & mask) {
            Entry& e = table_[i];
            if (e.stamp != stamp_) {
                e = {line, fresh, stamp_};
                ++count_;
                return fresh;
            }
            if (e.line == line) return e.place;
        }
    }
    // No line queued.
    void clear() {
        count_ = 0;
        // Once the stamps have gone all the way round, an entry of long ago could bear the new one.
        if (++stamp_ == 0) {
            std::fill(table_.begin(), table_.end(), Entry{0, 0, 0});
            stamp_ = 1;
        }
    }

  private:
    struct Entry {
        std::uint32_t line;
        std::uint32_t place;
        std::uint32_t stamp;  // of the clear() it was made after; no other counts
    };
    static std::size_t hash(std::uint32_t line) { return std::size_t((line * 0x9E3779B1u) >> 7); }
    void grow() {
        std::vector<Entry> old(std::max<std::size_t>(64, 2 * table_.size()), Entry{0, 0, 0});
        old.swap(table_);
        const std::size_t mask = table_.size() - 1;
        for (const Entry& e : old) {
            if (e.stamp != stamp_) continue;
            std::size_t i = hash(e.line) & mask;
            while (table_[i].stamp == stamp_) i = (i + 1) & mask;
            table_[i] = e;
        }
    }
    std::vector<Entry> table_;
    std::size_t count_ = 0;    // the entries made since the last clear()
    std::uint32_t stamp_ = 1;  // that of the entries made since then; 0 is no entry's
};

}  // namespace trovanka::detail
