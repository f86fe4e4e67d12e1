#!/usr/bin/env python3
"""Writes one generated Z80 or 6502 program in tmk's syntax and in the syntax of each peer assembler.

The program has N lines, L of them labelled, with the instruction mix of ordinary code: register moves,
immediates, indexed and absolute operands, relative branches forward and backward, calls and jumps, and
data lines. Every instruction has one fixed size in the final bytes, so the layout is planned first:
every branch stays in reach and no line changes size between passes (but see --forward and --style
routines).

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
name the tables they define further on: tmk's 6502 table reads such a forward reference as the
location counter in the first pass (above the zero page: absolute at once), so no phase-error pass
follows.

With --style routines the program is a sequence of routines as firmware is written, of some 15 to 45 lines
each: copy, table lookup, dispatch through a jump table, checksum, wait and main-loop routines, each with
its data after it (now and then before it): strings, byte tables of 8 to 16 entries and tables of
routine addresses. Constants come first and some after their first use ("copy_17_len EQU $-copy_17_text"
below a "CPY #copy_17_len"); each segment opens with its own (zero-page cells or ports and RAM offsets)
and its own two macros with parameters, used all through it, named after the segment ("cnt_m2",
"setp_m2") since pasmo assembles each segment alone. The 6502 code names its data ahead as real code
does (absolute from the first pass on, as with --forward); the data lies above the zero page and
forward constants only appear in immediate operands, so every assembler ends with the same bytes.
LINES counts the statements, as the other styles do (instructions, data, EQU and macro lines; not blank
lines, comment lines or labels alone on their line): routines are added until there are LINES of them.
The routines bring their own labels, about one line in five with the EQU names; LABELS only adds
labels ("copy_17_s3") to further lines of the routines where it asks for more. --forward does not apply.

usage: gen_program.py CPU LINES LABELS OUTDIR [--seed S] [--style plain|written|routines] [--forward P]
  CPU is z80 or 6502; writes OUTDIR/tmk.asm and, for z80, OUTDIR/gas.s and OUTDIR/pasmo.asm, for 6502,
  OUTDIR/64tass.asm; also OUTDIR/segments (the first line number, 1-based, of every segment in pasmo.asm).
"""

import argparse
import os
import random
import re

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


class Output:
    """The files of one program in every syntax, and where its segments start in each."""

    def __init__(self, cpu, outdir):
        self.cpu = cpu
        self.outdir = outdir
        self.syntaxes = ["tmk", "gas", "pasmo"] if cpu == "z80" else ["tmk", "64tass"]
        self.files = {s: open(os.path.join(outdir, {"tmk": "tmk.asm", "gas": "gas.s", "pasmo": "pasmo.asm",
                                                      "64tass": "64tass.asm"}[s]), "w") for s in self.syntaxes}
        self.starts = []  # first line of each segment in pasmo.asm
        self.pasmo_lines = 0
        self.segment = -1
        self.put("tmk", '        CPU     "%s"' % ("Z80.TBL" if cpu == "z80" else "6502.TBL"))
        self.put("tmk", '        HOF     "INT8"')

    def put(self, s, text):
        self.files[s].write(text + "\n")
        if s == "pasmo":
            self.pasmo_lines += 1

    def start_segment(self):
        origin = ORIGIN[self.cpu]
        if self.cpu == "6502" and self.segment >= 0:
            self.put("64tass", "        .here")
        self.segment += 1
        self.put("tmk", "        ORG     %d" % origin)
        if self.cpu == "z80":
            self.put("gas", "        .section .s%d" % self.segment)
            self.starts.append(self.pasmo_lines + 1)
            self.put("pasmo", "        ORG     %d" % origin)
        else:
            if self.segment == 0:
                self.put("64tass", "        * = 0")
            self.put("64tass", "        .logical %d" % origin)

    def close(self):
        if self.cpu == "6502" and self.segment >= 0:
            self.put("64tass", "        .here")
        self.put("tmk", "        END")
        for f in self.files.values():
            f.close()
        if self.cpu == "z80":
            with open(os.path.join(self.outdir, "segments"), "w") as f:
                f.write(" ".join(str(s) for s in self.starts) + "\n")


def write(cpu, program, outdir, seed, written=False):
    out = Output(cpu, outdir)
    put = out.put
    for p in program:
        if p.segment != out.segment:
            out.start_segment()
        # The same numbers in every syntax: each line draws them from a generator of its own.
        hexadecimal = (hex_z80 if cpu == "z80" else hex_6502) if written else None
        for s in out.syntaxes:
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
    out.close()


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


# The routines style: a program made of routines as firmware is written, each with its data, in segments
# that each open with their constants and macros.

