#include "search/Hledani.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "search/Osa.h"
#include "search/Znacky.h"

namespace trovanka {

namespace {

struct Zmena {
    int dx;
    int dy;
};

// The velocity changes in the order in which the search tries them: clockwise from "right".
constexpr std::array<Zmena, 8> kZmeny{{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

// The largest limit on the number of moves; every state with a finite lower bound fits under it.
constexpr std::uint32_t kBezMeze = kNedosazitelne - 1;

enum Druh : std::uint8_t { kVolno = 0, kZed = 1, kCilovy = 2 };

// The kind of every cell, two bits per cell, column-major like the grid: small enough for the fastest cache.
class Druhy {
  public:
    explicit Druhy(const std::vector<std::uint8_t>& bunky) : slova_(bunky.size() / 32 + 1) {
        for (std::size_t i = 0; i < bunky.size(); ++i) {
            const std::uint64_t d = bunky[i] == kMimoCestu ? kZed : bunky[i] == kCil ? kCilovy : kVolno;
            slova_[i / 32] |= d << (i % 32 * 2);
        }
    }
    std::uint8_t operator[](std::size_t bunka) const {
        return std::uint8_t((slova_[bunka / 32] >> (bunka % 32 * 2)) & 3);
    }

  private:
    std::vector<std::uint64_t> slova_;
};

// Which columns and rows hold a cell that is not "X", and which hold a goal: what each axis alone knows of
// the map.
struct Projekce {
    std::vector<char> volneSloupce;
    std::vector<char> ciloveSloupce;
    std::vector<char> volneRadky;
    std::vector<char> ciloveRadky;

    explicit Projekce(const Pole& pole)
        : volneSloupce(std::size_t(pole.sirka()) + 1),
          ciloveSloupce(volneSloupce.size()),
          volneRadky(std::size_t(pole.vyska()) + 1),
          ciloveRadky(volneRadky.size()) {
        const std::vector<std::uint8_t>& bunky = pole.cells();
        const std::size_t vyska = std::size_t(pole.vyska());
        for (std::size_t i = 0; i < bunky.size(); ++i) {
            if (bunky[i] == kMimoCestu) continue;
            const std::size_t x = i / vyska + 1;
            const std::size_t y = i % vyska + 1;
            volneSloupce[x] = volneRadky[y] = 1;
            if (bunky[i] == kCil) ciloveSloupce[x] = ciloveRadky[y] = 1;
        }
    }
};

// What the search reads of one axis, compact so that it stays in the cache: per pair the three pairs after
// a move and the three before it (for velocity changes -1, 0, +1), its position and its two lower bounds.
struct OsaHledani {
    static constexpr std::uint16_t kZadny = 0xFFFF;
    static constexpr std::uint16_t kMrtvy = 0xFFFF;  // no sequence of moves reaches the target

    std::vector<std::array<std::uint16_t, 3>> dalsi;
    std::vector<std::array<std::uint16_t, 3>> predchozi;
    std::vector<std::uint16_t> poloha;  // from 0
    std::vector<std::uint16_t> doCile;
    std::vector<std::uint16_t> odStartu;

    OsaHledani(const Osa& osa, const std::vector<std::uint32_t>& tahuDoCile,
               const std::vector<std::uint32_t>& tahuOdStartu) {
        if (osa.pocet() >= kZadny) throw std::length_error("map too large to search");
        const std::size_t n = std::size_t(osa.pocet());
        dalsi.resize(n);
        predchozi.resize(n);
        poloha.resize(n);
        doCile.resize(n);
        odStartu.resize(n);
        auto kratce = [](std::int32_t i) { return i == Osa::kZadny ? kZadny : std::uint16_t(i); };
        // A bound too large for 16 bits is lowered, which keeps it a bound; only "never" stays never.
        auto mez = [](std::uint32_t t) {
            return t >= kNedosazitelne ? kMrtvy : std::uint16_t(std::min<std::uint32_t>(t, kMrtvy - 1));
        };
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                dalsi[i][k] = kratce(osa.dalsi()[i * 3 + k]);
                predchozi[i][k] = kratce(osa.predchozi()[i * 3 + k]);
            }
            poloha[i] = std::uint16_t(osa.poloha(std::int32_t(i)) - 1);
            doCile[i] = mez(tahuDoCile[i]);
            odStartu[i] = mez(tahuOdStartu[i]);
        }
    }
};

constexpr std::uint32_t mezTahu(std::uint16_t h) {
    return h == OsaHledani::kMrtvy ? kNedosazitelne : h;
}

// What one axis gives the moves of a state, for velocity changes -1, 0, +1: the other pair (or none), the
// offset of its position among the cells, and its lower bound.
struct KrokyOsy {
    std::array<std::uint32_t, 3> par;
    std::array<std::uint32_t, 3> posun;
    std::array<std::uint32_t, 3> mez;
    std::array<bool, 3> platny;

