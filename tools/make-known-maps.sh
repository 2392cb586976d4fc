#!/bin/bash
# Remakes the large maps with known answers in tests/data/large: the maps from fixed seeds, their fewest moves
# from the plain breadth-first search (a few seconds a map).   tools/make-known-maps.sh   (BUILD=dir as for make)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
make -C "$root" configure BUILD="$build"
cmake --build "$build" --target make_known_maps
mkdir -p "$root/tests/data/large"
"$build/tools/known-maps/make_known_maps" "$root/tests/data/large"
