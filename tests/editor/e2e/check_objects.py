#!/usr/bin/env python3
"""Checks the page objects of a file the editor saved, read from page 1's
content with an independent parser (pikepdf).

    check_objects.py pasted SOURCE SAVED WORD   the word of SOURCE's page 1
                                                lies at the same place in
                                                SAVED, in the same font
    check_objects.py ellipse SAVED L B R T      one stroked, unfilled path on
                                                top of the page spans the box
    check_objects.py lines SAVED WORD...         the words stand one under the
                                                other, near the top-left
                                                corner, in that order
    check_objects.py picture SAVED W H X Y       one image drawn W x H points
                                                with its lower-left corner at
                                                (X, Y)
    check_objects.py held-corner SAVED X TOP W H one image, grown from W x H
                                                points, whose top-left corner
                                                is still (X, TOP) to a
                                                hundredth of a point
    check_objects.py new-image SAVED W H X Y     as picture, and the image is
                                                W x H pixels, all white
    check_objects.py aligned SAVED X1 Y1 ...    after the first (background)
                                                path the paths' lower-left
                                                corners are these, in order

Every check prints one line; the exit code is 1 when one failed."""
import os
import subprocess
import sys

import pikepdf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_saved import BOX_TOLERANCE, check, qpdf_clean, words  # noqa: E402
import check_saved  # noqa: E402

# Curves are compared by their points; an ellipse of eight arcs touches its
# box at the on-curve points.
SHAPE_TOLERANCE = 1.5


def multiply(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D,
            e * A + f * C + E, e * B + f * D + F)


def apply(m, x, y):
    return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])


def numbers(operands):
    out = []
    for value in operands:
        try:
            out.append(float(value))
        except (TypeError, ValueError):
            pass
    return out


def painted_paths(path):
    """(fill colour, filled, stroked, box) of every painted path of page 1,
    in painting order; boxes hold every point through the CTM."""
    found = []
    with pikepdf.open(path) as pdf:
        page = pdf.pages[0]
        ctm = (1, 0, 0, 1, 0, 0)
        stack = []
        fill = ()
        points = []
        for operands, op in pikepdf.parse_content_stream(page):
            op = str(op)
            nums = numbers(operands)
            if op == "q":
                stack.append((ctm, fill))
            elif op == "Q" and stack:
                ctm, fill = stack.pop()
            elif op == "cm":
                ctm = multiply(tuple(nums), ctm)
            elif op in ("g", "rg", "k", "sc", "scn"):
                fill = tuple(round(v, 3) for v in nums)
            elif op in ("m", "l"):
                points.append(apply(ctm, nums[0], nums[1]))
            elif op in ("c", "v", "y"):
                points += [apply(ctm, nums[i], nums[i + 1]) for i in range(0, len(nums), 2)]
            elif op == "re":
                x, y, w, h = nums
                points += [apply(ctm, x, y), apply(ctm, x + w, y + h)]
            elif op in ("f", "F", "f*", "S", "s", "B", "B*", "b", "b*", "n"):
                if op != "n" and points:
                    xs, ys = [p[0] for p in points], [p[1] for p in points]
                    found.append((fill, op not in ("S", "s"), op in ("S", "s", "B", "B*", "b", "b*"),
                                  (min(xs), min(ys), max(xs), max(ys))))
                points = []
    return found


def fonts(path):
    result = subprocess.run(["pdffonts", "-f", "1", "-l", "1", path], capture_output=True,
                            text=True, check=True)
    return {line.split()[0] for line in result.stdout.splitlines()[2:] if line.strip()}


def pasted(source, saved, word):
    qpdf_clean(saved)
    want = dict(words(source)).get(word)
    got = dict(words(saved)).get(word)
    check(want is not None, f"the source has {word!r}")
    ok = got is not None and want is not None and all(
        abs(a - b) <= BOX_TOLERANCE for a, b in zip(got, want))
    check(ok, f"{word!r} is at {got} in the saved file, at {want} in the source")
    check(bool(fonts(source) & fonts(saved)),
          f"the saved file uses the source's font ({fonts(saved)} of {fonts(source)})")


def ellipse(saved, left, bottom, right, top):
    qpdf_clean(saved)
    paths = painted_paths(saved)
    check(len(paths) == 2, f"two paths: the square and one new path ({len(paths)})")
    if not paths:
        return
    _, filled, stroked, box = paths[-1]
    check(stroked and not filled, f"the new path on top is stroked and not filled")
    want = [float(left), float(bottom), float(right), float(top)]
    ok = all(abs(a - b) <= SHAPE_TOLERANCE for a, b in zip(box, want))
    check(ok, f"it spans {[round(v, 2) for v in box]}, expected {want}")


