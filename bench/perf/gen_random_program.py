#!/usr/bin/env python3
"""Writes a random 6502 program that puts the runs of the later passes to the test: labels defined
before and after their use, EQU and SETL lines (counters among them), operands that are expressions of
labels, numbers and the location counter, data lines, conditional blocks whose condition changes
between passes, included files (two deep), and ORG jumps; most programs have errors and move labels
from pass to pass. The same SEED gives the same program.

usage: gen_random_program.py SEED FOLDER [LINES] [--clean] [--macros]
  writes FOLDER/m.asm and the files it includes (inc_K.asm); LINES defaults to 300. With --clean,
  every label is defined once and most names are labels defined near their use, so that fewer lines
  have errors. With --macros, a tenth of the lines call macros: with parameters put in as text, a
  label local to each expansion, a condition, a call that ends a body, and one macro defined only at
  the end (its calls expand from the second pass on, which numbers the later expansions otherwise).
"""

import os
import random
import sys

OPERATIONS = ["LDA", "STA", "LDX", "CMP", "ADC", "JMP", "JSR", "BNE", "BEQ", "INC"]


class Program:
    def __init__(self, seed, clean, macros=False):
        self.random = random.Random(seed)
        self.clean = clean
        self.macros = macros
        self.labels = []
        self.count = 0
        self.files = {}

    def name(self):
        r = self.random
        if self.clean:
            if self.labels and r.random() < 0.7:
                return r.choice(self.labels[-20:])
            return "L%d" % (self.count + r.randrange(1, 6))  # defined a few lines on
        return r.choice(self.labels) if self.labels and r.random() < 0.8 else "L%d" % r.randrange(60)

    def expression(self):
        r = self.random
        k = r.random()
        if k < 0.2:
            return str(r.randrange(300))
        if k < 0.4:
            return self.name()
        if k < 0.55:
            return "%s+%d" % (self.name(), r.randrange(4))
        if k < 0.65:
            return "%s-%s" % (self.name(), self.name())
        if k < 0.75:
            return "$-%s" % self.name()
        if k < 0.85:
            return "LOW %s" % self.name()
        if k < 0.9:
            return "HIGH %s" % self.name()
        return "%s+%s+%d" % (self.name(), self.name(), r.randrange(3))

    def label(self):
        r = self.random
        if r.random() >= (0.4 if self.clean else 0.25):
            return ""
        if self.clean:
            self.count += 1
            name = "L%d" % self.count
        else:
            name = "L%d" % r.randrange(60)
        self.labels.append(name)
        return name + ":"

    def body(self, lines, depth):
        r = self.random
        out = []
        for _ in range(lines):
            if self.macros and r.random() < 0.1:
                out.append(self.call())
                continue
            k = r.random()
            label = self.label()
            if k < 0.45:
                operation, operand = r.choice(OPERATIONS), self.expression()
                if self.clean and operation in ("BNE", "BEQ"):
                    operand = self.name()
                if operation in ("LDA", "ADC", "CMP"):
                    operand = r.choice(["%s", "#%s", "%s,X", "(%s),Y"]) % operand
                out.append("%-8s%-8s%s" % (label, operation, operand))
            elif k < 0.55:
                out.append("%-8sNOP" % label)
            elif k < 0.65:
                variable = "V%d" % r.randrange(8)
                value = r.choice([self.expression(), variable + "+1", str(r.randrange(9))])
                out.append("%s SETL %s" % (variable, value))
                self.labels.append(variable)
            elif k < 0.75:
                constant = "E%d" % (len(self.labels) if self.clean else r.randrange(30))
                out.append("%s EQU %s" % (constant, self.expression()))
                self.labels.append(constant)
            elif k < 0.82:
                out.append("%-8sDFB     %s,%d" % (label, self.expression(), r.randrange(256)))
            elif k < 0.87:
                out.append("%-8sDWL     %s" % (label, self.expression()))
            elif k < 0.9 and depth < 2:
                name = "inc_%d.asm" % len(self.files)
                self.files[name] = []
                self.files[name] = self.body(r.randrange(3, 15), depth + 1)
                out.append('        INCL    "%s"' % name)
            elif k < 0.93:
                out.append("        IF      %s" % self.expression())
                out += self.body(r.randrange(1, 4), depth + 1) if depth < 2 else ["        NOP"]
                out.append("        ENDI")
            elif k < 0.95:
                out.append("        ORG     %d" % r.randrange(0, 2000))
            else:
                out.append("%-8sLDA     #1" % label)
        return out


    def call(self):
        r = self.random
        k = r.random()
        if k < 0.35 and self.labels:
            # Labels defined before the call, most of them: the expansion may be taken whole.
            return "        SETW    %s, %s" % (r.choice(self.labels[-20:]), r.choice(self.labels[-20:]))
        if k < 0.45:
            return "        ADDW    %s, %s" % (self.name(), self.name())
        if k < 0.5:
            return "        SETW    %s, %s" % (self.name(), self.expression())
        if k < 0.55:
            return "        BUMP    %s" % self.name()
        if k < 0.75:
            return "        PICK    %s, %s, %d" % (self.expression(), self.name(), r.randrange(300))
        if k < 0.9:
            return "        TWICE   %s" % self.name()
        return "        LATE    %s" % self.expression()


# The macros of a program with --macros; LATE stands at its end.
MACROS = [
    # (Parameters are put in as text wherever their names stand, in any word: the formals are
    # names that no other text of a body holds.)
    "SETW    MACRO   ARGP,ARGV",
    "        LDA     #LOW ARGV",
    "        STA     ARGP",
    "        LDA     #HIGH ARGV",
    "        STA     ARGP+1",
    "        ENDM",
    "BUMP    MACRO   ARGP",
    "        INC     ARGP",
    "        BNE     SKIP",
    "        INC     ARGP+1",
    "SKIP    LDA     ARGP",
    "        ENDM",
    "PICK    MACRO   ARGC,ARGN,ARGK",
    "        IF      ARGC",
    "HERE    LDA     ARGN",
    "        ENDI",
    "        CMP     #ARGK",
    "        JMP     HERE",
    "        ENDM",
    "ADDW    MACRO   ARGP,ARGQ",
    "        CLC",
    "        LDA     ARGP",
    "        ADC     ARGQ",
    "        STA     ARGP ; the sum",
    "        ENDM",
    "TWICE   MACRO   argx",
    "        LDX     argx",
    "        SETW    argx, argx+1",
    "        ENDM",
]
LATE = ["LATE    MACRO   ARGE", "        DFB     ARGE", "        LDA     ARGE", "        ENDM"]


def main(argv):
    clean = "--clean" in argv
    macros = "--macros" in argv
    argv = [a for a in argv if a not in ("--clean", "--macros")]
    if len(argv) not in (2, 3) or not argv[0].isdigit() or (len(argv) == 3 and not argv[2].isdigit()):
        sys.exit(__doc__)
    seed, folder = int(argv[0]), argv[1]
    lines = int(argv[2]) if len(argv) == 3 else 300
    program = Program(seed, clean, macros)
    r = program.random
    head = ['        CPU     "6502.TBL"', '        HOF     "INT8"', "        ORG     %d" % r.choice([0, 200, 512])]
    text = head + (MACROS if macros else []) + program.body(lines, 0) + (LATE if macros else [])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "m.asm"), "w") as f:
        f.write("\n".join(text) + "\n")
    for name, body in program.files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write("\n".join(body) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
