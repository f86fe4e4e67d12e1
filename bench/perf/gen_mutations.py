#!/usr/bin/env python3
"""Writes a program of mutated instruction lines for comparing two tmk binaries.

    gen_mutations.py VECTOR.asm OUT.asm SEED [LINES]

The lines come from a CPU table's vector file and are repeated many times in changing contexts, so
that whatever tmk remembers from one line about another is put to the test: the same text with
symbols of other values (SETL, labels defined later), numbers at the edges of every range, characters
deleted, inserted or doubled, other case, extra blanks, lines in skipped IF blocks and after CASE
switches, relative branches at other distances. Most mutated lines are errors; that is the point.
"""
import random
import re
import sys

NUMBERS = ["0", "1", "7", "8", "15", "16", "127", "128", "255", "256", "-1", "-128", "-129", "32767",
           "65535", "65536", "0FFH", "100H", "0FFFFH", "2", "3", "5", "63", "64"]
CHARACTERS = "(),+-#AXYHLBCDEIR 0123`$.:"


def read_vector(path):
    cpu, definitions, lines = None, [], []
    for raw in open(path, encoding="latin-1"):
        text = raw.split(";", 1)[0].rstrip()
        if not text.strip():
            continue
        upper = text.upper()
        if re.match(r"^\s+CPU\s", upper):
            cpu = cpu or text
        elif re.search(r"\b(EQU|SETL)\b", upper):
            definitions.append(text)
        elif text[0] in " \t" and not re.match(r"^\s+(ORG|END|IF|ELSE|ENDI|INCL|LIST|PAGE|TITL|HOF|FILL|ALGN|WDLN|TAB|CASE)\b", upper):
            lines.append(text.strip())
    return cpu, definitions, lines


# The pattern's spots in the line (not the first character, where `inside`), one replaced by a pick of
# `pool`.
def replace_one(rng, line, pattern, pool, inside=False):
    spots = list(re.finditer(pattern, line))
    if inside:
        spots = [m for m in spots if m.start() > 0]
    if not spots:
        return line
    m = rng.choice(spots)
    return line[:m.start()] + rng.choice(pool) + line[m.end():]


def mutate(rng, line, names, lookalikes=()):
    roll = rng.random()
    if roll < 0.35:
        return line
    if roll < 0.55:
        # Another number where the line has one.
        return replace_one(rng, line, r"(?<![A-Za-z_$])[0-9][0-9A-Fa-f]*[HhBbQqOoDd]?|\$[0-9A-Fa-f]+", NUMBERS)
    if roll < 0.68:
        # A symbol whose value changes, or one defined later.
        return replace_one(rng, line, r"(?<![A-Za-z0-9_])[0-9][0-9A-Fa-f]*[Hh]?|\$[0-9A-Fa-f]+|\b[A-Z][A-Z0-9_]*\b",
                           names, inside=True)
    if roll < 0.76 and lookalikes:
        # A name that reads like a register or begins like one, or the register itself, where the line
        # has a number or a name: the characters of an operand decide what a line is.
        return replace_one(rng, line,
                           r"(?<![A-Za-z0-9_])[0-9][0-9A-Fa-f]*[Hh]?|\$[0-9A-Fa-f]+|\b[A-Za-z][A-Za-z0-9_]*\b",
                           lookalikes, inside=True)
    if roll < 0.86:
        i = rng.randrange(len(line) + 1)
        kind = rng.randrange(3)
        if kind == 0 and i < len(line):
            return line[:i] + line[i + 1:]
        if kind == 1:
            return line[:i] + rng.choice(CHARACTERS) + line[i:]
        if i < len(line):
            return line[:i] + line[i] + line[i:]
        return line
    if roll < 0.93:
        return line.lower() if rng.random() < 0.5 else line.swapcase()
    return re.sub(r",", lambda m: rng.choice([",", " ,", ", ", "  ,  "]), line.replace(" ", "  ", 1))


def main():
    vector, out, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 3000
    rng = random.Random(seed)
    cpu, definitions, lines = read_vector(vector)
    # A small pool, so that the same texts come back again and again.
    pool = rng.sample(lines, min(len(lines), 120))
    later = ["FWD%d" % i for i in range(8)]
    # The operands' own names (registers, conditions) and labels that begin or end like them.
    words = sorted({w for l in pool for w in re.findall(r"\b[A-Za-z][A-Za-z0-9']*", l.split(None, 1)[1] if " " in l else "")})
    shaped = sorted({v for w in words for v in (w + "1", w + "X", "X" + w, w[:-1]) if re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", v)} - set(words))
    lookalikes = words + shaped
    names = ["VAR", "VAR+1", "VAR-256", "FWD0", "FWD1", "FWD2", "FWD3", "$", "$+2", "$-130"] + later
    defined = set()
    text = [cpu, "VAR SETL 5"] + definitions
    depth = 0
    for n in range(count):
        roll = rng.random()
        if roll < 0.03:
            text.append("VAR SETL " + rng.choice(NUMBERS))
        elif roll < 0.05 and depth < 3:
            text.append("        IF " + rng.choice(["0", "1", "VAR>100", "VAR<100"]))
            depth += 1
        elif roll < 0.07 and depth > 0:
            text.append("        " + rng.choice(["ELSE", "ENDI", "ENDI"]))
            if text[-1].endswith("ENDI"):
                depth -= 1
        elif roll < 0.075:
            text.append('        CASE "%s"' % rng.choice(["ON", "OFF", "OFF"]))
        elif roll < 0.085:
            name = rng.choice(later)
            if name not in defined:
                defined.add(name)
                text.append(name + ":")
        elif roll < 0.09:
            text.append("        DFS " + rng.choice(["1", "100", "200"]))
        else:
            line = "        " + mutate(rng, rng.choice(pool), names, lookalikes)
            if rng.random() < 0.3:
                # A comment after blanks or a tab, or blanks alone.
                line += rng.choice([" ", "   ", "\t", "", "  \t "]) + rng.choice(["; c", "", ";", "  "])
            text.append(line)
    text += ["        ENDI"] * depth
    text += [name + ":" for name in later if name not in defined]
    # The look-alike labels, defined at the end (forward references) with values of every size.
    text += ["%s EQU %s" % (name, rng.choice(NUMBERS)) for name in shaped]
    text.append("        END")
    with open(out, "w", encoding="latin-1") as f:
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
