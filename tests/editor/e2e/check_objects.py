#!/usr/bin/env python3
"""Checks the page objects of a file the editor saved, read from page 1's
content with an independent parser (pikepdf).

    check_objects.py pasted SOURCE SAVED WORD   the word of SOURCE's page 1
                                                lies at the same place in
                                                SAVED, in the same font
    check_objects.py ellipse SAVED L B R T      one stroked, unfilled path on
                                                top of the page spans the box
    check_objects.py aligned SAVED X1 Y1 ...    after the first (background)
                                                path the paths' lower-left
                                                corners are these, in order

Every check prints one line; the exit code is 1 when one failed."""
import re
import subprocess
import sys

import pikepdf

BOX_TOLERANCE = 0.5
# Curves are compared by their points; an ellipse of eight arcs touches its
# box at the on-curve points.
SHAPE_TOLERANCE = 1.5

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures += 1
    return ok


def qpdf_clean(path):
    result = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    check(result.returncode == 0, f"qpdf --check passes ({result.returncode})")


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


def words(path):
    result = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"],
                            capture_output=True, text=True, check=True)
    return [(m.group(5), [float(m.group(i)) for i in range(1, 5)]) for m in re.finditer(
        r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>',
        result.stdout)]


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


def main():
    mode = sys.argv[1]
    if mode == "pasted":
        pasted(*sys.argv[2:5])
    elif mode == "ellipse":
        ellipse(*sys.argv[2:7])
    elif mode == "aligned":
        aligned(sys.argv[2], *sys.argv[3:])
    else:
        print(__doc__)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
