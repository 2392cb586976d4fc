#include "search/Hledani.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace trovanka {

namespace {

struct Zmena {
    int dx;
    int dy;
};

// The velocity changes in the order in which the search tries them: clockwise from "right".
constexpr std::array<Zmena, 8> kZmeny{{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

constexpr std::int32_t kZadny = -1;

// Every (position, velocity) pair a car can hold along one axis of `delka` cells, numbered densely.
// To hold velocity v > 0 the car has passed p - v, p - v - (v - 1), ..., all on the axis, so
// p >= 1 + v(v+1)/2; likewise p <= delka - |v|(|v|+1)/2 for v < 0. Other pairs are never reached.
class Osa {
  public:
    explicit Osa(int delka) : delka_(delka), prvni_(std::size_t(delka) + 2), nejmensi_(prvni_.size()) {
        for (int p = 1; p <= delka; ++p) {
            int nahoru = 0;
            while ((nahoru + 1) * (nahoru + 2) / 2 <= p - 1) ++nahoru;
            int dolu = 0;
            while ((dolu + 1) * (dolu + 2) / 2 <= delka - p) ++dolu;
            prvni_[p] = std::int32_t(poloha_.size());
            nejmensi_[p] = -dolu;
            for (int v = -dolu; v <= nahoru; ++v) {
                poloha_.push_back(p);
                rychlost_.push_back(v);
            }
        }
        prvni_[std::size_t(delka) + 1] = std::int32_t(poloha_.size());
        dalsi_.resize(poloha_.size() * 3);
        predchozi_.resize(poloha_.size() * 3);
        for (std::size_t i = 0; i < poloha_.size(); ++i) {
            for (int dv = -1; dv <= 1; ++dv) {
                const int v = rychlost_[i];
                dalsi_[i * 3 + std::size_t(dv + 1)] = index(poloha_[i] + v + dv, v + dv);
                predchozi_[i * 3 + std::size_t(dv + 1)] = index(poloha_[i] - v, v - dv);
            }
        }
    }

    std::int32_t pocet() const { return std::int32_t(poloha_.size()); }
    int poloha(std::int32_t i) const { return poloha_[std::size_t(i)]; }
    // The first pair at position p and how many pairs that position has.
    std::int32_t prvni(int p) const { return prvni_[std::size_t(p)]; }
    std::int32_t pocetNa(int p) const { return prvni_[std::size_t(p) + 1] - prvni_[std::size_t(p)]; }

    // The pair (p, v), or kZadny when the car can never hold it.
    std::int32_t index(int p, int v) const {
        if (p < 1 || p > delka_) return kZadny;
        const int k = v - nejmensi_[std::size_t(p)];
        if (k < 0 || k >= pocetNa(p)) return kZadny;
        return prvni_[std::size_t(p)] + k;
    }

    // Successor and predecessor tables: three entries per pair, for velocity changes -1, 0, +1.
    const std::int32_t* dalsi() const { return dalsi_.data(); }
    const std::int32_t* predchozi() const { return predchozi_.data(); }

  private:
    int delka_;
    std::vector<std::int32_t> prvni_;
    std::vector<int> nejmensi_;
    std::vector<int> poloha_;
    std::vector<int> rychlost_;
    std::vector<std::int32_t> dalsi_;
    std::vector<std::int32_t> predchozi_;
};

enum Druh : std::uint8_t { kVolno = 0, kZed = 1, kCilovy = 2 };

// Per-state marks, one byte: the low half for the forward side, the high half for the backward side.
// In each half bit 3 says visited and bits 0..2 hold the index of the change that led there (forward)
// or that leads on towards the goal (backward).
constexpr std::uint8_t kNavstiveno = 0x8;
constexpr std::uint8_t kZmenaMaska = 0x7;
constexpr int kZpet = 4;

struct UvolniCalloc {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

// A bidirectional breadth-first search over (x, y, vx, vy): forward from the start state, backward from every
// goal state, always expanding one whole level of the side with the smaller frontier. The first level in
// which the two sides meet gives a shortest route, because until then the levels of one side are disjoint
// from those of the other; a side that runs dry proves that no route exists.
class ObousmerneHledani {
  public:
    ObousmerneHledani(const Pole& pole, Pozice start)
        : osaX_(pole.sirka()), osaY_(pole.vyska()), ny_(std::uint32_t(osaY_.pocet())) {
        const std::uint64_t stavu = std::uint64_t(osaX_.pocet()) * ny_;
        if (stavu > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("map too large to search");

        const int vyska = pole.vyska();
        druh_.resize(std::size_t(pole.sirka()) * std::size_t(vyska));
        for (int x = 1; x <= pole.sirka(); ++x) {
            for (int y = 1; y <= vyska; ++y) {
                const std::uint8_t znak = pole(x, y);
                Druh d = kVolno;
                if (znak == kMimoCestu) {
                    d = kZed;
                } else if (znak == kCil) {
                    d = kCilovy;
                    cile_.push_back({x, y});
                    cilovychStavu_ += std::uint64_t(osaX_.pocetNa(x)) * std::uint64_t(osaY_.pocetNa(y));
                }
                druh_[std::size_t(x - 1) * std::size_t(vyska) + std::size_t(y - 1)] = d;
            }
        }
        sloupec_.resize(std::size_t(osaX_.pocet()));
        for (std::int32_t i = 0; i < osaX_.pocet(); ++i)
            sloupec_[std::size_t(i)] = (osaX_.poloha(i) - 1) * vyska;
        radek_.resize(std::size_t(osaY_.pocet()));
        for (std::int32_t i = 0; i < osaY_.pocet(); ++i) radek_[std::size_t(i)] = osaY_.poloha(i) - 1;

        // calloc: the pages the search never touches cost no memory and no time to clear.
        znacky_.reset(static_cast<std::uint8_t*>(std::calloc(std::size_t(stavu), 1)));
        if (!znacky_) throw std::bad_alloc();

        start_ = std::uint32_t(osaX_.index(start.x, 0)) * ny_ + std::uint32_t(osaY_.index(start.y, 0));
        znacky_[start_] = kNavstiveno;
        navstiveno_ = 1;
    }

    VysledekHledani hledej() {
        std::vector<std::uint32_t> vpred{start_};
        std::vector<std::uint32_t> vzad;
        std::vector<std::uint32_t> dalsi;
        bool vzadZCilu = true;  // the backward frontier is still the goal states themselves
        std::uint64_t velikostVzad = cilovychStavu_;
        bool setkani = false;
        while (!vpred.empty() && velikostVzad > 0 && !setkani) {
            dalsi.clear();
            if (vpred.size() <= velikostVzad) {
                setkani = rozvinVpred(vpred, dalsi);
                vpred.swap(dalsi);
            } else {
                setkani = vzadZCilu ? rozvinCile(dalsi) : rozvinVzad(vzad, dalsi);
                vzadZCilu = false;
                vzad.swap(dalsi);
                velikostVzad = vzad.size();
            }
        }
        VysledekHledani vysledek;
        vysledek.navstiveno = navstiveno_;
        if (setkani) vysledek.trasa = sestavTrasu();
        return vysledek;
    }

  private:
    std::uint8_t druh(std::int32_t ix, std::int32_t iy) const {
        return druh_[std::size_t(sloupec_[std::size_t(ix)] + radek_[std::size_t(iy)])];
    }
    Pozice pozice(std::uint32_t s) const {
        return {osaX_.poloha(std::int32_t(s / ny_)), osaY_.poloha(std::int32_t(s % ny_))};
    }

    // One forward level. A landing on a goal cell, or on a state the backward side holds, is a meeting.
    bool rozvinVpred(const std::vector<std::uint32_t>& uroven, std::vector<std::uint32_t>& dalsi) {
        const std::int32_t* dalsiX = osaX_.dalsi();
        const std::int32_t* dalsiY = osaY_.dalsi();
        std::uint8_t* znacky = znacky_.get();
        for (const std::uint32_t s : uroven) {
            const std::uint32_t ix = s / ny_;
            const std::uint32_t iy = s - ix * ny_;
            for (std::uint8_t k = 0; k < 8; ++k) {
                const std::int32_t nx = dalsiX[ix * 3 + std::uint32_t(kZmeny[k].dx + 1)];
                if (nx == kZadny) continue;
                const std::int32_t nyy = dalsiY[iy * 3 + std::uint32_t(kZmeny[k].dy + 1)];
                if (nyy == kZadny) continue;
                const std::uint8_t d = druh(nx, nyy);
                if (d == kZed) continue;
                const std::uint32_t t = std::uint32_t(nx) * ny_ + std::uint32_t(nyy);
                const std::uint8_t z = znacky[t];
                if (d == kCilovy || (z >> kZpet) != 0) {
                    setkani_ = {s, t, k};
                    return true;
                }
                if (z != 0) continue;
                znacky[t] = std::uint8_t(kNavstiveno | k);
                ++navstiveno_;
                dalsi.push_back(t);
            }
        }
        return false;
    }

    // Steps back from state t by each change: a predecessor on the map, not on "X" and not a goal itself.
    // Returns true at a meeting with the forward side.
    template <typename Dalsi>
    bool predchudci(std::uint32_t t, Dalsi& dalsi) {
        const std::int32_t* predX = osaX_.predchozi();
        const std::int32_t* predY = osaY_.predchozi();
        std::uint8_t* znacky = znacky_.get();
        const std::uint32_t ix = t / ny_;
        const std::uint32_t iy = t - ix * ny_;
        for (std::uint8_t k = 0; k < 8; ++k) {
            const std::int32_t px = predX[ix * 3 + std::uint32_t(kZmeny[k].dx + 1)];
            if (px == kZadny) continue;
            const std::int32_t py = predY[iy * 3 + std::uint32_t(kZmeny[k].dy + 1)];
            if (py == kZadny) continue;
            if (druh(px, py) != kVolno) continue;
            const std::uint32_t s = std::uint32_t(px) * ny_ + std::uint32_t(py);
            const std::uint8_t z = znacky[s];
            if ((z & kNavstiveno) != 0) {
                setkani_ = {s, t, k};
                return true;
            }
            if ((z >> kZpet) != 0) continue;
            znacky[s] = std::uint8_t(z | ((kNavstiveno | k) << kZpet));
            ++navstiveno_;
            dalsi.push_back(s);
        }
        return false;
    }

    // The first backward level, from every goal cell with every velocity; the goal states are never stored.
    bool rozvinCile(std::vector<std::uint32_t>& dalsi) {
        for (const Pozice& c : cile_) {
            const std::int32_t x0 = osaX_.prvni(c.x);
            const std::int32_t y0 = osaY_.prvni(c.y);
            const std::int32_t nx = osaX_.pocetNa(c.x);
            const std::int32_t nyy = osaY_.pocetNa(c.y);
            navstiveno_ += std::uint64_t(nx) * std::uint64_t(nyy);
            for (std::int32_t ix = x0; ix < x0 + nx; ++ix) {
                for (std::int32_t iy = y0; iy < y0 + nyy; ++iy) {
                    if (predchudci(std::uint32_t(ix) * ny_ + std::uint32_t(iy), dalsi)) return true;
                }
            }
        }
        return false;
    }

    bool rozvinVzad(const std::vector<std::uint32_t>& uroven, std::vector<std::uint32_t>& dalsi) {
        for (const std::uint32_t t : uroven) {
            if (predchudci(t, dalsi)) return true;
        }
        return false;
    }

    // From the start through the meeting to the goal, following the changes each side recorded.
    std::vector<Pozice> sestavTrasu() const {
        std::vector<Pozice> trasa;
        for (std::uint32_t s = setkani_.pred;;) {
            trasa.push_back(pozice(s));
            if (s == start_) break;
            const Zmena& z = kZmeny[znacky_[s] & kZmenaMaska];
            const std::uint32_t ix = s / ny_;
            const std::uint32_t iy = s % ny_;
            s = std::uint32_t(osaX_.predchozi()[ix * 3 + std::uint32_t(z.dx + 1)]) * ny_ +
                std::uint32_t(osaY_.predchozi()[iy * 3 + std::uint32_t(z.dy + 1)]);
        }
        std::reverse(trasa.begin(), trasa.end());
        for (std::uint32_t t = setkani_.po;;) {
            trasa.push_back(pozice(t));
            const std::uint32_t ix = t / ny_;
            const std::uint32_t iy = t % ny_;
            if (druh(std::int32_t(ix), std::int32_t(iy)) == kCilovy) break;
            const Zmena& z = kZmeny[(znacky_[t] >> kZpet) & kZmenaMaska];
            t = std::uint32_t(osaX_.dalsi()[ix * 3 + std::uint32_t(z.dx + 1)]) * ny_ +
                std::uint32_t(osaY_.dalsi()[iy * 3 + std::uint32_t(z.dy + 1)]);
        }
        return trasa;
    }

    // The move where the two sides met: from state `pred` (forward side) by change `zmena` to state `po`.
    struct Setkani {
        std::uint32_t pred = 0;
        std::uint32_t po = 0;
        std::uint8_t zmena = 0;
    };

    Osa osaX_;
    Osa osaY_;
    std::uint32_t ny_;
    std::vector<std::uint8_t> druh_;  // column-major, like the grid
    std::vector<std::int32_t> sloupec_;
    std::vector<std::int32_t> radek_;
    std::vector<Pozice> cile_;
    std::uint64_t cilovychStavu_ = 0;
    std::unique_ptr<std::uint8_t[], UvolniCalloc> znacky_;
    std::uint32_t start_ = 0;
    std::uint64_t navstiveno_ = 0;
    Setkani setkani_;
};

}  // namespace

std::array<Stav, 8> nasledovnici(const Stav& s) {
    std::array<Stav, 8> vysledek;
    for (std::size_t k = 0; k < kZmeny.size(); ++k) {
        const int vx = s.vx + kZmeny[k].dx;
        const int vy = s.vy + kZmeny[k].dy;
        vysledek[k] = {s.x + vx, s.y + vy, vx, vy};
    }
    return vysledek;
}

std::optional<Pozice> najdiStart(const Pole& pole) {
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (pole(x, y) == kStart) return Pozice{x, y};
        }
    }
    return std::nullopt;
}

VysledekHledani hledej(const Pole& pole, Pozice start) {
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kMimoCestu) return {};
    if (pole(start.x, start.y) == kCil) return {{start}, 1};
    return ObousmerneHledani(pole, start).hledej();
}

}  // namespace trovanka
