"""The Options dialog's category pictures: 120 x 32 bitmaps, an icon at the
left and the category's name beside it, on white (the list's mask colour).
Drawn with the editor's picture helpers in tools/pictures."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
import kwe_pictures as kp  # noqa: E402

# Letters the category names need beyond the helpers' face.
EXTRA_FONT = {
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
}


def icon_page(cv):
    kp.page(cv, 6, 3, 24, 28)
    kp.text_lines(cv, 9, 9, 20, 5)


def icon_text(cv):
    cv.text(5, 6, "T", kp.NAVY, 4)


def icon_color(cv):
    cv.ellipse(12, 12, 7, 7, kp.RED)
    cv.ellipse(20, 12, 7, 7, kp.GREENISH)
    cv.ellipse(16, 20, 7, 7, kp.BLUE)


def icon_graphic(cv):
    cv.line(4, 26, 26, 6, kp.NAVY, 3)
    cv.ellipse(18, 20, 7, 5, kp.ORANGE, filled=False, width=2)


def icon_other(cv):
    cv.ellipse(16, 16, 10, 10, kp.GREY)
    cv.ellipse(16, 16, 4, 4, kp.WHITE)
    for dx, dy in ((0, -12), (0, 12), (-12, 0), (12, 0)):
        cv.fill(16 + dx - 2, 16 + dy - 2, 16 + dx + 2, 16 + dy + 2, kp.GREY)


# File name, icon, name.
PICTURES = [
    ("kwe_options_page.bmp", icon_page, "Page"),
    ("kwe_options_text.bmp", icon_text, "Text"),
    ("kwe_options_color.bmp", icon_color, "Color"),
    ("kwe_options_graphic.bmp", icon_graphic, "Graphic"),
    ("kwe_options_other.bmp", icon_other, "Other"),
]


def label_text(cv, x, y, text, c):
    """The helpers' face, twice as tall and half again as wide, so that the
    longest name fits beside the icon in the list's width."""
    for ch in text:
        rows = kp.FONT.get(ch)
        if rows is None:
            x += 6
            continue
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "#":
                    x0 = int(x + rx * 1.5)
                    cv.fill(x0, y + ry * 2, int(x + (rx + 1) * 1.5) - 1, y + ry * 2 + 1, c)
        x += int((len(rows[0]) + 1) * 1.5)


def make(outdir):
    kp.FONT.update(EXTRA_FONT)
    for name, icon, label in PICTURES:
        cv = kp.Canvas(120, 32, kp.WHITE)
        icon(cv)
        label_text(cv, 34, 9, label, kp.BLACK)
        kp.write_bmp(os.path.join(outdir, name), cv)
