#!/usr/bin/env python3
"""Checks a shading the editor saved, with independent tools.

    check_shading.py axial SAVED X0 Y0 X1 Y1
        the page paints one axial shading whose Coords are X0 Y0 X1 Y1 (page
        space), whose function stitches the second preset's four blends, and
        which another renderer draws in the preset's colours along the axis
    check_shading.py make-radial PATH
        a page where two clipped objects paint one radial shading, Coords
        150 400 20 200 400 90
    check_shading.py radial SAVED DRIVER_OUTPUT [UNDONE]
        the first object's start circle grew by 30 pixels at the scale the
        driver printed, nothing else of its Coords changed, and the second
        object still paints the shading as it was; in the file saved with
        the edit undone, when given, both paint the shading as it was
    check_shading.py make PATH
        a page with an axial shading (Sh0) clipped to 100 500 300 650 and a
        radial one (Sh1, centre 225 275, radius 120) clipped to
        100 150 350 400, both from red to blue
    check_shading.py extend SAVED START END
        the painted radial shading has Extend [START END] (true or false)
        and its Coords; the axial one has no Extend

Every check prints one line; the exit code is 1 when one failed."""
import subprocess
import sys
import tempfile

import pikepdf

from check_saved import check, qpdf_clean
import check_saved

# Coords come from pixels of a 96 dpi screen: three quarters of a point each.
COORD_TOLERANCE = 1.0
COLOUR_TOLERANCE = 14
# The stop strip places stops on its pixels: a few thousandths off.
BOUND_TOLERANCE = 0.005
# The second preset's stops (position, red, green, blue).
PRESET = [(0, 246, 241, 178), (0.3, 202, 227, 204), (0.6, 152, 216, 227),
          (0.8, 106, 182, 202), (1, 68, 153, 177)]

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
    qpdf_clean(saved)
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


RADIAL = [150, 400, 20, 200, 400, 90]


def make_radial(path):
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    function = pikepdf.Dictionary(FunctionType=2, Domain=[0, 1], C0=[1, 1, 0], C1=[0, 0, 1], N=1)
    shading = pdf.make_indirect(pikepdf.Dictionary(
        ShadingType=3, ColorSpace=pikepdf.Name.DeviceRGB, Coords=RADIAL,
        Extend=[True, True], Function=function))
    page.Resources = pikepdf.Dictionary(Shading=pikepdf.Dictionary(Sh1=shading))
    page.Contents = pdf.make_stream(
        b"q 50 300 250 200 re W n /Sh1 sh Q q 320 300 250 200 re W n /Sh1 sh Q")
    pdf.save(path)


def painted_coords(pdf):
    """The Coords of each shading the page paints, in content order."""
    page = pdf.pages[0]
    named = page.Resources.Shading
    coords = []
    for operands, operator in pikepdf.parse_content_stream(page):
        if str(operator) == "sh":
            coords.append([float(c) for c in named[str(operands[0])].Coords])
    return coords


def radial(saved, driver_output, undone=None):
    scale = None
    with open(driver_output) as f:
        for line in f:
            if "scale " in line:
                scale = float(line.split("scale ")[1])
    if not check(scale is not None, "the driver printed its scale"):
        return
    qpdf_clean(saved)
    with pikepdf.open(saved) as pdf:
        painted = painted_coords(pdf)
    if not check(len(painted) == 2, f"the page paints two shadings ({len(painted)})"):
        return
    first, second = painted
    want = RADIAL[2] + 30 / scale
    check(abs(first[2] - want) <= 1.5 / scale, f"the start circle grew to {first[2]:.2f} ({want:.2f})")
    check(all(abs(a - b) < 0.01 for i, (a, b) in enumerate(zip(first, RADIAL)) if i != 2) and
          len(first) == 6, f"the rest of its Coords stayed ({first})")
    check(second == [float(c) for c in RADIAL], f"the other object keeps the shading ({second})")
    if undone is None:
        return
    with pikepdf.open(undone) as pdf:
        painted = painted_coords(pdf)
    check(painted == [[float(c) for c in RADIAL]] * 2,
          f"undone, both objects paint the shading as it was ({painted})")


TWO_RADIAL = [225, 275, 0, 225, 275, 120]


def make(path):
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    function = pdf.make_indirect(pikepdf.Dictionary(
        FunctionType=2, Domain=[0, 1], C0=[1, 0, 0], C1=[0, 0, 1], N=1))
    axial = pdf.make_indirect(pikepdf.Dictionary(
        ShadingType=2, ColorSpace=pikepdf.Name.DeviceRGB, Coords=[100, 0, 300, 0],
        Function=function))
    radial = pdf.make_indirect(pikepdf.Dictionary(
        ShadingType=3, ColorSpace=pikepdf.Name.DeviceRGB, Coords=TWO_RADIAL,
        Function=function))
    page.Resources = pikepdf.Dictionary(Shading=pikepdf.Dictionary(Sh0=axial, Sh1=radial))
    page.Contents = pdf.make_stream(
        b"q 100 500 200 150 re W n /Sh0 sh Q q 100 150 250 250 re W n /Sh1 sh Q")
    pdf.save(path)


def painted(pdf):
    """The shadings the page paints with sh, by ShadingType."""
    page = pdf.pages[0]
    found = {}
    for operands, operator in pikepdf.parse_content_stream(page):
        if str(operator) == "sh":
            shading = page.Resources.Shading[str(operands[0])]
            found.setdefault(int(shading.ShadingType), []).append(shading)
    return found


def extend(saved, start, end):
    qpdf_clean(saved)
    with pikepdf.open(saved) as pdf:
        found = painted(pdf)
        radial = found.get(3, [])
        if not check(len(radial) == 1, f"the page paints one radial shading ({len(radial)})"):
            return
        got = [bool(v) for v in radial[0].get("/Extend", [])]
        check(got == [start == "true", end == "true"], f"its Extend is [{start} {end}] ({got})")
        coords = [float(v) for v in radial[0].Coords]
        check(coords == TWO_RADIAL, f"its Coords stayed ({coords})")
        check(all("/Extend" not in axial for axial in found.get(2, [])),
              "the axial shading has no Extend")


def main():
    if len(sys.argv) == 7 and sys.argv[1] == "axial":
        axial(*sys.argv[2:7])
    elif len(sys.argv) == 3 and sys.argv[1] == "make-radial":
        make_radial(sys.argv[2])
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "radial":
        radial(*sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "extend":
        extend(*sys.argv[2:5])
    else:
        print(__doc__)
        return 2
    return 1 if check_saved.failures else 0


if __name__ == "__main__":
    sys.exit(main())
