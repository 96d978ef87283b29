#!/usr/bin/env python3
"""Writes a module's embedded resource table from a compiled resource file.

Usage: modres_generator.py INPUT.res OUTPUT.cpp HEADER FUNCTION [--ids LOW-HIGH]

The input is the output of the resource compiler for the module's resource
script. Every entry is checked against the layout of its type before it is
stored: bitmaps go in the PDF RunLength scheme, every other entry as a zlib
stream; each stored payload is decoded again and compared. The output
defines FUNCTION(), declared in HEADER, returning the table.
"""

import struct
import sys
import zlib

CURSOR, BITMAP, ICON, MENU, DIALOG, STRING, ACCELERATOR, RCDATA = 1, 2, 3, 4, 5, 6, 9, 10
GROUP_CURSOR, GROUP_ICON, VERSION, TOOLBAR = 12, 14, 16, 241
KNOWN_TYPES = {CURSOR, BITMAP, ICON, MENU, DIALOG, STRING, ACCELERATOR, RCDATA,
               GROUP_CURSOR, GROUP_ICON, VERSION, TOOLBAR}
STRINGS_PER_BLOCK = 16
ACCEL_LAST = 0x80


class ResourceError(Exception):
    pass


def read_name(data, pos):
    """A type or name field: 0xFFFF and a number, or a NUL-ended UTF-16 name."""
    (first,) = struct.unpack_from('<H', data, pos)
    if first == 0xFFFF:
        (number,) = struct.unpack_from('<H', data, pos + 2)
        return number, pos + 4
    end = pos
    while struct.unpack_from('<H', data, end)[0] != 0:
        end += 2
    return data[pos:end].decode('utf-16-le'), end + 2


def read_res(data):
    entries = []
    pos = 0
    while pos + 8 <= len(data):
        data_size, header_size = struct.unpack_from('<II', data, pos)
        if header_size < 32 or pos + header_size + data_size > len(data):
            raise ResourceError(f'damaged resource header at offset {pos}')
        rtype, p = read_name(data, pos + 8)
        name, p = read_name(data, p)
        payload = data[pos + header_size:pos + header_size + data_size]
        if data_size or rtype != 0:
            entries.append((rtype, name, payload))
        pos += header_size + data_size
        pos = (pos + 3) & ~3
    return entries


def check_string_block(block_id, payload):
    pos = 0
    for _ in range(STRINGS_PER_BLOCK):
        if pos + 2 > len(payload):
            raise ResourceError(f'string block {block_id} ends early')
        (length,) = struct.unpack_from('<H', payload, pos)
        pos += 2 + 2 * length
    if pos > len(payload) or any(payload[pos:]):
        raise ResourceError(f'string block {block_id} has stray bytes')


