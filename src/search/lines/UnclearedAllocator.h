// An allocator that leaves values made without a value as they come.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace trovanka::detail {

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

}  // namespace trovanka::detail
