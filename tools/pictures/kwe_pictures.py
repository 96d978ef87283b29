#!/usr/bin/env python3
"""Draws the editor's pictures: toolbar strips (24 x 23, pure green as the
transparent colour), menu image strips (20 x 20), the program and document
icons, and the About box bitmaps. Run at build time:

    kwe_pictures.py OUTPUT_FOLDER

Every picture is a small vector recipe rasterised here, so the repository
holds no image files."""
import math
import os
import struct
import sys

GREEN = (0, 255, 0)
MENU_BACK = (240, 240, 240)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (64, 64, 64)
GREY = (128, 128, 128)
LIGHT = (200, 200, 200)
BLUE = (32, 96, 192)
NAVY = (16, 48, 128)
SKY = (120, 170, 230)
RED = (200, 32, 32)
YELLOW = (240, 200, 64)
ORANGE = (230, 140, 40)
PAPER = (255, 255, 250)
FOLDER = (230, 190, 80)
GREENISH = (40, 150, 60)


class Canvas:
    def __init__(self, w, h, back):
        self.w, self.h = w, h
        self.px = [[back] * w for _ in range(h)]

    def put(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def box(self, x0, y0, x1, y1, inside, edge):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            if width == 1:
                self.put(x, y, c)
            else:
                r = (width - 1) / 2
                self.fill(x - r, y - r, x + r, y + r, c)

    def ellipse(self, cx, cy, rx, ry, c, filled=True, width=1):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if filled and d <= 1.0:
                    self.px[y][x] = c
                elif not filled:
                    inner = ((x - cx) / max(rx - width, 0.5)) ** 2 + ((y - cy) / max(ry - width, 0.5)) ** 2
                    if d <= 1.0 and inner > 1.0:
                        self.px[y][x] = c

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(self.w, int(b - 0.5) + 1)):
                    self.px[y][x] = c

    def arc(self, cx, cy, r, a0, a1, c, width=2):
        n = 60
        for i in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * i / n)
            self.line(cx + r * math.cos(a), cy - r * math.sin(a),
                      cx + r * math.cos(a), cy - r * math.sin(a), c, width)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch)
            if rows is None:
                x += 4 * scale
                continue
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "#":
                        self.fill(x + rx * scale, y + ry * scale,
                                  x + rx * scale + scale - 1, y + ry * scale + scale - 1, c)
            x += (len(rows[0]) + 1) * scale


# A 5 x 7 face for the few letters the pictures and bitmaps use.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "g": [".....", ".####", "#...#", "#...#", ".####", "....#", ".###."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "####.", "#....", "#...."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "t": [".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
}


# Pictograms, drawn into a box of side s (20 for menus, 24 x 23 for toolbars)
# at offset (ox, oy).
def page(cv, x0, y0, x1, y1, fold=4):
    cv.polygon([(x0, y0), (x1 - fold, y0), (x1 + 1, y0 + fold), (x1 + 1, y1 + 1), (x0, y1 + 1)], PAPER)
    cv.line(x0, y0, x1 - fold, y0, DARK)
    cv.line(x1 - fold, y0, x1, y0 + fold, DARK)
    cv.line(x1, y0 + fold, x1, y1, DARK)
    cv.line(x0, y1, x1, y1, DARK)
    cv.line(x0, y0, x0, y1, DARK)
    cv.line(x1 - fold, y0, x1 - fold, y0 + fold, GREY)
    cv.line(x1 - fold, y0 + fold, x1, y0 + fold, GREY)


def text_lines(cv, x0, y0, x1, n, c=GREY, gap=2):
    for i in range(n):
        cv.line(x0, y0 + i * gap, x1, y0 + i * gap, c)


def arrow(cv, x0, y0, x1, y1, c, width=2, head=4):
    cv.line(x0, y0, x1, y1, c, width)
    a = math.atan2(y1 - y0, x1 - x0)
    for s in (-1, 1):
        cv.line(x1, y1, x1 - head * math.cos(a + s * 0.6), y1 - head * math.sin(a + s * 0.6), c, width)


def p_new(cv, o):
    page(cv, o + 4, o + 2, o + 14, o + 16)
    cv.polygon([(o + 13, o), (o + 14, o + 2), (o + 16, o + 2), (o + 14.5, o + 3.5), (o + 15, o + 6),
                (o + 13, o + 4.5), (o + 11, o + 6), (o + 11.5, o + 3.5), (o + 10, o + 2), (o + 12, o + 2)], YELLOW)


def p_open(cv, o):
    cv.polygon([(o + 1, o + 5), (o + 6, o + 5), (o + 7, o + 6), (o + 14, o + 6), (o + 14, o + 15), (o + 1, o + 15)], FOLDER)
    cv.polygon([(o + 4, o + 9), (o + 18, o + 9), (o + 15, o + 15), (o + 1, o + 15)], YELLOW)
    cv.frame(o + 1, o + 5, o + 14, o + 15, DARK)
    arrow(cv, o + 12, o + 5, o + 16, o + 1, BLUE, 1, 2)