MESSAGES = ["READY", "PRESS START", "GAME OVER", "DISK ERROR", "INSERT DISK", "LOADING", "HIGH SCORE",
            "PLAYER 1", "PLAYER 2", "TIME UP", "NO CARRIER", "SYSTEM OK", "BAD CHECKSUM", "PAUSED", "LEVEL 2",
            "INSERT COIN"]


class Row:
    """One line of a routine: op None is a blank line, ";" a comment line (its text in args)."""
    __slots__ = ("label", "op", "args", "size", "target", "note", "alone")


class Routine:
    """The rows of one routine, or of a segment's prologue, and their bytes."""

    def __init__(self, name, rng):
        self.name = name
        self.rng = rng
        self.rows = []
        self.pending = None
        self.size = 0
        self.tabs = rng.random() < 0.4
        self.budget = rng.randrange(4, 24)  # filler lines, so that routines of one kind differ in length
        self.vectors = []  # labels of words that JMP (vector) reads: not at $xxFF, where the 6502 misreads

    def add(self, label, op, args="", size=0, target=None, note=None):
        row = Row()
        row.label, row.op, row.args, row.size, row.target = label, op, args, size, target
        row.note = note if note and self.rng.random() < 0.4 else None
        # Long labels and those of data stand alone on their line more often.
        alone = 0.7 if label and len(label) >= 12 else 0.5 if size > 3 else 0.25
        row.alone = bool(label) and op not in ("EQU", "MACRO") and self.rng.random() < alone
        self.rows.append(row)
        self.size += size

    def at(self, label):
        self.pending = label

    def put(self, size, op, args="", target=None, note=None):
        label, self.pending = self.pending, None
        self.add(label, op, args, size, target, note)

    def equ(self, name, expr, note=None):
        self.add(name, "EQU", expr, note=note)

    def comment(self, text):
        self.add(None, ";", text)

    def blank(self):
        self.add(None, None)

    def where(self):
        where, address = {}, 0
        for row in self.rows:
            if row.label:
                where[row.label] = address
            address += row.size
        return where

    def reaches(self):
        """Whether every relative branch reaches its label."""
        where = self.where()
        address = 0
        for row in self.rows:
            address += row.size
            if row.target and not -128 <= where[row.target] - address <= 127:
                return False
        return True

    def statements(self):
        return sum(1 for row in self.rows if row.op not in (None, ";"))

    def labels(self):
        return sum(1 for row in self.rows if row.label and row.op != "MACRO")


def byte_list(rng, h, count):
    return ", ".join(h(rng.randrange(256), False) for _ in range(count))


def table_rows(r, h, label, count):
    # A table of more than ten bytes takes two lines, as people keep lines short.
    values = [r.rng.randrange(256) for _ in range(count)]
    first = values if count <= 10 else values[:8]
    r.at(label)
    r.put(len(first), "DFB", ", ".join(h(v, False) for v in first))
    if count > 10:
        r.put(count - 8, "DFB", ", ".join(h(v, False) for v in values[8:]))
    return values


def message_rows(r, label, tail):
    text = r.rng.choice(MESSAGES)
    r.at(label)
    r.put(len(text) + len(tail), "DFB", '"%s", ' % text + ", ".join(str(t) for t in tail))


# The 6502 routines. m names the segment's constants and macros; h writes a number in hexadecimal.

def filler_6502(r, m, h, most):
    take = min(r.budget, r.rng.randint(0, most))
    r.budget -= take
    for _ in range(take):
        size, op, args = r.rng.choice([
            (2, "AND", "#" + h(r.rng.randrange(256), False)), (2, "ORA", "#" + h(r.rng.randrange(256), False)),
            (2, "EOR", "#" + h(r.rng.randrange(256), False)), (2, "STA", m["tmp"]), (2, "LDA", m["tmp"]),
            (3, "STA", "%s+%d" % (m["io"], r.rng.randrange(16))), (3, "LDA", "%s+%d" % (m["io"], r.rng.randrange(16))),
            (1, "ASL", "A"), (1, "LSR", "A"), (2, "INC", m["tmp"]), (2, "DEC", m["cnt"]), (1, "CLC", ""),
            (2, "ADC", "#" + str(r.rng.randrange(1, 100)))])
        r.put(size, op, args)


def set_pointer_6502(r, m, cell, address):
    # Through the segment's macro, or written out as often.
    if r.rng.random() < 0.5:
        r.put(8, m["setp"], "%s, %s" % (cell, address), note="point %s at %s" % (cell, address))
    else:
        r.put(2, "LDA", "#LOW " + address)
        r.put(2, "STA", cell)
        r.put(2, "LDA", "#HIGH " + address)
        r.put(2, "STA", cell + "+1")


