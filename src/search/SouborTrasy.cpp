#include "search/SouborTrasy.h"

#include <stdexcept>

namespace trovanka {
std::string textTrasy(const std::vector<Pozice>&) { throw std::logic_error("not built yet"); }
void ulozTrasu(const std::string&, const std::vector<Pozice>&) { throw std::logic_error("not built yet"); }
}  // namespace trovanka
