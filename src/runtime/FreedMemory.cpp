#include "runtime/FreedMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ with the C library's headers
#include <mutex>
#include <new>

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

constexpr std::size_t kPage = 4096;

std::atomic<bool> gKeepPages{false};
std::mutex gKeptMutex;
Pages gKept;  // under gKeptMutex; no data where none are kept
// The blocks handed back, under gKeptMutex, the latest last: as many as the tables of a search's bounds. A
// fixed array, so that handing a block back needs no memory.
constexpr std::size_t kKeptBlocks = 8;
std::array<Pages, kKeptBlocks> gKeptBlocks;
std::size_t gKeptBlockCount = 0;

std::size_t wholePages(std::size_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}

void unmap(const Pages& pages) {
    if (pages.data) ::munmap(pages.data, pages.bytes);
}

}  // namespace

// What lies outside the aligned range is given back at once, since an unmapping must start on a page.
// Fewer bytes than a huge page never lie on one, and are mapped as they are.
Pages mapPages(std::size_t bytes) {
    const std::size_t length = wholePages(bytes);
    const std::size_t room = length < kHugePage ? length : length + kHugePage;
    void* p =
        ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    if (room == length) return {p, length, 0, false};
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (from + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > from) ::munmap(p, aligned - from);
    ::munmap(reinterpret_cast<void*>(aligned + length), kHugePage - (aligned - from));
    return {reinterpret_cast<void*>(aligned), length, 0, false};
}

void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestReusedBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeKept);
    // One heap for every thread: a thread started for a bound would take whichever heap is free, rarely the
    // one that kept the memory of the bound before.
    mallopt(M_ARENA_MAX, 1);
#endif
    gKeepPages.store(true);
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const std::lock_guard<std::mutex> lock(gKeptMutex);
    unmap(gKept);
    gKept = {};
    for (std::size_t i = 0; i < gKeptBlockCount; ++i) unmap(gKeptBlocks[i]);
    gKeptBlockCount = 0;
}

Pages takePages(std::size_t bytes) {
    const std::size_t length = wholePages(bytes);
    {
        const std::lock_guard<std::mutex> lock(gKeptMutex);
        if (gKept.data && gKept.bytes >= length) {
            Pages pages = gKept;
            gKept = {};
            // Cut to size, so that what lies past the end is no more the user's than in fresh pages.
            if (pages.bytes > length) ::munmap(static_cast<char*>(pages.data) + length, pages.bytes - length);
            pages.bytes = length;
            if (pages.dirty > length) pages.dirty = length;
            return pages;
        }
    }
    return mapPages(bytes);
}

void handBackPages(const Pages& pages) {
    if (!pages.data) return;
    if (!gKeepPages.load()) {
        unmap(pages);
        return;
    }
    Pages before;
    {
        const std::lock_guard<std::mutex> lock(gKeptMutex);
        before = gKept;
        gKept = pages;
    }
    unmap(before);
}

Pages takeBlock(std::size_t bytes) {
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    {
        const std::lock_guard<std::mutex> lock(gKeptMutex);
        // The smallest that is large enough, so that a large one is kept for a large need.
        std::size_t best = gKeptBlockCount;
        for (std::size_t i = 0; i < gKeptBlockCount; ++i) {
            if (gKeptBlocks[i].bytes >= length &&
                (best == gKeptBlockCount || gKeptBlocks[i].bytes < gKeptBlocks[best].bytes))
                best = i;
        }
        if (best != gKeptBlockCount) {
            Pages pages = gKeptBlocks[best];
            std::copy(gKeptBlocks.begin() + std::ptrdiff_t(best) + 1,
                      gKeptBlocks.begin() + std::ptrdiff_t(gKeptBlockCount),
                      gKeptBlocks.begin() + std::ptrdiff_t(best));
            --gKeptBlockCount;
            pages.dirty = pages.bytes;
            return pages;
        }
    }
    Pages pages = mapPages(length);
    useHugePages(pages);
    return pages;
}

void handBackBlock(const Pages& pages) {
    if (!pages.data) return;
    if (!gKeepPages.load()) {
        unmap(pages);
        return;
    }
    Pages oldest;
    {
        const std::lock_guard<std::mutex> lock(gKeptMutex);
        if (gKeptBlockCount == kKeptBlocks) {
            oldest = gKeptBlocks[0];
            std::copy(gKeptBlocks.begin() + 1, gKeptBlocks.end(), gKeptBlocks.begin());
            --gKeptBlockCount;
        }
        gKeptBlocks[gKeptBlockCount++] = pages;
    }
    unmap(oldest);
}

bool useHugePages(Pages& pages) {
    if (!pages.data || pages.huge) return false;
    pages.huge = ::madvise(pages.data, pages.bytes, MADV_HUGEPAGE) == 0;
    return pages.huge;
}

}  // namespace trovanka
