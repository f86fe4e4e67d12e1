#!/usr/bin/env python3
"""Prints the results of run.sh as a Markdown table, then the goals and whether they hold.

Input lines: cpu lines labels list name seconds kbytes (tab-separated).
"""
import sys

rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
groups = {}
for cpu, lines, labels, listing, name, seconds, kbytes in rows:
    groups.setdefault((cpu, int(lines), int(labels), listing), []).append((name, float(seconds), int(kbytes)))

print("| CPU | lines | labels | listing | assembler | seconds | / fastest peer | lines/s | peak MB |")
print("|---|---:|---:|---|---|---:|---:|---:|---:|")
failures = []
tmk_time = {}
for key in sorted(groups, key=lambda k: (k[0], k[2] * 10 // k[1], k[1], k[3])):
    cpu, lines, labels, listing = key
    entries = groups[key]
    peers = [e for e in entries if e[0] != "tmk"]
    # pasmo has no listing: with a listing, the peers are those that write one.
    fastest = min(peers, key=lambda e: e[1]) if peers else None
    for name, seconds, kbytes in entries:
        ratio = seconds / fastest[1] if fastest else float("nan")
        print("| %s | %d | %d | %s | %s | %.3f | %.2f | %.0f | %.1f |" %
              (cpu, lines, labels, listing, name, seconds, ratio, lines / seconds, kbytes / 1024))
    tmk = [e for e in entries if e[0] == "tmk"][0]
    tmk_time[key] = tmk[1]
    if fastest:
        if tmk[1] > fastest[1] / 2:
            failures.append("%s %d/%d listing %s: %.3f s is more than half of %s's %.3f s" %
                            (cpu, lines, labels, listing, tmk[1], fastest[0], fastest[1]))
        least = fastest
        if tmk[2] >= least[2]:
            failures.append("%s %d/%d listing %s: peak %d KB not below %s's %d KB" %
                            (cpu, lines, labels, listing, tmk[2], least[0], least[2]))

print()
for (cpu, lines, labels, listing), seconds in sorted(tmk_time.items()):
    big = (cpu, lines * 10, labels * 10, listing)
    if big in tmk_time:
        growth = tmk_time[big] / seconds
        print("growth %s %d -> %d lines (labels %d -> %d), listing %s: %.2fx" %
              (cpu, lines, lines * 10, labels, labels * 10, listing, growth))
        if growth > 11:
            failures.append("%s growth %.2fx above 11x" % (cpu, growth))
print()
print("goals met" if not failures else "goals missed:\n  " + "\n  ".join(failures))
