#!/usr/bin/env python3
"""Draws the pictures of the editor shell's canvas and bars resources.

usage: make_shell_pictures.py SET OUTDIR
  SET canvas: the cursors shown over guide lines.
  SET bars:   the status bar's page-navigation icons.
  SET tests:  a small tiled background for the credits control's tests.
  SET dialogs: the Options dialog's category pictures (options_pictures.py).
  SET print:  the Print dialog's image buttons (print_pictures.py).
  SET textdialogs: the text tool's bar and the text dialogs' pictures
               (text_pictures.py).
  SET panes:  the apply button of the colour panes.
  SET imageoptions: the brush buttons of the image tool's option panels
               (image_option_pictures.py).
Every picture is drawn here from simple shapes; nothing is taken from
elsewhere. Files are written only when their bytes change, so a rebuild
does not recompile the resources for nothing.
"""
import os
import struct
import sys


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


# --- cursors: 32 x 32, 1 bit per pixel ------------------------------------

def cursor_file(shape, hotspot):
    """shape: 32 rows of 32 chars; '#' black, '.' white, ' ' transparent."""
    size = 32
    xor_rows, and_rows = [], []
    for row in reversed(shape):  # bottom-up
        xor_bits = and_bits = 0
        for x, ch in enumerate(row):
            bit = 1 << (31 - x)
            if ch == " ":
                and_bits |= bit
            elif ch == ".":
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = b"\x00\x00\x00\x00\xff\xff\xff\x00"
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hotspot[0], hotspot[1], len(image), 22)
    return struct.pack("<HHH", 0, 2, 1) + entry + image


def blank():
    return [[" "] * 32 for _ in range(32)]


def outline(grid):
    """Gives every black pixel a white border, so the cursor shows on any page."""
    out = [row[:] for row in grid]
    for y in range(32):
        for x in range(32):
            if grid[y][x] != "#":
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < 32 and 0 <= xx < 32 and out[yy][xx] == " ":
                        out[yy][xx] = "."
    return out


def guide_cursor(vertical):
    """Two arrows pointing away from a guide line: left/right across a
    vertical guide, up/down across a horizontal one."""
    g = blank()
    c = 15
    for i in range(4, 27):  # the guide line
        if vertical:
            g[i][c] = "#"
        else:
            g[c][i] = "#"
    for i in range(6, 25):  # the arrow shaft across it
        if vertical:
            g[c][i] = "#"
        else:
            g[i][c] = "#"
    for k in range(1, 5):  # arrow heads
        for j in (-k, k):
            if vertical:
                g[c + j][6 + k] = "#"
                g[c + j][24 - k] = "#"
            else:
                g[6 + k][c + j] = "#"
                g[24 - k][c + j] = "#"
    return ["".join(r) for r in outline(g)]


# --- icons: 16 x 16, 32 bits per pixel ------------------------------------

def icon_file(pixels):
    """pixels: 16 rows of 16 (r, g, b, a) tuples, top row first."""
    size = 16
    colour = b""
    mask_rows = []
    for row in reversed(pixels):
        bits = 0
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", bits))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + colour + b"".join(mask_rows)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def nav_icon(direction, bar, enabled):
    """A triangle pointing left or right, with a bar before it for first and
    last page."""
    ink = (20, 60, 140, 255) if enabled else (150, 150, 150, 255)
    clear = (0, 0, 0, 0)
    px = [[clear] * 16 for _ in range(16)]
    tip, base = (4, 11) if direction < 0 else (11, 4)
    if bar:
        tip, base = (tip + 1, base + 1) if direction < 0 else (tip - 1, base - 1)
    for x in range(min(tip, base), max(tip, base) + 1):
        half = abs(x - tip)
        for y in range(7 - half, 8 + half + 1 - 1):
            if 0 <= y < 16:
                px[y][x] = ink
    if bar:
        bx = 3 if direction < 0 else 12
        for y in range(3, 13):
            px[y][bx] = ink
    return px


# --- a tile of 32 colours -----------------------------------------------------

def tile_bitmap(width, height, colours):
    palette = b""
    for i in range(colours):  # dark to light green
        palette += bytes((40 + i * 2, 80 + i * 5, 20 + i * 2, 0))
    stride = (width + 3) & ~3
    rows = b""
    for y in range(height - 1, -1, -1):
        row = bytearray(stride)
        for x in range(width):
            row[x] = (x + y) % colours
        rows += bytes(row)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835,
                         colours, 0)
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + palette + rows


def make_tests(outdir):
    write_if_changed(os.path.join(outdir, "kwe_test_tile.bmp"), tile_bitmap(40, 30, 32))


def make_canvas(outdir):
    write_if_changed(os.path.join(outdir, "kwe_guide_vertical.cur"),
                     cursor_file(guide_cursor(True), (15, 15)))
    write_if_changed(os.path.join(outdir, "kwe_guide_horizontal.cur"),
                     cursor_file(guide_cursor(False), (15, 15)))


def make_bars(outdir):
    icons = {
        "kwe_nav_first": (-1, True),
        "kwe_nav_previous": (-1, False),
        "kwe_nav_next": (1, False),
        "kwe_nav_last": (1, True),
    }
    for name, (direction, bar) in icons.items():
        for enabled, suffix in ((False, "_off"), (True, "_on")):
            write_if_changed(os.path.join(outdir, name + suffix + ".ico"),
                             icon_file(nav_icon(direction, bar, enabled)))


def apply_icon():
    """A green tick on a clear ground."""
    ink = (20, 130, 40, 255)
    px = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    stroke = [(3, 8), (4, 9), (5, 10), (6, 11), (7, 10), (8, 9), (9, 8), (10, 7), (11, 6),
              (12, 5), (13, 4)]
    for x, y in stroke:
        for dy in (-1, 0, 1):
            px[y + dy][x] = ink
    return px


def make_panes(outdir):
    write_if_changed(os.path.join(outdir, "kwe_pane_apply.ico"), icon_file(apply_icon()))


def make_dialogs(outdir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import options_pictures
    options_pictures.make(outdir)


def make_print(outdir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import print_pictures
    print_pictures.make(outdir, write_if_changed)


def make_text_dialogs(outdir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import text_pictures
    text_pictures.make(outdir)


def make_image_options(outdir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import image_option_pictures
    image_option_pictures.make(outdir, write_if_changed, icon_file)


def main():
    makers = {"canvas": make_canvas, "bars": make_bars, "tests": make_tests,
              "dialogs": make_dialogs, "print": make_print, "panes": make_panes,
              "textdialogs": make_text_dialogs, "imageoptions": make_image_options}
    if len(sys.argv) != 3 or sys.argv[1] not in makers:
        sys.stderr.write(__doc__)
        return 2
    outdir = sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    makers[sys.argv[1]](outdir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
