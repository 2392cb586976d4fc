/*
 * Numbers the position and velocity pairs of one axis, links each to the pairs one move away, and
 * counts fewest moves over those links. The constructor builds the numbering first, then both link
 * tables from it. tahuDo() spreads backward from the goals and tahuOd() forward from one pair,
 * both through rozlej(). tahuPoUhlopricce() uses none of this: it searches a diagonal over a state
 * table of its own.
 */
#include "search/Osa.h"

#include <utility>

namespace trovanka {

Osa::Osa(int delka) : delka_(delka), prvni_(std::size_t(delka) + 2), nejmensi_(prvni_.size()) {
    for (int p = 1; p <= delka; ++p) {
        // With delka 5 and p 4, three cells lie before p and one after, so nahoru is 2 (1 + 2 <=
        // 3), dolu is 1, and p gets the velocities -1 to 2.
        int nahoru = 0;
        while ((nahoru + 1) * (nahoru + 2) / 2 <= p - 1) ++nahoru;
        int dolu = 0;
        while ((dolu + 1) * (dolu + 2) / 2 <= delka - p) ++dolu;
        prvni_[std::size_t(p)] = std::int32_t(poloha_.size());
        nejmensi_[std::size_t(p)] = -dolu;
        for (int v = -dolu; v <= nahoru; ++v) {
            poloha_.push_back(p);
            rychlost_.push_back(v);
        }
    }
    // An end mark, so that pocetNa() also works for the last position; index() relies on it below.
    prvni_[std::size_t(delka) + 1] = std::int32_t(poloha_.size());
    dalsi_.resize(poloha_.size() * 3);
    predchozi_.resize(poloha_.size() * 3);
    for (std::size_t i = 0; i < poloha_.size(); ++i) {
        const int v = rychlost_[i];
        for (int dv = -1; dv <= 1; ++dv) {
            // The changed velocity is what moves the car: dv = +1 takes (3, 1) to (5, 2), and (5,
            // 2) finds (3, 1) again under the same dv.
            dalsi_[i * 3 + std::size_t(dv + 1)] = index(poloha_[i] + v + dv, v + dv);
            predchozi_[i * 3 + std::size_t(dv + 1)] = index(poloha_[i] - v, v - dv);
        }
    }
}

std::int32_t Osa::index(int p, int v) const {
    // Tested first, as p indexes the tables below.
    if (p < 1 || p > delka_) return kZadny;
    const int k = v - nejmensi_[std::size_t(p)];
    if (k < 0 || k >= pocetNa(p)) return kZadny;
    return prvni_[std::size_t(p)] + k;
}

namespace {

// Breadth-first over the pairs from the queued ones, following `hrany` (three per pair).
void rozlej(std::vector<std::uint32_t>& tahu, std::vector<std::int32_t> fronta, const std::int32_t* hrany,
            const std::vector<int>& poloha, const std::vector<char>& volno) {
    fronta.reserve(tahu.size());
    for (std::size_t i = 0; i < fronta.size(); ++i) {
        const std::int32_t j = fronta[i];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t n = hrany[std::size_t(j) * 3 + std::size_t(k)];
            if (n == Osa::kZadny || !volno[std::size_t(poloha[std::size_t(n)])]) continue;
            // The queue runs in order of rising distance, so the first count a pair gets is its
            // smallest.
            if (tahu[std::size_t(n)] != kNedosazitelne) continue;
            tahu[std::size_t(n)] = tahu[std::size_t(j)] + 1;
            fronta.push_back(n);
        }
    }
}

}  // namespace

std::vector<std::uint32_t> Osa::tahuDo(const std::vector<char>& cil, const std::vector<char>& volno) const {
    std::vector<std::uint32_t> tahu(poloha_.size(), kNedosazitelne);
    std::vector<std::int32_t> fronta;
    for (int p = 1; p <= delka_; ++p) {
        if (!cil[std::size_t(p)]) continue;
        // A goal counts at whatever velocity it is reached, so all its pairs start at 0.
        for (std::int32_t i = prvni(p); i < prvni(p) + pocetNa(p); ++i) {
            tahu[std::size_t(i)] = 0;
            fronta.push_back(i);
        }
    }
    rozlej(tahu, std::move(fronta), predchozi_.data(), poloha_, volno);
    return tahu;
}

std::vector<std::uint32_t> Osa::tahuOd(std::int32_t od, const std::vector<char>& volno) const {
    std::vector<std::uint32_t> tahu(poloha_.size(), kNedosazitelne);
    tahu[std::size_t(od)] = 0;
    rozlej(tahu, {od}, dalsi_.data(), poloha_, volno);
    return tahu;
}

}  // namespace trovanka

namespace trovanka {

std::uint32_t tahuPoUhlopricce(const std::vector<char>& volno, const std::vector<char>& cil, int od,
                               int nejvicRychlost) {
    const int poloh = int(volno.size());
    const int rychlosti = 2 * nejvicRychlost + 1;
    // Velocities are shifted to start at 0: with nejvicRychlost 3, (2, -1) is entry 2 * 7 + 2 =
    // 16.
    auto index = [&](int p, int w) {
        return std::size_t(p) * std::size_t(rychlosti) + std::size_t(w + nejvicRychlost);
    };
    std::vector<std::uint32_t> tahu(std::size_t(poloh) * std::size_t(rychlosti), kNedosazitelne);
    std::vector<std::pair<int, int>> fronta{{od, 0}};
    tahu[index(od, 0)] = 0;
    for (std::size_t i = 0; i < fronta.size(); ++i) {
        // A copy, since push_back() below may move the queue's elements.
        const auto [p, w] = fronta[i];
        const std::uint32_t dalsi = tahu[index(p, w)] + 1;
        for (int dw = -2; dw <= 2; ++dw) {
            const int w2 = w + dw;
            const int p2 = p + w2;
            if (w2 < -nejvicRychlost || w2 > nejvicRychlost || p2 < 0 || p2 >= poloh) continue;
            if (!volno[std::size_t(p2)]) continue;
            // Before the visited test: a move may land on a goal diagonal in a state seen before, such as
            // the start's own diagonal at rest again.
            if (cil[std::size_t(p2)]) return dalsi;
            if (tahu[index(p2, w2)] != kNedosazitelne) continue;
            tahu[index(p2, w2)] = dalsi;
            fronta.push_back({p2, w2});
        }
    }
    return kNedosazitelne;
}

}  // namespace trovanka
