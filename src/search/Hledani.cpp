#include "search/Hledani.h"

#include <stdexcept>

namespace trovanka {
std::array<Stav, 8> nasledovnici(const Stav&) { throw std::logic_error("not built yet"); }
std::optional<Pozice> najdiStart(const Pole&) { throw std::logic_error("not built yet"); }
VysledekHledani hledej(const Pole&, Pozice) { throw std::logic_error("not built yet"); }
}  // namespace trovanka
