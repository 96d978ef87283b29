#!/usr/bin/env python3
"""Checks a file the editor saved, by meaning, with independent tools.

    check_saved.py same ORIGINAL SAVED     same pages, text and pixels
    check_saved.py box SAVED L B R T       one page of that MediaBox
    check_saved.py outline FILE SHOWN      the titles the driver saw in the
                                           bookmark tree ("title\tDEPTH\tTEXT"
                                           lines) are the file's outline
    check_saved.py view SCREEN.bmp PDF X Y RIGHT BOTTOM DPI [PAGE]
                                           the canvas at (X, Y) shows the page
    check_saved.py moved ORIGINAL SAVED WORD DX
                                           only the word moved, DX points right
    check_saved.py shapes SAVED RED(L T R B) BLUE(L T R B)
                                           where the red and blue paths lie
    check_saved.py inks SAVED COLOUR L T R B ... | COLOUR none ...
                                           where the red, green or blue ink
                                           lies, or that there is none
    check_saved.py layout ORIGINAL SAVED ROTATE L B R T WORD DX
                                           page 1 turned and cropped so, its
                                           MediaBox kept, and the word moved
                                           DX points in the page's own space
    check_saved.py image ORIGINAL SAVED yes|no
                                           a stroke along row 50, columns 20
                                           to 80, of one placement of an image
                                           was kept (yes) or not (no)

Every check prints one line; the exit code is 1 when one failed."""
import subprocess
import sys
import tempfile

import pikepdf

# Pixels of a 50 dpi rendering may differ this much on average (0-255):
# both renderings come from the same renderer, so only rounding differs.
PIXEL_TOLERANCE = 1.0
BOX_TOLERANCE = 0.5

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


def page_count(path):
    with pikepdf.open(path) as pdf:
        return len(pdf.pages)


def text(path):
    result = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True)
    return b" ".join(result.stdout.split())


def pixels(path, folder, stem):
    subprocess.run(["pdftoppm", "-r", "50", "-gray", path, f"{folder}/{stem}"], check=True)
    import glob
    pages = []
    for name in sorted(glob.glob(f"{folder}/{stem}*.pgm")):
        with open(name, "rb") as f:
            data = f.read()
        # P5 header: magic, width, height, maxval, then the samples.
        parts = data.split(maxsplit=4)
        pages.append((int(parts[1]), int(parts[2]), parts[4]))
    return pages


def same(original, saved):
    qpdf_clean(saved)
    check(page_count(saved) == page_count(original), "same page count")
    check(text(saved) == text(original), "same text (pdftotext)")
    with tempfile.TemporaryDirectory() as folder:
        a = pixels(original, folder, "a")
        b = pixels(saved, folder, "b")
        check(len(a) == len(b), "same number of rendered pages")
        for i, ((wa, ha, pa), (wb, hb, pb)) in enumerate(zip(a, b)):
            if not check((wa, ha) == (wb, hb), f"page {i + 1} has the same size"):
                continue
            diff = sum(abs(x - y) for x, y in zip(pa, pb)) / max(1, len(pa))
            check(diff <= PIXEL_TOLERANCE, f"page {i + 1} pixels match (mean difference {diff:.3f})")


def box(saved, left, bottom, right, top):
    qpdf_clean(saved)
    with pikepdf.open(saved) as pdf:
        check(len(pdf.pages) == 1, "one page")
        media = [float(v) for v in pdf.pages[0].obj.get("/MediaBox", pikepdf.Array())]
        want = [float(left), float(bottom), float(right), float(top)]
        ok = len(media) == 4 and all(abs(m - w) <= BOX_TOLERANCE for m, w in zip(media, want))
        check(ok, f"MediaBox {media} is {want}")


