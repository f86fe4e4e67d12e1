#!/usr/bin/env python3
"""Concatenates the data bytes of an Intel hexadecimal file in record order.

tmk's generated benchmark programs start every segment again at the same origin, so the records go down
at each segment; read in order, their bytes are the segments one after another, which is what the peers'
outputs are compared with.

usage: hex2bin.py IN.hex OUT.bin
"""
import sys

out = bytearray()
with open(sys.argv[1]) as f:
    for line in f:
        line = line.strip()
        if not line.startswith(":"):
            continue
        raw = bytes.fromhex(line[1:])
        if raw[3] == 0:
            out += raw[4:4 + raw[0]]
with open(sys.argv[2], "wb") as f:
    f.write(out)
