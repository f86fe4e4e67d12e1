#!/usr/bin/env python3
"""Writes one generated Z80 or 6502 program in tmk's syntax and in the syntax of each peer assembler.

The program has N lines, L of them labelled, with the instruction mix of ordinary code: register moves,
immediates, indexed and absolute operands, relative branches forward and backward, calls and jumps, and
data lines. Every instruction has one fixed size in the final bytes, so the layout is planned first:
every branch stays in reach and no line changes size between passes (but see --forward).

A 16-bit CPU cannot hold a program of a million lines at one set of addresses, so the program is cut into
segments of at most 60000 bytes that each start again at the same origin; labels stay unique and each
segment refers only to its own labels. The segment start is written the way each assembler keeps going
with its output:

  tmk     ORG origin                           (object format INT8: records may go down again)
  gas     .section .sN                         (each section linked at the origin when checking)
  pasmo   ORG origin                           (pasmo keeps one 64K memory image: checked segment by segment)
  64tass  .logical origin ... .here            (the output continues, the addresses start again)

With --style written the same program is written as people write code: labels named after what they
do ("copy_block_17"), a third of them alone on their line, numbers in hexadecimal, comments after one
line in seven, blank lines and comment lines between the lines, and tabs for the indentation of half of
them. The bytes are those of the plain style.

With --forward P a share P of the operands that could take a shorter form (6502 zero page, which the
plain programs only give labels defined before them) name any label of their segment, as real programs
name the tables they define further on: tmk reads such a forward reference as zero page in the first
pass and as absolute in the second, and settles the addresses in a phase-error pass.

usage: gen_program.py CPU LINES LABELS OUTDIR [--seed S] [--style plain|written] [--forward P]
  CPU is z80 or 6502; writes OUTDIR/tmk.asm and, for z80, OUTDIR/gas.s and OUTDIR/pasmo.asm, for 6502,
  OUTDIR/64tass.asm; also OUTDIR/segments (the first line number, 1-based, of every segment in pasmo.asm).
"""

import argparse
import os
import random

SEGMENT_BYTES = 60000
REACH = 120  # branches reach -128 .. +127 from the next instruction; keep a margin

# Each template: (size, weight, {syntax: text}). Fields in braces: {r} {r2} register names, {n} a byte,
# {d} a displacement, {w} a word, {L} a label of this segment (backward only for "LB", but see
# --forward), {T} a branch target within reach. Syntax keys: "tmk", "gas", "pasmo" (Z80) or "tmk",
# "64tass" (6502).

Z80_REGS = ["A", "B", "C", "D", "E", "H", "L"]
Z80_PAIRS = ["BC", "DE", "HL", "SP"]
Z80_PUSH = ["BC", "DE", "HL", "AF"]


def same(text):
    return {"tmk": text, "gas": text, "pasmo": text}


Z80 = [
    (1, 14, same("LD {r},{r2}")),
    (2, 10, same("LD {r},{n}")),
    (3, 6, same("LD {pair},{w}")),
    (3, 5, same("LD A,(IX+{d})")),
    (3, 4, same("LD (IY+{d}),A")),
    (1, 4, same("LD A,(HL)")),
    (3, 5, same("LD A,({L})")),
    (3, 4, same("LD ({L}),A")),
    (3, 5, same("LD HL,{L}")),
    (2, 5, same("ADD A,{n}")),
    (2, 4, same("CP {n}")),
    (2, 3, same("AND {n}")),
    (1, 3, same("XOR A")),
    (1, 3, same("SUB {r}")),
    (1, 4, same("INC HL")),
    (1, 3, same("DEC {r}")),
    (1, 3, same("PUSH {push}")),
    (1, 3, same("POP {push}")),
    (2, 2, same("BIT {bit},A")),
    (2, 2, same("SET {bit},(HL)")),
    (3, 4, same("CALL {L}")),
    (3, 3, same("JP Z,{L}")),
    (3, 2, same("JP {L}")),
    (2, 5, same("JR NZ,{T}")),
    (2, 3, same("JR {T}")),
    (2, 3, same("DJNZ {T}")),
    (1, 3, same("RET")),
    (4, 3, {"tmk": "DFB {n},{n},{n},{n}", "gas": ".byte {n},{n},{n},{n}", "pasmo": "DEFB {n},{n},{n},{n}"}),
    (4, 2, {"tmk": "DWL {L},{w}", "gas": ".word {L},{w}", "pasmo": "DEFW {L},{w}"}),
]

