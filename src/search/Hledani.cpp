#include "search/Hledani.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "search/NulovaPamet.h"
#include "search/Osa.h"
#include "search/WallBound.h"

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

// A set of rows of one column (bit i: row i + 1), W words long.
template <std::size_t W>
using Bity = std::array<std::uint64_t, W>;

template <std::size_t W>
bool prazdne(const Bity<W>& a) {
    std::uint64_t jakekoli = 0;
    for (std::size_t i = 0; i < W; ++i) jakekoli |= a[i];
    return jakekoli == 0;
}

template <std::size_t W>
Bity<W> operator&(const Bity<W>& a, const Bity<W>& b) {
    Bity<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & b[i];
    return c;
}

template <std::size_t W>
Bity<W> bezBitu(const Bity<W>& a, const Bity<W>& b) {
    Bity<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & ~b[i];
    return c;
}

template <std::size_t W>
void pridej(Bity<W>& a, const Bity<W>& b) {
    for (std::size_t i = 0; i < W; ++i) a[i] |= b[i];
}

// Counted by halves, quarters, ...: without a population-count instruction in the baseline instruction set,
// the builtin would call a library routine.
inline std::uint64_t pocetBitu(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

template <std::size_t W>
std::uint64_t pocetBitu(const Bity<W>& a) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < W; ++i) n += pocetBitu(a[i]);
    return n;
}

// The lowest row in a non-empty set, from 0.
template <std::size_t W>
int prvniBit(const Bity<W>& a) {
    for (std::size_t i = 0; i < W; ++i) {
        if (a[i] != 0) return int(i * 64) + __builtin_ctzll(a[i]);
    }
    return -1;
}

template <std::size_t W>
bool maBit(const Bity<W>& a, int bit) {
    return (a[std::size_t(bit) / 64] >> (bit % 64)) & 1;
}

template <std::size_t W>
void nastavBit(Bity<W>& a, int bit) {
    a[std::size_t(bit) / 64] |= std::uint64_t(1) << (bit % 64);
}

// Every row moved by `o` (|o| < 64): downward on the map for o > 0. Rows moved off either end are lost.
template <std::size_t W>
Bity<W> posunuto(const Bity<W>& a, int o) {
    Bity<W> c;
    if (o > 0) {
        for (std::size_t i = 0; i < W; ++i) c[i] = (a[i] << o) | (i > 0 ? a[i - 1] >> (64 - o) : 0);
    } else if (o < 0) {
        const int u = -o;
        for (std::size_t i = 0; i < W; ++i) c[i] = (a[i] >> u) | (i + 1 < W ? a[i + 1] << (64 - u) : 0);
    } else {
        c = a;
    }
    return c;
}

// What is known of each line of states: the states (column pair, row velocity) with every row at once. For
// each side the rows it has visited, the rows it reaches at the level being expanded, and for each visited
// row the index of the change that led there (forward) or that leads on towards the goal (backward), one bit
// of the index per set. A state is visited by one side only: the other side finding it is the meeting.
template <std::size_t W>
struct Linie {
    Bity<W> vpred;
    Bity<W> vzad;
    Bity<W> dalsi;
    std::array<Bity<W>, 3> zmena;
};

// A row of the map with a row velocity: one pair of the row axis.
struct RadekParu {
    int radek;               // from 0
    std::uint32_t rychlost;  // index of the row velocity, from 0
};

// For each row velocity, the rows whose bound stays within a limit, kept up to date as the limit falls from
// level to level: each change touches only the pairs whose bound lies between the old and the new limit.
template <std::size_t W>
class MaskyMezi {
  public:
    // `meze` is the bound of each row pair, `pary` says where each lies.
    MaskyMezi(const std::vector<std::uint32_t>& meze, const std::vector<RadekParu>& pary,
              std::uint32_t rychlosti)
        : pary_(pary), masky_(rychlosti), konecne_(rychlosti) {
        // By rising bound, counting the pairs of each bound first.
        std::vector<std::uint32_t> odMeze;
        for (std::size_t i = 0; i < meze.size(); ++i) {
            if (meze[i] >= kNedosazitelne) continue;
            if (meze[i] >= odMeze.size()) odMeze.resize(meze[i] + 1);
            ++odMeze[meze[i]];
            nastavBit(konecne_[pary[i].rychlost], pary[i].radek);
        }
        std::uint32_t soucet = 0;
        for (std::uint32_t& n : odMeze) soucet += std::exchange(n, soucet);
        poradi_.resize(soucet);
        meze_.resize(soucet);
        for (std::size_t i = 0; i < meze.size(); ++i) {
            if (meze[i] >= kNedosazitelne) continue;
            const std::uint32_t kam = odMeze[meze[i]]++;
            poradi_[kam] = std::uint32_t(i);
            meze_[kam] = meze[i];
        }
    }

