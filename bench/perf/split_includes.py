#!/usr/bin/env python3
"""Writes a program as a main file that includes the rest of it, the way larger programs are kept:
its first lines (CPU, HOF, ORG) stay in the main file; of the lines after them, cut into PARTS pieces,
every third piece stays in the main file too, the next is a file the main file includes, and the one
after it a file that includes its own middle third from another. The bytes are the same as the whole
program's.

usage: split_includes.py SOURCE FOLDER [PARTS]
  writes FOLDER/tmk.asm and its parts (part_K.asm, part_K_middle.asm) beside it; PARTS defaults to 12.
"""

import os
import sys

HEAD_LINES = 3


def include(name):
    return '        INCL    "%s"\n' % name


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and not argv[2].isdigit()):
        sys.exit(__doc__)
    source, folder = argv[0], argv[1]
    parts = int(argv[2]) if len(argv) == 3 else 12
    with open(source, encoding="latin-1", newline="") as f:
        lines = f.readlines()
    head, body = lines[:HEAD_LINES], lines[HEAD_LINES:]
    os.makedirs(folder, exist_ok=True)
    size = max(1, -(-len(body) // max(1, parts)))
    pieces = [body[i : i + size] for i in range(0, len(body), size)]

    def write(name, text):
        with open(os.path.join(folder, name), "w", encoding="latin-1", newline="") as f:
            f.writelines(text)

    out = list(head)
    for k, piece in enumerate(pieces):
        if k % 3 == 0:
            out += piece
        elif k % 3 == 1:
            name = "part_%d.asm" % k
            write(name, piece)
            out.append(include(name))
        else:
            name, middle = "part_%d.asm" % k, "part_%d_middle.asm" % k
            third = len(piece) // 3
            write(middle, piece[third : 2 * third])
            write(name, piece[:third] + [include(middle)] + piece[2 * third :])
            out.append(include(name))
    write("tmk.asm", out)


if __name__ == "__main__":
    main(sys.argv[1:])