M6502 = [
    (2, 10, {"tmk": "LDA #{n}", "64tass": "lda #{n}"}),
    (2, 5, {"tmk": "LDX #{n}", "64tass": "ldx #{n}"}),
    (2, 5, {"tmk": "LDY #{n}", "64tass": "ldy #{n}"}),
    (2, 6, {"tmk": "LDA {z}", "64tass": "lda {z}"}),
    (2, 5, {"tmk": "STA {z},X", "64tass": "sta {z},x"}),
    (2, 4, {"tmk": "LDA ({z}),Y", "64tass": "lda ({z}),y"}),
    (2, 2, {"tmk": "STA ({z},X)", "64tass": "sta ({z},x)"}),
    (3, 5, {"tmk": "LDA {LB}", "64tass": "lda {LB}"}),
    (3, 4, {"tmk": "STA {LB},X", "64tass": "sta {LB},x"}),
    (3, 3, {"tmk": "LDA {LB},Y", "64tass": "lda {LB},y"}),
    (1, 3, {"tmk": "INX", "64tass": "inx"}),
    (1, 3, {"tmk": "DEY", "64tass": "dey"}),
    (1, 3, {"tmk": "TAX", "64tass": "tax"}),
    (1, 2, {"tmk": "CLC", "64tass": "clc"}),
    (1, 2, {"tmk": "PHA", "64tass": "pha"}),
    (1, 2, {"tmk": "PLA", "64tass": "pla"}),
    (1, 2, {"tmk": "ASL A", "64tass": "asl a"}),
    (2, 5, {"tmk": "ADC #{n}", "64tass": "adc #{n}"}),
    (2, 4, {"tmk": "CMP #{n}", "64tass": "cmp #{n}"}),
    (2, 3, {"tmk": "AND #{n}", "64tass": "and #{n}"}),
    (2, 5, {"tmk": "BNE {T}", "64tass": "bne {T}"}),
    (2, 3, {"tmk": "BEQ {T}", "64tass": "beq {T}"}),
    (2, 2, {"tmk": "BCC {T}", "64tass": "bcc {T}"}),
    (3, 5, {"tmk": "JSR {L}", "64tass": "jsr {L}"}),
    (3, 3, {"tmk": "JMP {L}", "64tass": "jmp {L}"}),
    (1, 3, {"tmk": "RTS", "64tass": "rts"}),
    (4, 3, {"tmk": "DFB {n},{n},{n},{n}", "64tass": ".byte {n},{n},{n},{n}"}),
    (4, 2, {"tmk": "DWL {LB},{w}", "64tass": ".word {LB},{w}"}),
]

# 6502 segments start above the zero page, so that an absolute operand never shrinks to zero page.
ORIGIN = {"z80": 0, "6502": 512}


# The written style: label names, and the comments after lines and between them.
NAMES = ["loop", "next_byte", "copy_block", "wait_vbl", "init_screen", "draw_sprite", "read_keys", "skip",
         "done", "clear_mem"]
COMMENTS = ["advance the pointer", "keep the carry", "next entry", "store the result"]


class Line:
    __slots__ = ("template", "address", "label", "segment", "fields")