    KrokyOsy(const std::array<std::uint16_t, 3>& pary, const OsaHledani& osa,
             const std::vector<std::uint16_t>& meze, std::uint32_t nasobek) {
        for (std::size_t j = 0; j < 3; ++j) {
            platny[j] = pary[j] != OsaHledani::kZadny;
            par[j] = platny[j] ? pary[j] : 0;
            posun[j] = std::uint32_t(osa.poloha[par[j]]) * nasobek;
            mez[j] = mezTahu(meze[par[j]]);
        }
    }
};

// A move found while expanding a level, waiting for its state's mark to arrive from memory.
struct Kandidat {
    std::uint32_t odkud;
    std::uint32_t kam;
    std::uint8_t zmena;
    std::uint8_t druh;
};

// A bidirectional breadth-first search over (x, y, vx, vy): forward from the start state, backward from every
// goal state, always expanding one whole level of the side with the smaller frontier. The first level in
// which the two sides meet gives a shortest route, because until then the levels of one side are disjoint
// from those of the other; a side that runs dry proves that no route exists.
//
// Each axis alone gives a lower bound on the moves still needed (to a goal column or row, from the start
// column or row, landing only on columns and rows that are not all "X"). A round of the search drops every
// state whose depth plus bound exceeds the round's limit; the first limit is the start's own bound. A round
// that meets within its limit has found a shortest route; a side that runs dry without having dropped a
// state proves there is none; otherwise the limit grows and the search starts again. Where the bounds drop
// too little to pay for repeated rounds (winding tracks), the next round has no limit.
//
// A state is numbered by its x pair in the high bits and its y pair in the low bits, so that neither
// numbering it nor taking it apart needs a division.
class ObousmerneHledani {
  public:
    ObousmerneHledani(const Pole& pole, Pozice start, const Osa& osaX, const Osa& osaY,
                      const Projekce& projekce)
        : paryX_(osaX),
          paryY_(osaY),
          osaX_(osaX, osaX.tahuDo(projekce.ciloveSloupce, projekce.volneSloupce),
                osaX.tahuOd(osaX.index(start.x, 0), projekce.volneSloupce)),
          osaY_(osaY, osaY.tahuDo(projekce.ciloveRadky, projekce.volneRadky),
                osaY.tahuOd(osaY.index(start.y, 0), projekce.volneRadky)),
          bituY_(bituNa(std::uint32_t(osaY.pocet()))),
          vyska_(std::uint32_t(pole.vyska())),
          druhy_(pole.cells()),
          navstivene_(pocetStavu(osaX, bituY_)),
          zmeny_(pocetStavu(osaX, bituY_)) {
        const std::vector<std::uint8_t>& bunky = pole.cells();
        for (std::size_t i = 0; i < bunky.size(); ++i) {
            if (bunky[i] == kCil) cile_.push_back({int(i / vyska_) + 1, int(i % vyska_) + 1});
        }
        startX_ = std::uint32_t(osaX.index(start.x, 0));
        startY_ = std::uint32_t(osaY.index(start.y, 0));
        start_ = stav(startX_, startY_);
    }

