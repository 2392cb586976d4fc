// Vectors whose memory is zero from the start: a value made without a value is the zero the memory holds
// already, so that making a large vector of zeros writes nothing, and its pages are faulted in only where
// they are written.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/FreedMemory.h"

namespace trovanka {

// An allocator for values of a type that is valid as all zero bits and needs no destructor. Its invariant:
// every value of its memory that no vector holds is zero. Fresh memory is (calloc() clears only what was
// used before; pages of their own are zero as mapped), a value given up is made zero again, and so a value
// made without a value needs no writing. Blocks of a huge page and more are mapped for themselves, so that
// their pages are the system's fresh zero ones.
template <class T>
struct ZeroedAllocator {
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_default_constructible_v<T>);
    using value_type = T;
    using is_always_equal = std::true_type;

    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (onPagesOfTheirOwn(n)) {
            Pages pages = mapPages(mappedBytes(n));
            useHugePages(pages);
            return static_cast<T*>(pages.data);
        }
        void* p = std::calloc(n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (onPagesOfTheirOwn(n)) {
            ::munmap(p, mappedBytes(n));
        } else {
            std::free(p);
        }
    }

    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) noexcept {
        *p = U{};
    }

    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept {
        return true;
    }

  private:
    static bool onPagesOfTheirOwn(std::size_t n) { return n * sizeof(T) >= kHugePage; }
    // Whole huge pages: a part of one at the end would be faulted in 4 KB at a time.
    static std::size_t mappedBytes(std::size_t n) {
        return (n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage;
    }
};

// A vector of values that are zero until written (see ZeroedAllocator).
template <class T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

}  // namespace trovanka
