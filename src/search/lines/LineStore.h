// The route search's record of each line of states, packed in blocks in the order they are first written.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/FreedMemory.h"
#include "runtime/ZeroedMemory.h"
#include "search/Axis.h"
#include "search/lines/Level.h"
#include "search/lines/Line.h"

namespace trovanka::detail {

// Every line of the map, zero at first, kept in blocks of kBlockLines lines with neighbouring indices. A
// block gets its place the first time one of its lines is written, places handed out one after another, so
// the lines a round writes lie together in memory. A round writes few of the map's lines, scattered over
// them: laid out by index, nearly every line written would fault in a page of its own, and a page fault
// costs more than the moves that write the line.
//
// The lines lie on pages that the next store may take over as they are (takePages()), and a run of places is
// cleared as it is handed out, not when the store is emptied: a search again then faults nothing in, and no
// 2 MB page is faulted in and cleared in the middle of a level, where it would hold up every thread.
template <std::size_t W>
class LineStore {
  public:
    // Four lines to a block: the row velocities next to a line's, which its moves also reach, mostly share
    // it.
    static constexpr std::size_t kBlockLines = 4;

    // Places are handed to a writer this many at a time, so that writers placing blocks at once seldom
    // meet on the count of places.
    static constexpr std::uint32_t kPlaceRun = 16;

    // Lines 0 .. count - 1, all zero, for `writers` writers at most (see writable()).
    explicit LineStore(std::size_t count, unsigned writers = 1)
        : LineStore(count, writers, storeLines(count, writers)) {}
    ~LineStore() {
        notePlaced();
        pages_.dirty = std::max(pages_.dirty, std::size_t(dirtyPlaces_) * kBlockLines * sizeof(Line<W>));
        handBackPages(pages_);
    }
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    // Line i; a line of zeros where its block was never written. Block place 0 is never handed out and
    // stays zero.
    const Line<W>& operator[](std::size_t i) const {
        return lines_[place(i) * kBlockLines + i % kBlockLines];
    }

    // Where line i's block lies, 0 where it was never written: for reading the line (at()) and writing it
    // (writable()) with one look-up.
    std::uint32_t blockPlace(std::size_t i) const { return std::uint32_t(place(i)); }
    // Line i, its block at `blockPlace` as blockPlace(i) gives it.
    const Line<W>& at(std::size_t i, std::uint32_t blockPlace) const {
        return lines_[std::size_t(blockPlace) * kBlockLines + i % kBlockLines];
    }
    // writable(i, writer), its block at `blockPlace` as blockPlace(i) gave it after the last write of line
    // i's block: a block with a place keeps it, and its page is noted already.
    Line<W>& writable(std::size_t i, unsigned writer, std::uint32_t blockPlace) {
        if (blockPlace != 0) return lines_[std::size_t(blockPlace) * kBlockLines + i % kBlockLines];
        return writable(i, writer);
    }

    // Line i for writing by writer `writer`, its block placed if it has none yet. Writers may write at once,
    // each on a thread of its own, where no two touch lines of the same block.
    Line<W>& writable(std::size_t i, unsigned writer = 0) {
        std::uint32_t& at = places_.writable(i / kBlockLines);
        if (at == 0) {
            Run& run = runs_[writer];
            if (run.next == run.end) {
                run.next = placed_.fetch_add(kPlaceRun, std::memory_order_relaxed) + 1;
                run.end = run.next + kPlaceRun;
                // Only what an earlier store or round wrote needs clearing; fresh pages are zero.
                if (run.next < dirtyPlaces_)
                    std::memset(&lines_[std::size_t(run.next) * kBlockLines], 0,
                                std::size_t(std::min(run.end, dirtyPlaces_) - run.next) * kBlockLines *
                                    sizeof(Line<W>));
            }
            at = run.next++;
        }
        return lines_[std::size_t(at) * kBlockLines + i % kBlockLines];
    }

    // Asks memory for where line i's block lies, ahead of prefetch(i).
    void prefetchPlace(std::size_t i) const { __builtin_prefetch(&places_[i / kBlockLines]); }
    // Asks memory for line i.
    void prefetch(std::size_t i) const { __builtin_prefetch(&(*this)[i]); }

    // Every line zero again, the blocks unplaced.
    void clear() {
        places_.clear();
        notePlaced();
        clearRuns();
    }
    // As clear(), and from now on the lines not faulted in yet come 2 MB at a time where the system allows:
    // far fewer faults where a round writes many lines, at the price of a whole 2 MB where it writes few.
    void clearOnHugePages() {
        clear();
        if (large_) useHugePages(pages_);
    }

