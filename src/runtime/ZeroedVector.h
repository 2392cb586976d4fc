// Values that are zero until written, for the large per-state tables of the bounds: the memory is zero from
// the start, so that making a table writes nothing, and its pages are faulted in only where it is written.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/FreedMemory.h"

namespace trovanka {

// A run of values of a type that is valid as all zero bits, zero where not written. Its memory past size()
// is zero too: fresh memory is (calloc() clears only what was used before; pages of their own are zero as
// mapped), and what a shrinking leaves is cleared, so growing within it writes nothing. Blocks of a huge page
// and more are mapped for themselves on whole huge pages, each faulted in at once instead of 512 times.
template <class T>
class ZeroedVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

  public:
    ZeroedVector() = default;
    // `count` zeros.
    explicit ZeroedVector(std::size_t count) { resize(count); }
    // `count` values `value`; every one is written.
    ZeroedVector(std::size_t count, const T& value) : ZeroedVector(count) {
        std::fill_n(data_, count, value);
    }
    ZeroedVector(ZeroedVector&& other) noexcept { swap(other); }
    ZeroedVector& operator=(ZeroedVector&& other) noexcept {
        ZeroedVector(std::move(other)).swap(*this);
        return *this;
    }
    ZeroedVector(const ZeroedVector&) = delete;
    ZeroedVector& operator=(const ZeroedVector&) = delete;
    ~ZeroedVector() { release(data_, capacity_); }

    // Makes it `count` values: those kept stay, those added are zero. Throws std::bad_alloc.
    void resize(std::size_t count) {
        if (count <= size_) {
            std::fill(data_ + count, data_ + size_, T{});
        } else if (count > capacity_) {
            T* grown = obtain(count);
            if (size_ > 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
            release(data_, capacity_);
            data_ = grown;
            capacity_ = count;
        }
        size_ = count;
    }
    void clear() { resize(0); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void swap(ZeroedVector& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

  private:
    static bool onPagesOfTheirOwn(std::size_t count) { return count * sizeof(T) >= kHugePage; }
    // Whole huge pages: a part of one at the end would be faulted in 4 KB at a time.
    static std::size_t mappedBytes(std::size_t count) {
        return (count * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    }
    // Zeroed memory for `count` values.
    static T* obtain(std::size_t count) {
        if (onPagesOfTheirOwn(count)) {
            Pages pages = mapPages(mappedBytes(count));
            useHugePages(pages);
            return static_cast<T*>(pages.data);
        }
        void* p = std::calloc(count, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    static void release(T* p, std::size_t count) noexcept {
        if (!p) return;
        if (onPagesOfTheirOwn(count)) {
            ::munmap(p, mappedBytes(count));
        } else {
            std::free(p);
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace trovanka
