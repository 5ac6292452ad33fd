#!/usr/bin/env python3
"""Draws the program's images. Run once from anywhere; the results are
committed, so a build never needs this script or ImageMagick.

The program icon and the maker's logo are vector shapes given in a 256-unit
box, rendered by ImageMagick at every size and written once more as SVG from
the same numbers. The question-mark pointer is pixel art: a 16-colour cursor
reads better with hard edges than with antialiasing."""

import struct
import subprocess
import sys
from pathlib import Path

RES = Path(__file__).resolve().parent.parent
ICONS = RES / "icons"
CURSORS = RES / "cursors"

# --- program icon: a "p" raised to a "k", the shape of every list entry ---

BLUE = "#1d4f91"
BLUE_EDGE = "#0b2b57"
WHITE = "#ffffff"
GOLD = "#ffd23f"

# (kind, params, fill, stroke, stroke width) in 256-unit coordinates
ICON_SHAPES = [
    ("roundrect", (12, 12, 244, 244, 44), BLUE, BLUE_EDGE, 10),
    ("rect", (44, 80, 80, 226), WHITE, None, 0),           # stem of p
    ("ring", (108, 124, 40), None, WHITE, 30),             # bowl of p
    ("rect", (168, 30, 192, 130), GOLD, None, 0),          # stem of k
    ("line", (186, 94, 226, 50), None, GOLD, 24),          # arm of k
    ("line", (190, 86, 228, 130), None, GOLD, 24),         # leg of k
]

# --- maker's logo: a white Z on the letterhead's teal ---

TEAL = "#008080"
TEAL_EDGE = "#004d4d"
LOGO_SHAPES = [
    ("roundrect", (8, 8, 248, 248, 40), TEAL, TEAL_EDGE, 12),
    ("polygon", ((56, 52), (200, 52), (200, 88), (106, 176), (204, 176),
                 (204, 208), (52, 208), (52, 172), (146, 84), (56, 84)), WHITE, None, 0),
]


def mvg(shapes):
    out = []
    for kind, p, fill, stroke, width in shapes:
        out.append(f"fill {fill or 'none'} stroke {stroke or 'none'} stroke-width {width}")
        if kind == "roundrect":
            x0, y0, x1, y1, r = p
            out.append(f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}")
        elif kind == "rect":
            out.append("rectangle {},{} {},{}".format(*p))
        elif kind == "ring":
            cx, cy, r = p
            out.append(f"circle {cx},{cy} {cx + r},{cy}")
        elif kind == "line":
            out.append("stroke-linecap round line {},{} {},{}".format(*p))
        elif kind == "polygon":
            out.append("polygon " + " ".join(f"{x},{y}" for x, y in p))
    return "\n".join(out)


