#!/usr/bin/env python3
"""Draws the editor's 32 x 32 icon (a lit lantern) and writes it as an .ico file.

Usage: make_editor_icon.py OUT.ico
"""
import struct
import sys

SIZE = 32


def lantern():
    """Rows of (blue, green, red, alpha) pixels, top row first; alpha 0 is transparent."""
    clear = (0, 0, 0, 0)
    px = [[clear] * SIZE for _ in range(SIZE)]

    def put(x, y, bgr):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = bgr + (255,)

    def fill(x, y, w, h, bgr):
        for j in range(y, y + h):
            for i in range(x, x + w):
                put(i, j, bgr)

    iron = (40, 44, 52)
    iron_light = (90, 96, 110)
    # Handle ring.
    for i in range(12, 20):
        put(i, 1, iron)
    for j in range(2, 5):
        put(11, j, iron)
        put(20, j, iron)
    # Cap: a trapezoid widening downwards.
    for j in range(5, 9):
        half = 4 + (j - 5) * 2
        fill(16 - half, j, 2 * half, 1, iron if j < 8 else iron_light)
    # Glass with a warm glow, brightest in the middle.
    for j in range(9, 26):
        for i in range(8, 24):
            d = abs(i - 15.5) / 8.0 + abs(j - 17) / 9.0
            t = max(0.0, 1.0 - d)
            put(i, j, (int(40 + 120 * t), int(120 + 120 * t), int(200 + 55 * t)))
    # Flame.
    for j in range(13, 22):
        half = max(0, 3 - abs(j - 18) // 2)
        fill(16 - half, j, 2 * half, 1, (170, 250, 255))
    # Frame bars over the glass.
    for x in (7, 15, 24):
        fill(x, 9, 1 if x != 15 else 2, 17, iron)
    fill(7, 9, 18, 1, iron)
    # Base.
    fill(6, 26, 20, 2, iron_light)
    fill(8, 28, 16, 2, iron)
    return px


def ico_bytes(px):
    xor = b"".join(bytes(px[y][x]) for y in reversed(range(SIZE)) for x in range(SIZE))
    and_rows = []
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            if px[y][x][3] == 0:
                bits |= 1 << (31 - x)
        and_rows.append(struct.pack(">I", bits))
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_editor_icon.py OUT.ico\n")
        return 2
    with open(sys.argv[1], "wb") as out:
        out.write(ico_bytes(lantern()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
