#!/usr/bin/env python3
"""Makes the map families of the process benchmark (bench/peers.py) from fixed seeds.

    bench/families.py [--held-out] FOLDER

writes FOLDER/FAMILY/NAME.txt for every generated map and prints the paths. The same maps every time.
With --held-out, maps of the same families from other seeds and sizes: a gain tuned on the first set is
checked on these, which nothing was tuned on.

- tiny: a 3 x 3 map, the cost of starting a program and reading a map;
- small: closed circuits of 20 x 10 to 120 x 80, the sizes of the sample maps, with corridors 3 to 8 cells
  wide, a start line and a finish line on either side of a barrier too thick to jump (the route is a lap),
  and random obstacles;
- medium: tracks of 80 x 80 to 160 x 160 that wind, one of them round a block;
- serpentine: lanes between walls too thick for any car to jump, joined at alternate ends: routes of
  hundreds to thousands of moves;
- bench255: the 255 x 255 maps of bench/maps/ and tests/data/, read where they are.

Each map is a map file as the program reads it: one line per row, "S" start, "C" goal, "X" wall, "." and ":"
track; CR LF line ends, LF on some.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The 255 x 255 maps that exist already, relative to the repository.
BENCH255 = [
    "bench/maps/thick-wall.txt",
    "bench/maps/serpentine.txt",
    "bench/maps/rooms.txt",
    "bench/maps/spiral.txt",
    "bench/maps/random-45.txt",
    "tests/data/mapa-otevrena.txt",
    "tests/data/mapa-okruh.txt",
    "tests/data/mapa-klikata.txt",
    "tests/data/mapa-prekazky.txt",
    "tests/data/mapa-bez-cesty.txt",
    "tests/data/large/boxed-goal-255x255.txt",
    "tests/data/large/nearly-boxed-goal-255x255.txt",
    "tests/data/large/diagonal-255x255.txt",
    "tests/data/large/random-35-255x255-2-goals.txt",
]


class Grid:
    def __init__(self, width, height, symbol="X"):
        self.width, self.height = width, height
        self.rows = [[symbol] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.rows[y][x]

    def set(self, x, y, symbol):
        if self.inside(x, y):
            self.rows[y][x] = symbol

    def fill(self, x0, y0, x1, y1, symbol):
        """Cells x0..x1, y0..y1 (from 0, inclusive, clipped to the map) become `symbol`."""
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                self.rows[y][x] = symbol

    def carve(self, points, width, closed, symbol="."):
        """Track `width` cells wide along the polyline through `points`: every cell whose centre lies within
        width / 2 of a segment. The map's border stays as it was."""
        radius = width / 2.0
        segments = list(zip(points, points[1:] + (points[:1] if closed else [])))
        for (ax, ay), (bx, by) in segments:
            x0, x1 = int(min(ax, bx) - radius) - 1, int(max(ax, bx) + radius) + 1
            y0, y1 = int(min(ay, by) - radius) - 1, int(max(ay, by) + radius) + 1
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy or 1.0
            for y in range(max(y0, 1), min(y1, self.height - 2) + 1):
                for x in range(max(x0, 1), min(x1, self.width - 2) + 1):
                    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
                    px, py = ax + t * dx - x, ay + t * dy - y
                    if px * px + py * py <= radius * radius:
                        self.rows[y][x] = symbol

    def run(self, x, y_from, y_to):
        """The rows of the track cells of column x that are joined, along the column, to a track cell in
        rows y_from..y_to."""
        rows = [y for y in range(y_from, y_to + 1) if self.inside(x, y) and self.get(x, y) != "X"]
        if not rows:
            return []
        top, bottom = min(rows), max(rows)
        while top > 0 and self.get(x, top - 1) != "X":
            top -= 1
        while bottom < self.height - 1 and self.get(x, bottom + 1) != "X":
            bottom += 1
        return list(range(top, bottom + 1))

    def joined(self, a, b):
        """Whether cell b is reached from cell a through track cells side by side (a rough test that a
        route may exist; the searches decide)."""
        seen, todo = {a}, [a]
        while todo:
            x, y = todo.pop()
            if (x, y) == b:
                return True
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if self.inside(nx, ny) and (nx, ny) not in seen and self.get(nx, ny) != "X":
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        return False

    def text(self, line_end):
        return b"".join("".join(row).encode("ascii") + line_end for row in self.rows)


