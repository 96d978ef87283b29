"""A one-page 612 x 792 document of text in two scripts for the search
scenarios: near the top a Hebrew line drawn left to right (its letters in
visual order, as most producers write them), near the bottom a Russian word
in small letters. The font draws Latin glyphs; its ToUnicode map gives the
codes A0-BA the Hebrew letters and C0-FF the Russian ones.

    make_scripts_pdf.py OUT.pdf
"""
import sys

import pikepdf

HEBREW_FIRST, RUSSIAN_FIRST = 0xA0, 0xC0


def codes(text):
    out = bytearray()
    for ch in text:
        unit = ord(ch)
        if 0x05D0 <= unit <= 0x05EA:
            out.append(HEBREW_FIRST + unit - 0x05D0)
        elif 0x0410 <= unit <= 0x044F:
            out.append(RUSSIAN_FIRST + unit - 0x0410)
        else:
            out.append(unit)
    return bytes(out)


def hex_string(text):
    return "<" + codes(text).hex() + ">"


to_unicode = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
              b"1 begincodespacerange <00> <FF> endcodespacerange\n"
              b"2 beginbfrange <A0> <BA> <05D0> <C0> <FF> <0410> endbfrange\n"
              b"endcmap CMapName currentdict /CMap defineresource pop end end")
# Latin capitals for the Hebrew codes, small letters for the Russian ones.
names = [pikepdf.Name("/" + chr((ord("A") if code < RUSSIAN_FIRST else ord("a")) + code % 26))
         for code in range(HEBREW_FIRST, 0x100)]

pdf = pikepdf.new()
page = pdf.add_blank_page(page_size=(612, 792))
font = pdf.make_indirect(pikepdf.Dictionary(
    Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1, BaseFont=pikepdf.Name.Courier,
    Encoding=pikepdf.Dictionary(Differences=pikepdf.Array([0xA0] + names)),
    ToUnicode=pdf.make_stream(to_unicode)))
page.Resources = pikepdf.Dictionary(Font=pikepdf.Dictionary(F1=font))
# "shalom olam" in reading order, drawn from its last letter on.
hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"[::-1]
russian = "\u043f\u0440\u043e\u0446\u0435\u0441\u0441"
content = (f"BT /F1 24 Tf 72 700 Td {hex_string(hebrew)} Tj ET\n"
           f"BT /F1 24 Tf 72 60 Td {hex_string(russian)} Tj ET\n")
page.Contents = pdf.make_stream(content.encode())
pdf.save(sys.argv[1])
