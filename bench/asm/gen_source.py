#!/usr/bin/env python3
"""Writes a large assembly source for the small example CPU table (tests/engine/fixtures/example.tbl).

The source has N lines, L of them labelled, and mixes every operand form of that table with relative
jumps forward and backward, absolute references to earlier labels and data lines. The layout is planned
first so that every relative jump stays in reach and no instruction changes size between passes: an
assembly of the output takes exactly two passes and reports no errors.

usage: gen_source.py LINES LABELS [OUTPUT]   (OUTPUT defaults to standard output)
"""

import bisect
import random
import sys

SEGMENT_LINES = 16384  # an ORG 0 starts each segment, so every address fits the 16-bit forms
REACH = 120  # relative jumps reach $+2-128 .. $+2+127; keep a margin

# (size in bytes, text) of the fixed instruction and data lines; %d is filled with small numbers.
PLAIN = [
    (1, "NOP"),
    (2, "LD A,#%d"),
    (2, "LD B,#%d"),
    (1, "LD A,R%d"),
    (1, "LD B,R%d"),
    (1, "LD A,(R%d)"),
    (3, "LD A,%dH"),
    (2, "PUSH R1,R%d"),
    (4, "DFB %d,2,3,4"),
    (4, "DWL %d,1234H"),
]


def plan(lines, labels, rng):
    """Returns a list of [kind, size, address, label or None, argument]."""
    every = max(1, lines // max(1, labels)) if labels else 0
    items = []
    address = 0
    label_count = 0
    for n in range(lines):
        if n % SEGMENT_LINES == 0:
            items.append(["org", 0, 0, None, 0])
            address = 0
            continue
        label = None
        if every and n % every == 0 and label_count < labels:
            label = "L%d" % label_count
            label_count += 1
        r = rng.random()
        if r < 0.25:
            kind, size = "jr", 2
        elif r < 0.30 and label_count > 0:
            kind, size = "abs", 3
        else:
            kind, size = "plain", 0
        if kind == "plain":
            size, text = PLAIN[rng.randrange(len(PLAIN))]
            arg = text % rng.randrange(8) if "%" in text else text
        else:
            arg = None
        items.append([kind, size, address, label, arg])
        address += size
    return items


def choose_targets(items, rng):
    """Points each jump at a label in reach (forward or backward), or at itself when there is none."""
    labelled = [(it[2], it[3], i) for i, it in enumerate(items) if it[3]]
    # Labels of each segment in address order, with the segment given by the last ORG before them.
    segment_of = []
    seg = -1
    for it in items:
        if it[0] == "org":
            seg += 1
        segment_of.append(seg)
    by_segment = {}
    for address, name, i in labelled:
        addresses, names = by_segment.setdefault(segment_of[i], ([], []))
        addresses.append(address)  # in address order within a segment
        names.append(name)
    earlier = []  # labels defined so far, for absolute references
    for i, it in enumerate(items):
        if it[3]:
            earlier.append(it[3])
        if it[0] == "jr":
            here = it[2]
            addresses, names = by_segment.get(segment_of[i], ([], []))
            low = bisect.bisect_left(addresses, here + 2 - REACH)
            high = bisect.bisect_right(addresses, here + 2 + REACH)
            split = bisect.bisect_right(addresses, here, low, high)
            backward, forward = names[low:split], names[split:high]
            pick = forward if (rng.random() < 0.5 and forward) or not backward else backward
            it[4] = "JR " + (rng.choice(pick) if pick else "$")
        elif it[0] == "abs":
            # An earlier label, so the operand is known in the first pass and the long form is kept.
            it[4] = "LD A,%s|8000H" % rng.choice(earlier) if earlier else "LD A,1234H"


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    lines, labels = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(lines * 7919 + labels)
    items = plan(lines, labels, rng)
    choose_targets(items, rng)
    out = open(sys.argv[3], "w") if len(sys.argv) > 3 else sys.stdout
    out.write('    CPU "example.tbl"\n')
    for kind, _size, _address, label, arg in items:
        text = "ORG 0" if kind == "org" else arg
        out.write("%s\t%s\n" % ((label + ":") if label else "", text))
    out.write("    END\n")
    if out is not sys.stdout:
        out.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
