"""The Print dialog's six image buttons: zoom out, zoom in, first, previous,
next and last page, each enabled and disabled. 24 x 24 pixels, 8 bits per
pixel, pure green (0x00FF00) where the button face shows through. The
pictures are drawn inside the middle of the square, so that a smaller
button cuts off only background.
"""
import os
import struct

SIZE = 24
GREEN, INK, LENS, RIM = 0, 1, 2, 3
ENABLED = {GREEN: (0, 255, 0), INK: (20, 60, 140), LENS: (255, 255, 255), RIM: (40, 40, 40)}
DISABLED = {GREEN: (0, 255, 0), INK: (150, 150, 150), LENS: (235, 235, 235), RIM: (150, 150, 150)}


def bitmap_file(grid, colours):
    """An 8-bit BMP file of the grid (rows top first) with a full colour table
    (four colours used)."""
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in (colours[i] for i in range(4)))
    palette += bytes(4 * (256 - 4))
    stride = (SIZE + 3) & ~3
    rows = b"".join(bytes(row) + bytes(stride - SIZE) for row in reversed(grid))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(rows), 2835, 2835, 0, 0)
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + palette + rows


def blank():
    return [[GREEN] * SIZE for _ in range(SIZE)]


def magnifier(plus):
    grid = blank()
    cx, cy, r = 10.5, 10.5, 5.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 1:
                grid[y][x] = LENS
            elif d <= r + 0.5:
                grid[y][x] = RIM
    for i in range(4):  # the handle, down to the right
        for w in range(2):
            grid[15 + i][15 + i + w] = RIM
    for x in range(8, 14):
        grid[10][x] = grid[11][x] = INK
    if plus:
        for y in range(8, 14):
            grid[y][10] = grid[y][11] = INK
    return grid


def arrow(direction, bar):
    """A triangle pointing left (-1) or right (1), a bar before it for the
    first and the last page."""
    grid = blank()
    tip, base = (8, 14) if direction < 0 else (15, 9)
    if bar:
        tip, base = (tip + 1, base + 1) if direction < 0 else (tip - 1, base - 1)
    for x in range(min(tip, base), max(tip, base) + 1):
        half = abs(x - tip)
        for y in range(12 - half, 12 + half):
            grid[y][x] = INK
    if bar:
        bx = 6 if direction < 0 else 16
        for y in range(6, 18):
            grid[y][bx] = grid[y][bx + 1] = INK
    return grid


# (enabled id, disabled id, picture)
PICTURES = {
    "print_zoom_out": (18106, 18100, lambda: magnifier(False)),
    "print_zoom_in": (18107, 18102, lambda: magnifier(True)),
    "print_previous": (18108, 18103, lambda: arrow(-1, False)),
    "print_next": (18109, 18104, lambda: arrow(1, False)),
    "print_last": (18110, 18105, lambda: arrow(1, True)),
    "print_first": (18111, 18112, lambda: arrow(-1, True)),
}


def make(outdir, write):
    for name, (_, _, draw) in PICTURES.items():
        grid = draw()
        write(os.path.join(outdir, name + ".bmp"), bitmap_file(grid, ENABLED))
        write(os.path.join(outdir, name + "_off.bmp"), bitmap_file(grid, DISABLED))
