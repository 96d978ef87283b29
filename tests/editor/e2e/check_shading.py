#!/usr/bin/env python3
"""Fixtures and checks of the shading scenarios, with pikepdf and qpdf.

    check_shading.py make OUT.pdf
        one 612 x 792 page: an axial shading (Sh0) clipped to 100 500 300 650
        and a radial one (Sh1, centre 225 275, radius 120) clipped to
        100 150 350 400, both from red to blue
    check_shading.py extend FILE START END
        the saved radial shading has Extend [START END] (true or false) and
        its Coords; the axial one has no Extend; qpdf --check is clean
"""
import subprocess
import sys

import pikepdf

RADIAL_COORDS = [225, 275, 0, 225, 275, 120]


def make(out):
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    function = pdf.make_indirect(pikepdf.Dictionary(
        FunctionType=2, Domain=[0, 1], C0=[1, 0, 0], C1=[0, 0, 1], N=1))
    axial = pdf.make_indirect(pikepdf.Dictionary(
        ShadingType=2, ColorSpace=pikepdf.Name.DeviceRGB, Coords=[100, 0, 300, 0],
        Function=function))
    radial = pdf.make_indirect(pikepdf.Dictionary(
        ShadingType=3, ColorSpace=pikepdf.Name.DeviceRGB, Coords=RADIAL_COORDS,
        Function=function))
    page.Resources = pikepdf.Dictionary(Shading=pikepdf.Dictionary(Sh0=axial, Sh1=radial))
    page.Contents = pdf.make_stream(
        b"q 100 500 200 150 re W n /Sh0 sh Q q 100 150 250 250 re W n /Sh1 sh Q")
    pdf.save(out)


def shadings(path):
    """The shadings the page's content paints with sh, by ShadingType."""
    pdf = pikepdf.open(path)
    page = pdf.pages[0]
    found = {}
    for operands, operator in pikepdf.parse_content_stream(page):
        if str(operator) != "sh":
            continue
        shading = page.Resources.Shading[str(operands[0])]
        found.setdefault(int(shading.ShadingType), []).append(shading)
    return found


def qpdf_clean(path):
    run = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout + run.stderr)
    return run.returncode == 0


def extend(path, start, end):
    found = shadings(path)
    ok = True
    radial = found.get(3, [])
    if len(radial) != 1:
        print(f"FAILED: the saved page paints {len(radial)} radial shadings")
        return False
    want = [start == "true", end == "true"]
    got = [bool(v) for v in radial[0].get("/Extend", [])]
    print(f"radial Extend {got}, Coords {[float(v) for v in radial[0].Coords]}")
    if got != want:
        print(f"FAILED: Extend {got}, expected {want}")
        ok = False
    if [float(v) for v in radial[0].Coords] != RADIAL_COORDS:
        print("FAILED: the radial shading's Coords changed")
        ok = False
    for axial in found.get(2, []):
        if "/Extend" in axial:
            print("FAILED: the axial shading got an Extend")
            ok = False
    if not qpdf_clean(path):
        print("FAILED: qpdf --check")
        ok = False
    return ok


def main():
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
        return 0
    if command == "extend":
        return 0 if extend(sys.argv[2], sys.argv[3], sys.argv[4]) else 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
