#!/usr/bin/env python3
"""Makes the benchmark's maps where walls decide the route, 255 x 255 each, into bench/maps/.

    bench/make_maps.py [folder]

The same maps every time (fixed seeds). Each is a map file as the program reads it: one line per row,
CR LF line ends, "S" the start, "C" the goal, "X" wall, "." path.
"""
import os
import random
import sys

SIDE = 255


def blank(symbol):
    return [[symbol] * SIDE for _ in range(SIDE)]


def fill(grid, x0, y0, x1, y1, symbol):
    """Cells x0..x1, y0..y1 (from 1, inclusive) become `symbol`."""
    for y in range(max(y0, 1), min(y1, SIDE) + 1):
        for x in range(max(x0, 1), min(x1, SIDE) + 1):
            grid[y - 1][x - 1] = symbol


def put(grid, x, y, symbol):
    grid[y - 1][x - 1] = symbol


def thick_wall():
    """A wall 60 cells wide and 200 high between a start and a goal on the same row; its gap is at the far
    end, 55 rows below them."""
    g = blank(".")
    fill(g, 98, 1, 157, 200, "X")
    put(g, 20, 20, "S")
    put(g, 235, 20, "C")
    return g


def serpentine():
    """Lanes 8 cells high between walls 25 thick, too thick to jump; each wall leaves an 8-cell gap at
    alternate ends, so the route runs the whole length of every lane."""
    g = blank("X")
    lane, wall, gap = 8, 25, 8
    tops = list(range(1, SIDE + 1, lane + wall))
    tops = [t for t in tops if t + lane - 1 <= SIDE]
    for i, top in enumerate(tops):
        fill(g, 1, top, SIDE, top + lane - 1, ".")
        if i + 1 < len(tops):
            x0 = SIDE - gap + 1 if i % 2 == 0 else 1
            fill(g, x0, top + lane, x0 + gap - 1, tops[i + 1] - 1, ".")
    put(g, 1, 1, "S")
    last = tops[-1]
    put(g, SIDE if len(tops) % 2 == 0 else 1, last + lane - 1, "C")
    return g


def rooms():
    """A 3 x 3 grid of rooms 69 cells a side parted by walls 23 thick, too thick to jump; neighbouring
    rooms are joined by doors one cell wide, through some of the walls only."""
    rnd = random.Random(20261222)
    g = blank("X")
    size, wall = 69, 23
    starts = [1 + i * (size + wall) for i in range(3)]
    for x0 in starts:
        for y0 in starts:
            fill(g, x0, y0, x0 + size - 1, y0 + size - 1, ".")
    # Doors: every room joined to its right and lower neighbour, but two of the twelve doors left out.
    doors = [(i, j, d) for i in range(3) for j in range(3) for d in "rd" if (d == "r" and i < 2) or (d == "d" and j < 2)]
    for i, j, d in doors:
        if (i, j, d) in {(0, 0, "r"), (1, 1, "d")}:
            continue
        x0, y0 = starts[i], starts[j]
        if d == "r":
            y = y0 + rnd.randrange(size)
            fill(g, x0 + size, y, x0 + size + wall - 1, y, ".")
        else:
            x = x0 + rnd.randrange(size)
            fill(g, x, y0 + size, x, y0 + size + wall - 1, ".")
    put(g, 10, 10, "S")
    put(g, SIDE - 10, SIDE - 10, "C")
    return g


def spiral():
    """A lane 10 cells wide between walls 24 thick winding inward from the top left corner; the goal is at
    its end in the middle."""
    g = blank("X")
    lane, wall = 10, 24
    step = lane + wall
    # The lane's left, top, right and bottom edges shrink by one step each time round.
    left, top, right, bottom = 1, 1, SIDE, SIDE
    x, y = 1, 1
    direction = 0  # right, down, left, up
    end = (1, 1)
    while True:
        if direction == 0:
            if right - lane + 1 <= x:
                break
            fill(g, x, y, right, y + lane - 1, ".")
            x = right - lane + 1
            top += step
        elif direction == 1:
            if bottom - lane + 1 <= y:
                break
            fill(g, x, y, x + lane - 1, bottom, ".")
            y = bottom - lane + 1
            right -= step
        elif direction == 2:
            if x <= left:
                break
            fill(g, left, y, x + lane - 1, y + lane - 1, ".")
            x = left
            bottom -= step
        else:
            if y <= top:
                break
            fill(g, x, top, x + lane - 1, y + lane - 1, ".")
            y = top
            left += step
        end = (x, y)
        direction = (direction + 1) % 4
    put(g, 1, 1, "S")
    put(g, end[0] + lane // 2, end[1] + lane // 2, "C")
    return g


def random_walls():
    """Walls on 45 % of the cells at random; the start and the goal in opposite corners."""
    rnd = random.Random(45)
    g = [["X" if rnd.random() < 0.45 else "." for _ in range(SIDE)] for _ in range(SIDE)]
    put(g, 3, 3, "S")
    put(g, SIDE - 2, SIDE - 2, "C")
    return g


MAPS = {
    "thick-wall": thick_wall,
    "serpentine": serpentine,
    "rooms": rooms,
    "spiral": spiral,
    "random-45": random_walls,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "maps")
    os.makedirs(folder, exist_ok=True)
    for name, make in MAPS.items():
        with open(os.path.join(folder, name + ".txt"), "wb") as f:
            f.write(b"".join("".join(row).encode("ascii") + b"\r\n" for row in make()))


if __name__ == "__main__":
    main()
