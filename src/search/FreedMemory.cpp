#include "search/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trovanka {

namespace {

// Blocks up to this size come from the heap, whose freed memory is reused; larger ones (none that a search
// makes) are mapped for themselves. A set value also keeps glibc from moving it by itself.
constexpr int kLargestReusedBlock = 64 << 20;
// The heap gives memory back to the system only once this much lies free at its top: more than a search
// takes, so that one search leaves its memory for the next.
constexpr int kFreeKept = 128 << 20;

}  // namespace

void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestReusedBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeKept);
    // One heap for every thread: a thread started for a bound would take whichever heap is free, rarely the
    // one that kept the memory of the bound before.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace trovanka
