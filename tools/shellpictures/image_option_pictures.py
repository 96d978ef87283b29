"""The brush buttons of the image tool's option panels: a round brush at
rest, and the same brush on a lit, framed ground under the mouse. 16 x 16
icons, drawn from simple shapes."""
import math
import os

CLEAR = (0, 0, 0, 0)
HANDLE = (150, 90, 40, 255)
FERRULE = (170, 170, 180, 255)
TUFT = (30, 30, 30, 255)
LIT = (200, 215, 235, 255)
EDGE = (90, 110, 150, 255)


def brush(ground):
    px = [[ground] * 16 for _ in range(16)]
    # The handle runs from the top right toward the centre.
    for i in range(6):
        for w in (0, 1):
            px[1 + i][13 - i + w] = HANDLE
    # The metal band, then a round tuft at the bottom left.
    for i in range(2):
        for w in (0, 1, 2):
            px[7 + i][7 - i + w] = FERRULE
    for y in range(16):
        for x in range(16):
            if math.hypot(x - 4.5, y - 11.5) <= 3.2:
                px[y][x] = TUFT
    return px


def lit_brush():
    px = brush(LIT)
    for i in range(16):
        px[0][i] = px[15][i] = px[i][0] = px[i][15] = EDGE
    return px


def make(outdir, write_if_changed, icon_file):
    write_if_changed(os.path.join(outdir, "kwe_brush_button.ico"), icon_file(brush(CLEAR)))
    write_if_changed(os.path.join(outdir, "kwe_brush_button_hot.ico"), icon_file(lit_brush()))
