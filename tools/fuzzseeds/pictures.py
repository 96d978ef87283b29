#!/usr/bin/python3
"""Writes small pictures of one format in its common variants (modes, bit
depths, compressions, interlacing, frames) as seeds of that format's fuzz
target. Usage: pictures.py FORMAT OUT_FOLDER (png, gif, bmp or tiff)."""
import os
import random
import sys

from PIL import Image

VARIANTS = {
    "png": [("1", {}), ("L", {}), ("LA", {}), ("P", {}), ("RGB", {}), ("RGBA", {}),
            ("I;16", {}), ("RGB", {"interlace": 1}), ("P", {"transparency": 0})],
    "gif": [("P", {}), ("L", {}), ("P", {"interlace": 1}), ("P", {"transparency": 1}),
            ("P", {"save_all": True, "frames": 3})],
    "bmp": [("1", {}), ("L", {}), ("P", {}), ("RGB", {}), ("RGBA", {}),
            ("P", {"compression": "bmp_rle"})],
    "tiff": [("1", {"compression": "group4"}), ("1", {"compression": "group3"}),
             ("L", {"compression": "lzw"}), ("RGB", {"compression": "tiff_deflate"}),
             ("RGB", {"compression": "jpeg"}), ("RGBA", {}), ("CMYK", {}),
             ("P", {"compression": "packbits"}), ("I;16", {}),
             ("RGB", {"save_all": True, "frames": 2})],
}


def picture(mode, size, rng):
    image = Image.new("RGB", size)
    image.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256))
                   for _ in range(size[0] * size[1])])
    if mode == "P":
        return image.convert("P", palette=Image.ADAPTIVE, colors=16)
    if mode == "I;16":
        return image.convert("I").point(lambda v: v * 257).convert("I;16")
    return image.convert(mode)


def main():
    fmt, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(7)
    for index, (mode, options) in enumerate(VARIANTS[fmt]):
        options = dict(options)
        frames = options.pop("frames", 1)
        for size in [(1, 1), (7, 5), (33, 17)]:
            images = [picture(mode, size, rng) for _ in range(frames)]
            path = os.path.join(out, "%s-%d-%dx%d.%s" % (mode.replace(";", ""), index, size[0],
                                                          size[1], fmt))
            try:
                if frames > 1:
                    images[0].save(path, append_images=images[1:], **options)
                else:
                    images[0].save(path, **options)
            except (OSError, ValueError, KeyError):
                if os.path.exists(path):
                    os.remove(path)


main()
