#!/usr/bin/env python3
"""Checks a shading the editor saved, with independent tools.

    check_shading.py axial SAVED X0 Y0 X1 Y1
        the page paints one axial shading whose Coords are X0 Y0 X1 Y1 (page
        space), whose function stitches the second preset's four blends, and
        which another renderer draws in the preset's colours along the axis

Every check prints one line; the exit code is 1 when one failed."""
import subprocess
import sys
import tempfile

import pikepdf

# Coords come from pixels of a 96 dpi screen: three quarters of a point each.
COORD_TOLERANCE = 1.0
COLOUR_TOLERANCE = 14
# The stop strip places stops on its pixels: a few thousandths off.
BOUND_TOLERANCE = 0.005
# The second preset's stops (position, red, green, blue).
PRESET = [(0, 246, 241, 178), (0.3, 202, 227, 204), (0.6, 152, 216, 227),
          (0.8, 106, 182, 202), (1, 68, 153, 177)]

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures += 1
    return ok


def preset_colour(t):
    for (p0, *c0), (p1, *c1) in zip(PRESET, PRESET[1:]):
        if p0 <= t <= p1:
            share = (t - p0) / (p1 - p0)
            return [a + (b - a) * share for a, b in zip(c0, c1)]
    return PRESET[-1][1:]


def shadings(pdf):
    page = pdf.pages[0]
    found = []
    resources = page.obj.get("/Resources", pikepdf.Dictionary())
    for _, shading in resources.get("/Shading", pikepdf.Dictionary()).items():
        found.append(shading)
    return found


def check_function(function):
    check(int(function.FunctionType) == 3, "the function stitches")
    bounds = [float(b) for b in function.Bounds]
    check(all(abs(a - b) < BOUND_TOLERANCE for a, b in zip(bounds, [0.3, 0.6, 0.8])) and
          len(bounds) == 3,
          f"its Bounds are the preset's inner stops ({bounds})")
    parts = list(function.Functions)
    check(len(parts) == 4 and len(function.Encode) == 8, "four parts, each with its Encode")
    for i, part in enumerate(parts):
        c0 = [float(v) * 255 for v in part.C0]
        c1 = [float(v) * 255 for v in part.C1]
        want0, want1 = PRESET[i][1:], PRESET[i + 1][1:]
        check(int(part.FunctionType) == 2 and float(part.N) == 1 and
              all(abs(a - b) < 1 for a, b in zip(c0 + c1, list(want0) + list(want1))),
              f"part {i} blends the preset's stops {i} and {i + 1}")


def rendered(path, folder):
    subprocess.run(["pdftoppm", "-r", "72", "-singlefile", path, f"{folder}/page"], check=True)
    with open(f"{folder}/page.ppm", "rb") as f:
        data = f.read()
    magic, width, height, maxval, samples = data.split(maxsplit=4)
    return int(width), int(height), samples


def axial(saved, x0, y0, x1, y1):
    x0, y0, x1, y1 = map(float, (x0, y0, x1, y1))
    result = subprocess.run(["qpdf", "--check", saved], capture_output=True, text=True)
    check(result.returncode == 0, f"qpdf --check passes ({result.returncode})")
    with pikepdf.open(saved) as pdf:
        found = shadings(pdf)
        if not check(len(found) == 1, f"the page has one shading ({len(found)})"):
            return
        shading = found[0]
        check(int(shading.ShadingType) == 2, "it is axial")
        coords = [float(c) for c in shading.Coords]
        check(len(coords) == 4 and
              all(abs(a - b) <= COORD_TOLERANCE for a, b in zip(coords, [x0, y0, x1, y1])),
              f"its Coords are the moved handle's ({coords})")
        check(str(shading.ColorSpace) == "/DeviceRGB", "in DeviceRGB")
        check_function(shading.Function)
        height = float(pdf.pages[0].mediabox[3])
    with tempfile.TemporaryDirectory() as folder:
        width, rows, samples = rendered(saved, folder)
        for t in (0.1, 0.5, 0.9):
            x = int(x0 + (x1 - x0) * t)
            y = int(height - (y0 + (y1 - y0) * t))
            pixel = list(samples[(y * width + x) * 3:(y * width + x) * 3 + 3])
            want = preset_colour(t)
            check(all(abs(a - b) <= COLOUR_TOLERANCE for a, b in zip(pixel, want)),
                  f"rendered at {int(t * 100)} % of the axis: {pixel}, the preset's {[int(v) for v in want]}")


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "axial":
        axial(*sys.argv[2:7])
    else:
        print(__doc__)
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
