#include "search/NajdiCestu.h"

#include <stdexcept>

namespace trovanka {
Cesta najdiCestu(const Pole&) { throw std::logic_error("not built yet"); }
std::string zpravaCesty(const Cesta&) { throw std::logic_error("not built yet"); }
bool stejnySoubor(const std::string&, const std::string&) { throw std::logic_error("not built yet"); }
}  // namespace trovanka
