#!/usr/bin/env python3
"""Checks what the editor saved after a text edit, with independent tools
(pdftotext, pdffonts, pdftoppm, qpdf, pikepdf).

    check_text.py edited SOURCE SAVED OLD NEW   SAVED's text is SOURCE's with
                                                the word OLD now NEW
    check_text.py added SAVED TEXT FONT SIZE R G B
                                                one new text object shows
                                                TEXT in FONT at SIZE, filled
                                                with the colour (0..1)
    check_text.py paths SOURCE SAVED WORD       WORD is no text any more, paths
                                                stand there and the page
                                                looks as before at 72 dpi
    check_text.py merged SOURCE SAVED           one text object, the same text
    check_text.py split SAVED FIRST SECOND      two text objects showing the
                                                two pieces, side by side
    check_text.py document SOURCE CONVERTED     no page has text or fonts left,
                                                and page 1 looks as before

Every check prints one line; the exit code is 1 when one failed."""
import os
import subprocess
import sys

import pikepdf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_saved as common  # noqa: E402  the checks' shared verdicts

check = common.check
qpdf_clean = common.qpdf_clean

# Rendered pages compared at 72 dpi: a pixel counts as changed beyond this
# difference of grey, and this share of the page's pixels may change
# (edges of glyphs drawn as text or as paths are anti-aliased apart).
PIXEL_DIFFERENCE = 96
CHANGED_SHARE = 0.002


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def text_of(path):
    return run("pdftotext", "-layout", path, "-").stdout


def words(path):
    return text_of(path).split()


def page_ops(path):
    pdf = pikepdf.open(path)
    return pdf, list(pikepdf.parse_content_stream(pdf.pages[0]))


def text_objects(ops):
    """(font name, size, fill colour, shown strings) of each BT ... ET."""
    found, inside, font, size, fill, shown = [], False, None, None, None, []
    for operands, operator in ops:
        op = str(operator)
        if op == "BT":
            inside, shown = True, []
        elif op == "ET":
            found.append((font, size, fill, shown))
            inside = False
        elif op == "Tf":
            font, size = str(operands[0]), float(operands[1])
        elif op in ("rg", "g", "k", "sc", "scn"):
            fill = [float(v) for v in operands]
        elif inside and op in ("Tj", "TJ", "'", '"'):
            shown.append(operands)
    return found


def grey_pixels(path):
    out = subprocess.run(["pdftoppm", "-r", "72", "-gray", "-f", "1", "-l", "1", path],
                         capture_output=True).stdout
    # A binary PGM: "P5 width height 255" then the bytes.
    parts = out.split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]


def edited(source, saved, old, new):
    before, after = words(source), words(saved)
    check(new in after, f"the saved text holds {new!r}")
    check(old not in after, f"{old!r} is gone")
    check([w for w in after if w != new] == [w for w in before if w != old],
          "the rest of the page's text is unchanged")
    qpdf_clean(saved)


def removed(source, saved, old):
    before, after = words(source), words(saved)
    check(old not in after, f"{old!r} is gone")
    check(after == [w for w in before if w != old], "the rest of the page's text is unchanged")
    qpdf_clean(saved)


def added(saved, text, font, size, r, g, b):
    check(text in " ".join(words(saved)), f"the saved text holds {text!r}")
    fonts = run("pdffonts", saved).stdout
    check(font in fonts, f"pdffonts lists {font}")
    pdf, ops = page_ops(saved)
    resources = pdf.pages[0].Resources.get("/Font", {})
    matches = []
    for name, size_used, fill, _ in text_objects(ops):
        base = str(resources[name].get("/BaseFont", "")) if name in resources else ""
        if font in base and size_used is not None and abs(size_used - float(size)) < 0.01:
            matches.append(fill)
    check(bool(matches), f"a text object in {font} at size {size}")
    want = [float(r), float(g), float(b)]
    check(any(f and len(f) == 3 and all(abs(x - y) < 0.01 for x, y in zip(f, want))
              for f in matches), f"filled with {want}")
    qpdf_clean(saved)


def paths(source, saved, word):
    check(word in words(source), f"the source shows {word!r}")
    check(word not in words(saved), f"pdftotext no longer finds {word!r}")
    pdf, ops = page_ops(saved)
    check(not text_objects(ops), "no text object is left on the page")
    fills = [o for _, o in ops if str(o) in ("f", "f*", "B", "b")]
    check(bool(fills), "filled paths stand where the text was")
    compare_page(source, saved)
    qpdf_clean(saved)


def compare_page(source, saved):
    w1, h1, a = grey_pixels(source)
    w2, h2, b = grey_pixels(saved)
    if not check((w1, h1) == (w2, h2) and len(a) == len(b), "both pages render the same size"):
        return
    changed = sum(1 for x, y in zip(a, b) if abs(x - y) > PIXEL_DIFFERENCE)
    check(changed <= CHANGED_SHARE * len(a),
          f"the page looks as before ({changed} of {len(a)} pixels differ)")


def shows(ops):
    return [o for o, op in ops if str(op) in ("Tj", "TJ", "'", '"')]


def merged(source, saved):
    pdf1, before = page_ops(source)
    pdf2, after = page_ops(saved)
    # The writer puts every text object of a run in one BT ... ET: a text
    # object is one text-showing operator.
    check(len(shows(before)) == 2, "the source had two text objects")
    check(len(shows(after)) == 1, "the saved page has one")
    check(words(saved) == words(source), "the extracted text is the same")
    qpdf_clean(saved)


def split(saved, first, second):
    pdf, ops = page_ops(saved)
    shown = []
    for operands in shows(ops):
        for operand in operands:
            if isinstance(operand, pikepdf.Array):
                shown.append("".join(bytes(x).decode("latin-1") for x in operand
                                     if isinstance(x, pikepdf.String)))
            elif isinstance(operand, pikepdf.String):
                shown.append(bytes(operand).decode("latin-1"))
    check(shown == [first, second], f"the pieces {shown} are {[first, second]}")
    check("".join(words(saved)) == first + second, "together they read as before")
    names = [str(op) for _, op in ops]
    first_show = min((i for i, n in enumerate(names) if n in ("Tj", "TJ", "'", '"')), default=-1)
    painted_after = [n for n in names[first_show + 1:] if n in ("f", "F", "f*", "S", "s", "B", "b")]
    check(first_show >= 0 and not painted_after, "the pieces lie on top of the page's other objects")
    qpdf_clean(saved)


def document(source, converted):
    check(bool(words(source)), "the source has text")
    check(not words(converted), "pdftotext finds no text in the converted file")
    fonts = run("pdffonts", converted).stdout.splitlines()
    check(len(fonts) <= 2, f"pdffonts lists no font ({len(fonts) - 2} found)")
    pages = len(pikepdf.open(source).pages)
    check(len(pikepdf.open(converted).pages) == pages, f"all {pages} pages are there")
    compare_page(source, converted)
    qpdf_clean(converted)


def main():
    kind, args = sys.argv[1], sys.argv[2:]
    {"edited": edited, "removed": removed, "added": added, "paths": paths, "merged": merged, "split": split,
     "document": document}[kind](*args)
    return 1 if common.failures else 0


if __name__ == "__main__":
    sys.exit(main())