    // The lines kept as they are, and the blocks placed from now on faulted in 2 MB at a time where the
    // system allows. Those blocks start on a fresh huge page: the one the last block placed lies on already
    // has small pages, and would fault in the rest of its 2 MB 4 KB at a time. (The store has room for one
    // such turn between emptyings.)
    void useHugePagesFromNow() {
        if (!large_ || !useHugePages(pages_)) return;
        const std::uint32_t placed = placed_.load(std::memory_order_relaxed);
        clearRuns((placed / kHugePageBlocks + 1) * kHugePageBlocks - 1);
    }

  private:
    // As above, with room for `lines` lines (storeLines()).
    LineStore(std::size_t count, unsigned writers, std::size_t lines)
        : places_(blocks(count)),
          runs_(std::max(writers, 1u)),
          pages_(takePages(lines * sizeof(Line<W>))),
          lines_(static_cast<Line<W>*>(pages_.data)),
          large_(ZeroedMemory<Line<W>>::onPagesOfItsOwn(lines)) {
        // Place 0 reads as zero for every block never placed.
        if (dirtyPlaces_ > 0) std::memset(lines_, 0, kBlockLines * sizeof(Line<W>));
    }

    // The places handed to a writer and not used yet: next .. end - 1. On a cache line of its own, as its
    // writer takes a place from it for every block it places.
    struct alignas(64) Run {
        std::uint32_t next = 0;
        std::uint32_t end = 0;
    };
    // The places handed out so far count as written, for clearing when they are handed out again.
    void notePlaced() { dirtyPlaces_ = std::max(dirtyPlaces_, placed_.load(std::memory_order_relaxed) + 1); }
    // No writer holds places, and `placed` are handed out.
    void clearRuns(std::uint32_t placed = 0) {
        placed_.store(placed, std::memory_order_relaxed);
        for (Run& r : runs_) r = {};
    }
    static std::size_t blocks(std::size_t lines) { return (lines + kBlockLines - 1) / kBlockLines; }
    // The blocks of a huge page.
    static constexpr std::uint32_t kHugePageBlocks =
        std::uint32_t(kHugePage / (kBlockLines * sizeof(Line<W>)));
    // The lines to make room for: every block, place 0, a run of places for each writer, and where the
    // lines lie on pages of their own (which may become huge), the places that useHugePagesFromNow() passes
    // over and the runs it drops.
    static std::size_t storeLines(std::size_t count, unsigned writers) {
        const std::size_t runs = std::size_t(writers) * kPlaceRun;
        const std::size_t lines = (blocks(count) + 1 + runs) * kBlockLines;
        if (!ZeroedMemory<Line<W>>::onPagesOfItsOwn(lines)) return lines;
        return lines + (kHugePageBlocks + runs) * kBlockLines;
    }
    // The place of the block of line i, 0 where it has none; the place table's pages never written are not
    // read, so that reading faults none in.
    std::size_t place(std::size_t i) const { return places_.readWritten(i / kBlockLines); }

    ZeroedMemory<std::uint32_t> places_;  // per block, its place from 1, or 0
    std::vector<Run> runs_;               // per writer
    // Where the blocks lie at their places; made after all that may throw, as the store hands them back.
    Pages pages_;
    Line<W>* lines_;
    bool large_;  // whether it is worth faulting in 2 MB at a time
    // Places below this may hold lines written before (by an earlier store on the same pages, or an earlier
    // round); those from here on are zero. The pages learn it as bytes when they are handed back.
    std::uint32_t dirtyPlaces_ =
        std::uint32_t((pages_.dirty / sizeof(Line<W>) + kBlockLines - 1) / kBlockLines);
    std::atomic<std::uint32_t> placed_{0};  // the places handed out so far
};

// Calls `visit` with the index of each line that the moves of `p` reach: `pairs` are the column pairs after
// (forward) or before (backward) a move, `sign` the sign of the row velocity change, `velocities` the row
// velocities of a column pair.
template <std::size_t W, typename Visit>
void forEachLineReached(std::uint32_t velocities, const LevelLine<W>& p, const std::int32_t* pairs, int sign,
                        Visit visit) {
    for (std::size_t j = 0; j < 3; ++j) {
        const std::int32_t px = pairs[std::size_t(p.pairX) * 3 + j];
        if (px == Axis::kNone) continue;
        for (int dy = -1; dy <= 1; ++dy) {
            const int r = int(p.velocity) + sign * dy;
            if (r < 0 || r >= int(velocities)) continue;
            visit(lineIndex(std::uint32_t(px), std::uint32_t(r), velocities));
        }
    }
}

}  // namespace trovanka::detail