def tiny():
    g = Grid(3, 3, ".")
    g.set(0, 0, "S")
    g.set(2, 0, "C")
    return g


def barrier_columns(width):
    """How thick a barrier just behind a start line in the middle of a map `width` cells wide must be. A
    barrier of b columns is jumped backwards only at speed b + 1, after a run-up of b (b + 1) / 2 cells
    back towards it from the far side of the start line; from the middle the map has less room than that."""
    barrier = 1
    while barrier * (barrier + 1) // 2 <= width // 2:
        barrier += 1
    return barrier


def circuit(width, height, corridor, obstacles, seed):
    """A closed circuit round the middle of the map: a straight along the top, then points at random
    distances from the middle, clockwise. The start line crosses the top straight in the middle; right
    behind it a barrier, too thick to jump backwards from a standing start on that straight, and behind
    the barrier the finish line, so the route is a whole lap. Obstacles of one or two cells on
    `obstacles` of the track, never cutting the start from the finish."""
    rnd = random.Random(seed)
    g = Grid(width, height)
    margin = 1 + corridor / 2.0
    cx, cy = width / 2.0, height / 2.0
    rx, ry = cx - margin, cy - margin
    points = [(width * 0.25, margin), (width * 0.75, margin)]
    count = rnd.randint(4, 8)
    for i in range(count):
        angle = math.radians(-15 + 210 * (i + 0.5) / count + rnd.uniform(-8, 8))
        r = rnd.uniform(0.55, 1.0)
        points.append((cx + rx * r * math.cos(angle), cy + ry * r * math.sin(angle)))
    g.carve(points, corridor, closed=True)

    xs = width // 2
    barrier = barrier_columns(width)
    top = next(y for y in range(height) if g.get(xs, y) != "X")
    line = g.run(xs, top, top)
    for x in range(xs - barrier, xs):
        for y in g.run(x, line[0], line[-1]):
            g.set(x, y, "X")
    finish = g.run(xs - barrier - 1, line[0], line[-1])
    for y in line:
        g.set(xs, y, "S")
    for y in finish:
        g.set(xs - barrier - 1, y, "C")

    track = [(x, y) for y in range(height) for x in range(width) if g.get(x, y) == "."]
    keep_clear = set()
    for x in range(xs - barrier - 4, xs + 5):
        for y in range(line[0] - 1, line[-1] + 2):
            keep_clear.add((x, y))
    start, goal = (xs, line[0]), (xs - barrier - 1, finish[0])
    for _ in range(int(len(track) * obstacles)):
        x, y = rnd.choice(track)
        cells = [(x, y)] if rnd.random() < 0.6 else [(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)]
        cells = [c for c in cells if c not in keep_clear and g.inside(*c) and g.get(*c) == "."]
        for c in cells:
            g.set(*c, "X")
        if not g.joined(start, goal):
            for c in cells:
                g.set(*c, ".")
    # Safe path on some of the track, as the samples have it.
    for x, y in track:
        if g.get(x, y) == "." and rnd.random() < 0.15:
            g.set(x, y, ":")
    return g


def winding(width, height, legs, corridor, seed):
    """An open track from the top left to the end of its last leg: `legs` legs across the map, each from
    one side to the other at a random height within its band, so the track winds down the map."""
    rnd = random.Random(seed)
    g = Grid(width, height)
    margin = 2 + corridor / 2.0
    band = (height - 2 * margin) / max(1, legs - 1)
    points = []
    for i in range(legs):
        y = margin + i * band + rnd.uniform(-0.15, 0.15) * band
        y = min(max(y, margin), height - margin)
        left = margin + rnd.uniform(0, width * 0.1)
        right = width - margin - rnd.uniform(0, width * 0.1)
        points += [(left, y), (right, y)] if i % 2 == 0 else [(right, y), (left, y)]
    g.carve(points, corridor, closed=False)
    sx, sy = int(points[0][0]), int(points[0][1])
    ex, ey = int(points[-1][0]), int(points[-1][1])
    g.set(sx, sy, "S")
    for y in range(ey - 1, ey + 2):
        for x in range(ex - 1, ex + 2):
            if g.get(x, y) != "X":
                g.set(x, y, "C")
    return g


