// Memory for the route search's per-state records: anonymous pages, zero at first, so that pages never
// touched cost neither memory nor time to clear; the pages written are noted so that emptying clears just
// those, which costs less than giving them back to the system and faulting them in again.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace trovanka {

// `pocet` values of T (a type that is valid as all zero bits), zero at first.
template <typename T>
class NulovaPamet {
  public:
    explicit NulovaPamet(std::size_t pocet)
        : pocet_(std::max<std::size_t>(pocet, 1)),
          bajtu_(pocet_ * sizeof(T)),
          stranky_((bajtu_ / kStranka + 64) / 64) {
        if (bajtu_ < kVelkaStranka) {
            // Small: from the heap, which reuses memory already faulted in.
            data_ = static_cast<T*>(std::calloc(pocet_, sizeof(T)));
            if (!data_) throw std::bad_alloc();
            return;
        }
        // Aligned to a huge page, so that velkeStranky() can use them across the whole range.
        void* p = ::mmap(nullptr, bajtu_ + kVelkaStranka, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        const std::uintptr_t od = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t zarovnano = (od + kVelkaStranka - 1) / kVelkaStranka * kVelkaStranka;
        if (zarovnano > od) ::munmap(p, zarovnano - od);
        if (kVelkaStranka > zarovnano - od) {
            ::munmap(reinterpret_cast<void*>(zarovnano + bajtu_), kVelkaStranka - (zarovnano - od));
        }
        data_ = reinterpret_cast<T*>(zarovnano);
        mapovano_ = true;
    }
    ~NulovaPamet() {
        if (mapovano_) {
            ::munmap(data_, bajtu_);
        } else {
            std::free(data_);
        }
    }
    NulovaPamet(const NulovaPamet&) = delete;
    NulovaPamet& operator=(const NulovaPamet&) = delete;

    // Every value zero again, the memory given back to the system and from now on faulted in 2 MB at a time
    // where it allows: far fewer faults when most of the memory will be touched, at the price of whole huge
    // pages where little would be.
    void vyprazdniNaVelkeStranky() {
        if (!mapovano_ || ::madvise(data_, bajtu_, MADV_DONTNEED) != 0) {
            vyprazdni();
            return;
        }
        std::fill(stranky_.begin(), stranky_.end(), std::uint64_t(0));
        ::madvise(data_, bajtu_, MADV_HUGEPAGE);
    }

    const T& operator[](std::size_t i) const { return data_[i]; }
    // Value i for writing; its page is noted for vyprazdni().
    T& zapis(std::size_t i) {
        const std::size_t stranka = i * sizeof(T) / kStranka;
        stranky_[stranka / 64] |= std::uint64_t(1) << (stranka % 64);
        return data_[i];
    }

    // Every value zero again.
    void vyprazdni() {
        char* bajty = reinterpret_cast<char*>(data_);
        const std::size_t velikost = bajtu_;
        for (std::size_t i = 0; i < stranky_.size(); ++i) {
            for (std::uint64_t slovo = stranky_[i]; slovo != 0; slovo &= slovo - 1) {
                const std::size_t od = (i * 64 + std::size_t(__builtin_ctzll(slovo))) * kStranka;
                std::fill(bajty + od, bajty + std::min(velikost, od + kStranka + sizeof(T)), char(0));
            }
            stranky_[i] = 0;
        }
    }

  private:
    static constexpr std::size_t kStranka = 4096;
    static constexpr std::size_t kVelkaStranka = std::size_t(2) << 20;
    std::size_t pocet_;
    std::size_t bajtu_;
    std::vector<std::uint64_t> stranky_;  // one bit per page written since the last emptying
    T* data_ = nullptr;
    bool mapovano_ = false;
};

}  // namespace trovanka
