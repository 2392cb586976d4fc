#!/usr/bin/env python3
"""Makes the desktop's icons from the window's icon data/trovanka.xpm: data/icons/trovanka.svg, one square
per pixel, and PNGs of 64, 128 and 256 pixels a side, each pixel an exact block (no smoothing), so that no
size is blurred. Needs only Python 3."""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = (64, 128, 256)


def read_xpm(path):
    strings = [line.split('"')[1] for line in path.read_text().splitlines() if line.startswith('"')]
    width, height, colours, chars = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for entry in strings[1 : 1 + colours]:
        key, rest = entry[:chars], entry[chars:].split()
        palette[key] = rest[rest.index("c") + 1]
    rows = strings[1 + colours : 1 + colours + height]
    return [[palette[row[x * chars : (x + 1) * chars]] for x in range(width)] for row in rows]


def rgb(colour):
    return bytes(int(colour[i : i + 2], 16) for i in (1, 3, 5))


def write_png(path, pixels, scale):
    lines = b"".join(
        b"\0" + b"".join(rgb(c) * scale for c in row) for row in pixels for _ in range(scale)
    )
    size = len(pixels[0]) * scale, len(pixels) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size[0], size[1], 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(lines, 9)) + chunk(b"IEND", b""))


def write_svg(path, pixels):
    width, height = len(pixels[0]), len(pixels)
    rects = []
    for y, row in enumerate(pixels):
        x = 0
        while x < width:
            run = x
            while run < width and row[run] == row[x]:
                run += 1
            rects.append(f'<rect x="{x}" y="{y}" width="{run - x}" height="1" fill="{row[x].lower()}"/>')
            x = run
    path.write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n' + "\n".join(rects) + "\n</svg>\n"
    )


def main():
    pixels = read_xpm(ROOT / "data" / "trovanka.xpm")
    out = ROOT / "data" / "icons"
    out.mkdir(exist_ok=True)
    write_svg(out / "trovanka.svg", pixels)
    for size in SIZES:
        write_png(out / f"trovanka-{size}.png", pixels, size // len(pixels))
    print("wrote", ", ".join(sorted(p.name for p in out.iterdir())))


if __name__ == "__main__":
    main()