    // Sets the limit to `prah`.
    void nastav(std::uint32_t prah) {
        const std::size_t pocet =
            std::size_t(std::upper_bound(meze_.begin(), meze_.end(), prah) - meze_.begin());
        for (std::size_t i = std::min(pocet, uvnitr_); i < std::max(pocet, uvnitr_); ++i) prepni(poradi_[i]);
        uvnitr_ = pocet;
    }

    const Bity<W>& vMezi(std::uint32_t rychlost) const { return masky_[rychlost]; }
    const Bity<W>& konecne(std::uint32_t rychlost) const { return konecne_[rychlost]; }

  private:
    void prepni(std::uint32_t i) {
        const RadekParu& p = pary_[i];
        masky_[p.rychlost][std::size_t(p.radek) / 64] ^= std::uint64_t(1) << (p.radek % 64);
    }

    const std::vector<RadekParu>& pary_;
    std::vector<Bity<W>> masky_;
    std::vector<Bity<W>> konecne_;
    std::vector<std::uint32_t> poradi_;  // the pairs with a finite bound, by rising bound
    std::vector<std::uint32_t> meze_;    // their bounds, in that order
    std::size_t uvnitr_ = 0;             // how many of them lie within the limit
};

// Which columns, rows and diagonals hold a cell that is not "X", and which hold a goal: what each of these
// directions alone knows of the map. Columns and rows count from 1; the diagonals x + y and x - y from 0.
struct Projekce {
    std::vector<char> volneSloupce;
    std::vector<char> ciloveSloupce;
    std::vector<char> volneRadky;
    std::vector<char> ciloveRadky;
    std::vector<char> volneSouctu;
    std::vector<char> ciloveSouctu;
    std::vector<char> volneRozdilu;
    std::vector<char> ciloveRozdilu;

    explicit Projekce(const Pole& pole)
        : volneSloupce(std::size_t(pole.sirka()) + 1),
          ciloveSloupce(volneSloupce.size()),
          volneRadky(std::size_t(pole.vyska()) + 1),
          ciloveRadky(volneRadky.size()),
          volneSouctu(std::size_t(pole.sirka() + pole.vyska() - 1)),
          ciloveSouctu(volneSouctu.size()),
          volneRozdilu(volneSouctu.size()),
          ciloveRozdilu(volneSouctu.size()) {
        const std::vector<std::uint8_t>& bunky = pole.cells();
        const std::size_t vyska = std::size_t(pole.vyska());
        for (std::size_t i = 0; i < bunky.size(); ++i) {
            if (bunky[i] == kOffPath) continue;
            const std::size_t x = i / vyska + 1;
            const std::size_t y = i % vyska + 1;
            const std::size_t soucet = x + y - 2;
            const std::size_t rozdil = x - 1 + vyska - y;
            volneSloupce[x] = volneRadky[y] = volneSouctu[soucet] = volneRozdilu[rozdil] = 1;
            if (bunky[i] == kGoal)
                ciloveSloupce[x] = ciloveRadky[y] = ciloveSouctu[soucet] = ciloveRozdilu[rozdil] = 1;
        }
    }
};