def p_save(cv, o):
    cv.box(o + 2, o + 2, o + 16, o + 16, BLUE, NAVY)
    cv.box(o + 5, o + 2, o + 13, o + 7, WHITE, NAVY)
    cv.fill(o + 10, o + 3, o + 11, o + 6, NAVY)
    cv.box(o + 4, o + 10, o + 14, o + 16, LIGHT, NAVY)


def p_print(cv, o):
    page(cv, o + 5, o + 1, o + 13, o + 7, 2)
    cv.box(o + 1, o + 7, o + 17, o + 13, LIGHT, DARK)
    cv.put(o + 15, o + 9, GREENISH)
    page(cv, o + 5, o + 11, o + 13, o + 17, 0)
    text_lines(cv, o + 7, o + 13, o + 11, 2)


def p_cut(cv, o):
    cv.line(o + 5, o + 1, o + 12, o + 12, DARK, 2)
    cv.line(o + 13, o + 1, o + 6, o + 12, DARK, 2)
    cv.ellipse(o + 5, o + 14, 3, 3, RED, False, 1.5)
    cv.ellipse(o + 13, o + 14, 3, 3, RED, False, 1.5)


def p_copy(cv, o):
    page(cv, o + 2, o + 1, o + 11, o + 12, 3)
    text_lines(cv, o + 4, o + 5, o + 9, 3)
    page(cv, o + 7, o + 6, o + 16, o + 17, 3)
    text_lines(cv, o + 9, o + 10, o + 14, 3)


def p_paste(cv, o):
    cv.box(o + 2, o + 3, o + 13, o + 16, FOLDER, DARK)
    cv.box(o + 5, o + 1, o + 10, o + 4, GREY, DARK)
    page(cv, o + 8, o + 7, o + 17, o + 17, 3)
    text_lines(cv, o + 10, o + 11, o + 15, 3)


def curved(cv, o, forward):
    if forward:
        cv.arc(o + 9, o + 11, 6, 160, 0, BLUE, 2)
        arrow(cv, o + 15, o + 11, o + 15, o + 12, BLUE, 2, 3)
        cv.polygon([(o + 12, o + 9), (o + 18, o + 9), (o + 15, o + 14)], BLUE)
    else:
        cv.arc(o + 9, o + 11, 6, 20, 180, BLUE, 2)
        cv.polygon([(o + 0, o + 9), (o + 6, o + 9), (o + 3, o + 14)], BLUE)


def p_undo(cv, o):
    curved(cv, o, False)


def p_redo(cv, o):
    curved(cv, o, True)


def p_about(cv, o):
    cv.ellipse(o + 9, o + 9, 8, 8, BLUE)
    cv.fill(o + 8, o + 4, o + 10, o + 5, WHITE)
    cv.fill(o + 8, o + 7, o + 10, o + 14, WHITE)


def magnifier(cv, o, sign):
    cv.ellipse(o + 8, o + 8, 6, 6, WHITE)
    cv.ellipse(o + 8, o + 8, 6, 6, DARK, False, 1.5)
    cv.line(o + 12, o + 12, o + 17, o + 17, DARK, 3)
    cv.line(o + 5, o + 8, o + 11, o + 8, BLUE, 2)
    if sign == "+":
        cv.line(o + 8, o + 5, o + 8, o + 11, BLUE, 2)


def p_zoomin(cv, o):
    magnifier(cv, o, "+")


def p_zoomout(cv, o):
    magnifier(cv, o, "-")


def p_fit(cv, o):
    cv.box(o + 2, o + 3, o + 16, o + 15, WHITE, DARK)
    arrow(cv, o + 9, o + 9, o + 4, o + 5, BLUE, 1, 2)
    arrow(cv, o + 9, o + 9, o + 14, o + 13, BLUE, 1, 2)


def p_check(cv, o):
    cv.line(o + 4, o + 9, o + 7, o + 13, BLACK, 2)
    cv.line(o + 7, o + 13, o + 14, o + 4, BLACK, 2)


def p_font(cv, o):
    cv.text(o + 2, o + 3, "A", NAVY, 2)
    cv.text(o + 12, o + 10, "a", RED, 1)


def p_text(cv, o):
    cv.text(o + 4, o + 2, "T", NAVY, 2)
    cv.line(o + 2, o + 17, o + 16, o + 17, GREY)


def p_graphics(cv, o):
    cv.ellipse(o + 7, o + 11, 5, 5, SKY)
    cv.ellipse(o + 7, o + 11, 5, 5, NAVY, False, 1)
    cv.polygon([(o + 9, o + 2), (o + 17, o + 2), (o + 17, o + 10), (o + 9, o + 10)], (250, 220, 120))
    cv.frame(o + 9, o + 2, o + 17, o + 10, ORANGE)