def svg(shapes, title):
    body = []
    for kind, p, fill, stroke, width in shapes:
        paint = f'fill="{fill or "none"}"'
        if stroke:
            paint += f' stroke="{stroke}" stroke-width="{width}"'
        if kind == "roundrect":
            x0, y0, x1, y1, r = p
            body.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" {paint}/>')
        elif kind == "rect":
            x0, y0, x1, y1 = p
            body.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" {paint}/>')
        elif kind == "ring":
            cx, cy, r = p
            body.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" {paint}/>')
        elif kind == "line":
            x0, y0, x1, y1 = p
            body.append(f'<line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke-linecap="round" {paint}/>')
        elif kind == "polygon":
            pts = " ".join(f"{x},{y}" for x, y in p)
            body.append(f'<polygon points="{pts}" {paint}/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f'  <title>{title}</title>\n  ' + "\n  ".join(body) + "\n</svg>\n")


def render(shapes, size, out, extra=()):
    s = size / 256
    # Drawn 4x larger and reduced: ImageMagick's own edge antialiasing is
    # coarse at 16-24 px, a box filter from a larger image is not.
    big = size * 4
    draw = f"scale {4 * s},{4 * s}\n" + mvg(shapes)
    subprocess.run(["convert", "-size", f"{big}x{big}", "xc:none", "-draw", draw,
                    "-filter", "box", "-resize", f"{size}x{size}", "-depth", "8", *extra,
                    "-strip", "-define", "png:exclude-chunks=date,time", str(out)],
                   check=True)


# --- question-mark pointer ---

# White question mark, hand-placed on the pixel grid. '#' is white.
QMARK_32 = """
....######....
..##########..
.############.
#####....#####
####......####
..........####
.........#####
........#####.
.......#####..
......#####...
.....#####....
.....####.....
.....####.....
..............
..............
.....####.....
.....####.....
.....####.....
"""

QMARK_16 = """
..####..
.######.
.##..##.
.....##.
....##..
...##...
...##...
........
...##...
...##...
"""


def cursor_pixels(size, qmark):
    """A green disc with a one-pixel black rim, the mark centred on it.
    Returns rows of 'k' (black), 'g' (green), 'w' (white), '.' (clear)."""
    c = (size - 1) / 2
    r = size / 2 - 0.3

    def inside(x, y):
        return 0 <= x < size and 0 <= y < size and ((x - c) ** 2 + (y - c) ** 2) ** 0.5 <= r

    # The rim is every disc pixel with a clear 4-neighbour: one pixel wide
    # all round, with no doubled steps on the diagonals.
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if not inside(x, y):
                row.append(".")
            elif all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append("g")
            else:
                row.append("k")
        rows.append(row)
    lines = [ln for ln in qmark.strip("\n").split("\n")]
    h, w = len(lines), len(lines[0])
    top, left = (size - h) // 2, (size - w) // 2
    for j, ln in enumerate(lines):
        for i, ch in enumerate(ln):
            if ch == "#":
                assert rows[top + j][left + i] == "g", "mark leaves the disc"
                rows[top + j][left + i] = "w"
    return ["".join(r) for r in rows]


def write_cursor_png(size, qmark, out):
    rows = cursor_pixels(size, qmark)
    xpm = [f'"{size} {size} 4 1",', '". c None",', '"k c #000000",',
           '"g c #008000",', '"w c #FFFFFF",']
    xpm += [f'"{r}",' for r in rows]
    text = "/* XPM */\nstatic char *q[] = {\n" + "\n".join(xpm).rstrip(",") + "\n};\n"
    subprocess.run(["convert", "xpm:-", "-strip", "-define", "png:exclude-chunks=date,time",
                    f"PNG8:{out}"], input=text.encode(), check=True)


def write_cur(entries, out):
    """A Windows cursor file: the icon directory layout with type 2 and the
    hotspot where an icon keeps planes and bit count. Each image is stored
    as PNG, which Windows has read in cursors since Vista."""
    head = struct.pack("<HHH", 0, 2, len(entries))
    offset = 6 + 16 * len(entries)
    dirs, blobs = b"", b""
    for size, hot, png in entries:
        data = png.read_bytes()
        dirs += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, hot, hot,
                            len(data), offset + len(blobs))
        blobs += data
    out.write_bytes(head + dirs + blobs)


def main():
    for size in (16, 24, 32, 48, 64, 128, 256):
        d = ICONS / "hicolor" / f"{size}x{size}"
        d.mkdir(parents=True, exist_ok=True)
        render(ICON_SHAPES, size, d / "kelvaro.png")
    # The window icon: 24 x 24 in 256 colours.
    render(ICON_SHAPES, 24, ICONS / "kelvaro-24.png", ("-colors", "255"))
    subprocess.run(["convert", "PNG8:" + str(ICONS / "kelvaro-24.png"),
                    "PNG8:" + str(ICONS / "kelvaro-24.png")], check=True)
    (ICONS / "hicolor" / "scalable").mkdir(parents=True, exist_ok=True)
    (ICONS / "hicolor" / "scalable" / "kelvaro.svg").write_text(svg(ICON_SHAPES, "Kelvaro"))
    subprocess.run(["convert"] + [str(ICONS / "hicolor" / f"{s}x{s}" / "kelvaro.png")
                                  for s in (16, 24, 32, 48, 64, 256)]
                   + [str(ICONS / "kelvaro.ico")], check=True)

    render(LOGO_SHAPES, 32, ICONS / "zormel-32.png")
    render(LOGO_SHAPES, 16, ICONS / "zormel-16.png")
    (ICONS / "zormel.svg").write_text(svg(LOGO_SHAPES, "ZORMEL"))
    subprocess.run(["convert", str(ICONS / "zormel-16.png"), str(ICONS / "zormel-32.png"),
                    str(ICONS / "zormel.ico")], check=True)

    CURSORS.mkdir(exist_ok=True)
    write_cursor_png(32, QMARK_32, CURSORS / "question-32.png")
    write_cursor_png(16, QMARK_16, CURSORS / "question-16.png")
    write_cur([(32, 16, CURSORS / "question-32.png"), (16, 8, CURSORS / "question-16.png")],
              CURSORS / "question.cur")
    return 0


if __name__ == "__main__":
    sys.exit(main())
