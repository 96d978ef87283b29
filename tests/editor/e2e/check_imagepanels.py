#!/usr/bin/env python3
"""Compares the image of a saved document with the pixels the raster core
expects (imagepanels_expect's raw RGB rows):

    check_imagepanels.py SAVED EXPECTED.raw W H SHIFT

The first image drawn on page 1 must be W x H pixels and equal the expected
pixels exactly; SHIFT > 0 also tries the expected picture moved by up to
SHIFT pixels (the driver's window points may round by one), and reports
the shift that matched."""
import sys

import pikepdf


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        check.failed = True


check.failed = False


def differing(saved, expected, w, h, dx, dy):
    count = 0
    for y in range(h):
        for x in range(w):
            sx, sy = x + dx, y + dy
            want = expected[(y * w + x) * 3:(y * w + x) * 3 + 3]
            got = saved.getpixel((sx, sy)) if 0 <= sx < w and 0 <= sy < h else (255, 255, 255)
            count += tuple(want) != tuple(got)
    return count


def main():
    saved_path, raw_path, w, h, shift = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:6])
    with open(raw_path, "rb") as f:
        expected = f.read()
    with pikepdf.open(saved_path) as pdf:
        images = list(pdf.pages[0].images.values())
        check(len(images) == 1, f"the page holds one image ({len(images)})")
        if not images:
            return 1
        picture = pikepdf.PdfImage(images[0])
        check((picture.width, picture.height) == (w, h),
              f"the image has {picture.width} x {picture.height} pixels")
        saved = picture.as_pil_image().convert("RGB")
    changed = sum(1 for i in range(0, len(expected), 3) if expected[i:i + 3] != b"\xff\xff\xff")
    check(changed > 0, f"the expected picture differs from white in {changed} pixels")
    best = None
    for dy in range(-shift, shift + 1):
        for dx in range(-shift, shift + 1):
            count = differing(saved, expected, w, h, dx, dy)
            if best is None or count < best[0]:
                best = (count, dx, dy)
    check(best[0] == 0, f"{best[0]} of {w * h} pixels differ from the raster core's "
          f"(picture moved by {best[1]}, {best[2]})")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