def outline(path, shown):
    expected = []
    with pikepdf.open(path) as pdf:
        def walk(node, depth):
            child = node.get("/First")
            while child is not None and len(expected) < 2000 and depth < 32:
                title = "".join(c if ord(c) >= 32 else " " for c in str(child.get("/Title", "")))
                expected.append((depth, title))
                walk(child, depth + 1)
                child = child.get("/Next")
        if "/Outlines" in pdf.Root:
            walk(pdf.Root.Outlines, 0)
    seen = []
    with open(shown, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("title\t"):
                _, depth, title = line.rstrip("\n").split("\t", 2)
                seen.append((int(depth), title))
    check(len(expected) > 1 and seen == expected,
          f"the tree shows the file's outline ({seen} against {expected})")
# The canvas against pdftoppm at the same resolution, compared in blocks so
# that the two renderers' anti-aliasing of glyph edges does not count; a
# blank, shifted or wrongly scaled page changes whole blocks.
BLOCK = 8
BLOCK_TOLERANCE = 64
MEAN_BLOCK_TOLERANCE = 3.0
INK_LEVEL = 235


def read_bmp_gray(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    row = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        line = data[offset + source * row: offset + source * row + width * 3]
        rows.append([(line[i] + line[i + 1] + line[i + 2]) // 3 for i in range(0, width * 3, 3)])
    return rows


def blocks(get, width, height):
    out = []
    for by in range(0, height - BLOCK + 1, BLOCK):
        for bx in range(0, width - BLOCK + 1, BLOCK):
            total = sum(get(bx + i, by + j) for j in range(BLOCK) for i in range(BLOCK))
            out.append(total / (BLOCK * BLOCK))
    return out


def render_gray(pdf, dpi, page):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["pdftoppm", "-r", dpi, "-gray", "-f", str(page), "-l", str(page), pdf,
                        f"{folder}/p"], check=True)
        import glob
        with open(sorted(glob.glob(f"{folder}/p*.pgm"))[0], "rb") as f:
            parts = f.read().split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]


def view(screen, pdf, x, y, right, bottom, dpi, page="1"):
    """The canvas shows the page block by block like pdftoppm's rendering."""
    x, y, right, bottom = int(x), int(y), int(right), int(bottom)
    shot = read_bmp_gray(screen)
    pw, ph, samples = render_gray(pdf, dpi, page)
    width, height = min(pw, right - x), min(ph, bottom - y)
    check(width > 100 and height > 100, f"the page area is on the screen ({width} x {height})")
    ours = blocks(lambda i, j: shot[y + j][x + i], width, height)

    def page_blocks(pixels_of_page, stride):
        return blocks(lambda i, j: pixels_of_page[j * stride + i], width, height)

    theirs = page_blocks(samples, pw)
    diffs = [abs(a - b) for a, b in zip(ours, theirs)]
    worst = max(diffs) if diffs else 0
    mean = sum(diffs) / max(1, len(diffs))
    ink_ours = sum(1 for v in ours if v < INK_LEVEL)
    ink_theirs = sum(1 for v in theirs if v < INK_LEVEL)
    check(ink_theirs > 0 and abs(ink_ours - ink_theirs) <= max(2, ink_theirs // 4),
          f"the canvas shows the page's ink ({ink_ours} blocks, pdftoppm {ink_theirs})")
    check(worst <= BLOCK_TOLERANCE and mean <= MEAN_BLOCK_TOLERANCE,
          f"the canvas matches page {page} (worst block {worst:.1f}, mean {mean:.3f})")


def words(path):
    result = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", path, "-"],
                            capture_output=True, text=True, check=True)
    import re
    found = []
    for m in re.finditer(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" '
                         r'yMax="([-\d.]+)">([^<]*)</word>', result.stdout):
        found.append((m.group(5), [float(m.group(i)) for i in range(1, 5)]))
    return found


def moved(original, saved, word, dx):
    qpdf_clean(saved)
    check(page_count(saved) == page_count(original), "same page count")
    before, after = words(original), words(saved)
    check(sorted(w for w, _ in before) == sorted(w for w, _ in after), "the same words on page 1")
    by_word = dict(after)
    for name, box in before:
        got = by_word.get(name)
        if got is None:
            continue
        want = [box[0] + float(dx), box[1], box[2] + float(dx), box[3]] if name == word else box
        ok = all(abs(a - b) <= BOX_TOLERANCE for a, b in zip(got, want))
        check(ok, f"{name!r} is at {[round(v, 2) for v in got]}, expected {[round(v, 2) for v in want]}")
    with tempfile.TemporaryDirectory() as folder:
        a = pixels(original, folder, "a")[1:]
        b = pixels(saved, folder, "b")[1:]
        same_rest = all(pa == pb for (_, _, pa), (_, _, pb) in zip(a, b))
        check(same_rest, "the other pages render as before")


def ink_boxes(path):
    """Bounding boxes (left, top, right, bottom in points from the top) of the
    red and of the blue ink of page 1 at 72 dpi."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["pdftoppm", "-r", "72", "-f", "1", "-l", "1", path, f"{folder}/p"],
                       check=True)
        import glob
        with open(sorted(glob.glob(f"{folder}/p*.ppm"))[0], "rb") as f:
            parts = f.read().split(maxsplit=4)
    width, height, samples = int(parts[1]), int(parts[2]), parts[4]
    boxes = {"red": None, "green": None, "blue": None}
    for y in range(height):
        for x in range(width):
            r, g, b = samples[(y * width + x) * 3:(y * width + x) * 3 + 3]
            colour = ("red" if r > 200 and g < 80 and b < 80 else
                      "green" if g > 200 and r < 80 and b < 80 else
                      "blue" if b > 200 and r < 80 and g < 80 else None)
            if colour:
                old = boxes[colour] or (x, y, x + 1, y + 1)
                boxes[colour] = (min(old[0], x), min(old[1], y), max(old[2], x + 1), max(old[3], y + 1))
    return boxes


def shapes(saved, *expected):
    """The red and blue shapes of page 1 fill these boxes (points, y from the top)."""
    qpdf_clean(saved)
    boxes = ink_boxes(saved)
    want = {"red": [float(v) for v in expected[0:4]], "blue": [float(v) for v in expected[4:8]]}
    for colour in ("red", "blue"):
        got = boxes[colour]
        ok = got is not None and all(abs(a - b) <= 1.5 for a, b in zip(got, want[colour]))
        check(ok, f"the {colour} path fills {got}, expected {want[colour]}")


def make_triangle(path):
    """A page with one stroked blue triangle (100 400) (200 400) (150 500)."""
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    page.Contents = pdf.make_stream(b"0 0 1 RG 2 w 100 400 m 200 400 l 150 500 l h S")
    pdf.save(path)


def make_clipped(path):
    """A page with a red square clipped by the triangle (100 400) (200 400) (150 500)."""
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    page.Contents = pdf.make_stream(
        b"q 100 400 m 200 400 l 150 500 l h W n 1 0 0 rg 80 380 150 150 re f Q")
    pdf.save(path)


def make_clipped_twice(path):
    """The red square clipped by a wide pentagon (40 380) (400 380) (420 460)
    (400 540) (40 540) and within it by the triangle (100 400) (200 400)
    (150 500)."""
    pdf = pikepdf.new()
    page = pdf.add_blank_page(page_size=(612, 792))
    page.Contents = pdf.make_stream(
        b"q 40 380 m 400 380 l 420 460 l 400 540 l 40 540 l h W n"
        b" 100 400 m 200 400 l 150 500 l h W n 1 0 0 rg 80 380 150 150 re f Q")
    pdf.save(path)


def clip(saved, expected):
    """Page 1 clips with a path through the expected points and still fills
    the red square."""
    qpdf_clean(saved)
    paths = painted_paths(saved)
    clips = [points for ops, points, op in paths if op == "n"]
    want = [float(v) for v in expected.split()]
    want = list(zip(want[0::2], want[1::2]))
    ok = any(len(p) >= len(want) and all(abs(a[0] - b[0]) <= 1.5 and abs(a[1] - b[1]) <= 1.5
                                         for a, b in zip(p, want)) for p in clips)
    check(ok, f"the clip paths are {[[(round(x, 1), round(y, 1)) for x, y in p] for p in clips]}, "
              f"expected one through {want}")
    check(any(op == "f" for _, _, op in paths), "the square is still filled")


def painted_paths(path):
    """The paths of page 1 in page space: (operators, points, painting operator)."""
    pdf = pikepdf.open(path)
    page = pdf.pages[0]
    ctm, stack = [1, 0, 0, 1, 0, 0], []
    found, ops, points = [], [], []

    def apply(x, y):
        a, b, c, d, e, f = ctm
        return (a * x + c * y + e, b * x + d * y + f)

    for operands, operator in pikepdf.parse_content_stream(page):
        op = str(operator)
        values = [float(v) for v in operands] if op in ("cm", "m", "l", "c", "v", "y", "re") else []
        if op == "q":
            stack.append(list(ctm))
        elif op == "Q" and stack:
            ctm = stack.pop()
        elif op == "cm":
            a, b, c, d, e, f = values
            A, B, C, D, E, F = ctm
            ctm = [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D,
                   e * A + f * C + E, e * B + f * D + F]
        elif op in ("m", "l", "c", "v", "y"):
            ops.append(op)
            points += [apply(values[i], values[i + 1]) for i in range(0, len(values), 2)]
        elif op == "re":
            ops.append(op)
            x, y, w, h = values
            points += [apply(x, y), apply(x + w, y + h)]
        elif op == "h":
            ops.append(op)
        elif op in ("S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"):
            if ops:
                found.append((ops, points, op))
            ops, points = [], []
    return found


def path_points(saved, count, paint, expected):
    """Page 1 holds count paths; the first is painted with paint and runs
    through the expected on-curve points (within half a point)."""
    qpdf_clean(saved)
    paths = painted_paths(saved)
    check(len(paths) == int(count), f"{len(paths)} path(s) on page 1, expected {count}")
    if not paths:
        return
    ops, points, op = paths[0]
    check(op == paint, f"the path is painted with {op}, expected {paint}")
    want = [float(v) for v in expected.split()]
    want = list(zip(want[0::2], want[1::2]))
    ok = len(points) >= len(want) and all(
        abs(a[0] - b[0]) <= 1.5 and abs(a[1] - b[1]) <= 1.5 for a, b in zip(points, want))
    check(ok, f"the path runs through {[(round(x, 2), round(y, 2)) for x, y in points]}, "
              f"expected {want}")


def roundrect(saved, left, bottom, right, top):
    """The last path of page 1 is a rounded rectangle (8 curves joined by 3
    lines, closed) that fills the box within one and a half points."""
    qpdf_clean(saved)
    paths = painted_paths(saved)
    check(len(paths) == 2, f"{len(paths)} paths on page 1, expected the triangle and the new one")
    if not paths:
        return
    ops, points, op = paths[-1]
    check(ops.count("c") == 8 and ops.count("l") == 3, f"the new path is {ops}")
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    got = [min(xs), min(ys), max(xs), max(ys)]
    want = [float(v) for v in (left, bottom, right, top)]
    check(all(abs(a - b) <= 1.5 for a, b in zip(got, want)),
          f"it spans {[round(v, 2) for v in got]}, expected {want}")


def dash(saved, values, phase):
    """The stroked path of page 1 is drawn with the dash pattern."""
    qpdf_clean(saved)
    pdf = pikepdf.open(saved)
    patterns = [([float(v) for v in operands[0]], float(operands[1]))
                for operands, operator in pikepdf.parse_content_stream(pdf.pages[0])
                if str(operator) == "d"]
    want = ([float(v) for v in values.split()], float(phase))
    check(want in patterns, f"the page sets the dashes {patterns}, expected {want}")
def inks(saved, *expected):
    """Each named colour's ink fills the box (points, y from the top), or
    there is none of it."""
    qpdf_clean(saved)
    boxes = ink_boxes(saved)
    i = 0
    while i < len(expected):
        colour = expected[i]
        if expected[i + 1] == "none":
            check(boxes[colour] is None, f"no {colour} ink ({boxes[colour]})")
            i += 2
            continue
        want = [float(v) for v in expected[i + 1:i + 5]]
        got = boxes[colour]
        ok = got is not None and all(abs(a - b) <= 1.5 for a, b in zip(got, want))
        check(ok, f"the {colour} ink fills {got}, expected {want}")
        i += 5


def layout(original, saved, rotate, left, bottom, right, top, word, dx):
    qpdf_clean(saved)
    with pikepdf.open(original) as pdf:
        media_before = [float(v) for v in pdf.pages[0].obj.MediaBox]
    with pikepdf.open(saved) as pdf:
        page = pdf.pages[0].obj
        check(int(page.get("/Rotate", 0)) == int(rotate), f"Rotate is {page.get('/Rotate', 0)}")
        crop = [float(v) for v in page.get("/CropBox", pikepdf.Array())]
        want = [float(left), float(bottom), float(right), float(top)]
        ok = len(crop) == 4 and all(abs(c - w) <= BOX_TOLERANCE for c, w in zip(crop, want))
        check(ok, f"CropBox {crop} is {want}")
        media = [float(v) for v in page.MediaBox]
        check(media == media_before, f"MediaBox {media} is kept")
        # The word's place in the page's own space: the file without its
        # turn and crop.
        del page["/Rotate"]
        del page["/CropBox"]
        with tempfile.TemporaryDirectory() as folder:
            plain = f"{folder}/plain.pdf"
            pdf.save(plain)
            after = dict(words(plain))
    before = dict(words(original))
    got, was = after.get(word), before.get(word)
    want = [was[0] + float(dx), was[1], was[2] + float(dx), was[3]] if was else None
    ok = got is not None and want is not None and all(abs(a - b) <= BOX_TOLERANCE
                                                      for a, b in zip(got, want))
    check(ok, f"{word!r} is at {got}, expected {want}: the move was kept, not undone")


def page_images(path):
    """The image XObjects page 1 shows: name -> (raw bytes, RGB pixels,
    soft-mask bytes or None)."""
    found = {}
    with pikepdf.open(path) as pdf:
        for name, xobject in pdf.pages[0].Resources.get("/XObject", {}).items():
            if xobject.get("/Subtype") != "/Image":
                continue
            picture = pikepdf.PdfImage(xobject).as_pil_image().convert("RGB")
            smask = xobject.get("/SMask")
            found[name] = (xobject.read_raw_bytes(), picture,
                           smask.read_bytes() if smask is not None else None)
    return found


def image(original, saved, mode):
    qpdf_clean(saved)
    before, after = page_images(original), page_images(saved)
    raws = {raw for raw, _, _ in before.values()}
    pictures = {p.tobytes() for _, p, _ in before.values()}
    new = {n: v for n, v in after.items() if v[1].tobytes() not in pictures}
    if mode == "replace":
        red = [p for _, p, _ in new.values()
               if p.size == (20, 10) and set(p.getdata()) == {(255, 0, 0)}]
        check(len(red) == 1, f"the image is replaced by the red file ({len(new)} changed)")
        return
    if mode == "no":
        check(not new, "no image of the page changed")
        check(all(raw in raws for raw, _, _ in after.values()),
              "every image stream is stored byte for byte as it was")
        return
    check(len(new) == 1, f"one image of the page changed ({len(new)})")
    check(any(raw in raws for raw, _, _ in after.values()),
          "the shared image stays as stored for its other placements")
    if len(new) != 1:
        return
    _, picture, smask = next(iter(new.values()))
    match = [v for v in before.values() if v[1].size == picture.size and v[2] == smask]
    check(bool(match), "the edited image keeps its soft mask")
    if not match:
        return
    def differences(old):
        return [(x, y) for y in range(picture.size[1]) for x in range(picture.size[0])
                if picture.getpixel((x, y)) != old.getpixel((x, y))]
    # The edited one of the images with that mask is the nearest.
    changed = min((differences(v[1]) for v in match), key=len)
    check(len(changed) > 20, f"the stroke changed pixels ({len(changed)})")
    check(all(15 <= x <= 85 and 45 <= y <= 55 for x, y in changed),
          "pixels changed only under the stroke")
    listed = subprocess.run(["pdfimages", "-list", saved], capture_output=True, text=True)
    check(listed.returncode == 0 and "smask" in listed.stdout, "pdfimages lists the images")


def main():
    mode = sys.argv[1]
    if mode == "same":
        same(sys.argv[2], sys.argv[3])
    elif mode == "box":
        box(sys.argv[2], *sys.argv[3:7])
    elif mode == "outline":
        outline(sys.argv[2], sys.argv[3])
    elif mode == "view":
        view(*sys.argv[2:10])
    elif mode == "shapes":
        shapes(sys.argv[2], *sys.argv[3:11])
    elif mode == "inks":
        inks(sys.argv[2], *sys.argv[3:])
    elif mode == "image":
        image(*sys.argv[2:5])
    elif mode == "moved":
        moved(*sys.argv[2:6])
    elif mode == "make-clipped":
        make_clipped(sys.argv[2])
    elif mode == "make-clipped-twice":
        make_clipped_twice(sys.argv[2])
    elif mode == "clip":
        clip(sys.argv[2], sys.argv[3])
    elif mode == "make-triangle":
        make_triangle(sys.argv[2])
    elif mode == "path":
        path_points(*sys.argv[2:6])
    elif mode == "dash":
        dash(*sys.argv[2:5])
    elif mode == "roundrect":
        roundrect(*sys.argv[2:7])
    elif mode == "layout":
        layout(*sys.argv[2:11])
    else:
        print("usage: check_saved.py same ORIGINAL SAVED | box SAVED L B R T")
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
