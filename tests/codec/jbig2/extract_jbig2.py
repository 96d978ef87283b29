#!/usr/bin/env python3
"""Writes the JBIG2 image streams of a PDF (and their globals) to a folder.

Usage: extract_jbig2.py file.pdf out_folder
Prints one line per image: object width height page_data_file globals_file
(globals_file is - when the image has none). Streams are taken with qpdf.
"""
import json
import os
import subprocess
import sys


def main():
    pdf, folder = sys.argv[1], sys.argv[2]
    out = os.path.join(folder, "qpdf.json")
    result = subprocess.run(
        ["qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=file",
         "--json-stream-prefix=" + os.path.join(folder, "s"), "--decode-level=generalized",
         pdf, out], capture_output=True)
    if not os.path.exists(out):
        return
    objects = json.load(open(out))["qpdf"][1]
    for key, value in objects.items():
        stream = value.get("stream") if isinstance(value, dict) else None
        if not stream:
            continue
        d = stream["dict"]
        if d.get("/Filter") not in ("/JBIG2Decode", ["/JBIG2Decode"]):
            continue
        parms = d.get("/DecodeParms")
        if isinstance(parms, list):
            parms = parms[0] if parms else None
        globals_file = "-"
        if isinstance(parms, dict) and isinstance(parms.get("/JBIG2Globals"), str):
            ref = "obj:" + parms["/JBIG2Globals"]
            target = objects.get(ref, {})
            if isinstance(target, dict) and "stream" in target:
                globals_file = target["stream"].get("datafile", "-")
        width, height = d.get("/Width"), d.get("/Height")
        if not isinstance(width, int) or not isinstance(height, int):
            continue
        print(key.replace(" ", "_"), width, height, stream.get("datafile", "-"), globals_file)


if __name__ == "__main__":
    main()