// A bidirectional breadth-first search over (x, y, vx, vy): forward from the start state, backward from every
// goal state, always expanding one whole level of the side with the smaller frontier. The first level in
// which the two sides meet gives a shortest route, because until then the levels of one side are disjoint
// from those of the other; a side that runs dry proves that no route exists.
//
// The states of a line, one column pair (x, vx) and one row velocity vy, are handled as a set of rows, W
// words wide: a move shifts the whole set by the new row velocity and masks it with the cells of the new
// column, so one step of word operations moves every row of the line at once.
//
// Each axis alone gives a lower bound on the moves still needed (to a goal column or row, from the start
// column or row, landing only on columns and rows that are not all "X"). A round of the search drops every
// state whose depth plus bound exceeds the round's limit; the first limit is the start's own bound. A round
// that meets within its limit has found a shortest route; a side that runs dry without having dropped a
// state proves there is none; otherwise the limit grows and the search starts again. Where the bounds drop
// too little to pay for repeated rounds (winding tracks), the next round has no limit.
//
// Once the bounds along the axes alone have cost as many states as the map has cells, the forward side
// also drops the states that the bounds that see the walls (WallBound, one exact along each axis) put over
// the limit. Each of these bounds is at most the true number of moves, so the largest of them is too, and a
// round still drops only states that no route within its limit passes. A state whose wall bound is
// infinite no limit keeps, so its drop does not stop a dry side from proving that there is no route.
template <std::size_t W>
class ObousmerneHledani {
  public:
    ObousmerneHledani(const Pole& pole, Pozice start, const Osa& osaX, const Osa& osaY,
                      const Projekce& projekce)
        : pole_(pole),
          osaX_(osaX),
          doCileX_(osaX.tahuDo(projekce.ciloveSloupce, projekce.volneSloupce)),
          odStartuX_(osaX.tahuOd(osaX.index(start.x, 0), projekce.volneSloupce)),
          doCileY_(osaY.tahuDo(projekce.ciloveRadky, projekce.volneRadky)),
          odStartuY_(osaY.tahuOd(osaY.index(start.y, 0), projekce.volneRadky)),
          vmax_(nejvetsiRychlost(osaY)),
          rychlosti_(std::uint32_t(2 * vmax_ + 1)),
          linie_(pocetLinii(osaX, rychlosti_)),
          volne_(std::size_t(pole.sirka())),
          cilove_(std::size_t(pole.sirka())),
          mozne_(rychlosti_),
          radkyParu_(radkyParu(osaY, vmax_)),
          mezeVpred_(doCileY_, radkyParu_, rychlosti_),
          mezeVzad_(odStartuY_, radkyParu_, rychlosti_) {
        const std::vector<std::uint8_t>& bunky = pole.cells();
        const std::size_t vyska = std::size_t(pole.vyska());
        for (std::size_t i = 0; i < bunky.size(); ++i) {
            if (bunky[i] == kOffPath) hasWalls_ = true;
            if (bunky[i] != kOffPath) nastavBit(volne_[i / vyska], int(i % vyska));
            if (bunky[i] == kGoal) nastavBit(cilove_[i / vyska], int(i % vyska));
        }
        for (const RadekParu& p : radkyParu_) nastavBit(mozne_[p.rychlost], p.radek);
        for (int x = 1; x <= pole.sirka(); ++x) {
            if (!prazdne(cilove_[std::size_t(x - 1)])) cilovaSloupce_.push_back(x);
        }
        startX_ = std::uint32_t(osaX.index(start.x, 0));
        startRadek_ = start.y - 1;
        startRychlost_ = std::uint32_t(vmax_);
        // The start's own bound: the largest of what the columns, the rows and the two diagonals allow.
        const int rychlostUhlopricky = nejvetsiRychlost(osaX) + vmax_;
        odhad_ = std::max({doCileX_[startX_], doCileY_[std::size_t(osaY.index(start.y, 0))],
                           tahuPoUhlopricce(projekce.volneSouctu, projekce.ciloveSouctu,
                                            start.x + start.y - 2, rychlostUhlopricky),
                           tahuPoUhlopricce(projekce.volneRozdilu, projekce.ciloveRozdilu,
                                            start.x - 1 + pole.vyska() - start.y, rychlostUhlopricky)});
    }