def round_a_block(side, corridor, wall):
    """A ring round a square block, the start on its left side above a wall across the ring, `wall` rows
    thick and so too thick to jump, the goal right below that wall: the route goes all the way round."""
    g = Grid(side, side)
    g.fill(1, 1, side - 2, side - 2, ".")
    g.fill(1 + corridor, 1 + corridor, side - 2 - corridor, side - 2 - corridor, "X")
    top = side // 2 - wall // 2
    g.fill(1, top, corridor, top + wall - 1, "X")
    g.set(1 + corridor // 2, top - 1 - corridor // 2, "S")
    g.fill(1, top + wall, corridor, top + wall, "C")
    return g


def ring(width, height, corridor):
    """A rectangular circuit `corridor` cells wide round a block, with the start line, the barrier and the
    finish line of circuit() on its top straight; for maps too small for the round ones."""
    g = Grid(width, height)
    g.fill(1, 1, width - 2, height - 2, ".")
    g.fill(1 + corridor, 1 + corridor, width - 2 - corridor, height - 2 - corridor, "X")
    xs = width // 2
    barrier = barrier_columns(width)
    g.fill(xs - barrier, 1, xs - 1, corridor, "X")
    g.fill(xs, 1, xs, corridor, "S")
    g.fill(xs - barrier - 1, 1, xs - barrier - 1, corridor, "C")
    return g


def serpentine(side, lane, wall, gap):
    """Lanes `lane` rows high between walls `wall` rows thick, joined by gaps `gap` cells wide at
    alternate ends. A car jumps a wall only at a speed of wall + 1 rows or more, after landings at speeds
    wall, wall - 1, ..., 1 along the rows that span wall (wall + 1) / 2 rows without an "X". The longest
    such stretch runs down a gap from the top of one lane to the bottom of the next, 2 lane + wall rows, so
    a wall with wall (wall - 1) / 2 > 2 lane - 1 is never jumped and the route runs every lane."""
    assert wall * (wall - 1) // 2 > 2 * lane - 1, "a wall this thin can be jumped"
    g = Grid(side, side)
    tops = list(range(0, side - lane + 1, lane + wall))
    for i, top in enumerate(tops):
        g.fill(0, top, side - 1, top + lane - 1, ".")
        if i + 1 < len(tops):
            x0 = side - gap if i % 2 == 0 else 0
            g.fill(x0, top + lane, x0 + gap - 1, tops[i + 1] - 1, ".")
    g.set(0, 0, "S")
    last = tops[-1]
    g.set(side - 1 if len(tops) % 2 == 1 else 0, last + lane - 1, "C")
    return g


# The two sets of generated maps, as the parameters of the builders above: rings (width, height, corridor,
# line end), circuits (width, height, corridor, share of obstacles) with their first seed, blocks round a ring
# (side, corridor, wall, line end), winding tracks (width, height, legs, corridor) with their first seed,
# serpentines (side, lane, wall, gap, line end). A circuit or winding track numbered i has LF line ends where
# i % modulus == remainder, CR LF elsewhere.
CRLF, LF = b"\r\n", b"\n"
SETS = {
    "generated": {
        "rings": [(20, 10, 3, CRLF), (40, 20, 4, LF)],
        "circuits": [(30, 15, 3, 0.03), (40, 20, 4, 0.05), (40, 30, 5, 0.02), (60, 30, 4, 0.06),
                     (60, 40, 6, 0.04), (80, 50, 5, 0.08), (90, 60, 7, 0.03), (100, 60, 8, 0.05),
                     (120, 80, 6, 0.06), (120, 80, 8, 0.02), (110, 70, 3, 0.04)],
        "circuit_seed": 100, "circuit_lf": (4, 3),
        "blocks": [(80, 8, 12, CRLF)],
        "windings": [(80, 80, 3, 8), (100, 100, 4, 7), (120, 120, 4, 9), (140, 140, 5, 10), (160, 160, 5, 10),
                     (160, 160, 7, 6), (120, 160, 6, 6)],
        "winding_seed": 200, "winding_lf": (3, 2),
        "serpentines": [(160, 6, 6, 6, CRLF), (255, 3, 5, 5, CRLF), (255, 1, 3, 3, CRLF)],
    },
    # The same families from other seeds, sizes, corridors and lanes.
    "held-out": {
        "rings": [(30, 12, 3, LF), (70, 40, 6, CRLF)],
        "circuits": [(25, 12, 3, 0.02), (35, 25, 4, 0.04), (50, 25, 5, 0.05), (70, 35, 4, 0.03),
                     (70, 50, 6, 0.06), (85, 55, 5, 0.04), (95, 65, 7, 0.05), (105, 75, 4, 0.03),
                     (115, 80, 6, 0.04), (120, 70, 8, 0.05), (100, 80, 3, 0.02)],
        "circuit_seed": 500, "circuit_lf": (3, 1),
        "blocks": [(100, 10, 14, CRLF), (120, 6, 10, LF)],
        "windings": [(90, 90, 3, 7), (110, 110, 4, 8), (130, 130, 5, 8), (150, 150, 4, 11), (150, 120, 6, 7),
                     (160, 160, 6, 8)],
        "winding_seed": 700, "winding_lf": (3, 0),
        "serpentines": [(200, 4, 5, 4, CRLF), (255, 2, 4, 4, LF), (255, 5, 6, 5, CRLF)],
    },
}


def maps_of(spec):
    """(family, name, grid, line end) of every map of one set of SETS, in order."""
    maps = [("tiny", "3x3", tiny(), CRLF)]
    for w, h, corridor, line_end in spec["rings"]:
        maps.append(("small", f"ring-{w}x{h}", ring(w, h, corridor), line_end))
    modulus, remainder = spec["circuit_lf"]
    for i, (w, h, corridor, obstacles) in enumerate(spec["circuits"]):
        grid = circuit(w, h, corridor, obstacles, spec["circuit_seed"] + i)
        maps.append(("small", f"circuit-{w}x{h}-{chr(ord('a') + i)}", grid, LF if i % modulus == remainder else CRLF))
    for side, corridor, wall, line_end in spec["blocks"]:
        maps.append(("medium", f"round-a-block-{side}x{side}", round_a_block(side, corridor, wall), line_end))
    modulus, remainder = spec["winding_lf"]
    for i, (w, h, legs, corridor) in enumerate(spec["windings"]):
        grid = winding(w, h, legs, corridor, spec["winding_seed"] + i)
        maps.append(("medium", f"winding-{w}x{h}-{legs}-legs", grid, LF if i % modulus == remainder else CRLF))
    for side, lane, wall, gap, line_end in spec["serpentines"]:
        maps.append(("serpentine", f"serpentine-{side}x{side}-lanes-{lane}", serpentine(side, lane, wall, gap),
                     line_end))
    return maps


def write_all(folder, held=False):
    """Writes every generated map (held: every held-out map) into FOLDER/FAMILY/ and gives (family, path)
    of every map of every family, the bench255 maps (not held out) at their places in the repository."""
    out = []
    for family, name, grid, line_end in maps_of(SETS["held-out" if held else "generated"]):
        os.makedirs(os.path.join(folder, family), exist_ok=True)
        path = os.path.join(folder, family, name + ".txt")
        data = grid.text(line_end)
        # Written only when changed, so that the files' pages stay as they were between runs.
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
        out.append((family, path))
    if not held:
        out += [("bench255", os.path.join(ROOT, p)) for p in BENCH255]
    return out


def main():
    args = sys.argv[1:]
    held = args[:1] == ["--held-out"]
    if held:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    for family, path in write_all(args[0], held):
        print(family, path)


if __name__ == "__main__":
    main()