def p_shading(cv, o):
    for x in range(14):
        v = int(40 + 200 * x / 13)
        cv.line(o + 2 + x, o + 3, o + 2 + x, o + 15, (v, v, 255))
    cv.frame(o + 2, o + 3, o + 15, o + 15, NAVY)


def picture(cv, o):
    cv.box(o + 1, o + 3, o + 16, o + 15, SKY, DARK)
    cv.polygon([(o + 2, o + 14), (o + 7, o + 8), (o + 11, o + 12), (o + 13, o + 10), (o + 15, o + 14)], GREENISH)
    cv.ellipse(o + 12, o + 6, 1.6, 1.6, YELLOW)


def p_newimage(cv, o):
    picture(cv, o)
    cv.text(o + 12, o + 11, "+", RED, 1)


def p_imagefile(cv, o):
    picture(cv, o)
    cv.polygon([(o + 10, o + 12), (o + 14, o + 12), (o + 15, o + 13), (o + 18, o + 13), (o + 18, o + 18), (o + 10, o + 18)], FOLDER)
    cv.frame(o + 10, o + 12, o + 18, o + 18, DARK)


def p_editobject(cv, o):
    cv.polygon([(o + 4, o + 2), (o + 4, o + 16), (o + 7, o + 13), (o + 10, o + 18), (o + 12, o + 17), (o + 9, o + 12), (o + 13, o + 12)], WHITE)
    pts = [(o + 4, o + 2), (o + 4, o + 16), (o + 7, o + 13), (o + 10, o + 18), (o + 12, o + 17), (o + 9, o + 12), (o + 13, o + 12)]
    for a, b in zip(pts, pts[1:] + pts[:1]):
        cv.line(a[0], a[1], b[0], b[1], BLACK)


def p_delete(cv, o):
    cv.line(o + 3, o + 3, o + 15, o + 15, RED, 3)
    cv.line(o + 15, o + 3, o + 3, o + 15, RED, 3)


def triangle(cv, o, direction, x, c=BLUE):
    if direction < 0:
        cv.polygon([(o + x + 6, o + 3), (o + x + 6, o + 15), (o + x, o + 9)], c)
    else:
        cv.polygon([(o + x, o + 3), (o + x, o + 15), (o + x + 6, o + 9)], c)


def p_first(cv, o):
    cv.fill(o + 3, o + 3, o + 4, o + 15, BLUE)
    triangle(cv, o, -1, 5)
    triangle(cv, o, -1, 11)


def p_prev(cv, o):
    triangle(cv, o, -1, 6)


def p_next(cv, o):
    triangle(cv, o, 1, 6)


def p_last(cv, o):
    triangle(cv, o, 1, 2)
    triangle(cv, o, 1, 8)
    cv.fill(o + 14, o + 3, o + 15, o + 15, BLUE)


def p_layout(cv, o):
    page(cv, o + 3, o + 2, o + 14, o + 17, 3)
    cv.box(o + 5, o + 6, o + 12, o + 13, WHITE, RED)
    for x, y in ((5, 6), (12, 6), (5, 13), (12, 13)):
        cv.fill(o + x - 1, o + y - 1, o + x + 1, o + y + 1, RED)


def p_insertpage(cv, o):
    page(cv, o + 2, o + 2, o + 12, o + 16)
    cv.fill(o + 13, o + 7, o + 14, o + 16, GREENISH)
    cv.fill(o + 9, o + 11, o + 18, o + 12, GREENISH)


def p_deletepage(cv, o):
    page(cv, o + 2, o + 2, o + 12, o + 16)
    cv.line(o + 10, o + 9, o + 17, o + 16, RED, 2)
    cv.line(o + 17, o + 9, o + 10, o + 16, RED, 2)


def p_gotopage(cv, o):
    page(cv, o + 6, o + 2, o + 16, o + 16)
    arrow(cv, o + 1, o + 10, o + 10, o + 10, BLUE, 2, 3)


def align(cv, o, which):
    c = NAVY
    if which in ("left", "right", "center"):
        xs = {"left": (3, 3), "right": (15, 15), "center": (9, 9)}[which]
        cv.line(o + xs[0], o + 1, o + xs[0], o + 17, RED)
        for (y0, w) in ((4, 10), (11, 6)):
            if which == "left":
                x0 = 4
            elif which == "right":
                x0 = 15 - w
            else:
                x0 = 9 - w // 2
            cv.box(o + x0, o + y0, o + x0 + w - 1, o + y0 + 4, SKY, c)
    else:
        y = {"top": 3, "bottom": 15, "middle": 9}[which]
        cv.line(o + 1, o + y, o + 17, o + y, RED)
        for (x0, h) in ((3, 10), (11, 6)):
            if which == "top":
                y0 = 4
            elif which == "bottom":
                y0 = 15 - h
            else:
                y0 = 9 - h // 2
            cv.box(o + x0, o + y0, o + x0 + 4, o + y0 + h - 1, SKY, c)


