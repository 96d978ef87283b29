"""Reads the Adobe CMap resources and CID-to-Unicode tables that the Debian
package poppler-data installs under /usr/share/poppler, for the generators
of the built-in CJK tables and of the CJK data file."""

import os
import re

CHARSETS = ("GB1", "CNS1", "Japan1", "Korea1")

_TOKEN = re.compile(rb"<[0-9A-Fa-f]*>|/[^\s/<>\[\]()]+|[^\s<>\[\]()/]+")


class CMap:
    """The mappings of one CMap file: (first code, last code, code bytes,
    first CID) runs, and the name of the CMap it uses, if any."""

    def __init__(self, name):
        self.name = name
        self.ranges = []  # (first, last, bytes, cid)
        self.singles = []  # (code, bytes, cid)
        self.usecmap = None


def _code(token):
    digits = token[1:-1]
    return int(digits, 16), len(digits) // 2


def read_cmap(path):
    cmap = CMap(os.path.basename(path))
    with open(path, "rb") as source:
        tokens = _TOKEN.findall(source.read())
    state = None
    values = []
    previous = None
    for token in tokens:
        if token == b"begincidrange":
            state, values = "range", []
        elif token == b"begincidchar":
            state, values = "char", []
        elif token in (b"endcidrange", b"endcidchar"):
            state = None
        elif token == b"usecmap" and previous and previous.startswith(b"/"):
            cmap.usecmap = previous[1:].decode("ascii")
        elif state:
            values.append(token)
            if state == "range" and len(values) == 3:
                (first, size), (last, _), cid = _code(values[0]), _code(values[1]), int(values[2])
                cmap.ranges.append((first, last, size, cid))
                values = []
            elif state == "char" and len(values) == 2:
                (code, size), cid = _code(values[0]), int(values[1])
                cmap.singles.append((code, size, cid))
                values = []
        previous = token
    return cmap


def cmap_path(poppler, charset, name):
    return os.path.join(poppler, "cMap", "Adobe-" + charset, name)


def read_cid_to_unicode(poppler, charset):
    """Unicode values indexed by CID; 0 for CIDs without a value in the
    Basic Multilingual Plane."""
    table = []
    with open(os.path.join(poppler, "cidToUnicode", "Adobe-" + charset), encoding="ascii") as source:
        for line in source:
            value = int(line.split(",")[0] or "0", 16) if line.strip() else 0
            table.append(value if value <= 0xFFFF else 0)
    return table


def code_runs(cmap):
    """Every mapping as (first, last, cid) runs, singles as runs of one
    code, sorted by first code."""
    runs = [(first, last, cid) for first, last, _, cid in cmap.ranges]
    runs += [(code, code, cid) for code, _, cid in cmap.singles]
    return sorted(runs)