def check_bitmap(rid, payload):
    if len(payload) < 40:
        raise ResourceError(f'bitmap {rid} is shorter than its header')
    size, width, height, planes, bits, compression, _, _, _, used, _ = struct.unpack_from(
        '<IiiHHIIiiII', payload, 0)
    if size != 40 or planes != 1 or bits not in (1, 4, 8, 24, 32) or compression != 0:
        raise ResourceError(f'bitmap {rid} has an unsupported header')
    if width <= 0 or height == 0:
        raise ResourceError(f'bitmap {rid} has no pixels')
    colours = used if used else (1 << bits if bits <= 8 else 0)
    stride = ((width * bits + 31) // 32) * 4
    if len(payload) < 40 + 4 * colours + stride * abs(height):
        raise ResourceError(f'bitmap {rid} is shorter than its pixels')


def check_group(rid, payload, image_ids, kind):
    if len(payload) < 6:
        raise ResourceError(f'{kind} group {rid} is too short')
    _, group_type, count = struct.unpack_from('<HHH', payload, 0)
    if len(payload) != 6 + 14 * count or count == 0:
        raise ResourceError(f'{kind} group {rid} has a wrong size')
    for i in range(count):
        (image,) = struct.unpack_from('<H', payload, 6 + 14 * i + 12)
        if image not in image_ids:
            raise ResourceError(f'{kind} group {rid} names missing image {image}')


def check_accelerators(rid, payload):
    if not payload or len(payload) % 8:
        raise ResourceError(f'accelerator table {rid} has a wrong size')
    count = len(payload) // 8
    for i in range(count):
        (flags,) = struct.unpack_from('<H', payload, 8 * i)
        if bool(flags & ACCEL_LAST) != (i == count - 1):
            raise ResourceError(f'accelerator table {rid} is not ended by its last entry')


def check_toolbar(rid, payload):
    if len(payload) < 8:
        raise ResourceError(f'toolbar {rid} is too short')
    version, width, height, count = struct.unpack_from('<HHHH', payload, 0)
    if version != 1 or width == 0 or height == 0 or len(payload) != 8 + 2 * count:
        raise ResourceError(f'toolbar {rid} has a wrong layout')


def check_dialog(rid, payload):
    if len(payload) < 18:
        raise ResourceError(f'dialog {rid} is too short')


def check_entry(rtype, rid, payload, entries):
    if rtype not in KNOWN_TYPES:
        raise ResourceError(f'entry {rid} has unknown type {rtype}')
    if not payload:
        raise ResourceError(f'entry {rid} of type {rtype} is empty')
    images = {r for t, r, _ in entries if t == (ICON if rtype == GROUP_ICON else CURSOR)}
    if rtype == STRING:
        check_string_block(rid, payload)
    elif rtype == BITMAP:
        check_bitmap(rid, payload)
    elif rtype in (GROUP_ICON, GROUP_CURSOR):
        check_group(rid, payload, images, 'icon' if rtype == GROUP_ICON else 'cursor')
    elif rtype == ACCELERATOR:
        check_accelerators(rid, payload)
    elif rtype == TOOLBAR:
        check_toolbar(rid, payload)
    elif rtype == DIALOG:
        check_dialog(rid, payload)


def run_length_encode(data):
    """The PDF RunLength scheme: runs of 2 to 128 equal bytes, literals of up to 128."""
    out = bytearray()
    i = 0
    literal = bytearray()

    def flush():
        if literal:
            out.append(len(literal) - 1)
            out.extend(literal)
            literal.clear()

    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run >= 2:
            flush()
            out.append(257 - run)
            out.append(data[i])
            i += run
        else:
            literal.append(data[i])
            if len(literal) == 128:
                flush()
            i += 1
    flush()
    out.append(128)
    return bytes(out)


def run_length_decode(data):
    out = bytearray()
    i = 0
    while i < len(data):
        n = data[i]
        if n == 128:
            break
        if n < 128:
            out.extend(data[i + 1:i + 2 + n])
            i += n + 2
        else:
            out.extend(data[i + 1:i + 2] * (257 - n))
            i += 2
    return bytes(out)


def store(rtype, payload):
    if rtype == BITMAP:
        stored = run_length_encode(payload)
        if run_length_decode(stored) != payload:
            raise ResourceError('RunLength round trip failed')
    else:
        stored = zlib.compress(payload, 9)
        if zlib.decompress(stored) != payload:
            raise ResourceError('zlib round trip failed')
    return stored


def build_table(entries, id_range):
    seen = set()
    index = []
    data = bytearray()
    for rtype, rid, payload in entries:
        if not isinstance(rtype, int) or not isinstance(rid, int):
            raise ResourceError(f'named resource {rtype!r}/{rid!r}: only numbers are stored')
        if (rtype, rid) in seen:
            raise ResourceError(f'entry {rid} of type {rtype} appears twice')
        seen.add((rtype, rid))
        check_entry(rtype, rid, payload, entries)
        if id_range and rtype not in (STRING, ICON, CURSOR, VERSION):
            if not id_range[0] <= rid <= id_range[1]:
                raise ResourceError(f'entry {rid} lies outside {id_range[0]}-{id_range[1]}')
        if id_range and rtype == STRING:
            first = (rid - 1) * STRINGS_PER_BLOCK
            if first + STRINGS_PER_BLOCK - 1 < id_range[0] or first > id_range[1]:
                raise ResourceError(f'string block {rid} lies outside the module range')
        stored = store(rtype, payload)
        index += [rid, rtype, len(data), len(stored)]
        data.extend(stored)
    return index, bytes(data)


def write_cpp(path, source, header, function, index, data):
    lines = [
        f'// The embedded resource table of {source}, written at build time by',
        '// tools/modres/modres_generator.py.',
        f'#include "{header}"',
        '',
        'namespace {',
        '',
        'const uint32_t kIndex[] = {',
    ]
    for i in range(0, len(index), 4):
        lines.append('    ' + ', '.join(f'{v}u' for v in index[i:i + 4]) + ',')
    lines += ['};', '', 'const uint8_t kData[] = {']
    for i in range(0, len(data), 16):
        lines.append('    ' + ', '.join(str(b) for b in data[i:i + 16]) + ',')
    lines += [
        '};',
        '',
        '}  // namespace',
        '',
        f'const CKWE_ModuleResourceTable& {function}() {{',
        f'  static const CKWE_StaticResourceTable table(kIndex, {len(index)}, kData, {len(data)});',
        '  return table;',
        '}',
        '',
    ]
    with open(path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines))


def main(argv):
    if len(argv) not in (5, 7) or (len(argv) == 7 and argv[5] != '--ids'):
        print(__doc__, file=sys.stderr)
        return 2
    res_path, out_path, header, function = argv[1:5]
    id_range = None
    if len(argv) == 7:
        low, high = argv[6].split('-')
        id_range = (int(low), int(high))
    try:
        with open(res_path, 'rb') as f:
            entries = read_res(f.read())
        index, data = build_table(entries, id_range)
    except (ResourceError, struct.error, UnicodeDecodeError) as error:
        print(f'{res_path}: {error}', file=sys.stderr)
        return 1
    write_cpp(out_path, res_path.rsplit('/', 1)[-1], header, function, index, data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