def copy_6502(r, m, h):
    n = r.name
    r.comment("%s: copies its message to the screen, up to the zero byte" % n)
    r.at(n)
    set_pointer_6502(r, m, m["src"], n + "_text")
    set_pointer_6502(r, m, m["dst"], m["screen"])
    r.put(2, "LDY", "#0")
    r.at(n + "_loop")
    r.put(2, "LDA", "(%s),Y" % m["src"])
    r.put(2, "BEQ", n + "_done", target=n + "_done")
    r.put(2, "STA", "(%s),Y" % m["dst"])
    filler_6502(r, m, h, 8)
    r.put(1, "INY")
    r.put(2, "CPY", "#%s_len" % n, note="the length is set below the text")
    r.put(2, "BNE", n + "_loop", target=n + "_loop")
    r.at(n + "_done")
    filler_6502(r, m, h, 6)
    r.put(1, "RTS")
    r.blank()
    message_rows(r, n + "_text", [13, 0])
    r.equ(n + "_len", "$-%s_text" % n)


def look_6502(r, m, h):
    n = r.name
    r.comment("%s: entry %s of its table and the next two, out to the I/O port" % (n, m["cnt"]))
    r.at(n)
    r.put(2, "LDX", m["cnt"])
    r.put(2, "CPX", "#%s_size-2" % n, note="the last entry with two after it")
    r.put(2, "BCC", n + "_ok", target=n + "_ok")
    r.put(2, "LDX", "#0")
    r.put(2, "STX", m["cnt"])
    r.at(n + "_ok")
    r.put(3, "LDA", n + "_tab,X")
    r.put(1, "CLC")
    r.put(3, "ADC", n + "_tab+1,X")
    r.put(2, "STA", m["tmp"])
    r.put(3, "LDA", n + "_tab+2,X")
    filler_6502(r, m, h, 10)
    r.put(3, "STA", "%s+%d" % (m["io"], r.rng.randrange(16)))
    r.put(2, "INC", m["cnt"])
    r.put(1, "RTS")
    table_rows(r, h, n + "_tab", r.rng.randint(8, 16))
    r.equ(n + "_size", "$-%s_tab" % n)


def dispatch_6502(r, m, h):
    n = r.name
    before = r.rng.random() < 0.3  # the table ahead of the code that reads it
    if before:
        r.comment("%s: the handlers of command %s, then the dispatcher" % (n, m["cmd"]))
        dispatch_table(r, n)
    else:
        r.comment("%s: jumps to the handler of command %s through a vector" % (n, m["cmd"]))
    r.at(n)
    r.put(2, "LDA", m["cmd"])
    r.put(1, "ASL", "A", note="two bytes an entry")
    r.put(2, "CMP", "#%s_size" % n)
    r.put(2, "BCS", n + "_bad", target=n + "_bad")
    r.put(1, "TAX")
    r.put(3, "LDA", n + "_table,X")
    r.put(3, "STA", n + "_vec")
    r.put(3, "LDA", n + "_table+1,X")
    r.put(3, "STA", n + "_vec+1")
    r.put(3, "JMP", "(%s_vec)" % n)
    r.at(n + "_bad")
    r.put(2, "LDA", "#$FF", note="no such command")
    r.put(2, "STA", m["cmd"])
    filler_6502(r, m, h, 6)
    r.put(1, "RTS")
    r.at(n + "_vec")
    r.put(2, "DWL", n + "_bad")
    r.vectors.append(n + "_vec")
    if not before:
        dispatch_table(r, n)


def dispatch_table(r, n):
    """The jump table of a dispatch routine (the same in both CPUs' syntax), and its size."""
    count = r.rng.randint(2, 6)
    r.at(n + "_table")
    r.put(2 * count, "DWL", ", ".join(["{R}"] * count))
    r.equ(n + "_size", "$-%s_table" % n)


