#!/bin/bash
# Makes data/trovanka.png, the installable copy of the program's icon, from data/trovanka.xpm: 32 x 32,
# a palette of at most 16 colours. Needs ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
convert "$root/data/trovanka.xpm" -type Palette -colors 16 -define png:bit-depth=4 \
    "png8:$root/data/trovanka.png"
echo "wrote $root/data/trovanka.png"
