// What the route search remembers of each state: which side has visited it, and the change of velocity
// that led there. Both live in anonymous memory, zero at first, so pages never touched cost neither memory
// nor time to clear.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace trovanka {

// Memory for `pocet` values of T, all zero bits at first.
template <typename T>
class NulovaPamet {
  public:
    explicit NulovaPamet(std::size_t pocet) : bajtu_(std::max<std::size_t>(pocet, 1) * sizeof(T)) {
        void* p = ::mmap(nullptr, bajtu_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                         -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<T*>(p);
    }
    ~NulovaPamet() { ::munmap(data_, bajtu_); }
    NulovaPamet(const NulovaPamet&) = delete;
    NulovaPamet& operator=(const NulovaPamet&) = delete;

    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() const { return data_; }

  private:
    std::size_t bajtu_;
    T* data_ = nullptr;
};

// Which side has visited each state: two bits per state, small enough to stay largely in the cache.
class Navstivene {
  public:
    static constexpr std::uint64_t kVpred = 1;
    static constexpr std::uint64_t kVzad = 2;

    // Room for states 0 .. stavu - 1, none visited.
    explicit Navstivene(std::size_t stavu)
        : pocetSlov_(stavu / 32 + 1), slova_(pocetSlov_), stranky_((pocetSlov_ / kSlovNaStranku + 64) / 64) {}

    // kVpred, kVzad, both or none.
    std::uint64_t operator[](std::uint32_t s) const { return (slova_[s / 32] >> (s % 32 * 2)) & 3; }
    const std::uint64_t* adresa(std::uint32_t s) const { return slova_.data() + s / 32; }

    void oznac(std::uint32_t s, std::uint64_t strana) {
        slova_[s / 32] |= strana << (s % 32 * 2);
        const std::size_t stranka = s / 32 / kSlovNaStranku;
        stranky_[stranka / 64] |= std::uint64_t(1) << (stranka % 64);
    }

    // Forgets every visit; clears only the pages written, which costs less than giving them back to the
    // system and faulting them in again.
    void vyprazdni() {
        for (std::size_t i = 0; i < stranky_.size(); ++i) {
            for (std::uint64_t slovo = stranky_[i]; slovo != 0; slovo &= slovo - 1) {
                const std::size_t od = (i * 64 + std::size_t(__builtin_ctzll(slovo))) * kSlovNaStranku;
                std::fill(slova_.data() + od, slova_.data() + std::min(pocetSlov_, od + kSlovNaStranku),
                          std::uint64_t(0));
            }
            stranky_[i] = 0;
        }
    }

  private:
    static constexpr std::size_t kSlovNaStranku = 4096 / sizeof(std::uint64_t);
    std::size_t pocetSlov_;
    NulovaPamet<std::uint64_t> slova_;
    std::vector<std::uint64_t> stranky_;  // one bit per page of slova_ written since the last emptying
};

// The index (0 .. 7) of the change of velocity that led to a state (forward side) or that leads on from it
// towards the goal (backward side). A type of its own: a write through a character type would make the
// compiler assume that anything may have changed.
enum class IndexZmeny : std::uint8_t {};

}  // namespace trovanka
