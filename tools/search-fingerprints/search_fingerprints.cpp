// Writes the fingerprint of the search on each map given (see testing/SearchFingerprint.h), one block a map,
// on one thread: what tests/data/search/fingerprints.txt records and test_search_fingerprints compares the
// search with. tools/make-search-fingerprints.sh runs it over the maps of that record.
//
//   search_fingerprints [--every-bound] ROOT MAP...    (each MAP relative to ROOT, as the record names it)
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "map/MapLoader.h"
#include "search/RouteSearch.h"
#include "testing/SearchFingerprint.h"

int main(int argc, char** argv) {
    using namespace trovanka;
    int first = 1;
    test::SearchKind kind = test::SearchKind::Plain;
    if (argc > 1 && std::string(argv[1]) == "--every-bound") {
        kind = test::SearchKind::EveryBound;
        ++first;
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: %s [--every-bound] ROOT MAP...\n", argv[0]);
        return 2;
    }
    const std::string root = argv[first];
    for (int i = first + 1; i < argc; ++i) {
        Pole pole;
        try {
            const LoadResult loaded = loadGrid(root + "/" + argv[i], pole);
            if (loaded.outcome != LoadOutcome::Painted) {
                std::fprintf(stderr, "%s: %s\n", argv[i], loaded.message.c_str());
                return 1;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
            return 1;
        }
        const std::optional<Cell> start = findStart(pole);
        if (!start) {
            std::fprintf(stderr, "%s: no start\n", argv[i]);
            return 1;
        }
        const SearchThreads alone{1, 0};
        const SearchResult result = kind == test::SearchKind::Plain
                                        ? hledej(pole, *start, alone)
                                        : hledejWithEveryBound(pole, *start, alone);
        std::printf("map %s\nsearch %s\n%s\n", argv[i], test::searchKindName(kind),
                    test::fingerprintLines(result).c_str());
    }
    return 0;
}
