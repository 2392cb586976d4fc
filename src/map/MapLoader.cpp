#include "map/MapLoader.h"

#include <stdexcept>

namespace trovanka {
Nacteni nactiMapu(const std::string&, RozmeryMapy&, const std::function<Canvas&()>&, Pole&) {
    throw std::logic_error("not built yet");
}
}  // namespace trovanka