def sum_6502(r, m, h):
    n = r.name
    r.comment("%s: adds up its bytes and compares the sum with the one stored after them" % n)
    r.at(n)
    set_pointer_6502(r, m, m["ptr"], n + "_data")
    r.put(2, "LDA", "#%s_len" % n)
    r.put(2, "STA", m["cnt"])
    r.put(2, "LDX", "#0", note="(zp,X) with X = 0 reads through the pointer")
    r.put(2, "STX", m["sum"])
    r.at(n + "_loop")
    r.put(2, "LDA", "(%s,X)" % m["ptr"])
    r.put(1, "CLC")
    r.put(2, "ADC", m["sum"])
    r.put(2, "STA", m["sum"])
    if r.rng.random() < 0.5:
        r.put(6, m["incw"], m["ptr"])
    else:
        r.put(2, "INC", m["ptr"])
        r.put(2, "BNE", n + "_next", target=n + "_next")
        r.put(2, "INC", m["ptr"] + "+1")
        r.at(n + "_next")
    r.put(2, "DEC", m["cnt"])
    r.put(2, "BNE", n + "_loop", target=n + "_loop")
    r.put(2, "LDA", m["sum"])
    r.put(3, "CMP", n + "_check")
    r.put(2, "BEQ", n + "_ok", target=n + "_ok")
    filler_6502(r, m, h, 8)
    r.put(2, "INC", m["tmp"], note="one more bad block")
    r.at(n + "_ok")
    r.put(1, "RTS")
    r.blank()
    values = table_rows(r, h, n + "_data", r.rng.randint(8, 16))
    r.equ(n + "_len", "$-%s_data" % n)
    r.at(n + "_check")
    r.put(1, "DFB", h(sum(values) & 255, False), note="the sum of the bytes above")


def wait_6502(r, m, h):
    n = r.name
    r.comment("%s: waits for a bit of the I/O port, or gives up; A = 0 when it came" % n)
    r.at(n)
    r.put(2, "LDX", "#%d" % r.rng.randint(2, 200))
    r.at(n + "_outer")
    r.put(2, "LDY", "#0")
    r.at(n + "_inner")
    r.put(1, "DEY")
    r.put(2, "BNE", n + "_inner", target=n + "_inner")
    r.put(3, "LDA", "%s+%d" % (m["io"], r.rng.randrange(16)))
    r.put(2, "AND", "#" + h(1 << r.rng.randrange(8), False))
    r.put(2, "BNE", n + "_done", target=n + "_done")
    filler_6502(r, m, h, 8)
    r.put(1, "DEX")
    r.put(2, "BNE", n + "_outer", target=n + "_outer")
    r.put(2, "LDA", "#1", note="timed out")
    r.put(1, "RTS")
    r.at(n + "_done")
    r.put(2, "LDA", "#0")
    r.put(1, "RTS")


def main_6502(r, m, h):
    n = r.name
    r.comment("%s: one round of the main loop" % n)
    r.at(n)
    r.put(3, "JSR", "{R}")
    r.put(2, "LDA", m["tmp"])
    r.put(2, "BEQ", n + "_skip", target=n + "_skip")
    r.put(3, "JSR", "{R}")
    filler_6502(r, m, h, 10)
    r.at(n + "_skip")
    r.put(2, "INC", m["cnt"])
    r.put(2, "LDA", m["cnt"])
    r.put(2, "CMP", "#%d" % r.rng.randint(2, 60))
    r.put(2, "BCC", n, target=n, note="again")
    r.put(2, "LDA", "#0")
    r.put(2, "STA", m["cnt"])
    r.put(3, "JMP", "{R}")


def fill_6502(r, m, h):
    n = r.name
    r.comment("%s: fills the screen with its pattern; %s pages" % (n, m["cnt"]))
    table_rows(r, h, n + "_pattern", r.rng.randint(8, 16))
    r.equ(n + "_plen", "$-%s_pattern" % n)
    r.at(n)
    set_pointer_6502(r, m, m["dst"], m["screen"])
    r.put(2, "LDX", "#0")
    r.put(2, "LDY", "#0")
    r.at(n + "_loop")
    r.put(3, "LDA", n + "_pattern,X")
    r.put(2, "STA", "(%s),Y" % m["dst"])
    r.put(1, "INX")
    r.put(2, "CPX", "#%s_plen" % n)
    r.put(2, "BNE", n + "_next", target=n + "_next")
    r.put(2, "LDX", "#0", note="the pattern again")
    r.at(n + "_next")
    filler_6502(r, m, h, 6)
    r.put(1, "INY")
    r.put(2, "BNE", n + "_loop", target=n + "_loop")
    r.put(2, "INC", m["dst"] + "+1")
    r.put(2, "DEC", m["cnt"])
    r.put(2, "BNE", n + "_loop", target=n + "_loop")
    r.put(1, "RTS")


