#!/usr/bin/env python3
"""Makes the codec test fixtures with independent tools: ghostscript's fax
and LZW filters, cjpeg/djpeg, opj_compress/opj_decompress. Run it in this
folder; the inputs are drawn here, deterministically."""
import os
import random
import subprocess

random.seed(7)


def run(*args):
    subprocess.run(args, check=True)


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def gs_filter(infile, outfile, filter_name, params):
    program = (f"/src ({infile}) (r) file def "
               f"/dst ({outfile}) (w) file << {params} >> /{filter_name} filter def "
               "/buf 4096 string def "
               "{ src buf readstring exch dst exch writestring not { exit } if } loop "
               "dst closefile src closefile")
    run("gs", "-q", "-dNOSAFER", "-dNODISPLAY", "-dBATCH", "-c", program)


# ---- fax: a 1-bit drawing, rows padded to bytes, 1 = white ----
W, H = 203, 61


def fax_pixel(x, y):
    if (x - 60) ** 2 + (y - 30) ** 2 < 400:  # disc
        return 0
    if 120 <= x < 190 and (y // 4) % 2 == 0:  # stripes
        return 0
    if x == y or x == 202:  # thin diagonal and right edge
        return 0
    return 1


def pack(pixel, width, height):
    out = bytearray()
    for y in range(height):
        for x0 in range(0, width, 8):
            byte = 0
            for b in range(8):
                x = x0 + b
                byte = (byte << 1) | (pixel(x, y) if x < width else 1)
            out.append(byte)
    return bytes(out)


bitmap = pack(fax_pixel, W, H)
write("fax_bitmap.raw", bitmap)
write("fax_bitmap_inverted.raw", bytes(b ^ 0xFF for b in bitmap))
cases = {
    "fax_g4.bin": ("fax_bitmap.raw", "/K -1"),
    "fax_g3_1d.bin": ("fax_bitmap.raw", "/K 0"),
    "fax_g3_2d_eol.bin": ("fax_bitmap.raw", "/K 4 /EndOfLine true"),
    "fax_g3_aligned_eol.bin": ("fax_bitmap.raw", "/K 0 /EncodedByteAlign true /EndOfLine true"),
    "fax_g4_blackis1.bin": ("fax_bitmap_inverted.raw", "/K -1 /BlackIs1 true"),
}
for name, (source, params) in cases.items():
    gs_filter(source, name, "CCITTFaxEncode",
              f"{params} /Columns {W} /Rows {H} /EndOfBlock false")
os.remove("fax_bitmap_inverted.raw")

# ---- LZW: text and a long run of one byte ----
words = "flate lzw fax jpeg predictor scanline codec registry row column".split()
text = " ".join(random.choice(words) for _ in range(700)).encode()
write("lzw_text.raw", text)
gs_filter("lzw_text.raw", "lzw_text_early1.bin", "LZWEncode", "/EarlyChange 1")
gs_filter("lzw_text.raw", "lzw_text_early0.bin", "LZWEncode", "/EarlyChange 0")
write("lzw_run.raw", b"\0" * 300000)
gs_filter("lzw_run.raw", "lzw_run.bin", "LZWEncode", "/EarlyChange 1")
os.remove("lzw_run.raw")

# ---- JPEG: gray and RGB drawings, baseline and progressive ----
JW, JH = 67, 45
gray = bytes((x * 3 + y * 2 + random.randrange(8)) & 0xFF for y in range(JH) for x in range(JW))
rgb = bytes(v for y in range(JH) for x in range(JW)
            for v in (x * 255 // JW, y * 255 // JH, (x ^ y) * 4 & 0xFF))
write("jpeg_gray.pgm", b"P5\n%d %d\n255\n" % (JW, JH) + gray)
write("jpeg_rgb.ppm", b"P6\n%d %d\n255\n" % (JW, JH) + rgb)
run("cjpeg", "-quality", "90", "-outfile", "jpeg_gray.jpg", "jpeg_gray.pgm")
run("cjpeg", "-quality", "90", "-outfile", "jpeg_rgb.jpg", "jpeg_rgb.ppm")
run("cjpeg", "-quality", "90", "-progressive", "-outfile", "jpeg_rgb_progressive.jpg",
    "jpeg_rgb.ppm")
run("djpeg", "-pnm", "-outfile", "jpeg_gray_expected.pgm", "jpeg_gray.jpg")
run("djpeg", "-pnm", "-outfile", "jpeg_rgb_expected.ppm", "jpeg_rgb.jpg")
run("djpeg", "-pnm", "-outfile", "jpeg_rgb_progressive_expected.ppm", "jpeg_rgb_progressive.jpg")
for scale in (2, 4, 8):
    run("djpeg", "-pnm", "-scale", f"1/{scale}", "-outfile", f"jpeg_rgb_scale{scale}_expected.ppm",
        "jpeg_rgb.jpg")
write("jpeg_cmyk.raw", bytes(random.randrange(256) for _ in range(16 * 8 * 4)))
gs_filter("jpeg_cmyk.raw", "jpeg_cmyk.jpg", "DCTEncode",
          "/Columns 16 /Rows 8 /Colors 4 /ColorTransform 2")
for name in ("jpeg_gray.pgm", "jpeg_rgb.ppm", "jpeg_cmyk.raw"):
    os.remove(name)

# ---- JPEG 2000 ----
XW, XH = 33, 21
write("jpx_gray.pgm", b"P5\n%d %d\n255\n" % (XW, XH) +
      bytes((x * 7 + y * 5) & 0xFF for y in range(XH) for x in range(XW)))
write("jpx_rgb.ppm", b"P6\n%d %d\n255\n" % (XW, XH) +
      bytes(v for y in range(XH) for x in range(XW) for v in (x * 7, y * 12, 200 - x - y)))
write("jpx_gray16.pgm", b"P5\n%d %d\n65535\n" % (XW, XH) +
      b"".join(((x * 1999 + y * 997) & 0xFFFF).to_bytes(2, "big")
               for y in range(XH) for x in range(XW)))
write("jpx_rgba.pam", b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
      % (XW, XH) + bytes(v for y in range(XH) for x in range(XW)
                         for v in (x * 7, y * 12, 90, (x * y) & 0xFF)))
run("opj_compress", "-n", "3", "-i", "jpx_gray.pgm", "-o", "jpx_gray.j2k")
run("opj_compress", "-n", "3", "-i", "jpx_rgb.ppm", "-o", "jpx_rgb.jp2")
run("opj_compress", "-n", "3", "-i", "jpx_gray16.pgm", "-o", "jpx_gray16.jp2")
run("opj_compress", "-n", "3", "-i", "jpx_rgba.pam", "-o", "jpx_rgba.jp2")
run("opj_decompress", "-i", "jpx_gray.j2k", "-o", "jpx_gray_expected.pgm")
run("opj_decompress", "-i", "jpx_rgb.jp2", "-o", "jpx_rgb_expected.ppm")
run("opj_decompress", "-i", "jpx_gray16.jp2", "-o", "jpx_gray16_expected.pgm")
run("opj_decompress", "-i", "jpx_rgba.jp2", "-o", "jpx_rgba_expected.raw")
for name in ("jpx_gray.pgm", "jpx_rgb.ppm", "jpx_gray16.pgm", "jpx_rgba.pam"):
    os.remove(name)

# Signed samples and subsampled components (raw planar data).
write("jpx_signed.raw", bytes((x * 9 - y * 4 - 60) & 0xFF for y in range(XH) for x in range(XW)))
run("opj_compress", "-n", "3", "-i", "jpx_signed.raw", "-o", "jpx_signed.j2k",
    "-F", f"{XW},{XH},1,8,s")
run("opj_decompress", "-i", "jpx_signed.j2k", "-o", "jpx_signed_expected.raw")
SW, SH = 32, 20
planes = bytes((x * 7 + y) & 0xFF for y in range(SH) for x in range(SW))
planes += bytes(100 + x * 3 for y in range(SH // 2) for x in range(SW // 2))
planes += bytes(50 + y * 5 for y in range(SH // 2) for x in range(SW // 2))
write("jpx_subsampled.raw", planes)
run("opj_compress", "-n", "3", "-i", "jpx_subsampled.raw", "-o", "jpx_subsampled.j2k",
    "-F", f"{SW},{SH},3,8,u@1x1:2x2:2x2")
# The coding is lossless: the input planes are the expected samples.
os.remove("jpx_signed.raw")