    VysledekHledani hledej() {
        VysledekHledani vysledek;
        // The largest limit of a round so far, short of no limit.
        std::uint32_t lastLimit = odhad_;
        for (std::uint32_t mez = odhad_; mez < kNedosazitelne;) {
            if (mez != kBezMeze) lastLimit = std::max(lastLimit, mez);
            const std::uint64_t navstivenoPred = navstiveno_;
            const Konec konec = kolo(mez);
            if (konec == Konec::OverBudget) {
                // The bounds along the axes alone have cost enough: from now on the walls bound as well.
                addWallBounds();
                linie_.vyprazdni();
                // Where they raise the start's bound but little above the limits reached already (rooms
                // joined by doors), they drop too little to pay for their masks on every move: the search
                // goes on as it was, the start's bound raised.
                if (odhad_ < kNedosazitelne && odhad_ < lastLimit + std::max(2u, lastLimit / 4)) {
                    columnBound_.reset();
                    rowBound_.reset();
                    mez = std::max(mez, odhad_);
                } else {
                    mez = odhad_;
                }
                continue;
            }
            const std::uint64_t navstivenoVKole = navstiveno_ - navstivenoPred;
            // Another round with a limit while rounds are cheap or the bounds drop most of what they meet.
            const bool sMezi = navstivenoVKole < kLevneKolo || pocetProrezanych_ >= 2 * navstivenoVKole;
            std::uint32_t dalsiMez =
                sMezi ? std::max(odhad_ + 2 * (mez - odhad_) + 1, mez + mez / kLimitStepDivisor) : kBezMeze;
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
            // A round without a limit is one that touches most lines.
            if (mez == kBezMeze) {
                linie_.vyprazdniNaVelkeStranky();
            } else {
                linie_.vyprazdni();
            }
        }
        vysledek.navstiveno = navstiveno_;
        return vysledek;
    }

  private:
    // The least step of the limit from round to round, as a share of the limit: on winding maps a round
    // just short of the shortest route costs nearly as much as one just beyond it.
    static constexpr std::uint32_t kLimitStepDivisor = 16;
    enum class Konec { Setkani, VpredVyschlo, VzadVyschlo, OverBudget };

    // A round that visits fewer states than this costs a few milliseconds at most.
    static constexpr std::uint64_t kLevneKolo = 32768;

    // Computes the bounds that see the walls, exact along the columns and along the rows, and raises the
    // start's bound to theirs.
    void addWallBounds() {
        wallsTried_ = true;
        const int columnSpeed = nejvetsiRychlost(osaX_);
        columnBound_.emplace(pole_, WallBound::ExactAxis::Columns, columnSpeed, vmax_);
        rowBound_.emplace(pole_, WallBound::ExactAxis::Rows, vmax_, columnSpeed);
        const int x = osaX_.poloha(std::int32_t(startX_));
        odhad_ = std::max(
            {odhad_, columnBound_->fromRest(x, startRadek_ + 1), rowBound_->fromRest(x, startRadek_ + 1)});
    }

    // Drops from `radky`, landed on in column `sl` at velocity (vx, vy), the rows whose bounds that see
    // the walls exceed the limit set, noting those that a larger limit would keep.
    Bity<W> withinWalls(const Bity<W>& radky, int vx, int vy, std::size_t sl) {
        Bity<W> within;
        Bity<W> finite;
        const std::uint64_t* byColumns = columnBound_->withinLimit(vx, sl);
        const std::uint64_t* byRows = rowBound_->withinLimit(vy, sl);
        const std::uint64_t* finiteByColumns = columnBound_->finite(vx, sl);
        const std::uint64_t* finiteByRows = rowBound_->finite(vy, sl);
        for (std::size_t i = 0; i < W; ++i) {
            within[i] = byColumns[i] & byRows[i];
            finite[i] = finiteByColumns[i] & finiteByRows[i];
        }
        prorezano(prorezanoVpred_, bezBitu(radky, within) & finite);
        return radky & within;
    }

    // A state: its line (column pair and row velocity, from 0) and its row (from 0).
    struct StavRadku {
        std::uint32_t parX;
        std::uint32_t rychlost;
        int radek;
    };
    // A line of a level with the rows it holds there.
    struct Polozka {
        std::uint32_t parX;
        std::uint32_t rychlost;
        Bity<W> radky;
    };
    struct Uroven {
        std::vector<Polozka> linie;
        std::uint64_t stavu = 0;
    };

