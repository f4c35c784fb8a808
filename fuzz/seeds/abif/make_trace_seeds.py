#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes two small ABIF traces as seeds for fuzz_trace: the layout of the
# sequencers' files (header, some trace data, the entries' data, the
# directory at the end) with the entries the trace fields read, and one
# whose entries all fit in their four inline bytes.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def pstring(text):
    data = bytes([len(text)]) + text.encode()
    return (18, 1, len(data), data)


def trace(items, trace_bytes=64):
    body = bytearray(b'\x55' * (128 + trace_bytes))
    directory = b''
    for tag, number, (kind, size, count, data) in items:
        entry = tag.encode() + struct.pack('>IhhII', number, kind, size, count, len(data))
        if len(data) <= 4:
            entry += data.ljust(4, b'\0')
        else:
            entry += struct.pack('>I', len(body))
            body += data
        directory += entry + b'\0' * 4
    header = b'ABIF' + struct.pack('>H', 101) + b'tdir' + struct.pack(
        '>IhhIIII', 1, 1023, 28, len(items), len(directory), len(body), 0)
    body[0:len(header)] = header
    return bytes(body) + directory


full = trace([
    ('SMPL', 1, pstring('pUC19-F')),
    ('TUBE', 1, pstring('A1')),
    ('RUND', 1, (10, 4, 1, struct.pack('>HBB', 2024, 3, 5))),
    ('RUNT', 1, (11, 4, 1, bytes([14, 7, 9, 0]))),
    ('MCHN', 1, pstring('3730xl-01')),
    ('CTNM', 1, (19, 1, 8, b'Plate42\0')),
    ('LANE', 1, (4, 2, 1, struct.pack('>h', 12))),
    ('DATA', 1, (4, 2, 8, struct.pack('>8h', *range(8)))),
])
inline = trace([('TUBE', 1, pstring('H12')), ('SMPL', 1, pstring('abc'))], 0)
open(os.path.join(here, 'plate.ab1'), 'wb').write(full)
open(os.path.join(here, 'inline.ab1'), 'wb').write(inline)