def shape(cv, o, kind):
    if kind == "line":
        cv.line(o + 3, o + 15, o + 15, o + 3, NAVY, 2)
    elif kind == "rect":
        cv.frame(o + 3, o + 5, o + 15, o + 13, NAVY)
    elif kind == "filledrect":
        cv.box(o + 3, o + 5, o + 15, o + 13, SKY, NAVY)
    elif kind == "ellipse":
        cv.ellipse(o + 9, o + 9, 7, 5, NAVY, False, 1.2)
    else:
        cv.ellipse(o + 9, o + 9, 7, 5, SKY)
        cv.ellipse(o + 9, o + 9, 7, 5, NAVY, False, 1.2)


def p_filter(cv, o):
    cv.polygon([(o + 2, o + 3), (o + 16, o + 3), (o + 11, o + 9), (o + 11, o + 16), (o + 7, o + 14), (o + 7, o + 9)], SKY)
    cv.line(o + 2, o + 3, o + 16, o + 3, NAVY)


def p_back(cv, o):
    cv.box(o + 2, o + 2, o + 11, o + 11, SKY, NAVY)
    cv.box(o + 7, o + 7, o + 16, o + 16, WHITE, DARK)


def p_front(cv, o):
    cv.box(o + 7, o + 7, o + 16, o + 16, WHITE, DARK)
    cv.box(o + 2, o + 2, o + 11, o + 11, SKY, NAVY)


def p_rotl(cv, o):
    cv.arc(o + 9, o + 10, 6, 0, 270, BLUE, 2)
    cv.polygon([(o + 15, o + 6), (o + 15, o + 12), (o + 19, o + 9)], BLUE)


def p_rotr(cv, o):
    cv.arc(o + 9, o + 10, 6, -90, 180, BLUE, 2)
    cv.polygon([(o + 3, o + 6), (o + 3, o + 12), (o - 1, o + 9)], BLUE)


def p_merge(cv, o):
    cv.text(o + 1, o + 5, "ab", NAVY, 1)
    arrow(cv, o + 9, o + 15, o + 15, o + 15, RED, 1, 2)


def p_keyboard(cv, o):
    cv.box(o + 1, o + 5, o + 17, o + 14, LIGHT, DARK)
    for y in (7, 10):
        for x in range(3, 16, 3):
            cv.fill(o + x, o + y, o + x + 1, o + y + 1, DARK)
    cv.fill(o + 5, o + 12, o + 13, o + 12, DARK)


def p_spacing(cv, o):
    cv.text(o + 1, o + 5, "A", NAVY, 1)
    cv.text(o + 12, o + 5, "A", NAVY, 1)
    arrow(cv, o + 10, o + 15, o + 7, o + 15, RED, 1, 2)


def p_split(cv, o):
    cv.text(o + 2, o + 5, "ab", NAVY, 1)
    cv.line(o + 8, o + 2, o + 8, o + 16, RED)


def p_topath(cv, o):
    cv.text(o + 1, o + 2, "T", NAVY, 2)
    cv.fill(o + 12, o + 12, o + 14, o + 14, RED)
    cv.fill(o + 2, o + 15, o + 4, o + 17, RED)


def p_options(cv, o):
    cv.ellipse(o + 9, o + 9, 7, 7, GREY)
    cv.ellipse(o + 9, o + 9, 3, 3, WHITE)
    for a in range(0, 360, 45):
        r = math.radians(a)
        cv.fill(o + 9 + 7 * math.cos(r) - 1, o + 9 + 7 * math.sin(r) - 1,
                o + 9 + 7 * math.cos(r) + 1, o + 9 + 7 * math.sin(r) + 1, GREY)


def p_search(cv, o):
    magnifier(cv, o, "")


def p_selectall(cv, o):
    for x in range(2, 17, 2):
        cv.put(o + x, o + 2, DARK)
        cv.put(o + x, o + 16, DARK)
        cv.put(o + 2, o + x, DARK)
        cv.put(o + 16, o + x, DARK)
    cv.box(o + 5, o + 5, o + 13, o + 13, SKY, NAVY)


def p_convert(cv, o):
    p_topath(cv, o)


# The path editor's drawing toolbar.
def p_roundrect(cv, o):
    cv.frame(o + 4, o + 5, o + 14, o + 13, NAVY)
    for x, y in ((o + 4, o + 5), (o + 14, o + 5), (o + 4, o + 13), (o + 14, o + 13)):
        cv.put(x, y, GREEN)


