#!/usr/bin/env python3
"""Checks the files of the document services' scenarios, by meaning.

    check_services.py exported SOURCE OUT PAGES     OUT holds the 1-based PAGES
                                                   ("1,3") of SOURCE, in order
    check_services.py imported ORIGINAL SOURCE SAVED POSITION PAGES
                                                   SAVED is ORIGINAL with the
                                                   PAGES of SOURCE at POSITION
    check_services.py optimized ORIGINAL SAVED     same pages, text and pixels,
                                                   fewer objects
    check_services.py appearance ORIGINAL SAVED TITLE R G B FLAGS
                                                   the bookmark's colour and style

Every check prints one line; the exit code is 1 when one failed."""
import subprocess
import sys

import pikepdf

import check_saved
from check_saved import check, page_count, qpdf_clean


def page_text(path, number):
    result = subprocess.run(["pdftotext", "-layout", "-f", str(number), "-l", str(number), path,
                             "-"], capture_output=True)
    return b" ".join(result.stdout.split())


def numbers(text):
    return [int(n) for n in text.split(",") if n]


def exported(source, out, pages):
    qpdf_clean(out)
    wanted = numbers(pages)
    check(page_count(out) == len(wanted), f"{len(wanted)} pages exported")
    for i, page in enumerate(wanted):
        check(page_text(out, i + 1) == page_text(source, page),
              f"page {i + 1} of the export is page {page} of the source (pdftotext)")


def imported(original, source, saved, position, pages):
    qpdf_clean(saved)
    wanted = numbers(pages)
    position = int(position)
    before = page_count(original)
    check(page_count(saved) == before + len(wanted), f"{len(wanted)} pages imported")
    expected = [("o", n) for n in range(1, position + 1)] + [("s", n) for n in wanted] + \
        [("o", n) for n in range(position + 1, before + 1)]
    for i, (kind, n) in enumerate(expected):
        reference = original if kind == "o" else source
        name = "the document's" if kind == "o" else "the source's"
        check(page_text(saved, i + 1) == page_text(reference, n),
              f"page {i + 1} is {name} page {n} (pdftotext)")


def object_count(path):
    with pikepdf.open(path) as pdf:
        return len(pdf.objects)


def optimized(original, saved):
    check_saved.same(original, saved)
    a, b = object_count(original), object_count(saved)
    check(b < a, f"fewer objects after optimising ({a} -> {b})")


def qpdf_status(path):
    return subprocess.run(["qpdf", "--check", path], capture_output=True).returncode


def appearance(original, saved, title, red, green, blue, flags):
    # The corpus file has warnings of its own; the saved file may have no more.
    check(qpdf_status(saved) <= qpdf_status(original), "qpdf --check finds nothing new")
    with pikepdf.open(saved) as pdf:
        found = None
        stack = [pdf.Root.Outlines.get("/First")] if "/Outlines" in pdf.Root else []
        while stack and found is None:
            item = stack.pop()
            if item is None:
                continue
            if str(item.get("/Title", "")) == title:
                found = item
                break
            stack.append(item.get("/Next"))
            stack.append(item.get("/First"))
        if not check(found is not None, f"the bookmark {title!r} is there"):
            return
        colour = [round(float(c) * 255) for c in found.get("/C", [0, 0, 0])]
        check(colour == [int(red), int(green), int(blue)], f"its colour is {colour}")
        check(int(found.get("/F", 0)) == int(flags), f"its style flags are {int(found.get('/F', 0))}")


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    {"exported": exported, "imported": imported, "optimized": optimized,
     "appearance": appearance}[mode](*args)
    sys.exit(1 if check_saved.failures else 0)


if __name__ == "__main__":
    main()