def prologue_6502(r, m, h, segment):
    base = r.rng.choice([0x10, 0x40, 0x80, 0xC0, 0xE0])
    r.comment("==== module %d: zero-page cells, I/O and macros ====" % segment)
    for i, (cell, note) in enumerate([("src", "source pointer, two bytes"), ("dst", "destination pointer"),
                                      ("ptr", "data pointer"), ("cnt", None), ("tmp", None), ("sum", None),
                                      ("cmd", "the command to run")]):
        r.equ(m[cell], h(base + (2 * i if i < 3 else 3 + i), False), note)
    r.equ(m["io"], h(r.rng.choice([0xD000, 0xD400, 0xDC00, 0xDD00]), True), "the I/O chip")
    r.equ(m["screen"], h(r.rng.choice([0x0400, 0x0800, 0x4000]), True))
    r.blank()
    r.add(m["setp"], "MACRO", "ARG1, ARG2", note="ARG1 (a zero-page pointer) = the address ARG2")
    r.put(0, "LDA", "#LOW ARG2")
    r.put(0, "STA", "ARG1")
    r.put(0, "LDA", "#HIGH ARG2")
    r.put(0, "STA", "ARG1+1")
    r.put(0, "ENDM")
    r.add(m["incw"], "MACRO", "ARG1", note="one more in the pointer ARG1")
    r.put(0, "INC", "ARG1")
    r.put(0, "BNE", "$+4")
    r.put(0, "INC", "ARG1+1")
    r.put(0, "ENDM")


# The Z80 routines.

def filler_z80(r, m, h, most):
    take = min(r.budget, r.rng.randint(0, most))
    r.budget -= take
    for _ in range(take):
        size, op, args = r.rng.choice([
            (1, "LD", "B,A"), (1, "INC", "C"), (2, "ADD", "A,%d" % r.rng.randrange(1, 100)),
            (2, "AND", h(r.rng.randrange(256), False)), (2, "XOR", h(r.rng.randrange(256), False)),
            (2, "OR", h(r.rng.randrange(256), False)), (3, "LD", "(IY+%s),A" % m["v_last"]),
            (3, "LD", "A,(IY+%s)" % m["v_last"]), (1, "RLCA", ""), (2, "OUT", "(%s),A" % m["ctrl"]),
            (1, "DEC", "E")])
        r.put(size, op, args)


def print_z80(r, m, h):
    n = r.name
    r.comment("%s: sends its message to the serial port" % n)
    r.at(n)
    r.put(1, "PUSH", "HL")
    r.put(1, "PUSH", "BC")
    r.put(3, "LD", "HL,%s_text" % n)
    r.at(n + "_loop")
    r.put(1, "LD", "A,(HL)")
    r.put(1, "OR", "A", note="the zero byte ends it")
    r.put(2, "JR", "Z,%s_done" % n, target=n + "_done")
    r.put(1, "LD", "C,A")
    r.at(n + "_wait")
    r.put(2, "IN", "A,(%s)" % m["status"])
    r.put(2, "BIT", "%s,A" % m["txrdy"])
    r.put(2, "JR", "Z,%s_wait" % n, target=n + "_wait", note="until it can take one")
    r.put(1, "LD", "A,C")
    r.put(2, "OUT", "(%s),A" % m["uart"])
    r.put(1, "INC", "HL")
    filler_z80(r, m, h, 6)
    r.put(2, "JR", n + "_loop", target=n + "_loop")
    r.at(n + "_done")
    r.put(1, "POP", "BC")
    r.put(1, "POP", "HL")
    r.put(1, "RET")
    r.blank()
    message_rows(r, n + "_text", [13, 10, 0])


def copy_z80(r, m, h):
    n = r.name
    r.comment("%s: copies its block into RAM and keeps its first two bytes" % n)
    r.at(n)
    r.put(3, "LD", "HL,%s_data" % n)
    r.put(3, "LD", "DE,%s+%s" % (m["ram"], h(r.rng.randrange(16, 256), False)))
    r.put(3, "LD", "BC,%s_len" % n, note="the length is set below the block")
    r.put(2, "LDIR")
    r.put(3, "LD", "A,(%s_data)" % n)
    r.put(3, "LD", "(IY+%s),A" % m["v_last"])
    r.put(3, "LD", "DE,%s_data+1" % n)
    r.put(1, "LD", "A,(DE)")
    r.put(3, "LD", "(IY+%s),A" % m["v_index"])
    filler_z80(r, m, h, 10)
    r.put(1, "RET")
    table_rows(r, h, n + "_data", r.rng.randint(8, 16))
    r.equ(n + "_len", "$-%s_data" % n)


def look_z80(r, m, h):
    n = r.name
    r.comment("%s: entry v_index of its table and the next into the record at IX" % n)
    r.at(n)
    r.put(3, "LD", "A,(IY+%s)" % m["v_index"])
    r.put(2, "CP", "%s_size-1" % n)
    r.put(2, "JR", "NC,%s_out" % n, target=n + "_out")
    r.put(1, "LD", "E,A")
    r.put(2, "LD", "D,0")
    r.put(3, "LD", "HL,%s_tab" % n)
    r.put(1, "ADD", "HL,DE")
    r.put(1, "LD", "A,(HL)")
    r.put(3, "LD", "(IX+%s),A" % m["f_value"])
    r.put(1, "INC", "HL")
    r.put(1, "LD", "A,(HL)")
    r.put(3, "LD", "(IX+%s),A" % m["f_flags"])
    filler_z80(r, m, h, 10)
    r.put(1, "RET")
    r.at(n + "_out")
    r.put(1, "XOR", "A", note="past the end: from the start")
    r.put(3, "LD", "(IY+%s),A" % m["v_index"])
    r.put(1, "RET")
    table_rows(r, h, n + "_tab", r.rng.randint(8, 16))
    r.equ(n + "_size", "$-%s_tab" % n)


