"""Writes small CID-keyed PDF files, one per case of the CJK text test:
a Type0 font over a predefined CMap with an embedded TrueType program
whose glyph of each CID is the CID (CIDToGIDMap Identity, blank glyphs),
so that readers report the CIDs they map codes to as glyph numbers.
Usage: cjk_fixtures.py FOLDER CASE... with CASE name:cmap:ordering:codec:text.
"""

import io
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib.tables._g_l_y_f import Glyph

GLYPHS = 30000


def blank_font():
    names = [".notdef"] + ["g%d" % i for i in range(1, GLYPHS)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    blank = Glyph()
    fb.setupGlyf({n: blank for n in names})
    fb.setupHorizontalMetrics({n: (1000, 0) for n in names})
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": "Blank", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def pdf(cmap, ordering, codes, program):
    content = b"BT /F1 12 Tf 20 250 Td <" + codes.hex().encode() + b"> Tj ET"
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] "
        b"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type0 /BaseFont /Blank /Encoding /" + cmap.encode() +
        b" /DescendantFonts [6 0 R] >>",
        b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Blank /CIDSystemInfo << /Registry "
        b"(Adobe) /Ordering (" + ordering.encode() + b") /Supplement 0 >> /FontDescriptor 7 0 R "
        b"/CIDToGIDMap /Identity /DW 1000 >>",
        b"<< /Type /FontDescriptor /FontName /Blank /Flags 4 /FontBBox [0 -120 1000 880] "
        b"/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
        b"<< /Length %d >>\nstream\n" % len(program) + program + b"\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1,
                                                                               xref)
    return bytes(out)


def main():
    folder = sys.argv[1]
    program = blank_font()
    for case in sys.argv[2:]:
        name, cmap, ordering, codec, text = case.split(":", 4)
        with open("%s/%s.pdf" % (folder, name), "wb") as out:
            out.write(pdf(cmap, ordering, text.encode(codec), program))


if __name__ == "__main__":
    main()