    VysledekHledani hledej() {
        VysledekHledani vysledek;
        const std::uint32_t odhad = std::max(mezTahu(osaX_.doCile[startX_]), mezTahu(osaY_.doCile[startY_]));
        for (std::uint32_t mez = odhad; mez < kNedosazitelne;) {
            const std::uint64_t navstivenoPred = navstiveno_;
            const Konec konec = kolo(mez);
            const std::uint64_t navstivenoVKole = navstiveno_ - navstivenoPred;
            std::uint32_t dalsiMez = pocetProrezanych_ < 2 * navstivenoVKole
                                         ? kBezMeze
                                         : std::max(nejmensiProrezany_, odhad + 2 * (mez - odhad) + 1);
            if (konec == Konec::Setkani) {
                std::vector<Pozice> trasa = sestavTrasu();
                const std::uint32_t tahu = std::uint32_t(trasa.size() - 1);
                // Within the limit the first meeting is a shortest route; beyond it, no shortest route is
                // longer.
                if (tahu <= mez) {
                    vysledek.trasa = std::move(trasa);
                    break;
                }
                dalsiMez = std::min(dalsiMez, tahu);
            } else if (!(konec == Konec::VpredVyschlo ? prorezanoVpred_ : prorezanoVzad_)) {
                break;
            }
            mez = dalsiMez;
            navstivene_.vyprazdni();
        }
        vysledek.navstiveno = navstiveno_;
        return vysledek;
    }

  private:
    enum class Konec { Setkani, VpredVyschlo, VzadVyschlo };