def dispatch_z80(r, m, h):
    n = r.name
    before = r.rng.random() < 0.3
    if before:
        r.comment("%s: the handlers of the state in v_state, then the dispatcher" % n)
        dispatch_table(r, n)
    else:
        r.comment("%s: jumps to the handler of the state in v_state" % n)
    r.at(n)
    filler_z80(r, m, h, 6)
    r.put(3, "LD", "A,(IY+%s)" % m["v_state"])
    r.put(1, "ADD", "A,A", note="two bytes an entry")
    r.put(2, "CP", "%s_size" % n)
    r.put(1, "RET", "NC")
    r.put(1, "LD", "E,A")
    r.put(2, "LD", "D,0")
    r.put(3, "LD", "HL,%s_table" % n)
    r.put(1, "ADD", "HL,DE")
    r.put(1, "LD", "E,(HL)")
    r.put(1, "INC", "HL")
    r.put(1, "LD", "D,(HL)")
    r.put(1, "EX", "DE,HL")
    r.put(1, "JP", "(HL)")
    if not before:
        dispatch_table(r, n)


def records_z80(r, m, h):
    n = r.name
    count = r.rng.randint(2, 4)
    r.comment("%s: counts down the records after it and marks those that ran out" % n)
    r.at(n)
    r.put(2, "PUSH", "IX")
    r.put(4, "LD", "IX,%s_data" % n)
    r.put(2, "LD", "B,%s_count" % n)
    r.put(3, "LD", "DE,%s" % m["rec_size"])
    r.at(n + "_loop")
    r.put(3, "LD", "A,(IX+%s)" % m["f_count"])
    r.put(1, "DEC", "A")
    r.put(2, "JR", "NZ,%s_keep" % n, target=n + "_keep")
    r.put(3, "LD", "A,(IX+%s)" % m["f_value"], note="start again")
    r.put(4, "SET", "0,(IX+%s)" % m["f_flags"])
    r.at(n + "_keep")
    r.put(3, "LD", "(IX+%s),A" % m["f_count"])
    r.put(3, "LD", "(IX+%s_mark),B" % n)
    filler_z80(r, m, h, 6)
    r.put(2, "ADD", "IX,DE")
    r.put(2, "DJNZ", n + "_loop", target=n + "_loop")
    r.put(2, "POP", "IX")
    r.put(1, "RET")
    r.blank()
    r.at(n + "_data")
    for _ in range(count):
        r.put(4, "DFB", byte_list(r.rng, h, 4))
    r.equ(n + "_count", str(count))
    r.equ(n + "_mark", "3", note="the last byte of a record")


def delay_z80(r, m, h):
    n = r.name
    r.comment("%s: waits, or less if the status port says so" % n)
    r.at(n)
    r.put(1, "PUSH", "BC")
    r.put(2, "LD", "C,%d" % r.rng.randint(2, 200))
    r.at(n + "_outer")
    r.put(2, "LD", "B,0")
    r.at(n + "_inner")
    r.put(2, "DJNZ", n + "_inner", target=n + "_inner")
    r.put(2, "IN", "A,(%s)" % m["status"])
    r.put(2, "AND", h(1 << r.rng.randrange(8), False))
    r.put(2, "JR", "NZ,%s_done" % n, target=n + "_done")
    filler_z80(r, m, h, 8)
    r.put(1, "DEC", "C")
    r.put(2, "JR", "NZ,%s_outer" % n, target=n + "_outer")
    r.at(n + "_done")
    r.put(1, "POP", "BC")
    r.put(1, "RET")


def main_z80(r, m, h):
    n = r.name
    r.comment("%s: one round of the main loop" % n)
    r.at(n)
    r.put(4, "LD", "IY,%s" % m["ram"])
    r.put(3, "CALL", "{R}")
    r.put(3, "LD", "A,(IY+%s)" % m["v_state"])
    r.put(2, "CP", str(r.rng.randint(1, 9)))
    r.put(3, "CALL", "Z,{R}")
    r.put(4, m["outp"], "%s, %s" % (m["uart"], h(r.rng.choice([10, 13, 32]), False)))
    r.put(6, m["setw"], "%s+%s, %s" % (m["ram"], h(r.rng.randrange(16, 256), False), n), note="where we are")
    filler_z80(r, m, h, 10)
    r.put(3, "LD", "A,(%s_flag)" % n)
    r.put(1, "OR", "A")
    r.put(1, "RET", "Z")
    r.put(2, "LD", "A,%s_flag & 0FFH" % n, note="the low byte of the address")
    r.put(3, "LD", "(%s_flag),A" % n)
    r.put(3, "JP", "{R}")
    r.at(n + "_flag")
    r.put(1, "DFB", "0")


