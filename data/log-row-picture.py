#!/usr/bin/env python3
"""Draws log-row-picture.png, the 24 x 24 picture of every row of the log window: a pencil on a page.

The shapes are described below in pixel coordinates (0,0 the top left corner of the picture) and each
pixel is the average of 4 x 4 samples, so the slanted pencil has soft edges. Standard library only:
    python3 data/log-row-picture.py data/log-row-picture.png
"""
import math
import struct
import sys
import zlib

SIZE = 24
SAMPLES = 4

PAGE_EDGE = (112, 120, 132, 255)
PAGE = (255, 255, 255, 255)
FOLD = (214, 220, 228, 255)
TEXT_LINE = (150, 178, 214, 255)
OUTLINE = (84, 60, 20, 255)
GRAPHITE = (48, 48, 48, 255)
WOOD = (236, 200, 150, 255)
BODY = (250, 196, 40, 255)
BODY_STRIPE = (226, 150, 20, 255)
FERRULE = (176, 182, 190, 255)
ERASER = (236, 120, 136, 255)

# The page: a sheet from (3,1) to (17,22) whose top right corner is folded over.
PAGE_LEFT, PAGE_TOP, PAGE_RIGHT, PAGE_BOTTOM, FOLD_SIZE = 3.0, 1.0, 17.0, 22.0, 5.0
TEXT_LINES = [(5.0, 6.0, 11.5), (5.0, 9.0, 14.5), (5.0, 12.0, 14.5), (5.0, 15.0, 12.0)]

# The pencil: from its point at (7,21) up to the right, 15.5 long and 4.4 wide.
TIP = (7.0, 21.0)
DIRECTION = (1 / math.sqrt(2), -1 / math.sqrt(2))
LENGTH, HALF_WIDTH = 15.5, 2.2


def page_colour(x, y):
    if not (PAGE_LEFT <= x <= PAGE_RIGHT and PAGE_TOP <= y <= PAGE_BOTTOM):
        return None
    # Beyond the fold the corner is cut away; on the fold lies the turned-over corner.
    beyond = (x - (PAGE_RIGHT - FOLD_SIZE)) - (y - PAGE_TOP)
    if beyond > 0:
        return None
    if x >= PAGE_RIGHT - FOLD_SIZE and y <= PAGE_TOP + FOLD_SIZE:
        return PAGE_EDGE if beyond > -0.9 else FOLD
    if x < PAGE_LEFT + 1 or x > PAGE_RIGHT - 1 or y < PAGE_TOP + 1 or y > PAGE_BOTTOM - 1:
        return PAGE_EDGE
    for left, top, right in TEXT_LINES:
        if left <= x <= right and top <= y < top + 1:
            return TEXT_LINE
    return PAGE


def pencil_colour(x, y):
    along = (x - TIP[0]) * DIRECTION[0] + (y - TIP[1]) * DIRECTION[1]
    across = (x - TIP[0]) * -DIRECTION[1] + (y - TIP[1]) * DIRECTION[0]
    if not 0 <= along <= LENGTH:
        return None
    # The sharpened end is a cone over its first 4.5 units: graphite, then bare wood.
    width = HALF_WIDTH * min(1.0, along / 4.5)
    if abs(across) > width:
        return None
    if along < 1.8:
        return GRAPHITE
    if abs(across) > width - 0.7 or along > LENGTH - 0.7:
        return OUTLINE
    if along < 4.5:
        return WOOD
    if along > LENGTH - 2.8:
        return ERASER
    if along > LENGTH - 4.6:
        return FERRULE
    return BODY_STRIPE if abs(across) < 0.35 else BODY


def pixel(px, py):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            colour = pencil_colour(x, y) or page_colour(x, y)
            if colour:
                alpha = colour[3] / 255
                for i in range(3):
                    total[i] += colour[i] * alpha
                total[3] += alpha
    count = SAMPLES * SAMPLES
    if total[3] == 0:
        return (0, 0, 0, 0)
    return tuple(round(total[i] / total[3]) for i in range(3)) + (round(255 * total[3] / count),)


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(value for rgba in row for value in rgba) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(rows))
