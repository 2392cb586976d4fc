// Memory for the route search's per-state records: anonymous pages, zero at first, so that pages never
// touched cost neither memory nor time to clear; the pages written are noted so that emptying clears just
// those, which costs less than giving them back to the system and faulting them in again.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/FreedMemory.h"

namespace trovanka {

// `count` values of T (a type that is valid as all zero bits), zero at first.
template <typename T>
class ZeroedMemory {
  public:
    explicit ZeroedMemory(std::size_t count)
        : count_(std::max<std::size_t>(count, 1)),
          bytes_(count_ * sizeof(T)),
          pages_((bytes_ / kPage + 64) / 64) {
        if (!onPagesOfItsOwn(count_)) {
            // Small: from the heap, which reuses memory already faulted in.
            data_ = static_cast<T*>(std::calloc(count_, sizeof(T)));
            if (!data_) throw std::bad_alloc();
            return;
        }
        // Pages never touched cost neither memory nor time.
        data_ = static_cast<T*>(mapPages(bytes_).data);
        mapped_ = true;
    }
    ~ZeroedMemory() {
        if (mapped_) {
            ::munmap(data_, bytes_);
        } else {
            std::free(data_);
        }
    }
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;

    // Whether `count` values get pages of their own (a huge page's worth and more); fewer come from the heap.
    static bool onPagesOfItsOwn(std::size_t count) {
        return std::max<std::size_t>(count, 1) * sizeof(T) >= kHugePage;
    }

    const T& operator[](std::size_t i) const { return data_[i]; }
    // Value i, without touching its page where nothing on it has been written since the last emptying:
    // reading a page never touched faults it in, and writing it afterwards faults again.
    // Threads may read and write values at once where no two touch the same value: the notes of the
    // pages written are shared, 64 pages to a word.
    T readWritten(std::size_t i) const {
        return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(pages_[wordOf(i)]))
                           .load(std::memory_order_relaxed) &
                       bitOf(i)
                   ? data_[i]
                   : T{};
    }
    // Value i for writing; its page is noted for clear().
    T& writable(std::size_t i) {
        const std::atomic_ref<std::uint64_t> written(pages_[wordOf(i)]);
        const std::uint64_t bit = bitOf(i);
        if ((written.load(std::memory_order_relaxed) & bit) == 0)
            written.fetch_or(bit, std::memory_order_relaxed);
        return data_[i];
    }

    // Every value zero again: the pages written since the last emptying are cleared, the others were never
    // touched.
    void clear() {
        char* bytes = reinterpret_cast<char*>(data_);
        const std::size_t size = bytes_;
        for (std::size_t i = 0; i < pages_.size(); ++i) {
            for (std::uint64_t word = pages_[i]; word != 0; word &= word - 1) {
                const std::size_t from = (i * 64 + std::size_t(__builtin_ctzll(word))) * kPage;
                std::fill(bytes + from, bytes + std::min(size, from + kPage + sizeof(T)), char(0));
            }
            pages_[i] = 0;
        }
    }

  private:
    static constexpr std::size_t kPage = 4096;
    // Where the written-page bit of the page that holds value i lies in pages_.
    static std::size_t wordOf(std::size_t i) { return i * sizeof(T) / kPage / 64; }
    static std::uint64_t bitOf(std::size_t i) { return std::uint64_t(1) << (i * sizeof(T) / kPage % 64); }
    std::size_t count_;
    std::size_t bytes_;
    std::vector<std::uint64_t> pages_;  // one bit per page written since the last emptying
    T* data_ = nullptr;
    bool mapped_ = false;
};

}  // namespace trovanka
