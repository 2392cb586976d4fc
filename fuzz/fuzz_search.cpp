// Fuzz target: any bytes as a small map file, loaded and then searched for a route.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/MapCheck.h"
#include "testing/RouteCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trovanka::fuzz;
    trovanka::Pole pole;
    std::string fault = checkMapLoad({reinterpret_cast<const char*>(data), size}, pole);
    if (fault.empty()) {
        // Larger maps stay out of this corpus: their plain reference search is too slow for fuzzing.
        if (pole.empty() || pole.sirka() > kMaxSearchSide || pole.vyska() > kMaxSearchSide) return -1;
        fault = checkRouteSearch(pole);
    }
    if (!fault.empty()) {
        std::fprintf(stderr, "search broke a rule: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
