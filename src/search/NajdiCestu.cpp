/*
 * Turns a grid into a route result and the text shown for it: najdiCestu() looks for the start,
 * searches from it and sorts the outcome into one of four results, which zpravaCesty() puts into
 * words.
 */
#include "search/NajdiCestu.h"

#include <sys/stat.h>

namespace trovanka {

Cesta najdiCestu(const Pole& pole) {
    Cesta cesta;
    // The result keeps its default, ZadnaMapa, for which zpravaCesty() gives an empty text.
    if (pole.empty()) return cesta;
    const std::optional<Pozice> start = najdiStart(pole);
    if (!start) {
        cesta.vysledek = VysledekCesty::BezStartu;
        return cesta;
    }
    VysledekHledani hledani = hledej(pole, *start);
    cesta.navstiveno = hledani.navstiveno;
    cesta.trasa = std::move(hledani.trasa);
    cesta.vysledek = cesta.trasa.empty() ? VysledekCesty::BezCesty : VysledekCesty::Nalezena;
    return cesta;
}

std::string zpravaCesty(const Cesta& cesta) {
    switch (cesta.vysledek) {
        case VysledekCesty::ZadnaMapa:
            return {};
        case VysledekCesty::BezStartu:
            return kZpravaBezStartu;
        case VysledekCesty::BezCesty:
            return kZpravaBezCesty;
        case VysledekCesty::Nalezena:
            break;
    }
    return "Cesta nalezena, počet tahů: " + std::to_string(cesta.pocetTahu()) + ".";
}

bool stejnySoubor(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // A name that stat() fails on, such as a route file not yet written, matches nothing.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace trovanka
