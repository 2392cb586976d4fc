// Values that are zero until written, for the large per-state tables of the bounds: the memory is zero from
// the start, so that making a table writes nothing, and its pages are faulted in only where it is written.
#pragma once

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
// mapped), memory used before is cleared as it is taken, and what a shrinking leaves is cleared, so growing
// within it writes nothing. Blocks of a huge page and more lie on whole huge pages of their own (takeBlock(),
// each faulted in at once instead of 512 times), which a program that searches again takes again.
template <class T>
class ZeroedVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

  public:
    ZeroedVector() = default;
    // `count` zeros.
    explicit ZeroedVector(std::size_t count) { resize(count); }
    // `count` values `value`; every one is written, so memory used before is not cleared first.
    ZeroedVector(std::size_t count, const T& value) {
        grow(count, false);
        std::fill_n(data_, count, value);
        size_ = count;
    }
    ZeroedVector(ZeroedVector&& other) noexcept { swap(other); }
    ZeroedVector& operator=(ZeroedVector&& other) noexcept {
        ZeroedVector(std::move(other)).swap(*this);
        return *this;
    }
    ZeroedVector(const ZeroedVector&) = delete;
    ZeroedVector& operator=(const ZeroedVector&) = delete;
    ~ZeroedVector() { release(); }

    // Makes it `count` values: those kept stay, those added are zero. Throws std::bad_alloc.
    void resize(std::size_t count) {
        if (count <= size_) {
            std::fill(data_ + count, data_ + size_, T{});
        } else if (count > capacity_) {
            grow(count, true);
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
        std::swap(pages_, other.pages_);
    }

  private:
    // Room for `count` values (more than the capacity), the values held kept; past them zero where
    // `clearing`, else as they come.
    void grow(std::size_t count, bool clearing) {
        ZeroedVector grown;
        if (count * sizeof(T) >= kHugePage) {
            grown.pages_ = takeBlock(count * sizeof(T));
            grown.data_ = static_cast<T*>(grown.pages_.data);
            grown.capacity_ = grown.pages_.bytes / sizeof(T);
            // What may hold an earlier user's values: from what the caller writes on, it must be zero.
            const std::size_t dirty =
                std::min((grown.pages_.dirty + sizeof(T) - 1) / sizeof(T), grown.capacity_);
            const std::size_t from = clearing ? size_ : std::max(size_, count);
            if (dirty > from) std::fill(grown.data_ + from, grown.data_ + dirty, T{});
        } else {
            void* p = std::calloc(count, sizeof(T));
            if (!p) throw std::bad_alloc();
            grown.data_ = static_cast<T*>(p);
            grown.capacity_ = count;
        }
        if (size_ > 0) std::memcpy(static_cast<void*>(grown.data_), data_, size_ * sizeof(T));
        grown.size_ = size_;
        swap(grown);
    }
    void release() noexcept {
        if (pages_.data) {
            handBackBlock(pages_);
        } else {
            std::free(data_);
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    Pages pages_;  // where the values lie on pages of their own; none on the heap
};

}  // namespace trovanka