    static int nejvetsiRychlost(const Osa& osa) {
        int v = 0;
        for (std::int32_t i = 0; i < osa.pocet(); ++i) v = std::max(v, std::abs(osa.rychlost(i)));
        return v;
    }
    static std::vector<RadekParu> radkyParu(const Osa& osaY, int vmax) {
        std::vector<RadekParu> pary;
        for (std::int32_t i = 0; i < osaY.pocet(); ++i) {
            pary.push_back({osaY.poloha(i) - 1, std::uint32_t(osaY.rychlost(i) + vmax)});
        }
        return pary;
    }
    static std::size_t pocetLinii(const Osa& osaX, std::uint32_t rychlosti) {
        const std::uint64_t linii = std::uint64_t(osaX.pocet()) * rychlosti;
        if (linii > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("map too large to search");
        return std::size_t(linii);
    }

    std::size_t linie(std::uint32_t parX, std::uint32_t rychlost) const {
        return std::size_t(parX) * rychlosti_ + rychlost;
    }
    int rychlostY(std::uint32_t rychlost) const { return int(rychlost) - vmax_; }
    std::size_t sloupec(std::uint32_t parX) const {
        return std::size_t(osaX_.poloha(std::int32_t(parX)) - 1);
    }

    void prorezano(bool& strana, const Bity<W>& radky) {
        if (prazdne(radky)) return;
        strana = true;
        pocetProrezanych_ += pocetBitu(radky);
    }

    // Drops from `radky` (of row velocity index `rychlost`) the rows over the limit, counting those that a
    // larger limit would keep. `mezX` is the column pair's bound, `prah` what the depth leaves of the limit.
    Bity<W> vMezi(Bity<W> radky, std::uint32_t rychlost, std::uint32_t mezX, std::uint32_t prah,
                  const MaskyMezi<W>& meze, bool& strana) {
        if (mezX > prah) {
            if (mezX < kNedosazitelne) prorezano(strana, radky & meze.konecne(rychlost));
            return {};
        }
        prorezano(strana, bezBitu(radky, meze.vMezi(rychlost)) & meze.konecne(rychlost));
        return radky & meze.vMezi(rychlost);
    }

    // One search with every state dropped whose depth plus lower bound exceeds `mez`.
    Konec kolo(std::uint32_t mez) {
        prorezanoVpred_ = prorezanoVzad_ = false;
        pocetProrezanych_ = 0;
        Polozka start{startX_, startRychlost_, {}};
        nastavBit(start.radky, startRadek_);
        nastavBit(linie_.zapis(linie(startX_, startRychlost_)).vpred, startRadek_);
        ++navstiveno_;
        vpred_.linie.assign(1, start);
        vpred_.stavu = 1;
        ciloveStavy(mez);
        std::uint32_t hloubkaVpred = 0;
        std::uint32_t hloubkaVzad = 0;
        for (;;) {
            // As many states as the map has cells, visited with the bounds along the axes alone, are the
            // budget before the bounds that see the walls are computed: on open maps the former end the
            // search sooner than the latter could be computed.
            // Without a wall the bounds along the axes know nearly all that these could.
            if (!wallsTried_ && hasWalls_ && navstiveno_ > pole_.cells().size()) return Konec::OverBudget;
            if (vpred_.stavu == 0) return Konec::VpredVyschlo;
            if (vzad_.stavu == 0) return Konec::VzadVyschlo;
            const bool setkani = vpred_.stavu <= vzad_.stavu ? rozvinVpred(++hloubkaVpred, mez)
                                                             : rozvinVzad(++hloubkaVzad, mez);
            if (setkani) return Konec::Setkani;
        }
    }

    // Records that the rows `nove` of line `cil` were reached by change k, on the side `strana` (the member
    // vpred or vzad), and queues the line for the next level.
    void oznac(std::size_t cil, const Bity<W>& nove, std::uint8_t k, Bity<W> Linie<W>::*strana) {
        Linie<W>& l = linie_.zapis(cil);
        pridej(l.*strana, nove);
        for (std::size_t b = 0; b < 3; ++b) {
            if ((k >> b) & 1) {
                pridej(l.zmena[b], nove);
            } else {
                l.zmena[b] = bezBitu(l.zmena[b], nove);
            }
        }
        if (prazdne(l.dalsi)) dalsi_.push_back(cil);
        pridej(l.dalsi, nove);
    }

    // The lines queued by oznac() become the side's next level `uroven`, their queues emptied. The level
    // just expanded keeps its memory for the one after.
    void sesbirej(Uroven& uroven) {
        std::swap(uroven, nova_);
        uroven.linie.clear();
        uroven.stavu = 0;
        for (const std::size_t cil : dalsi_) {
            Linie<W>& l = linie_.zapis(cil);
            uroven.linie.push_back(
                {std::uint32_t(cil / rychlosti_), std::uint32_t(cil % rychlosti_), l.dalsi});
            uroven.stavu += pocetBitu(l.dalsi);
            l.dalsi = {};
        }
        navstiveno_ += uroven.stavu;
    }

    // How many lines ahead of the one being expanded the marks of their moves are asked for from memory.
    static constexpr std::size_t kDopredu = 4;

    // Asks for the marks of the lines that the moves of `p` reach: `pary` are the column pairs after
    // (forward) or before (backward) a move, `smer` the sign of the row velocity change.
    void predNacti(const Polozka& p, const std::int32_t* pary, int smer) const {
        for (std::size_t j = 0; j < 3; ++j) {
            const std::int32_t px = pary[std::size_t(p.parX) * 3 + j];
            if (px == Osa::kZadny) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                const int r = int(p.rychlost) + smer * dy;
                if (r >= 0 && r < int(rychlosti_))
                    __builtin_prefetch(&linie_[linie(std::uint32_t(px), std::uint32_t(r))]);
            }
        }
    }

