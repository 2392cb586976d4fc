#include "map/MapLoader.h"

#include <stdexcept>

namespace trovanka {
Nacteni nactiMapu(const std::string&, std::int32_t&, std::int32_t&, const std::function<Canvas&()>&, Pole&) {
    throw std::logic_error("not built yet");
}
}  // namespace trovanka
