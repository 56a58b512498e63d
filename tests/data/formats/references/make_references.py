#!/usr/bin/env python3
"""Makes the fixed-column logs whose reports the other formats of allja1/ must give.

Each reference is the text export allja1-zlog-text.txt with what its format holds otherwise:
  allja1-derived.txt  every point 1 and the multiplier derived from the received number (the
                      formats without points and multipliers: CTESTWIN, Cabrillo, ADIF);
  allja1-zlo.txt      the multipliers the .zlo marks new (NewMulti1, Multi1) and its points
                      (0 on the QSOs zLog marks as repeats);
  allja1-zlox.txt     every point 0.
Run from this folder; the files are kept in the repository, this script records how.
"""
import struct

SOURCE = "../allja1/allja1-zlog-text.txt"
lines = open(SOURCE, "rb").read().split(b"\n")
header, body = lines[0], [l for l in lines[1:] if l]
assert all(not l.endswith(b"\r") for l in lines)

def with_field(line, start, width, text, right=True):
    line = line.ljust(start + width)
    text = text[:width]
    text = text.rjust(width) if right else text.ljust(width)
    return line[:start] + text + line[start + width:]

def reduced(call):
    parts = [p for p in call.replace(b" ", b"").split(b"/") if p]
    best = b""
    for p in parts:
        if len(p) > len(best):
            best = p
    return best

def write(name, out):
    open(name, "wb").write(b"\n".join([header] + out) + b"\n")

# Derived: the received number without its RST (3 characters for CW, 2 for phone) and one
# power letter; the first counted QSO of its band with that value carries it. Every QSO of the
# export is valid, so counted means not a dupe (one QSO per station and band).
worked, seen, out = set(), set(), []
for line in body:
    call, band, mode = reduced(line[13:23]), line[58:62].strip(), line[64:67].strip()
    received = line[37:50].strip()
    value = received[3:] if mode == b"CW" else received[2:]
    if value[-1:] in (b"H", b"M", b"L", b"P"):
        value = value[:-1]
    line = with_field(line, 68, 2, b"1 ", right=False)
    multi = b""
    if (call, band) not in worked:
        worked.add((call, band))
        if (band, value) not in seen:
            seen.add((band, value))
            multi = value
    out.append(with_field(line, 50, 6, multi))
write("allja1-derived.txt", out)

# The .zlo: its QSO records in order, the FT4/FT8 ones (mode 5) left out as the export does.
data = open("../allja1/allja1.zlo", "rb").read()
records = [data[i:i + 256] for i in range(256, len(data), 256)]
records = [r for r in records if r[92] != 5]
assert len(records) == len(body)
out = []
for line, record in zip(body, records):
    call = record[9:9 + record[8]]
    assert call == line[13:23].strip(), (call, line)
    multi = record[96:96 + record[95]] if record[157] else b""
    line = with_field(line, 68, 2, str(record[159]).encode(), right=False)
    out.append(with_field(line, 50, 6, multi))
write("allja1-zlo.txt", out)

write("allja1-zlox.txt", [with_field(l, 68, 2, b"0 ", right=False) for l in body])
