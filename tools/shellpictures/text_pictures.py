"""The text editing pictures: the Text Tool bar (discard and keep the
in-place edit), the spacing marker of the glyph rows, and the picture and
icon of the help on typing text strings. Drawn with the editor's picture
helpers in tools/pictures."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
import kwe_pictures as kp  # noqa: E402

EXTRA_FONT = {
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
}


def discard(cv, o, c):
    """A cross: end the edit without keeping it."""
    cv.line(o + 6, 5, o + 17, 16, c, 3)
    cv.line(o + 17, 5, o + 6, 16, c, 3)


def keep(cv, o, c):
    """A tick: end the edit keeping it."""
    cv.line(o + 5, 11, o + 10, 16, c, 3)
    cv.line(o + 10, 16, o + 19, 5, c, 3)


def tool_strip(enabled):
    cv = kp.Canvas(48, 23, kp.GREEN)
    discard(cv, 0, kp.RED if enabled else kp.GREY)
    keep(cv, 24, kp.GREENISH if enabled else kp.GREY)
    return cv


def spacing_marker():
    """Two arrowheads pointing apart across a bar: a spacing number."""
    cv = kp.Canvas(16, 11, kp.WHITE)
    cv.fill(7, 1, 8, 9, kp.NAVY)
    cv.polygon([(1, 5), (5, 2), (5, 8)], kp.RED)
    cv.polygon([(14, 5), (10, 2), (10, 8)], kp.RED)
    return cv


def help_example():
    """The example string as it shows: the words far apart."""
    cv = kp.Canvas(121, 24, kp.WHITE)
    cv.text(4, 8, "Hello", kp.BLACK)
    cv.text(80, 8, "World", kp.BLACK)
    return cv


def help_icon():
    cv = kp.Canvas(32, 32, kp.MAGENTA)
    cv.ellipse(16, 16, 14, 14, kp.BLUE)
    cv.text(11, 6, "i", kp.WHITE, 3)
    return cv


def make(outdir):
    kp.FONT.update(EXTRA_FONT)
    kp.write_bmp(os.path.join(outdir, "kwe_text_tool.bmp"), tool_strip(True))
    kp.write_bmp(os.path.join(outdir, "kwe_text_tool_disabled.bmp"), tool_strip(False))
    kp.write_bmp(os.path.join(outdir, "kwe_glyph_spacing.bmp"), spacing_marker())
    kp.write_bmp(os.path.join(outdir, "kwe_text_help_example.bmp"), help_example())
    kp.write_icon(os.path.join(outdir, "kwe_text_help.ico"), [help_icon()], kp.MAGENTA)
