#!/bin/bash
# Writes tests/data/search/fingerprints.txt, the record of the search that test_search_fingerprints compares
# the search with: every benchmark map, the 255 x 255 maps and the large maps of tests/data, by hledej() and by
# hledejWithEveryBound(). Remake it only where the search is meant to find otherwise.
#   tools/make-search-fingerprints.sh   (BUILD=dir as for make)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
make -C "$root" configure BUILD="$build"
cmake --build "$build" --target search_fingerprints
cd "$root"
maps=(bench/maps/*.txt tests/data/*.txt $(ls tests/data/large/*.txt | grep -v known-moves.txt))
out=tests/data/search/fingerprints.txt
{
    echo "# The search on each map: its states, its steps and its route, on one thread. Written by"
    echo "# tools/make-search-fingerprints.sh from the search as it was when recorded; a block is \"map\", \"search\","
    echo "# then the lines of testing/SearchFingerprint.h, and a blank line."
    echo
    "$build/tools/search-fingerprints/search_fingerprints" "$root" "${maps[@]}"
    "$build/tools/search-fingerprints/search_fingerprints" --every-bound "$root" "${maps[@]}"
} > "$out"
echo "$out: $(grep -c '^map ' "$out") searches"
