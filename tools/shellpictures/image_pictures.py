"""The image editor's pictures: the tool box's button icons (20 x 20, a
normal and a hover picture each), the swap button's icon, the tool box's
header bitmap and the painting tools' cursors (32 x 32), written as files
with the resource fragment image_pictures.rc that names them. Drawn with
the editor's picture helpers in tools/pictures."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures"))
import kwe_pictures as kp  # noqa: E402

CLEAR = (255, 0, 255)  # transparent
HOVER = (204, 228, 247)
PINK = (240, 160, 170)
BROWN = (150, 100, 50)
SIZE = 20


def lasso(cv):
    cv.ellipse(10, 7, 7, 4.5, kp.DARK, False, 1.2)
    cv.line(5, 10, 6, 15, kp.DARK)
    cv.line(6, 15, 4, 18, kp.DARK)


def marquee(cv):
    for x in range(3, 17, 2):
        cv.put(x, 4, kp.DARK)
        cv.put(x + 1, 15, kp.DARK)
    for y in range(4, 16, 2):
        cv.put(3, y, kp.DARK)
        cv.put(16, y + 1, kp.DARK)


def wand(cv):
    cv.line(3, 17, 12, 8, kp.DARK, 2)
    cv.line(12, 8, 13, 7, kp.WHITE, 2)
    for a in range(0, 360, 45):
        r = 4 if a % 90 == 0 else 2.5
        cv.line(14, 6, 14 + r * math.cos(math.radians(a)), 6 - r * math.sin(math.radians(a)), kp.YELLOW)


def polygon(cv):
    pts = [(3, 15), (6, 4), (12, 8), (17, 3), (15, 16)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        cv.line(a[0], a[1], b[0], b[1], kp.DARK)
    for x, y in pts:
        cv.fill(x - 1, y - 1, x, y, kp.BLUE)


def eraser(cv):
    cv.polygon([(3, 12), (10, 5), (17, 9), (10, 16)], PINK)
    cv.polygon([(3, 12), (6, 9), (13, 13), (10, 16)], kp.WHITE)
    for a, b in (((3, 12), (10, 5)), ((10, 5), (17, 9)), ((17, 9), (10, 16)), ((10, 16), (3, 12)),
                 ((6, 9), (13, 13))):
        cv.line(a[0], a[1], b[0], b[1], kp.DARK)


def brush(cv, tip=kp.BLUE):
    cv.line(17, 2, 9, 10, BROWN, 2)
    cv.fill(7, 10, 9, 12, kp.GREY)
    cv.polygon([(3, 17), (6, 11), (9, 14)], tip)


def bucket(cv):
    cv.polygon([(4, 8), (11, 3), (16, 10), (9, 15)], kp.LIGHT)
    for a, b in (((4, 8), (11, 3)), ((11, 3), (16, 10)), ((16, 10), (9, 15)), ((9, 15), (4, 8))):
        cv.line(a[0], a[1], b[0], b[1], kp.DARK)
    cv.polygon([(4, 8), (9, 15), (5, 13)], kp.BLUE)
    cv.ellipse(4, 16, 1.6, 2, kp.BLUE)


def clone_brush(cv):
    brush(cv, kp.GREENISH)
    cv.ellipse(15, 15, 3, 3, kp.RED, False, 1)
    cv.put(15, 15, kp.RED)


def clone_stamp(cv):
    cv.ellipse(10, 5, 3, 3, BROWN)
    cv.fill(9, 7, 11, 11, BROWN)
    cv.box(4, 11, 16, 14, kp.GREY, kp.DARK)
    cv.fill(3, 16, 17, 17, kp.RED)


def lollipop(cv, face, edge):
    cv.line(12, 11, 17, 17, kp.DARK, 2)
    cv.ellipse(8, 7, 5, 5, face)
    cv.ellipse(8, 7, 5, 5, edge, False, 1)


def dodge(cv):
    lollipop(cv, kp.WHITE, kp.DARK)


def burn(cv):
    cv.polygon([(4, 17), (4, 8), (7, 5), (10, 8), (13, 5), (16, 8), (16, 17)], (210, 170, 130))
    cv.line(4, 17, 4, 8, kp.DARK)
    cv.line(16, 17, 16, 8, kp.DARK)
    cv.ellipse(10, 11, 2.5, 2.5, kp.BLACK)


def zoom(cv):
    cv.ellipse(8, 8, 6, 6, kp.SKY)
    cv.ellipse(8, 8, 6, 6, kp.DARK, False, 1.5)
    cv.line(12, 12, 17, 17, kp.DARK, 3)


def eyedropper(cv):
    cv.line(4, 16, 12, 8, kp.SKY, 2)
    cv.line(4, 16, 12, 8, kp.DARK)
    cv.ellipse(14, 6, 3, 3, kp.DARK)
    cv.put(3, 17, kp.BLUE)


def flip(cv, vertical):
    def p(a, b):
        return (b, a) if vertical else (a, b)
    x0, y0 = p(10, 2)
    x1, y1 = p(10, 17)
    cv.line(x0, y0, x1, y1, kp.GREY)
    ax, ay = p(8, 10)
    bx, by = p(2, 10)
    kp.arrow(cv, ax, ay, bx, by, kp.BLUE, 2, 3)
    ax, ay = p(12, 10)
    bx, by = p(18, 10)
    kp.arrow(cv, ax, ay, bx, by, kp.BLUE, 2, 3)


def from_menu(draw):
    return lambda cv: draw(cv, 1)


def swap(cv):
    """A bent arrow with a head at each end: from the front swatch to the back."""
    cv.line(6, 5, 14, 5, kp.DARK, 2)
    cv.line(14, 5, 14, 13, kp.DARK, 2)
    cv.polygon([(2, 5), (7, 1), (7, 9)], kp.DARK)
    cv.polygon([(14, 17), (10, 12), (18, 12)], kp.DARK)


# Icon id pairs (normal, hover) and the drawing of each tool box button.
BUTTONS = [
    ((6056, 6057), lasso), ((6071, 6070), marquee), ((6031, 6030), wand),
    ((6188, 6187), polygon), ((6043, 6042), eraser), ((6053, 6052), brush),
    ((6061, 6060), bucket), ((6047, 6046), clone_brush), ((6049, 6048), clone_stamp),
    ((6035, 6034), dodge), ((6037, 6036), burn), ((6077, 6076), zoom),
    ((6045, 6044), eyedropper), ((6041, 6040), from_menu(kp.p_cut)),
    ((6033, 6032), from_menu(kp.p_copy)), ((6055, 6054), from_menu(kp.p_paste)),
    ((6065, 6064), lambda cv: flip(cv, False)), ((6067, 6066), lambda cv: flip(cv, True)),
    ((6073, 6072), from_menu(kp.p_undo)), ((6063, 6062), from_menu(kp.p_redo)),
    ((6051, 6050), from_menu(kp.p_imagefile)), ((6069, 6068), from_menu(kp.p_save)),
]


# --- cursors: 32 x 32 with a white edge round the black lines --------------

def cross(cv, x, y, r):
    cv.line(x - r, y, x + r, y, kp.BLACK)
    cv.line(x, y - r, x, y + r, kp.BLACK)


def c_paint(cv):
    cv.ellipse(15, 15, 6, 6, kp.BLACK, False, 1)
    cross(cv, 15, 15, 2)


def c_block(cv):
    cv.frame(11, 11, 19, 19, kp.BLACK)


def c_eyedropper(cv):
    cv.line(1, 30, 12, 19, kp.BLACK, 2)
    cv.ellipse(15, 16, 4, 4, kp.BLACK)


def c_with_cross(shape):
    def draw(cv):
        cross(cv, 6, 6, 5)
        shape(cv)
    return draw


def c_lasso(cv):
    cv.ellipse(20, 16, 8, 5, kp.BLACK, False, 1)
    cv.line(14, 20, 16, 26, kp.BLACK)


def c_wand(cv):
    cv.line(14, 28, 24, 18, kp.BLACK, 2)


def c_bucket(cv):
    cv.polygon([(14, 18), (21, 12), (27, 19), (20, 25)], kp.WHITE)
    for a, b in (((14, 18), (21, 12)), ((21, 12), (27, 19)), ((27, 19), (20, 25)), ((20, 25), (14, 18))):
        cv.line(a[0], a[1], b[0], b[1], kp.BLACK)


def c_polygon(cv):
    pts = [(14, 26), (16, 14), (24, 18), (27, 27)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        cv.line(a[0], a[1], b[0], b[1], kp.BLACK)


def c_marquee(cv):
    cross(cv, 15, 15, 7)


def c_zoom(sign):
    def draw(cv):
        cv.ellipse(12, 12, 8, 8, kp.WHITE)
        cv.ellipse(12, 12, 8, 8, kp.BLACK, False, 1.2)
        cv.line(18, 18, 27, 27, kp.BLACK, 3)
        cv.line(8, 12, 16, 12, kp.BLACK)
        if sign == "+":
            cv.line(12, 8, 12, 16, kp.BLACK)
    return draw


def c_move(cv):
    cv.line(15, 3, 15, 27, kp.BLACK)
    cv.line(3, 15, 27, 15, kp.BLACK)
    for (x, y), (dx, dy) in (((15, 3), (0, 1)), ((15, 27), (0, -1)), ((3, 15), (1, 0)), ((27, 15), (-1, 0))):
        cv.polygon([(x, y), (x + 3 * dx + 3 * dy, y + 3 * dy + 3 * dx),
                    (x + 3 * dx - 3 * dy, y + 3 * dy - 3 * dx)], kp.BLACK)


def c_clone_source(cv):
    cv.ellipse(15, 15, 7, 7, kp.BLACK, False, 1)
    cross(cv, 15, 15, 10)


# Cursor id, drawing and hot spot.
CURSORS = [
    (6207, c_paint, (15, 15)), (6208, c_block, (15, 15)), (6209, c_eyedropper, (1, 30)),
    (6210, c_with_cross(c_lasso), (6, 6)), (6211, c_with_cross(c_wand), (6, 6)),
    (6212, c_with_cross(c_bucket), (6, 6)), (6213, c_with_cross(c_polygon), (6, 6)),
    (6214, c_marquee, (15, 15)), (6217, c_zoom("+"), (12, 12)), (6223, c_move, (15, 15)),
    (6225, c_clone_source, (15, 15)), (6255, c_zoom("-"), (12, 12)),
]


def outlined(cv):
    """Every black pixel gets a white edge, so the cursor shows on any image."""
    out = kp.Canvas(cv.w, cv.h, CLEAR)
    for y in range(cv.h):
        for x in range(cv.w):
            if cv.px[y][x] != kp.BLACK:
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    if 0 <= x + dx < cv.w and 0 <= y + dy < cv.h and cv.px[y + dy][x + dx] == CLEAR:
                        out.px[y + dy][x + dx] = kp.WHITE
    for y in range(cv.h):
        for x in range(cv.w):
            if cv.px[y][x] != CLEAR:
                out.px[y][x] = cv.px[y][x]
    return out


def header_bitmap(w, h):
    """A band shading from blue to white with three paint dots."""
    cv = kp.Canvas(w, h, kp.WHITE)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(kp.NAVY, kp.SKY))
        cv.fill(0, y, w - 1, y, c)
    for i, c in enumerate((kp.RED, kp.YELLOW, kp.GREENISH)):
        cv.ellipse(14 + i * 16, h / 2, 5, 5, c)
        cv.ellipse(14 + i * 16, h / 2, 5, 5, kp.WHITE, False, 1)
    return cv


def drawn(draw, back):
    cv = kp.Canvas(SIZE, SIZE, back)
    draw(cv)
    return cv


def hovered(cv):
    """The same picture on a light ground."""
    out = kp.Canvas(cv.w, cv.h, CLEAR)
    for y in range(cv.h):
        for x in range(cv.w):
            c = cv.px[y][x]
            inside = 1 <= x < cv.w - 1 and 1 <= y < cv.h - 1
            out.px[y][x] = HOVER if c == CLEAR and inside else c
    return out


def make(outdir, write):
    lines = ["// Drawn by image_pictures.py: the image tool box's icons, header and the tool cursors."]

    def keep(name, path_writer):
        path = os.path.join(outdir, name)
        tmp = path + ".new"
        path_writer(tmp)
        with open(tmp, "rb") as f:
            data = f.read()
        os.remove(tmp)
        write(path, data)

    for (normal, hover), draw in BUTTONS:
        cv = drawn(draw, CLEAR)
        keep("image_%d.ico" % normal, lambda p, cv=cv: kp.write_icon(p, [cv], CLEAR))
        keep("image_%d.ico" % hover, lambda p, cv=cv: kp.write_icon(p, [hovered(cv)], CLEAR))
        lines.append('%d ICON "image_%d.ico"' % (normal, normal))
        lines.append('%d ICON "image_%d.ico"' % (hover, hover))
    cv = drawn(swap, CLEAR)
    keep("image_6221.ico", lambda p: kp.write_icon(p, [cv], CLEAR))
    lines.append('6221 ICON "image_6221.ico"')
    keep("image_6222.bmp", lambda p: kp.write_bmp(p, header_bitmap(64, 34)))
    lines.append('6222 BITMAP "image_6222.bmp"')
    for number, draw, hotspot in CURSORS:
        cv = kp.Canvas(32, 32, CLEAR)
        draw(cv)
        keep("image_%d.cur" % number,
             lambda p, cv=cv, hs=hotspot: kp.write_icon(p, [outlined(cv)], CLEAR, hs))
        lines.append('%d CURSOR "image_%d.cur"' % (number, number))
    write(os.path.join(outdir, "image_pictures.rc"), ("\n".join(lines) + "\n").encode())