def p_polyline(cv, o, closed=False):
    pts = [(o + 2, o + 15), (o + 6, o + 4), (o + 11, o + 12), (o + 16, o + 3)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        cv.line(x0, y0, x1, y1, NAVY, 1)
    if closed:
        cv.line(pts[-1][0], pts[-1][1], pts[0][0], pts[0][1], NAVY, 1)


def p_curve(cv, o, closed=False):
    for i in range(17):
        t = i / 16
        x = o + 2 + 14 * t
        y = o + 9 - 6 * math.sin(t * 2 * math.pi)
        cv.fill(x, y, x + 1, y + 1, NAVY)
    if closed:
        cv.line(o + 2, o + 9, o + 16, o + 9, NAVY, 1)


def p_select_figure(cv, o):
    cv.polygon([(o + 4, o + 2), (o + 4, o + 15), (o + 7, o + 12), (o + 10, o + 17), (o + 12, o + 16),
                (o + 9, o + 11), (o + 13, o + 11)], DARK)


def p_select_point(cv, o):
    p_select_figure(cv, o)
    cv.fill(o + 13, o + 2, o + 17, o + 6, BLUE)


def p_delete_figure(cv, o):
    p_curve(cv, o)
    cv.line(o + 4, o + 4, o + 14, o + 14, RED, 2)
    cv.line(o + 14, o + 4, o + 4, o + 14, RED, 2)


def p_exit_discard(cv, o):
    cv.line(o + 4, o + 4, o + 14, o + 14, RED, 2)
    cv.line(o + 14, o + 4, o + 4, o + 14, RED, 2)


def p_exit_save(cv, o):
    cv.line(o + 3, o + 9, o + 7, o + 14, GREENISH, 2)
    cv.line(o + 7, o + 14, o + 15, o + 4, GREENISH, 2)


# The shading tool's toolbar: a linear and a radial gradient.
def p_linear_shading(cv, o):
    for x in range(16):
        v = int(30 + 210 * x / 15)
        cv.line(o + 1 + x, o + 3, o + 1 + x, o + 15, (v, v // 2 + 60, 255 - v // 2))
    cv.frame(o + 1, o + 3, o + 16, o + 15, NAVY)


def p_radial_shading(cv, o):
    for r in range(8, 0, -1):
        v = int(40 + 200 * (8 - r) / 7)
        cv.ellipse(o + 8.5, o + 9, r, r, (255, v, v // 3))
    cv.ellipse(o + 8.5, o + 9, 8, 8, NAVY, False, 1)


PATH_PICTURES = {
    7001: lambda cv, o: shape(cv, o, "line"), 7002: lambda cv, o: shape(cv, o, "rect"),
    7003: lambda cv, o: shape(cv, o, "ellipse"), 7004: p_roundrect,
    7005: lambda cv, o: p_polyline(cv, o, True), 4474: p_polyline, 7009: p_curve,
    7006: lambda cv, o: p_curve(cv, o, True), 7024: p_delete_figure, 7025: p_fit,
    7007: p_select_figure, 7008: p_select_point, 7026: p_exit_discard, 7027: p_exit_save,
    7507: p_linear_shading, 7508: p_radial_shading,
}


PICTURES = {
    57600: p_new, 57601: p_open, 57603: p_save, 57607: p_print, 57634: p_copy,
    57637: p_paste, 57643: p_undo, 57644: p_redo, 57664: p_about, 5025: p_zoomout,
    5044: p_zoomin, 57635: p_cut, 5102: p_font, 5140: p_text,
    5068: p_graphics, 7504: p_shading, 5191: p_newimage, 5192: p_imagefile, 5032: p_editobject,
    5174: p_editobject, 5033: p_delete, 5177: p_first, 5179: p_prev, 5178: p_next,
    5181: p_last, 8130: p_layout, 5026: p_insertpage, 5027: p_deletepage, 5038: p_gotopage,
    5229: lambda cv, o: align(cv, o, "left"), 5230: lambda cv, o: align(cv, o, "right"),
    5231: lambda cv, o: align(cv, o, "top"), 5232: lambda cv, o: align(cv, o, "bottom"),
    5233: lambda cv, o: align(cv, o, "center"), 5234: lambda cv, o: align(cv, o, "middle"),
    7900: lambda cv, o: shape(cv, o, "line"), 7901: lambda cv, o: shape(cv, o, "rect"),
    7906: lambda cv, o: shape(cv, o, "filledrect"), 7902: lambda cv, o: shape(cv, o, "ellipse"),
    7907: lambda cv, o: shape(cv, o, "filledellipse"), 7905: lambda cv, o: shape(cv, o, "line"),
    5142: p_filter, 5045: p_back, 5046: p_front, 5041: p_rotl, 5042: p_rotr,
    5054: p_merge, 5065: p_keyboard, 5066: p_spacing, 5067: p_split, 5236: p_convert,
    5040: p_options, 5268: p_search, 5039: p_selectall,
}
PICTURES.update(PATH_PICTURES)
# The menus' image 11 is the check mark of checked items: its place in the
# menu image table holds an identifier that no menu item has.
MENU_CHECK_IMAGE = 5207
PICTURES[MENU_CHECK_IMAGE] = p_check

# The commands of each strip, in button order (separators left out).
MENU_IMAGES = [57600, 57601, 57603, 57607, 57634, 57637, 57643, 57644, 57664, 5025, 5044,
               MENU_CHECK_IMAGE, 57635, 5102, 5140, 5068, 5191, 5192, 5032, 5033, 5177, 5179, 5178, 5181, 8130,
               5026, 5229, 5230, 5231, 5232, 5233, 5234, 7900, 7901, 7906, 7902, 7907]
TOOLBARS = {
    # normal bitmap, disabled bitmap: commands
    (301, 302): [57600, 57601, 57603, 57607, 57635, 57634, 57637, 57643, 57644, 57664],
    (335, 334): [57643, 57644, 57635, 57634, 57637, 5033, 5039],
    (312, 314): [5177, 5179, 5178, 5181, 5038, 5026, 5027, 8130],
    (304, 315): [5142, 5174, 5045, 5046, 5041, 5042],
    (401, 402): [5140, 5068, 7504, 5191, 5192, 7905],
    (313, 316): [5044, 5025],
    (318, 319): [5054, 5065, 5066, 5067, 5236],
    (330, 331): [7001, 7002, 7003, 7004, 7005, 4474, 7009, 7006, 7024, 7025, 7007, 7008,
                 7026, 7027],
    (378, 377): [7507, 7508],
}
# Single pictures: the Align button's for each choice (normal, disabled),
# and the Add Shape button's for each shape.
ALIGN_PICTURES = {5229: (371, 370), 5230: (375, 374), 5231: (365, 376), 5232: (367, 366),
                  5233: (369, 368), 5234: (373, 372)}
SHAPE_PICTURES = {7900: 389, 7901: 391, 7906: 387, 7902: 383, 7907: 385}


def greyed(c, back):
    if c == back:
        return c
    g = (30 * c[0] + 59 * c[1] + 11 * c[2]) // 100
    g = 128 + g // 2
    return (g, g, g)


def highlighted(c, back):
    if c == back:
        return (204, 228, 247)
    return c


def strip(commands, w, h, back, variant=None):
    cv = Canvas(w * len(commands), h, back)
    for i, cmd in enumerate(commands):
        one = Canvas(w, h, back)
        PICTURES.get(cmd, p_options)(one, 2 if w > 20 else 1)
        for y in range(h):
            for x in range(w):
                c = one.px[y][x]
                if variant:
                    c = variant(c, back)
                cv.px[y][i * w + x] = c
    return cv


def write_bmp(path, cv):
    row = (cv.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        line = bytearray()
        for x in range(cv.w):
            r, g, b = cv.px[y][x]
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_bmp_indexed(path, cv, colours):
    """An 8-bit bitmap whose colour table holds the given number of entries,
    the picture's own colours first (the rest black)."""
    table = []
    for row in cv.px:
        for c in row:
            if c not in table:
                table.append(c)
    if len(table) > colours:
        raise ValueError(f"{path}: {len(table)} colours, at most {colours}")
    index = {c: i for i, c in enumerate(table)}
    table += [(0, 0, 0)] * (colours - len(table))
    row = (cv.w + 3) & ~3
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        line = bytes(index[c] for c in cv.px[y])
        data += line + b"\0" * (row - len(line))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 8, 0, len(data), 2835, 2835, colours,
                       colours)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def icon_image(cv, transparent):
    """One icon or cursor image: a 32-bit colour bitmap and its AND mask."""
    xor = bytearray()
    for y in range(cv.h - 1, -1, -1):
        for x in range(cv.w):
            c = cv.px[y][x]
            a = 0 if c == transparent else 255
            xor += bytes((c[2], c[1], c[0], a))
    mask_row = ((cv.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(cv.h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(cv.w):
            if cv.px[y][x] == transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_icon(path, images, transparent, cursor_hotspot=None):
    kind = 2 if cursor_hotspot else 1
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = [icon_image(cv, transparent) for cv in images]
    for cv, blob in zip(images, blobs):
        a, b = cursor_hotspot if cursor_hotspot else (1, 32)
        out += struct.pack("<BBBBHHII", cv.w % 256, cv.h % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


MAGENTA = (255, 0, 255)


def program_icon(size, document):
    cv = Canvas(size, size, MAGENTA)
    s = size / 32
    page(cv, 5 * s, 2 * s, 25 * s, 29 * s, int(6 * s))
    if document:
        cv.fill(8 * s, 8 * s, 20 * s, 11 * s, RED)
        text_lines(cv, 8 * s, 15 * s, 21 * s, 5, GREY, max(2, int(3 * s)))
    else:
        cv.fill(8 * s, 8 * s, 22 * s, 13 * s, RED)
        cv.text(9 * s, 9 * s, "PDF" if size >= 32 else "", WHITE, 1)
        cv.line(14 * s, 28 * s, 29 * s, 13 * s, NAVY, max(2, int(3 * s)))
        cv.polygon([(12 * s, 30 * s), (13 * s, 26 * s), (16 * s, 29 * s)], DARK)
    return cv


def about_bitmap(w, h, title):
    cv = Canvas(w, h, WHITE)
    for y in range(h):
        t = y / h
        c = (int(20 + 30 * t), int(60 + 60 * t), int(140 + 80 * t))
        for x in range(w):
            cv.px[y][x] = c
    cv.fill(0, int(h * 0.78), w, h, (235, 240, 250))
    if title:
        cv.text(20, 16, "Zelto", WHITE, 3)
        cv.text(20, 46, "Pagewright", WHITE, 4)
        page(cv, w - 110, 14, w - 40, 104, 16)
        cv.fill(w - 100, 34, w - 60, 44, RED)
        text_lines(cv, w - 100, 56, w - 52, 12, GREY, 4)
    return cv


def credits_bitmap(w, h):
    cv = Canvas(w, h, (245, 247, 252))
    for x in range(0, w, 12):
        for y in range(0, h, 12):
            cv.put(x, y, (220, 228, 242))
    return cv


# The path editor's cursors, 32 x 32: an arrow shape or a cross of the
# handle's direction, with their hot spots.
def cursor_picture(kind):
    cv = Canvas(32, 32, MAGENTA)
    c = 15
    if kind == "cross":
        cv.fill(c - 8, c, c + 9, c + 1, BLACK)
        cv.fill(c, c - 8, c + 1, c + 9, BLACK)
    elif kind == "point":
        cv.fill(c - 8, c, c + 9, c + 1, BLACK)
        cv.fill(c, c - 8, c + 1, c + 9, BLACK)
        cv.frame(c - 3, c - 3, c + 4, c + 4, BLACK)
    elif kind == "move":
        cv.fill(c - 9, c, c + 10, c + 1, BLACK)
        cv.fill(c, c - 9, c + 1, c + 10, BLACK)
        for d in range(4):
            cv.fill(c - 9 + d, c - d, c - 8 + d, c + d + 1, BLACK)
            cv.fill(c + 9 - d, c - d, c + 10 - d, c + d + 1, BLACK)
            cv.fill(c - d, c - 9 + d, c + d + 1, c - 8 + d, BLACK)
            cv.fill(c - d, c + 9 - d, c + d + 1, c + 10 - d, BLACK)
    elif kind == "we":
        cv.fill(c - 9, c, c + 10, c + 1, BLACK)
    elif kind == "ns":
        cv.fill(c, c - 9, c + 1, c + 10, BLACK)
    elif kind == "nesw":
        cv.line(c - 8, c + 8, c + 8, c - 8, BLACK, 1)
    elif kind == "nwse":
        cv.line(c - 8, c - 8, c + 8, c + 8, BLACK, 1)
    elif kind == "rotate":
        cv.arc(c, c, 8, 200, 430, BLACK, 2)
    elif kind == "shear_h":
        cv.fill(c - 9, c - 3, c + 4, c - 2, BLACK)
        cv.fill(c - 4, c + 3, c + 9, c + 4, BLACK)
    elif kind == "shear_v":
        cv.fill(c - 3, c - 9, c - 2, c + 4, BLACK)
        cv.fill(c + 3, c - 4, c + 4, c + 9, BLACK)
    return cv


PATH_CURSORS = {208: "move", 7013: "cross", 7014: "move", 7015: "point", 7016: "shear_h",
                7017: "shear_v", 7018: "rotate", 7019: "we", 7020: "ns", 7021: "nesw",
                7022: "nwse"}


def layout_frame(cv, o, colour):
    """A page with a coloured frame round it or its content."""
    page(cv, o + 5, 2, o + 18, 20, 3)
    cv.frame(o + 3, 1, o + 20, 21, colour)


def p_layout_size(cv, o):
    layout_frame(cv, o, RED)
    arrow(cv, o + 14, 16, o + 22, 22, RED, 1, 3)


def p_layout_clip(cv, o):
    page(cv, o + 4, 2, o + 19, 20, 3)
    cv.frame(o + 7, 6, o + 16, 16, GREENISH)
    cv.frame(o + 8, 7, o + 15, 15, GREENISH)


def p_layout_rotate(cv, o):
    page(cv, o + 6, 5, o + 17, 19, 3)
    curved(cv, o, True)


def p_layout_reset(cv, o):
    page(cv, o + 6, 3, o + 18, 20, 3)
    curved(cv, o, False)


def p_layout_exit(cv, o):
    page(cv, o + 6, 3, o + 18, 20, 3)
    cv.line(o + 3, 6, o + 13, 16, RED, 2)
    cv.line(o + 13, 6, o + 3, 16, RED, 2)


def p_layout_save(cv, o):
    page(cv, o + 6, 3, o + 18, 20, 3)
    cv.line(o + 3, 12, o + 7, 17, GREENISH, 2)
    cv.line(o + 7, 17, o + 15, 6, GREENISH, 2)


PICTURES.update({8101: p_layout_size, 8102: p_layout_clip, 8103: p_layout_rotate,
                 8104: p_layout_reset, 8110: p_layout_exit, 8109: p_layout_save})
TOOLBARS[(322, 323)] = [8101, 8102, 8103, 8104, 8110, 8109]


def rotate_mark():
    """The 15 x 15 mark at the page's centre while free rotation is chosen."""
    cv = Canvas(15, 15, MAGENTA)
    for i in range(40):
        a = math.pi * 2 * i / 48
        cv.put(7 + 5 * math.cos(a), 7 + 5 * math.sin(a), NAVY)
    cv.polygon([(9, 0), (13, 3), (9, 5)], NAVY)
    return cv


def rotate_cursor():
    """The 32 x 32 rotation cursor: a turning arrow round a dot."""
    cv = Canvas(32, 32, MAGENTA)
    for i in range(44):
        a = math.pi * 2 * i / 52
        for r in (7, 8):
            cv.put(15 + r * math.cos(a), 15 + r * math.sin(a), BLACK)
    cv.polygon([(20, 4), (26, 9), (19, 11)], BLACK)
    cv.fill(14, 14, 16, 16, BLACK)
    return cv


def find_icon(kind, enabled):
    """The find dialog's 16 x 16 button icons: previous and next triangles
    (grey when disabled), the options arrow and the red stop square."""
    cv = Canvas(16, 16, MAGENTA)
    colour = BLUE if enabled else LIGHT
    edge = NAVY if enabled else GREY
    if kind == "prev":
        cv.polygon([(4, 11), (12, 11), (8, 5)], colour)
        cv.line(4, 12, 12, 12, edge)
    elif kind == "next":
        cv.polygon([(4, 5), (12, 5), (8, 11)], colour)
        cv.line(4, 4, 12, 4, edge)
    elif kind == "options":
        cv.polygon([(1, 7), (7, 7), (4, 10)], DARK)
    else:
        cv.box(4, 4, 11, 11, RED, (130, 20, 20))
    return cv


FIND_ICONS = {5238: ("prev", False), 5239: ("prev", True), 5240: ("next", False),
              5241: ("next", True), 5242: ("options", True), 5243: ("stop", True)}


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for (normal, disabled), commands in TOOLBARS.items():
        write_bmp(os.path.join(out, f"bmp{normal}.bmp"), strip(commands, 24, 23, GREEN))
        write_bmp(os.path.join(out, f"bmp{disabled}.bmp"), strip(commands, 24, 23, GREEN, greyed))
    for cmd, (normal, disabled) in ALIGN_PICTURES.items():
        write_bmp(os.path.join(out, f"bmp{normal}.bmp"), strip([cmd], 24, 23, GREEN))
        write_bmp(os.path.join(out, f"bmp{disabled}.bmp"), strip([cmd], 24, 23, GREEN, greyed))
    for cmd, bitmap in SHAPE_PICTURES.items():
        write_bmp(os.path.join(out, f"bmp{bitmap}.bmp"), strip([cmd], 24, 23, GREEN))
    write_bmp(os.path.join(out, "bmp305.bmp"), strip(MENU_IMAGES, 20, 20, MENU_BACK))
    write_bmp(os.path.join(out, "bmp306.bmp"), strip(MENU_IMAGES, 20, 20, MENU_BACK, greyed))
    write_bmp(os.path.join(out, "bmp307.bmp"), strip(MENU_IMAGES, 20, 20, MENU_BACK, highlighted))
    write_bmp(os.path.join(out, "bmp356.bmp"), about_bitmap(500, 300, True))
    # The credits' background: 457 x 148 in a table of 32 colours, which the
    # credits control realises as the picture's own palette.
    write_bmp_indexed(os.path.join(out, "bmp357.bmp"), credits_bitmap(457, 148), 32)
    write_icon(os.path.join(out, "kwe.ico"), [program_icon(32, False), program_icon(16, False)], MAGENTA)
    write_icon(os.path.join(out, "kwedoc.ico"), [program_icon(32, True), program_icon(16, True)], MAGENTA)
    for cursor, kind in PATH_CURSORS.items():
        write_icon(os.path.join(out, f"kwe_cursor_{cursor}.cur"), [cursor_picture(kind)], MAGENTA,
                   (15, 15))
    write_bmp(os.path.join(out, "bmp8150.bmp"), rotate_mark())
    write_icon(os.path.join(out, "cur8111.cur"), [rotate_cursor()], MAGENTA, (15, 15))
    for number, (kind, enabled) in FIND_ICONS.items():
        write_icon(os.path.join(out, f"ico{number}.ico"), [find_icon(kind, enabled)], MAGENTA)


if __name__ == "__main__":
    main()