    // One forward level, its new states at depth `hloubka`. A landing on a goal cell, or on a state the
    // backward side holds, is a meeting.
    bool rozvinVpred(std::uint32_t hloubka, std::uint32_t mez) {
        const Uroven& uroven = vpred_;
        const std::uint32_t prah = mez >= hloubka ? mez - hloubka : 0;
        const bool nicNeprojde = mez < hloubka;
        mezeVpred_.nastav(prah);
        if (columnBound_ && !nicNeprojde) {
            columnBound_->setLimit(prah);
            rowBound_->setLimit(prah);
        }
        dalsi_.clear();
        for (std::size_t i = 0; i < uroven.linie.size(); ++i) {
            if (i + kDopredu < uroven.linie.size()) predNacti(uroven.linie[i + kDopredu], osaX_.dalsi(), 1);
            const Polozka& p = uroven.linie[i];
            const int vy = rychlostY(p.rychlost);
            std::array<Bity<W>, 3> posunute;
            for (int dy = -1; dy <= 1; ++dy) posunute[std::size_t(dy + 1)] = posunuto(p.radky, vy + dy);
            for (std::uint8_t k = 0; k < 8; ++k) {
                const std::int32_t nx =
                    osaX_.dalsi()[std::size_t(p.parX) * 3 + std::size_t(kZmeny[k].dx + 1)];
                const int vy2 = vy + kZmeny[k].dy;
                if (nx == Osa::kZadny || vy2 < -vmax_ || vy2 > vmax_) continue;
                const std::uint32_t r2 = std::uint32_t(vy2 + vmax_);
                const std::size_t sl = sloupec(std::uint32_t(nx));
                Bity<W> radky = posunute[std::size_t(kZmeny[k].dy + 1)] & volne_[sl];
                if (prazdne(radky)) continue;
                if (nicNeprojde) {
                    prorezano(prorezanoVpred_, radky);
                    continue;
                }
                radky = vMezi(radky, r2, doCileX_[std::size_t(nx)], prah, mezeVpred_, prorezanoVpred_);
                if (prazdne(radky)) continue;
                if (columnBound_) {
                    radky = withinWalls(radky, osaX_.rychlost(nx), vy2, sl);
                    if (prazdne(radky)) continue;
                }
                const std::size_t cil = linie(std::uint32_t(nx), r2);
                const Linie<W>& l = linie_[cil];
                Bity<W> setkani = radky & cilove_[sl];
                pridej(setkani, radky & l.vzad);
                if (!prazdne(setkani)) {
                    const int y = prvniBit(setkani);
                    setkani_ = {{p.parX, p.rychlost, y - vy2}, {std::uint32_t(nx), r2, y}};
                    return true;
                }
                const Bity<W> nove = bezBitu(radky, l.vpred);
                if (!prazdne(nove)) oznac(cil, nove, k, &Linie<W>::vpred);
            }
        }
        sesbirej(vpred_);
        return false;
    }