def prologue_z80(r, m, h, segment):
    port = r.rng.randrange(1, 15) * 16
    r.comment("==== module %d: ports, RAM, record layout and macros ====" % segment)
    r.equ(m["uart"], h(port, False), "data port of the serial interface")
    r.equ(m["status"], h(port + 1, False), "its status port")
    r.equ(m["ctrl"], h(port + 2, False))
    r.equ(m["txrdy"], str(r.rng.randrange(8)), "status bit: ready to send")
    r.equ(m["ram"], h(r.rng.choice([0xE000, 0xF000, 0xF800]), True), "variables at IY")
    for i, name in enumerate(["v_state", "v_index", "v_last"]):
        r.equ(m[name], str(i))
    for i, name in enumerate(["f_count", "f_flags", "f_value"]):
        r.equ(m[name], str(i), "record fields at IX" if i == 0 else None)
    r.equ(m["rec_size"], "4")
    r.blank()
    r.add(m["outp"], "MACRO", "ARG1, ARG2", note="send ARG2 to port ARG1")
    r.put(0, "LD", "A,ARG2")
    r.put(0, "OUT", "(ARG1),A")
    r.put(0, "ENDM")
    r.add(m["setw"], "MACRO", "ARG1, ARG2", note="store the word ARG2 at ARG1")
    r.put(0, "LD", "HL,ARG2")
    r.put(0, "LD", "(ARG1),HL")
    r.put(0, "ENDM")


# Each kind: (name stem, weight, builder).
ROUTINES = {
    "6502": [("copy", 3, copy_6502), ("look", 3, look_6502), ("disp", 1, dispatch_6502), ("sum", 2, sum_6502),
             ("wait", 2, wait_6502), ("main", 2, main_6502), ("fill", 2, fill_6502)],
    "z80": [("print", 3, print_z80), ("copy", 2, copy_z80), ("look", 3, look_z80), ("disp", 1, dispatch_z80),
            ("recs", 2, records_z80), ("delay", 2, delay_z80), ("main", 2, main_z80)],
}
MODULE_NAMES = {"6502": ["src", "dst", "ptr", "cnt", "tmp", "sum", "cmd", "io", "screen", "setp", "incw"],
                "z80": ["uart", "status", "ctrl", "txrdy", "ram", "v_state", "v_index", "v_last", "f_count",
                        "f_flags", "f_value", "rec_size", "outp", "setw"]}


def plan_routines(cpu, lines, labels, rng):
    """The segments of a routines-style program, each a list of Routine, its prologue first. Routines are
    added until `lines` statements are written; `labels` only adds labels to lines where the routines
    have fewer."""
    h = hex_z80 if cpu == "z80" else hex_6502
    kinds = ROUTINES[cpu]
    weights = [k[1] for k in kinds]
    segments = []
    address = SEGMENT_BYTES
    count = number = 0
    while count < lines:
        stem, _, build = rng.choices(kinds, weights)[0]
        while True:
            if address >= SEGMENT_BYTES:
                segment = len(segments)
                m = {name: "%s_m%d" % (name, segment) for name in MODULE_NAMES[cpu]}
                head = Routine("module_%d" % segment, rng)
                (prologue_z80 if cpu == "z80" else prologue_6502)(head, m, h, segment)
                segments.append([head])
                count += head.statements()
                address = ORIGIN[cpu]
            r = Routine("%s_%d" % (stem, number), rng)
            r.blank()
            build(r, m, h)
            if not r.reaches():
                continue
            if address + r.size > SEGMENT_BYTES:
                address = SEGMENT_BYTES
                continue
            if any((address + r.where()[v]) & 255 == 255 for v in r.vectors):
                continue
            break
        segments[-1].append(r)
        address += r.size
        count += r.statements()
        number += 1
    # From a generator of its own: the same program with more labels, whatever `labels` asks for.
    add_labels(segments, labels, random.Random(rng.random()))
    for segment in segments:
        entries = [r.name for r in segment[1:]]
        for r in segment[1:]:
            for row in r.rows:
                while row.op and "{R}" in row.args:
                    others = [e for e in entries if e != r.name] or entries
                    row.args = row.args.replace("{R}", rng.choice(others), 1)
    return segments


