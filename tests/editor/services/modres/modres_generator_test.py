#!/usr/bin/env python3
"""The resource table generator: it stores sound entries and refuses damaged ones.

Usage: modres_generator_test.py GENERATOR
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib


def entry(rtype, rid, payload):
    header = struct.pack('<II', len(payload), 32) + struct.pack('<HHHH', 0xFFFF, rtype, 0xFFFF, rid)
    header += struct.pack('<IHHII', 0, 0x1030, 0x409, 0, 0)
    data = header + payload
    return data + b'\0' * (-len(data) % 4)


def res(*entries):
    return entry(0, 0, b'')[:32] + b''.join(entries)


def string_block(strings, extra=b''):
    out = b''
    for i in range(16):
        text = strings[i] if i < len(strings) else ''
        out += struct.pack('<H', len(text)) + text.encode('utf-16-le')
    return out + extra


def bitmap(width=2, height=2, bits=8, short=False):
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0, 0, 0)
    colours = b'\0\0\0\0' * (1 << bits)
    rows = b'\x01' * (((width * bits + 31) // 32) * 4 * height)
    return header + colours + (rows[:-1] if short else rows)


GOOD = [
    entry(6, 1126, string_block(['All pages in range'])),
    entry(2, 18100, bitmap()),
    entry(241, 18101, struct.pack('<HHHHHH', 1, 16, 15, 2, 100, 0)),
    entry(9, 18102, struct.pack('<HHHH', 0x89, 67, 200, 0)),
    entry(3, 1, b'\x28' + b'\0' * 39),
    entry(14, 18103, struct.pack('<HHH', 0, 1, 1) + b'\0' * 12 + struct.pack('<H', 1)),
]

BAD = {
    'string block with stray bytes': entry(6, 1127, string_block([], b'\x01\x00')),
    'string block cut short': entry(6, 1127, b'\x05\x00ab'),
    'duplicate entry': GOOD[0],
    'toolbar of the wrong size': entry(241, 18110, struct.pack('<HHHHH', 1, 16, 15, 3, 100)),
    'unterminated accelerators': entry(9, 18111, struct.pack('<HHHH', 0x09, 67, 200, 0)),
    'bitmap shorter than its pixels': entry(2, 18112, bitmap(short=True)),
    'icon group naming a missing image': entry(
        14, 18113, struct.pack('<HHH', 0, 1, 1) + b'\0' * 12 + struct.pack('<H', 9)),
    'identifier outside the module': entry(5, 42, b'\0' * 40),
    'unknown type': entry(77, 18114, b'abc'),
}


def generate(generator, folder, data):
    path = os.path.join(folder, 'in.res')
    with open(path, 'wb') as f:
        f.write(data)
    out = os.path.join(folder, 'out.cpp')
    result = subprocess.run([sys.executable, generator, path, out, 'table.h', 'Table',
                             '--ids', '18000-18199'], capture_output=True, text=True)
    return result, out


def main(argv):
    generator = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        result, out = generate(generator, folder, res(*GOOD))
        if result.returncode != 0:
            failures.append(f'sound table refused: {result.stderr}')
        else:
            text = open(out).read()
            if '1126u, 6u, 0u' not in text or 'CKWE_StaticResourceTable table(kIndex, 24' not in text:
                failures.append('sound table written wrongly')
            # The stored string block is the zlib stream of the block.
            block = string_block(['All pages in range'])
            first = text.split('kData[] = {')[1].split('}')[0]
            stored = bytes(int(v) for v in first.replace('\n', ' ').split(',') if v.strip())
            if zlib.decompress(stored[:len(zlib.compress(block, 9))]) != block:
                failures.append('string block not stored as zlib')
        for name, bad in BAD.items():
            result, _ = generate(generator, folder, res(*(GOOD + [bad])))
            if result.returncode == 0:
                failures.append(f'accepted: {name}')
    for failure in failures:
        print('FAILED:', failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
