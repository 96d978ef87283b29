#!/usr/bin/env python3
"""Draws the document services' pictures and writes them as resource-script
fragments with the pictures' bytes inline.

Usage: service_pictures.py pages OUTPUT.rc
       service_pictures.py bookmark OUTPUT.rc

pages: the folder icon of the Export and Import Pages browse buttons (8359).
bookmark: the bookmark tree's image strip (bitmap 19100: five 16 x 16
images, 8 bits per pixel, black transparent), the tool strip's icons (19401
delete, 19402 add, 19403 delete disabled, 19404 add disabled) and the drag
cursor (19152).
"""
import os
import struct
import sys

# The 16 x 16 icon encoding of the widgets' icons.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "widgetpics"))
from widget_icons_generator import ico_bytes  # noqa: E402

SIZE = 16
BLACK = (0, 0, 0)


def blank(size=SIZE):
    return [[None] * size for _ in range(size)]


def put(pixels, x, y, colour):
    if 0 <= y < len(pixels) and 0 <= x < len(pixels[0]):
        pixels[y][x] = colour


def fill(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(pixels, x, y, colour)


def frame(pixels, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        put(pixels, x, y0, colour)
        put(pixels, x, y1, colour)
    for y in range(y0, y1 + 1):
        put(pixels, x0, y, colour)
        put(pixels, x1, y, colour)


def grey(pixels):
    """The disabled form: every colour as a light grey of its brightness."""
    out = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            c = pixels[y][x]
            if c:
                v = 128 + (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100 // 2
                out[y][x] = (v, v, v)
    return out


# Pictures.

def draw_folder():
    p = blank()
    edge, body, tab = (150, 110, 20), (245, 205, 90), (230, 180, 60)
    fill(p, 1, 3, 6, 5, tab)
    frame(p, 1, 3, 6, 5, edge)
    fill(p, 1, 5, 14, 13, body)
    frame(p, 1, 5, 14, 13, edge)
    for x in range(3, 13):
        put(p, x, 7, (255, 235, 160))
    return p


def draw_page(p, paper, edge):
    fill(p, 3, 1, 12, 14, paper)
    frame(p, 3, 1, 12, 14, edge)
    for y in (4, 6, 8, 10):
        for x in range(5, 11):
            put(p, x, y, (150, 150, 160))


def draw_ribbon(p, colour, dark):
    for y in range(0, 10):
        for x in range(8, 13):
            put(p, x, y, colour)
        put(p, 8, y, dark)
        put(p, 12, y, dark)
    put(p, 9, 10, colour)
    put(p, 11, 10, colour)
    put(p, 10, 9, None)
    put(p, 10, 8, dark)


def draw_scissors_mark(p):
    red = (200, 30, 30)
    for i in range(4):
        put(p, 1 + i, 11 + i, red)
        put(p, 4 - i, 11 + i, red)
    frame(p, 0, 10, 1, 11, red)


def bookmark_image(kind):
    p = blank()
    paper = (250, 250, 250) if kind != 0 else (220, 220, 220)
    draw_page(p, paper, (90, 90, 110))
    if kind in (2, 3, 4, 1):
        draw_ribbon(p, (40, 100, 210), (20, 50, 130))
    if kind in (3, 4):
        # the current bookmark: a green arrow on its left
        green = (20, 160, 40)
        for y in range(5, 12):
            d = abs(8 - y)
            for x in range(0, 4 - d):
                put(p, x, y, green)
    if kind in (1, 4):
        draw_scissors_mark(p)
    return p


def draw_delete():
    p = blank()
    draw_page(p, (250, 250, 250), (90, 90, 110))
    red, dark = (210, 40, 40), (130, 20, 20)
    for i in range(6, 15):
        for w in (-1, 0):
            put(p, i + w - 1, i, red)
            put(p, 20 - i + w - 1, i, red)
        put(p, i - 1, i + 1, dark)
    return p


def draw_add():
    p = blank()
    draw_page(p, (250, 250, 250), (90, 90, 110))
    draw_ribbon(p, (40, 100, 210), (20, 50, 130))
    green, dark = (30, 170, 50), (10, 100, 20)
    fill(p, 1, 10, 7, 12, green)
    fill(p, 3, 8, 5, 14, green)
    frame(p, 0, 9, 8, 13, dark)
    fill(p, 1, 10, 7, 12, green)
    fill(p, 3, 8, 5, 14, green)
    return p


# Encodings.

def strip_bytes(images):
    """One 8-bit bitmap of the images side by side; black is index 0."""
    width = SIZE * len(images)
    palette = [BLACK]
    index = {BLACK: 0}
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for image in images:
            for x in range(SIZE):
                c = image[y][x] or BLACK
                if c not in index:
                    index[c] = len(palette)
                    palette.append(c)
                row.append(index[c])
        rows.append(row)
    if len(palette) > 256:
        raise SystemExit("the bookmark images use more than 256 colours")
    stride = (width + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        pixels += row + bytes(stride - width)
    table = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, SIZE, 1, 8, 0, len(pixels), 2835, 2835,
                         len(palette), 0)
    info = header + table
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return file_header + info + bytes(pixels)


CURSOR = 32
CURSOR_ARROW = [
    "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X",
    "X........X", "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X",
    "     X..X", "      XX",
]


def cursor_bytes():
    """A monochrome arrow carrying a small bookmark page, hot spot at its tip."""
    shape = [[None] * CURSOR for _ in range(CURSOR)]
    for y, line in enumerate(CURSOR_ARROW):
        for x, ch in enumerate(line):
            if ch == "X":
                shape[y][x] = 0
            elif ch == ".":
                shape[y][x] = 1
    # the bookmark: a white page with a black frame below right of the arrow
    for y in range(17, 28):
        for x in range(12, 21):
            edge = y in (17, 27) or x in (12, 20)
            shape[y][x] = 0 if edge else 1
    for y in range(17, 22):
        shape[y][17] = 0
        shape[y][18] = 0
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(CURSOR)):
        xbits = mbits = 0
        for x in range(CURSOR):
            v = shape[y][x]
            if v is None:
                mbits |= 1 << (31 - x)
            elif v == 1:
                xbits |= 1 << (31 - x)
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    header = struct.pack("<IiiHHIIiiII", 40, CURSOR, CURSOR * 2, 1, 1, 0, len(xor) + len(mask),
                         0, 0, 2, 0)
    table = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = header + table + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", CURSOR, CURSOR, 0, 0, 0, 0, len(image), 6 + 16)
    return directory + entry + image


def rc_block(name, kind, data):
    lines = ["%s %s" % (name, kind), "BEGIN"]
    for i in range(0, len(data), 32):
        lines.append("  '" + " ".join("%02X" % b for b in data[i:i + 32]) + "'")
    lines.append("END")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("pages", "bookmark"):
        raise SystemExit(__doc__)
    if sys.argv[1] == "pages":
        blocks = [rc_block("8359", "ICON", ico_bytes(draw_folder()))]
    else:
        strip = [bookmark_image(k) for k in range(5)]
        blocks = [
            rc_block("19100", "BITMAP", strip_bytes(strip)),
            rc_block("19401", "ICON", ico_bytes(draw_delete())),
            rc_block("19402", "ICON", ico_bytes(draw_add())),
            rc_block("19403", "ICON", ico_bytes(grey(draw_delete()))),
            rc_block("19404", "ICON", ico_bytes(grey(draw_add()))),
            rc_block("19152", "CURSOR", cursor_bytes()),
        ]
    with open(sys.argv[2], "w") as out:
        out.write("// Generated by service_pictures.py.\n")
        out.write("\n\n".join(blocks) + "\n")


if __name__ == "__main__":
    main()