def aligned(saved, *corners):
    qpdf_clean(saved)
    paths = painted_paths(saved)
    want = [(float(corners[i]), float(corners[i + 1])) for i in range(0, len(corners), 2)]
    check(len(paths) == len(want) + 1, f"{len(want) + 1} paths ({len(paths)})")
    if paths:
        check(paths[0][0] == (0.5,), f"the grey background is painted first ({paths[0][0]})")
    got = [(round(p[3][0], 2), round(p[3][1], 2)) for p in paths[1:]]
    ok = len(got) == len(want) and all(
        abs(a[0] - b[0]) <= BOX_TOLERANCE and abs(a[1] - b[1]) <= BOX_TOLERANCE
        for a, b in zip(got, want))
    check(ok, f"the squares' corners are {got}, expected {want}")


# Pasted text lines start this far from the page's top-left corner (points),
# the first baseline one font size lower.
PASTE_INSET = 10


def lines(saved, *expected):
    qpdf_clean(saved)
    found = dict(words(saved))
    tops = []
    for word in expected:
        box = found.get(word)
        if not check(box is not None, f"{word!r} is on the page"):
            return
        check(abs(box[0] - PASTE_INSET) <= 2, f"{word!r} starts {box[0]:.2f} points from the left")
        tops.append(box[1])
    check(tops == sorted(tops) and len(set(tops)) == len(tops) and tops[0] >= PASTE_INSET - 2,
          f"each line stands below the one before ({tops})")


def images_drawn(path):
    """The CTM of every image XObject drawn on page 1."""
    drawn = []
    with pikepdf.open(path) as pdf:
        page = pdf.pages[0]
        ctm, stack = (1, 0, 0, 1, 0, 0), []
        xobjects = page.Resources.get("/XObject", {})
        for operands, op in pikepdf.parse_content_stream(page):
            op = str(op)
            if op == "q":
                stack.append(ctm)
            elif op == "Q" and stack:
                ctm = stack.pop()
            elif op == "cm":
                ctm = multiply(tuple(numbers(operands)), ctm)
            elif op == "Do" and xobjects.get(operands[0]) is not None and \
                    xobjects[operands[0]].get("/Subtype") == "/Image":
                drawn.append(ctm)
    return drawn


def picture(saved, width, height, x, y):
    qpdf_clean(saved)
    drawn = images_drawn(saved)
    check(len(drawn) == 1, f"one image drawn ({len(drawn)})")
    want = (float(width), 0, 0, float(height), float(x), float(y))
    ok = len(drawn) == 1 and all(abs(a - b) <= BOX_TOLERANCE for a, b in zip(drawn[0], want))
    check(ok, f"drawn with {drawn[0] if drawn else None}, expected {want}")


def held_corner(saved, x, top, width, height):
    qpdf_clean(saved)
    drawn = images_drawn(saved)
    check(len(drawn) == 1, f"one image drawn ({len(drawn)})")
    if len(drawn) != 1:
        return
    a, b, c, d, e, f = drawn[0]
    check(b == 0 and c == 0 and a > float(width) and d > float(height),
          f"the image is drawn upright and larger: {a:.3f} x {d:.3f} points")
    left, upper = e, f + d
    check(abs(left - float(x)) <= 0.01 and abs(upper - float(top)) <= 0.01,
          f"its top-left corner stays: ({left:.3f}, {upper:.3f}), expected ({x}, {top})")


def new_image(saved, width, height, x, y):
    picture(saved, width, height, x, y)
    with pikepdf.open(saved) as pdf:
        images = list(pdf.pages[0].images.values())
        if not images:
            return
        image = pikepdf.PdfImage(images[0])
        check((image.width, image.height) == (int(width), int(height)),
              f"the image has {image.width} x {image.height} pixels")
        low = min(band[0] for band in image.as_pil_image().convert("RGB").getextrema())
        check(low == 255, f"every pixel is white (darkest sample {low})")


def main():
    mode = sys.argv[1]
    if mode == "pasted":
        pasted(*sys.argv[2:5])
    elif mode == "ellipse":
        ellipse(*sys.argv[2:7])
    elif mode == "picture":
        picture(*sys.argv[2:7])
    elif mode == "held-corner":
        held_corner(*sys.argv[2:7])
    elif mode == "new-image":
        new_image(*sys.argv[2:7])
    elif mode == "lines":
        lines(sys.argv[2], *sys.argv[3:])
    elif mode == "aligned":
        aligned(sys.argv[2], *sys.argv[3:])
    else:
        print(__doc__)
        return 2
    return 1 if check_saved.failures else 0


if __name__ == "__main__":
    sys.exit(main())
