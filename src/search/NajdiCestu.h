// The Find path command without its window: scan for the start, search, and the texts the user is shown.
#pragma once

#include <string>
#include <vector>

#include "search/Hledani.h"

namespace trovanka {

inline constexpr const char* kZpravaBezStartu = "Na mapě není start!";
inline constexpr const char* kZpravaBezCesty = "Cesta do cíle neexistuje!";
// The route file named by the route file name is the loaded map itself.
inline constexpr const char* kZpravaTrasaJeMapa = "Trasa nebyla uložena: soubor trasy je načtená mapa!";

enum class VysledekCesty {
    ZadnaMapa,  // the grid is empty: nothing to do, nothing to show
    BezStartu,
    BezCesty,
    Nalezena,
};

struct Cesta {
    VysledekCesty vysledek = VysledekCesty::ZadnaMapa;
    std::vector<Pozice> trasa;  // from the start to the goal, when found
    std::uint64_t navstiveno = 0;
    int pocetTahu() const { return trasa.empty() ? 0 : int(trasa.size()) - 1; }
};

// Scans `pole` for the start and searches a shortest route from it.
Cesta najdiCestu(const Pole& pole);

// The message for the user: empty for ZadnaMapa, else the no-start, no-route or "Cesta nalezena, počet tahů: N." text.
std::string zpravaCesty(const Cesta& cesta);

// True when both names lead to one existing file (the same device and inode).
bool stejnySoubor(const std::string& a, const std::string& b);

}  // namespace trovanka