    // One backward level: the predecessors of its states, at backward depth `hloubka`, that stand on neither
    // "X" nor a goal. A predecessor the forward side holds is a meeting.
    bool rozvinVzad(std::uint32_t hloubka, std::uint32_t mez) {
        const Uroven& uroven = vzad_;
        const std::uint32_t prah = mez >= hloubka ? mez - hloubka : 0;
        const bool nicNeprojde = mez < hloubka;
        mezeVzad_.nastav(prah);
        dalsi_.clear();
        for (std::size_t i = 0; i < uroven.linie.size(); ++i) {
            if (i + kDopredu < uroven.linie.size())
                predNacti(uroven.linie[i + kDopredu], osaX_.predchozi(), -1);
            const Polozka& p = uroven.linie[i];
            const int vy = rychlostY(p.rychlost);
            const Bity<W> odkud = posunuto(p.radky, -vy);
            for (std::uint8_t k = 0; k < 8; ++k) {
                const std::int32_t px =
                    osaX_.predchozi()[std::size_t(p.parX) * 3 + std::size_t(kZmeny[k].dx + 1)];
                const int vyp = vy - kZmeny[k].dy;
                if (px == Osa::kZadny || vyp < -vmax_ || vyp > vmax_) continue;
                const std::uint32_t rp = std::uint32_t(vyp + vmax_);
                const std::size_t sl = sloupec(std::uint32_t(px));
                Bity<W> radky = bezBitu(odkud & volne_[sl], cilove_[sl]) & mozne_[rp];
                if (prazdne(radky)) continue;
                if (nicNeprojde) {
                    prorezano(prorezanoVzad_, radky);
                    continue;
                }
                radky = vMezi(radky, rp, odStartuX_[std::size_t(px)], prah, mezeVzad_, prorezanoVzad_);
                if (prazdne(radky)) continue;
                const std::size_t cil = linie(std::uint32_t(px), rp);
                const Linie<W>& l = linie_[cil];
                const Bity<W> setkani = radky & l.vpred;
                if (!prazdne(setkani)) {
                    const int y = prvniBit(setkani);
                    setkani_ = {{std::uint32_t(px), rp, y}, {p.parX, p.rychlost, y + vy}};
                    return true;
                }
                const Bity<W> nove = bezBitu(radky, l.vzad);
                if (!prazdne(nove)) oznac(cil, nove, k, &Linie<W>::vzad);
            }
        }
        sesbirej(vzad_);
        return false;
    }

    // The goal states within `mez` of the start: the backward side's first level. They get no mark, since a
    // goal cell is known by its column's goal rows.
    void ciloveStavy(std::uint32_t mez) {
        mezeVzad_.nastav(mez);
        Uroven& uroven = vzad_;
        uroven.linie.clear();
        uroven.stavu = 0;
        for (const int x : cilovaSloupce_) {
            const Bity<W>& cile = cilove_[std::size_t(x - 1)];
            const std::int32_t od = osaX_.prvni(x);
            for (std::int32_t ix = od; ix < od + osaX_.pocetNa(x); ++ix) {
                for (std::uint32_t r = 0; r < rychlosti_; ++r) {
                    const Bity<W> radky = vMezi(cile & mozne_[r], r, odStartuX_[std::size_t(ix)], mez,
                                                mezeVzad_, prorezanoVzad_);
                    if (prazdne(radky)) continue;
                    uroven.linie.push_back({std::uint32_t(ix), r, radky});
                    uroven.stavu += pocetBitu(radky);
                }
            }
        }
        navstiveno_ += uroven.stavu;
    }

    // The index of the change recorded for a visited state.
    std::size_t zmena(const StavRadku& s) const {
        const Linie<W>& l = linie_[linie(s.parX, s.rychlost)];
        return std::size_t(maBit(l.zmena[0], s.radek)) | std::size_t(maBit(l.zmena[1], s.radek)) << 1 |
               std::size_t(maBit(l.zmena[2], s.radek)) << 2;
    }
    Pozice pozice(const StavRadku& s) const { return {osaX_.poloha(std::int32_t(s.parX)), s.radek + 1}; }