def add_labels(segments, labels, rng):
    # Lines that no routine needs a label for get one ("copy_17_s3"), as far as `labels` asks for more.
    routines = [r for segment in segments for r in segment[1:]]
    have = sum(r.labels() for segment in segments for r in segment)
    free = [(r, row) for r in routines for row in r.rows if row.op not in (None, ";", "EQU") and not row.label]
    if labels <= have or not free:
        return
    share = min(1.0, (labels - have) / len(free))
    made = {}
    for r, row in free:
        if rng.random() < share:
            made[r.name] = made.get(r.name, 0) + 1
            row.label = "%s_s%d" % (r.name, made[r.name])
            row.alone = rng.random() < 0.25


def routine_lines(s, row, tabs):
    """The row in syntax s, as lines: a label alone on its line comes first."""
    if row.op is None:
        return [""]
    if row.op == ";":
        return ["; " + row.args]
    op, args = row.op, row.args
    if s in ("gas", "64tass") and op != "MACRO":
        args = re.sub(r"\bARG(\d)\b", r"\\arg\1", args)
    if s == "64tass":
        args = re.sub(r"\$(?![0-9A-F])", "*", args).replace("#LOW ", "#<").replace("#HIGH ", "#>")
        args = re.sub(r",([XY])\b", lambda x: "," + x.group(1).lower(), args)
        args = "a" if args == "A" else args
    if s == "gas":  # lower case but for the strings
        args = '"'.join(part if i % 2 else part.lower() for i, part in enumerate(args.split('"')))
    if op == "EQU":
        text = {"tmk": "%s EQU     %s", "pasmo": "%s EQU     %s", "64tass": "%s =       %s"}.get(s)
        line = text % (row.label.ljust(7), args) if text else "        .equ    %s, %s" % (row.label, args)
        return [note_after(line, row.note)]
    if op == "MACRO":
        args = args if s in ("tmk", "pasmo") else args.lower()
        line = ("        .macro  %s %s" % (row.label, args) if s == "gas" else
                "%s %s %s" % (row.label.ljust(7), "MACRO  " if s != "64tass" else ".macro ", args))
        return [note_after(line, row.note)]
    if op == "DFB":
        string = '"' in args
        op = {"tmk": "DFB", "pasmo": "DEFB", "gas": "defb" if string else ".byte",
              "64tass": ".text" if string else ".byte"}[s]
    elif op == "DWL":
        op = {"tmk": "DWL", "pasmo": "DEFW", "gas": ".word", "64tass": ".word"}[s]
    elif op == "ENDM" and s in ("gas", "64tass"):
        op = ".endm"
    elif op[0].islower() and s == "64tass":
        op = "#" + op  # a macro call
    if s in ("gas", "64tass"):
        op = op.lower()
    text = (op + "\t" + args if tabs else op.ljust(7) + " " + args) if args else op
    out = []
    lab = ""
    if row.label:
        lab = row.label + ("" if s == "64tass" else ":")
        if row.alone:
            out.append(lab)
            lab = ""
    if tabs:
        body = lab + "\t" + text
    else:
        body = lab.ljust(8) + text if len(lab) < 8 else lab + " " + text
    out.append(note_after(body, row.note))
    return out


def note_after(line, note):
    if not note:
        return line
    return line.ljust(32) + "; " + note if len(line) < 32 else line + " ; " + note


def write_routines(cpu, segments, outdir):
    out = Output(cpu, outdir)
    for segment in segments:
        out.start_segment()
        for r in segment:
            for row in r.rows:
                for s in out.syntaxes:
                    for line in routine_lines(s, row, r.tabs):
                        out.put(s, line)
    out.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cpu", choices=["z80", "6502"])
    ap.add_argument("lines", type=int)
    ap.add_argument("labels", type=int)
    ap.add_argument("outdir")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--style", choices=["plain", "written", "routines"], default="plain")
    # Real programs name their data tables before they define them: forward references to labels above
    # the zero page, where a zero-page form exists.
    ap.add_argument("--forward", type=float, default=0.0)
    a = ap.parse_args()
    if a.style == "routines" and a.forward:
        ap.error("--forward applies to the plain and written styles")
    os.makedirs(a.outdir, exist_ok=True)
    rng = random.Random(a.seed)
    if a.style == "routines":
        write_routines(a.cpu, plan_routines(a.cpu, a.lines, a.labels, rng), a.outdir)
        return
    written = a.style == "written"
    program = plan(a.cpu, a.lines, a.labels, rng, written)
    fill(a.cpu, program, rng, a.forward)
    write(a.cpu, program, a.outdir, a.seed, written)


if __name__ == "__main__":
    main()
