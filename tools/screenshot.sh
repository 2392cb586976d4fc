#!/bin/bash
# Takes docs/trovanka.png: builds the program, starts it on a virtual screen, loads a map through the open
# dialog as a user would, finds the route, closes the message, points at the legend and at the map, and
# photographs the window. Needs xvfb-run and ImageMagick; installs xdotool, which only this script uses.
#   tools/screenshot.sh [MAP]   (default tests/data/mapa-mala.txt; BUILD=dir as for make)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
map=${1:-$root/tests/data/mapa-mala.txt}
output=$root/docs/trovanka.png
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ "${TROVANKA_ON_SCREEN:-}" != 1 ]; then
    make -C "$root" build BUILD="$build"
    if ! command -v xdotool >/dev/null; then
        if [ "$(id -u)" = 0 ]; then sudo=""; else sudo=sudo; fi
        $sudo apt-get install -y -qq xdotool || { $sudo apt-get update -qq && $sudo apt-get install -y -qq xdotool; }
    fi
    for tool in xvfb-run import convert; do
        command -v $tool >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
    done
    # The map goes into a folder of its own, so the route file the program writes lands there too; its
    # name is fixed, so that the picture shows the same names each time.
    work=$(mktemp -d)
    maps=/tmp/trovanka-mapy
    rm -rf "$maps" && mkdir -p "$maps"
    trap 'rm -rf "$work" "$maps"' EXIT
    cp "$map" "$maps/"
    TROVANKA_ON_SCREEN=1 TROVANKA_MAP="$maps/$(basename "$map")" TROVANKA_PROGRAM="$build/src/trovanka" \
        XDG_RUNTIME_DIR="$work" \
        xvfb-run -a -s '-screen 0 1024x768x24' "$0"
    echo "wrote $output"
    exit 0
fi

# From here on: inside the virtual screen.
"$TROVANKA_PROGRAM" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Trovanka$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
sleep 0.5

# A point of the window's client area, in screen pixels.
at() { echo $((X + $1)) $((Y + $2)); }

# "Načíst": the open dialog comes with the focus in its name field.
xdotool mousemove $(at 420 56) click 1
xdotool search --sync --onlyvisible --name '^(Open|Otevřít)' >/dev/null
sleep 0.5
xdotool type --delay 5 "$TROVANKA_MAP"
xdotool key Return
sleep 1

# "Najdi cestu!", then Enter on the message that reports the route.
xdotool mousemove $(at 368 164) click 1
sleep 1
xdotool key Return
sleep 0.5

# The pointer over "Start" paints the swatch; over a path cell of the map it makes "Cesta" bold.
xdotool mousemove $(at 336 248)
sleep 0.3
xdotool mousemove $(at 100 40)
sleep 0.5

shot=$(mktemp --suffix=.png)
import -window root "$shot"
convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
rm -f "$shot"
