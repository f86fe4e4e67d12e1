#!/usr/bin/env python3
"""Times commands side by side: runs them in turn, the order reversed every round, so that a machine
whose speed drifts (a shared one) slows them alike, and prints each one's median, first quartile and
fastest run, and its median against the last command's.

usage: side_by_side.py RUNS DIR COMMAND [ARG ...] [-- COMMAND [ARG ...]] ...
  e.g. side_by_side.py 31 /tmp/p build-perf/tmk tmk.asm -H tmk.hex -- \\
           64tass --m65xx -q -X -Wno-wrap-pc --nostart -b -o 64tass.bin 64tass.asm
  Two rounds first warm the caches and are not counted. The commands' output is thrown away.
"""

import os
import statistics
import subprocess
import sys
import time


def main(argv):
    if len(argv) < 3 or not argv[0].isdigit():
        sys.exit(__doc__)
    runs, folder = int(argv[0]), argv[1]
    commands = [[]]
    for arg in argv[2:]:
        if arg == "--":
            commands.append([])
        else:
            commands[-1].append(arg)
    if any(not c for c in commands) or runs < 1:
        sys.exit(__doc__)
    # Commands given by a path relative to here still run after the change of folder.
    commands = [[os.path.abspath(c[0]) if os.sep in c[0] else c[0]] + c[1:] for c in commands]
    os.chdir(folder)
    times = [[] for _ in commands]
    for round_number in range(runs + 2):
        order = range(len(commands)) if round_number % 2 == 0 else reversed(range(len(commands)))
        for k in order:
            start = time.perf_counter()
            subprocess.run(commands[k], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if round_number >= 2:
                times[k].append((time.perf_counter() - start) * 1000)
    last = statistics.median(times[-1])
    for command, measured in zip(commands, times):
        measured.sort()
        median = statistics.median(measured)
        print("%-28s median %8.2f ms  p25 %8.2f  fastest %8.2f  against the last %.3f"
              % (os.path.basename(command[0]), median, measured[len(measured) // 4], measured[0], median / last))


if __name__ == "__main__":
    main(sys.argv[1:])
