// Fuzz target: any bytes as a map file, through the loader and the painting.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/MapCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trovanka::Pole pole;
    const std::string fault = trovanka::fuzz::checkMapLoad({reinterpret_cast<const char*>(data), size}, pole);
    if (!fault.empty()) {
        std::fprintf(stderr, "map load broke a rule: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
