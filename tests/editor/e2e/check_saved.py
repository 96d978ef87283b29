#!/usr/bin/env python3
"""Checks a file the editor saved, by meaning, with independent tools.

    check_saved.py same ORIGINAL SAVED     same pages, text and pixels
    check_saved.py box SAVED L B R T       one page of that MediaBox
    check_saved.py outline FILE SHOWN      the titles the driver saw in the
                                           bookmark tree ("title\tDEPTH\tTEXT"
                                           lines) are the file's outline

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


def main():
    mode = sys.argv[1]
    if mode == "same":
        same(sys.argv[2], sys.argv[3])
    elif mode == "box":
        box(sys.argv[2], *sys.argv[3:7])
    elif mode == "outline":
        outline(sys.argv[2], sys.argv[3])
    else:
        print("usage: check_saved.py same ORIGINAL SAVED | box SAVED L B R T")
        return 2
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