def plan(cpu, lines, labels, rng, written=False):
    table = Z80 if cpu == "z80" else M6502
    weights = [t[1] for t in table]
    every = max(1, lines // labels) if labels else 0
    out = []
    segment = -1
    address = SEGMENT_BYTES  # forces a segment start on the first line
    made = 0
    for n in range(lines):
        if address >= SEGMENT_BYTES:
            segment += 1
            address = ORIGIN[cpu]
        line = Line()
        line.template = rng.choices(table, weights)[0]
        line.address = address
        line.segment = segment
        line.label = None
        if every and n % every == 0 and made < labels:
            line.label = (NAMES[made % len(NAMES)] + "_%d" if written else "L%d") % made
            made += 1
        line.fields = None
        address += line.template[0]
        out.append(line)
    return out


def fill(cpu, program, rng, forward=0.0):
    """Chooses the operands; returns the texts per syntax. `forward`: the share of the operands that
    could take a shorter form ({LB}: 6502 zero page) that name any label of the segment, ahead too."""
    labelled = [p for p in program if p.label]  # in address order within each segment
    by_segment = {}
    for p in labelled:
        by_segment.setdefault(p.segment, []).append(p)
    for p in program:
        size, _, texts = p.template
        seg = by_segment.get(p.segment, [])
        f = {}
        text = texts["tmk"]
        if "{T}" in text:
            here = p.address + 2
            near = [q for q in seg if abs(q.address - here) <= REACH] if seg else []
            if not near:
                p.template = (size, 0, replacement(cpu))
                text = p.template[2]["tmk"]
            else:
                f["T"] = rng.choice(near).label
        if "{LB}" in text and forward and seg and rng.random() < forward:
            f["LB"] = rng.choice(seg).label
        elif "{LB}" in text:
            back = [q for q in seg if q.address < p.address]
            if not back:
                p.template = (size, 0, replacement(cpu, size))
                text = p.template[2]["tmk"]
            else:
                f["LB"] = rng.choice(back[-200:]).label
        if "{L}" in text:
            if not seg:
                p.template = (size, 0, replacement(cpu, size))
            else:
                f["L"] = rng.choice(seg).label
        f["r"] = rng.choice(Z80_REGS)
        f["r2"] = rng.choice(Z80_REGS)
        f["pair"] = rng.choice(Z80_PAIRS)
        f["push"] = rng.choice(Z80_PUSH)
        f["bit"] = rng.randrange(8)
        p.fields = f


def replacement(cpu, size=2):
    """A line without a label of the same size, for a reference that has no label in reach."""
    if cpu == "z80":
        return {1: same("INC HL"), 2: same("LD A,{n}"), 3: same("LD HL,{w}"),
                4: {"tmk": "DFB {n},{n},{n},{n}", "gas": ".byte {n},{n},{n},{n}",
                    "pasmo": "DEFB {n},{n},{n},{n}"}}[size]
    return {1: {"tmk": "INX", "64tass": "inx"}, 2: {"tmk": "LDA #{n}", "64tass": "lda #{n}"},
            3: {"tmk": "LDA {w}", "64tass": "lda {w}"},
            4: {"tmk": "DFB {n},{n},{n},{n}", "64tass": ".byte {n},{n},{n},{n}"}}[size]


def render(text, fields, rng, hexadecimal=None):
    # Numbers are drawn per placeholder so that the four data bytes differ.
    out = []
    i = 0
    while i < len(text):
        if text[i] == "{" and text.find("}", i) > i:
            j = text.find("}", i)
            key = text[i + 1:j]
            number = {"n": (0, 256), "d": (0, 120), "w": (256, 65536), "z": (2, 254)}.get(key)
            if number:
                value = rng.randrange(*number)
                out.append(hexadecimal(value, key == "w") if hexadecimal else str(value))
            else:
                out.append(str(fields[key]))
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def hex_6502(value, word):
    return ("$%04X" if word else "$%02X") % value


def hex_z80(value, word):
    # A leading digit, as every Z80 assembler here wants it before a letter.
    return ("0%04XH" if word else "0%02XH") % value


def write(cpu, program, outdir, seed, written=False):
    syntaxes = ["tmk", "gas", "pasmo"] if cpu == "z80" else ["tmk", "64tass"]
    files = {s: open(os.path.join(outdir, {"tmk": "tmk.asm", "gas": "gas.s", "pasmo": "pasmo.asm",
                                              "64tass": "64tass.asm"}[s]), "w") for s in syntaxes}
    origin = ORIGIN[cpu]
    starts = []  # first line of each segment in pasmo.asm
    line_no = {"pasmo": 0}
    def put(s, text):
        files[s].write(text + "\n")
        if s == "pasmo":
            line_no["pasmo"] += 1

    head = {"tmk": ['        CPU     "%s"' % ("Z80.TBL" if cpu == "z80" else "6502.TBL"),
                    '        HOF     "INT8"'],
            "gas": [], "pasmo": [], "64tass": []}
    for s in syntaxes:
        for h in head[s]:
            put(s, h)
    segment = -1
    for p in program:
        if p.segment != segment:
            if cpu == "6502" and segment >= 0:
                put("64tass", "        .here")
            segment = p.segment
            put("tmk", "        ORG     %d" % origin)
            if cpu == "z80":
                put("gas", "        .section .s%d" % segment)
                starts.append(line_no["pasmo"] + 1)
                put("pasmo", "        ORG     %d" % origin)
            else:
                if segment == 0:
                    put("64tass", "        * = 0")
                put("64tass", "        .logical %d" % origin)
        # The same numbers in every syntax: each line draws them from a generator of its own.
        hexadecimal = (hex_z80 if cpu == "z80" else hex_6502) if written else None
        for s in syntaxes:
            text = render(p.template[2][s], p.fields, random.Random(seed * 7919 + p.segment * 65536 + p.address),
                          hexadecimal)
            if s == "gas":
                text = gas_text(text)
            colon = ":" if s != "64tass" else ""  # 64tass takes a label in column 1 without one
            lab = p.label + colon if p.label else ""
            if not written:
                put(s, lab.ljust(8) + text if len(lab) < 8 else lab + " " + text)
                continue
            # Placed by the line's address, the same in every syntax.
            if p.address % 13 == 0:
                put(s, "")
            if p.address % 29 == 0:
                put(s, "; ---- %s ----" % COMMENTS[p.address % 4])
            indent = "\t" if p.address % 2 else " " * 8
            if lab and p.address % 3 == 0:
                put(s, lab)
                lab = ""
            body = (lab + (" " if lab else "")).ljust(len(indent)) + text if lab else indent + text
            if p.address % 7 == 0:
                body = body.ljust(32) + "; " + COMMENTS[p.address % 4]
            put(s, body)
    if cpu == "6502" and segment >= 0:
        put("64tass", "        .here")
    put("tmk", "        END")
    for f in files.values():
        f.close()
    if cpu == "z80":
        with open(os.path.join(outdir, "segments"), "w") as f:
            f.write(" ".join(str(s) for s in starts) + "\n")


def gas_text(text):
    # gas wants lower-case register names; labels are written the same way in every syntax, so keep
    # their case ("L12") and lower only the mnemonic and registers.
    out = []
    word = ""
    for ch in text + "\0":
        if ch.isalnum() or ch == "_" or ch == ".":
            word += ch
            continue
        if word:
            out.append(word if word.startswith("L") and word[1:].isdigit() else word.lower())
            word = ""
        if ch != "\0":
            out.append(ch)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cpu", choices=["z80", "6502"])
    ap.add_argument("lines", type=int)
    ap.add_argument("labels", type=int)
    ap.add_argument("outdir")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--style", choices=["plain", "written"], default="plain")
    # Real programs name their data tables before they define them: a 6502 forward reference is read as
    # zero page in the first pass and as absolute in the second, and a phase-error pass follows.
    ap.add_argument("--forward", type=float, default=0.0)
    a = ap.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    rng = random.Random(a.seed)
    written = a.style == "written"
    program = plan(a.cpu, a.lines, a.labels, rng, written)
    fill(a.cpu, program, rng, a.forward)
    write(a.cpu, program, a.outdir, a.seed, written)


if __name__ == "__main__":
    main()
