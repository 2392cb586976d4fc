// How the process keeps the memory it frees.
#pragma once

#include <cstddef>

namespace trovanka {

// Has the C library keep memory that the process frees for its next allocations, rather than hand large
// blocks back to the system when they are freed: a search takes some megabytes in blocks of a few hundred
// kilobytes and frees them at its end, and the next search would fault every page in again, some
// microseconds each (a quarter of the search's time on a winding map). Pages handed back with
// handBackPages() are kept as well. For a program that searches more than once; call at start-up, before
// other threads start. The C library's part does nothing where it has no such setting.
void keepFreedMemory();

// Hands memory kept so back to the system, where the C library allows it, and unmaps the pages kept.
void releaseFreedMemory();

// The size of a huge page, where the system has them.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Pages of their own for one user at a time, aligned to a huge page where they are one or more.
struct Pages {
    void* data = nullptr;
    std::size_t bytes = 0;
    // The first `dirty` bytes may hold what an earlier user wrote; all from there on are zero.
    std::size_t dirty = 0;
    // Whether they are to be faulted in 2 MB at a time from now on (see useHugePages()).
    bool huge = false;
};

// Fresh pages of at least `bytes` bytes, all zero, for the caller alone to unmap. Throws std::bad_alloc.
Pages mapPages(std::size_t bytes);

// At least `bytes` bytes of pages: those last handed back where they are large enough (cut down to size),
// their pages faulted in already, else fresh ones, all zero. Throws std::bad_alloc.
Pages takePages(std::size_t bytes);

// Gives `pages` back: kept for the next takePages() where keepFreedMemory() is in force (in place of any kept
// before), else unmapped.
void handBackPages(const Pages& pages);

// Has the pages not faulted in yet fault in 2 MB at a time where the system allows; true where they did not
// until now and do from now on.
bool useHugePages(Pages& pages);

// Pages for a block of at least `bytes` bytes, whole huge pages of it: one handed back with handBackBlock()
// where one is large enough, its pages faulted in already and all of it dirty, else fresh ones, all zero,
// faulting in 2 MB at a time where the system allows. Throws std::bad_alloc.
Pages takeBlock(std::size_t bytes);

// Gives back pages that takeBlock() gave: kept for the next takeBlock() where keepFreedMemory() is in force
// (a few at a time, the oldest unmapped), else unmapped.
void handBackBlock(const Pages& pages);

}  // namespace trovanka