    // From the start through the meeting to the goal, following the changes each side recorded.
    std::vector<Pozice> sestavTrasu() const {
        std::vector<Pozice> trasa;
        for (StavRadku s = setkani_.pred;;) {
            trasa.push_back(pozice(s));
            if (s.parX == startX_ && s.rychlost == startRychlost_ && s.radek == startRadek_) break;
            const Zmena& z = kZmeny[zmena(s)];
            const int vy = rychlostY(s.rychlost);
            s = {std::uint32_t(osaX_.predchozi()[std::size_t(s.parX) * 3 + std::size_t(z.dx + 1)]),
                 std::uint32_t(int(s.rychlost) - z.dy), s.radek - vy};
        }
        std::reverse(trasa.begin(), trasa.end());
        for (StavRadku s = setkani_.po;;) {
            trasa.push_back(pozice(s));
            if (maBit(cilove_[sloupec(s.parX)], s.radek)) break;
            const Zmena& z = kZmeny[zmena(s)];
            const int vy2 = rychlostY(s.rychlost) + z.dy;
            s = {std::uint32_t(osaX_.dalsi()[std::size_t(s.parX) * 3 + std::size_t(z.dx + 1)]),
                 std::uint32_t(vy2 + vmax_), s.radek + vy2};
        }
        return trasa;
    }

    // The move where the two sides met: from state `pred`, held by the forward side, to state `po`.
    struct Setkani {
        StavRadku pred;
        StavRadku po;
    };

    const Pole& pole_;
    const Osa& osaX_;
    // Lower bounds that see the walls, made once the axes alone have cost enough.
    std::optional<WallBound> columnBound_;
    std::optional<WallBound> rowBound_;
    bool hasWalls_ = false;  // whether any cell is "X"
    bool wallsTried_ = false;
    // Lower bounds per axis pair: moves to a goal column or row, and from the start's column or row.
    std::vector<std::uint32_t> doCileX_;
    std::vector<std::uint32_t> odStartuX_;
    std::vector<std::uint32_t> doCileY_;
    std::vector<std::uint32_t> odStartuY_;
    int vmax_;                 // the largest row speed
    std::uint32_t rychlosti_;  // row velocities -vmax_ .. vmax_, numbered from 0
    NulovaPamet<Linie<W>> linie_;
    std::vector<Bity<W>> volne_;   // per column: the rows not "X"
    std::vector<Bity<W>> cilove_;  // per column: the goal rows
    std::vector<Bity<W>> mozne_;   // per row velocity: the rows a car can hold it on
    std::vector<RadekParu> radkyParu_;
    MaskyMezi<W> mezeVpred_;  // bounds to a goal row
    MaskyMezi<W> mezeVzad_;   // bounds from the start row
    std::vector<int> cilovaSloupce_;
    std::uint32_t startX_ = 0;
    int startRadek_ = 0;
    std::uint32_t startRychlost_ = 0;
    std::uint32_t odhad_ = 0;
    // What the current round dropped.
    bool prorezanoVpred_ = false;
    bool prorezanoVzad_ = false;
    std::uint64_t pocetProrezanych_ = 0;
    std::uint64_t navstiveno_ = 0;
    Setkani setkani_{};
    // The frontiers of the two sides, the level being collected, and the lines queued for it.
    Uroven vpred_;
    Uroven vzad_;
    Uroven nova_;
    std::vector<std::size_t> dalsi_;
};

template <std::size_t W>
VysledekHledani hledejSlovy(const Pole& pole, Pozice start) {
    const Osa osaX(pole.sirka());
    const std::optional<Osa> jinaOsaY =
        pole.vyska() == pole.sirka() ? std::nullopt : std::optional<Osa>(std::in_place, pole.vyska());
    const Osa& osaY = jinaOsaY ? *jinaOsaY : osaX;
    return ObousmerneHledani<W>(pole, start, osaX, osaY, Projekce(pole)).hledej();
}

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
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kOffPath) return {};
    if (pole(start.x, start.y) == kGoal) return {{start}, 1};
    // A column's rows as bits: one word for every 64 rows.
    switch ((pole.vyska() + 63) / 64) {
        case 1:
            return hledejSlovy<1>(pole, start);
        case 2:
            return hledejSlovy<2>(pole, start);
        case 3:
            return hledejSlovy<3>(pole, start);
        case 4:
            return hledejSlovy<4>(pole, start);
        default:
            throw std::length_error("map too high to search");
    }
}

}  // namespace trovanka