    static std::uint32_t bituNa(std::uint32_t pocet) {
        std::uint32_t bitu = 0;
        while ((std::uint32_t(1) << bitu) < pocet) ++bitu;
        return bitu;
    }
    static std::size_t pocetStavu(const Osa& osaX, std::uint32_t bituY) {
        const std::uint64_t stavu = std::uint64_t(osaX.pocet()) << bituY;
        if (stavu > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("map too large to search");
        return std::size_t(stavu);
    }
    std::uint32_t stav(std::uint32_t ix, std::uint32_t iy) const { return (ix << bituY_) | iy; }
    std::uint32_t parX(std::uint32_t s) const { return s >> bituY_; }
    std::uint32_t parY(std::uint32_t s) const { return s & ((std::uint32_t(1) << bituY_) - 1); }

    std::uint8_t druh(std::uint32_t s) const {
        return druhy_[std::size_t(osaX_.poloha[parX(s)]) * vyska_ + osaY_.poloha[parY(s)]];
    }
    Pozice pozice(std::uint32_t s) const { return {osaX_.poloha[parX(s)] + 1, osaY_.poloha[parY(s)] + 1}; }

    void prorezany(bool& strana, std::uint32_t f) {
        strana = true;
        ++pocetProrezanych_;
        nejmensiProrezany_ = std::min(nejmensiProrezany_, f);
    }

    // One search with every state dropped whose depth plus lower bound exceeds `mez`.
    Konec kolo(std::uint32_t mez) {
        prorezanoVpred_ = prorezanoVzad_ = false;
        pocetProrezanych_ = 0;
        nejmensiProrezany_ = kNedosazitelne;
        navstivene_.oznac(start_, Navstivene::kVpred);
        ++navstiveno_;
        std::vector<std::uint32_t> vpred{start_};
        std::vector<std::uint32_t> vzad;
        std::vector<std::uint32_t> dalsi;
        std::uint32_t hloubkaVpred = 0;
        std::uint32_t hloubkaVzad = 0;
        std::uint64_t velikostVzad = pocetCilovychStavu(mez);
        for (;;) {
            if (vpred.empty()) return Konec::VpredVyschlo;
            if (velikostVzad == 0) return Konec::VzadVyschlo;
            dalsi.clear();
            bool setkani = false;
            if (vpred.size() <= velikostVzad) {
                setkani = rozvin<true>(vpred, dalsi, ++hloubkaVpred, mez);
                vpred.swap(dalsi);
            } else {
                if (hloubkaVzad == 0) vzad = ciloveStavy(mez);
                setkani = rozvin<false>(vzad, dalsi, ++hloubkaVzad, mez);
                vzad.swap(dalsi);
                velikostVzad = vzad.size();
            }
            if (setkani) return Konec::Setkani;
        }
    }

    // The moves of state s for one side: forward its successors that do not land on "X", backward its
    // predecessors that stand on neither "X" nor a goal; all within the round's limit. The eight changes are
    // spelt out in their order, so that every index is known when compiling; each move's mark is asked for
    // from memory at once.
    template <bool kVpred>
    Kandidat* tahy(std::uint32_t s, Kandidat* kam, std::uint32_t hloubka, std::uint32_t mez) {
        const std::uint32_t ix = parX(s);
        const std::uint32_t iy = parY(s);
        const KrokyOsy kx = kVpred ? KrokyOsy(osaX_.dalsi[ix], osaX_, osaX_.doCile, vyska_)
                                   : KrokyOsy(osaX_.predchozi[ix], osaX_, osaX_.odStartu, vyska_);
        const KrokyOsy ky = kVpred ? KrokyOsy(osaY_.dalsi[iy], osaY_, osaY_.doCile, 1)
                                   : KrokyOsy(osaY_.predchozi[iy], osaY_, osaY_.odStartu, 1);
        auto zkus = [&](auto indexZmeny) {
            constexpr std::uint8_t k = decltype(indexZmeny)::value;
            constexpr std::size_t j = std::size_t(kZmeny[k].dx + 1);
            constexpr std::size_t l = std::size_t(kZmeny[k].dy + 1);
            if (!kx.platny[j] || !ky.platny[l]) return;
            const std::uint8_t d = druhy_[kx.posun[j] + ky.posun[l]];
            if (kVpred ? d == kZed : d != kVolno) return;
            const std::uint32_t h = std::max(kx.mez[j], ky.mez[l]);
            if (hloubka + h > mez) {
                if (h < kNedosazitelne) prorezany(kVpred ? prorezanoVpred_ : prorezanoVzad_, hloubka + h);
                return;
            }
            const std::uint32_t t = stav(kx.par[j], ky.par[l]);
            __builtin_prefetch(navstivene_.adresa(t));
            *kam++ = kVpred ? Kandidat{s, t, k, d} : Kandidat{t, s, k, d};
        };
        [&]<std::uint8_t... K>(std::integer_sequence<std::uint8_t, K...>) {
            (zkus(std::integral_constant<std::uint8_t, K>{}), ...);
        }
        (std::make_integer_sequence<std::uint8_t, 8>{});
        return kam;
    }

    // Takes one move of a side: marks the new state and queues it, or reports a meeting. Forward, a landing
    // on a goal cell or on a state the backward side holds is a meeting; backward, a predecessor the forward
    // side holds.
    template <bool kVpred>
    bool proved(const Kandidat& c, std::vector<std::uint32_t>& dalsi) {
        const std::uint32_t novy = kVpred ? c.kam : c.odkud;
        const std::uint64_t z = navstivene_[novy];
        if ((kVpred && c.druh == kCilovy) || (z & (kVpred ? Navstivene::kVzad : Navstivene::kVpred)) != 0) {
            setkani_ = {c.odkud, c.kam};
            return true;
        }
        if (z != 0) return false;
        navstivene_.oznac(novy, kVpred ? Navstivene::kVpred : Navstivene::kVzad);
        zmeny_[novy] = IndexZmeny(c.zmena);
        dalsi.push_back(novy);
        return false;
    }

    // One level of a side, its new states at depth `hloubka`, taken in batches: first every move of a batch
    // is found and its mark asked for, then the moves are taken in order while the next batch's marks arrive.
    template <bool kVpred>
    bool rozvin(const std::vector<std::uint32_t>& uroven, std::vector<std::uint32_t>& dalsi,
                std::uint32_t hloubka, std::uint32_t mez) {
        constexpr std::size_t kDavka = 16;
        std::array<Kandidat, kDavka * 8> prvni;
        std::array<Kandidat, kDavka * 8> druha;
        Kandidat* hotove = prvni.data();
        Kandidat* cekajici = druha.data();
        std::size_t i = 0;
        auto pripravDavku = [&](Kandidat* kam) {
            Kandidat* konecKam = kam;
            for (const std::size_t konec = std::min(i + kDavka, uroven.size()); i < konec; ++i) {
                konecKam = tahy<kVpred>(uroven[i], konecKam, hloubka, mez);
            }
            return std::size_t(konecKam - kam);
        };
        bool setkani = false;
        std::size_t pocetHotovych = pripravDavku(hotove);
        while (!setkani && (pocetHotovych > 0 || i < uroven.size())) {
            const std::size_t pocetCekajicich = pripravDavku(cekajici);
            for (std::size_t k = 0; k < pocetHotovych && !setkani; ++k)
                setkani = proved<kVpred>(hotove[k], dalsi);
            std::swap(hotove, cekajici);
            pocetHotovych = pocetCekajicich;
        }
        navstiveno_ += dalsi.size();
        return setkani;
    }

    // The pairs from `od` on (`pocet` of them, one position of an axis) whose bound from the start stays
    // within `mezKola`.
    template <typename F>
    void parySMezi(const OsaHledani& osa, std::int32_t od, std::int32_t pocet, std::uint32_t mezKola, F&& f) {
        for (std::size_t i = std::size_t(od); i < std::size_t(od + pocet); ++i) {
            const std::uint32_t h = mezTahu(osa.odStartu[i]);
            if (h <= mezKola) {
                f(std::uint32_t(i));
            } else if (h < kNedosazitelne) {
                prorezany(prorezanoVzad_, h);
            }
        }
    }

    // How many goal states (every goal cell with every velocity) lie within `mezKola` of the start.
    std::uint64_t pocetCilovychStavu(std::uint32_t mezKola) {
        std::uint64_t pocet = 0;
        for (const Pozice& c : cile_) {
            std::uint64_t nx = 0;
            std::uint64_t nyy = 0;
            parySMezi(osaX_, paryX_.prvni(c.x), paryX_.pocetNa(c.x), mezKola, [&](std::uint32_t) { ++nx; });
            parySMezi(osaY_, paryY_.prvni(c.y), paryY_.pocetNa(c.y), mezKola, [&](std::uint32_t) { ++nyy; });
            pocet += nx * nyy;
        }
        return pocet;
    }

    // The goal states within `mezKola` of the start: the backward side's first level. They get no mark, since
    // a goal cell is known by its kind.
    std::vector<std::uint32_t> ciloveStavy(std::uint32_t mezKola) {
        std::vector<std::uint32_t> stavy;
        std::vector<std::uint32_t> paryY;
        for (const Pozice& c : cile_) {
            paryY.clear();
            parySMezi(osaY_, paryY_.prvni(c.y), paryY_.pocetNa(c.y), mezKola,
                      [&](std::uint32_t iy) { paryY.push_back(iy); });
            parySMezi(osaX_, paryX_.prvni(c.x), paryX_.pocetNa(c.x), mezKola, [&](std::uint32_t ix) {
                for (const std::uint32_t iy : paryY) stavy.push_back(stav(ix, iy));
            });
        }
        navstiveno_ += stavy.size();
        return stavy;
    }

    // From the start through the meeting to the goal, following the changes each side recorded.
    std::vector<Pozice> sestavTrasu() const {
        std::vector<Pozice> trasa;
        for (std::uint32_t s = setkani_.pred;;) {
            trasa.push_back(pozice(s));
            if (s == start_) break;
            const Zmena& z = kZmeny[std::size_t(zmeny_[s])];
            s = stav(osaX_.predchozi[parX(s)][std::size_t(z.dx + 1)],
                     osaY_.predchozi[parY(s)][std::size_t(z.dy + 1)]);
        }
        std::reverse(trasa.begin(), trasa.end());
        for (std::uint32_t t = setkani_.po;;) {
            trasa.push_back(pozice(t));
            if (druh(t) == kCilovy) break;
            const Zmena& z = kZmeny[std::size_t(zmeny_[t])];
            t = stav(osaX_.dalsi[parX(t)][std::size_t(z.dx + 1)],
                     osaY_.dalsi[parY(t)][std::size_t(z.dy + 1)]);
        }
        return trasa;
    }

    // The move where the two sides met: from state `pred`, held by the forward side, to state `po`.
    struct Setkani {
        std::uint32_t pred = 0;
        std::uint32_t po = 0;
    };

    const Osa& paryX_;
    const Osa& paryY_;
    OsaHledani osaX_;
    OsaHledani osaY_;
    std::uint32_t bituY_;
    std::uint32_t vyska_;
    Druhy druhy_;
    Navstivene navstivene_;
    NulovaPamet<IndexZmeny> zmeny_;
    std::vector<Pozice> cile_;
    std::uint32_t startX_ = 0;
    std::uint32_t startY_ = 0;
    std::uint32_t start_ = 0;
    // What the current round dropped.
    bool prorezanoVpred_ = false;
    bool prorezanoVzad_ = false;
    std::uint64_t pocetProrezanych_ = 0;
    std::uint32_t nejmensiProrezany_ = kNedosazitelne;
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
    const Osa osaX(pole.sirka());
    const Osa osaY(pole.vyska());
    return ObousmerneHledani(pole, start, osaX, osaY, Projekce(pole)).hledej();
}

}  // namespace trovanka
