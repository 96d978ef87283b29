#!/usr/bin/python3
"""Writes a CJK data file ("ZPDFCJK.BIN") from the Adobe CMap resources and
CID-to-Unicode tables of the Debian package poppler-data.

Layout, little-endian:
  header (20 bytes): "QZFC", 0, directory entry count, entry size, directory
  offset;
  directory entries: name (64 bytes, NUL-padded), record offset, stored
  size, compressed flag (1 byte), padding to the entry size;
  records, every other one zlib-compressed: "QZMP", 0, layout, 0, 0, then
  u32 first code (CMaps) or first CID (tables), u32 last CID, u32 count,
  u32 entries offset, u32 entry size (tables), then the entries:
    CMaps of layout 0 (dense): one u16 CID per code from the first code;
    CMaps of layout 2 (ranges): {u16 first code, u16 count, u16 first CID};
    CID-to-Unicode tables ("CIDInfo_" + collection): entries of the entry
    size whose first u16 is the Unicode value.
Every CMap of the four collections is written (codes above 0xFFFF left
out; UTF16 CMaps under their UCS2 name only), dense when its codes fill
most of their span.
Usage: cjkdatafile_generator.py POPPLER_DATA_DIR OUTPUT
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmap_reader  # noqa: E402

ENTRY_SIZE = 80
TABLE_ENTRY_SIZE = 4
RECORD_HEADER = 28


def cmap_record(runs):
    runs = [(first, min(last, 0xFFFF), cid) for first, last, cid in runs if first <= 0xFFFF]
    mapped = sum(last - first + 1 for first, last, _ in runs)
    if not runs:
        return None
    low, high = runs[0][0], max(last for _, last, _ in runs)
    if mapped * 2 >= high - low + 1:
        cids = [0] * (high - low + 1)
        for first, last, cid in runs:
            for code in range(first, last + 1):
                cids[code - low] = (cid + code - first) & 0xFFFF
        body = struct.pack("<%dH" % len(cids), *cids)
        return struct.pack("<4sBBBBIIIII", b"QZMP", 0, 0, 0, 0, low, 0, len(cids),
                           RECORD_HEADER, 0) + body
    entries = []
    for first, last, cid in runs:
        while first <= last:
            count = min(last - first + 1, 0xFFFF)
            entries.append(struct.pack("<HHH", first, count, cid & 0xFFFF))
            first, cid = first + count, cid + count
    return struct.pack("<4sBBBBIIIII", b"QZMP", 0, 2, 0, 0, 0, 0, len(entries),
                       RECORD_HEADER, 0) + b"".join(entries)


def table_record(values):
    body = b"".join(struct.pack("<HH", value, 0) for value in values)
    return struct.pack("<4sBBBBIIIII", b"QZMP", 0, 0, 0, 0, 0, len(values) - 1, len(values),
                       RECORD_HEADER, TABLE_ENTRY_SIZE) + body


def records(poppler):
    for charset in cmap_reader.CHARSETS:
        folder = os.path.join(poppler, "cMap", "Adobe-" + charset)
        for name in sorted(os.listdir(folder)):
            if "UTF16" in name:
                continue
            cmap = cmap_reader.read_cmap(os.path.join(folder, name))
            record = cmap_record(cmap_reader.code_runs(cmap))
            if record:
                yield name, record
        yield "CIDInfo_" + charset, table_record(cmap_reader.read_cid_to_unicode(poppler, charset))


def main():
    poppler, output = sys.argv[1], sys.argv[2]
    named = list(records(poppler))
    directory_offset = 20
    offset = directory_offset + ENTRY_SIZE * len(named)
    directory, blobs = [], []
    for index, (name, record) in enumerate(named):
        compressed = index % 2 == 1
        stored = zlib.compress(record) if compressed else record
        directory.append(struct.pack("<64sIIB", name.encode("ascii"), offset, len(stored),
                                     1 if compressed else 0).ljust(ENTRY_SIZE, b"\0"))
        blobs.append(stored)
        offset += len(stored)
    header = struct.pack("<4sIIII", b"QZFC", 0, len(named), ENTRY_SIZE, directory_offset)
    with open(output, "wb") as out:
        out.write(header + b"".join(directory) + b"".join(blobs))


if __name__ == "__main__":
    main()
