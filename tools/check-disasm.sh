#!/usr/bin/env bash
# Checks a CPU table's test vectors by a disassembler round trip, for processors with no reference
# assembler (8080, 8085):
#
#   tools/check-disasm.sh NAME DISASSEMBLER
#
# NAME is the table (tables/NAME.TBL, vectors in tables/vectors/NAME.asm); DISASSEMBLER a name that
# `oracle.sh dis` knows (oracle.sh list). The ";=" lines are assembled by tmk (BIN8) and
#   1. the object bytes must be the stated ones, in order;
#   2. the reference disassembly of those bytes must name, at every line's address, the same mnemonic and
#      the same operands (registers by name; numbers, labels, "c" and $ by value, an operand that is an
#      expression is not compared);
#   3. the disassembly, assembled again by tmk, must give the bytes it was made from.
# The ";!" lines are not checked here (table_vector_tests checks them). TMK (default build/tmk) and
# ORACLE_SH (default ../shared/oracles/oracle.sh) can be overridden.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 2; }
name=$1
dis=$2
tmk=${TMK:-$root/build/tmk}
oracle_sh=${ORACLE_SH:-$root/../shared/oracles/oracle.sh}
vectors=$root/tables/vectors/$name.asm
[ -f "$vectors" ] || { echo "no vectors: $vectors" >&2; exit 2; }
[ -x "$tmk" ] || { echo "build tmk first (or set TMK): $tmk" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# 1. Our bytes against the stated ones.
grep -v ';!' "$vectors" > "$work/ours.asm"
sed -i '1a\        HOF "BIN8"' "$work/ours.asm"
(cd "$root/tables" && "$tmk" "$work/ours.asm" -L "$work/ours.lst" -H "$work/ours.bin" -E "$work/ours.err" > /dev/null) || {
  echo "tmk reports errors on the accepted vectors:"; cat "$work/ours.err"; exit 1; }
expected=$(grep -o ';=[0-9A-Fa-f ]*' "$work/ours.asm" | sed 's/;=//' | tr -d ' \n' | tr a-f A-F)
actual=$(xxd -p "$work/ours.bin" | tr -d '\n' | tr a-f A-F)
if [ "$expected" = "$actual" ]; then
  echo "$name: $(grep -c ';=' "$work/ours.asm") lines, $(stat -c %s "$work/ours.bin") bytes as stated"
else
  status=1; echo "$name: the object bytes differ from the stated ones"
fi

# 2. The disassembly against the source, address by address.
bash "$oracle_sh" dis "$dis" "$work/ours.bin" > "$work/dis.txt"
awk -v name="$name" '
  function num(s, addr,   v, i, d, hex) {   # value of a plain operand, or "" when it is an expression
    if (s == "$") return addr
    if (s ~ /^"."$/) return ord[substr(s, 2, 1)]
    if (s ~ /^-?[0-9]+$/) return s + 0
    if (s ~ /^-?[0-9][0-9A-F]*H$/) {
      hex = s; sub(/H$/, "", hex); d = 1; if (hex ~ /^-/) { d = -1; hex = substr(hex, 2) }
      v = 0; for (i = 1; i <= length(hex); i++) v = v * 16 + index("0123456789ABCDEF", substr(hex, i, 1)) - 1
      return d * v
    }
    if (s in label) return label[s]
    return ""
  }
  function srccol(l) { return l ~ /^    [0-9A-F]/ ? 33 : 25 }   # the source after the listing prefix
  function hexval(s,   v, i) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1; return v }
  function disnum(s) {                      # a dz80 operand: X1234, 0ffh, 10h, 7, or a register
    s = toupper(s)
    if (s ~ /^X[0-9A-F]+$/) return hexval(substr(s, 2))
    if (s ~ /^[0-9][0-9A-F]*H$/) return hexval(substr(s, 1, length(s) - 1))
    if (s ~ /^[0-9]+$/) return s + 0
    return ""
  }
  BEGIN { for (i = 32; i < 127; i++) ord[sprintf("%c", i)] = i }
  FNR == NR {                               # our listing: address, bytes, source
    if (!match($0, /^ *[0-9A-F]+ [0-9A-F]* /)) next
    split($0, f, " "); addr = hexval(f[1]); text = substr($0, srccol($0))
    sub(/;.*/, "", text); gsub(/\t/, " ", text)
    if (match(text, /^[A-Za-z_?][A-Za-z0-9_?]*:/)) { label[toupper(substr(text, 1, RLENGTH - 1))] = addr; text = substr(text, RLENGTH + 1) }
    gsub(/^ +| +$/, "", text)
    if (text == "" || f[2] !~ /^[0-9A-F]+$/ || text ~ /^(CPU|HOF) /) next
    src[addr] = toupper(text); n++
    next
  }
  /; [0-9a-f][0-9a-f][0-9a-f][0-9a-f]  / {                       # the disassembly
    line = $0; c = index(line, ";"); code = substr(line, 1, c - 1); split(substr(line, c + 1), cm, " ")
    addr = hexval(toupper(cm[1])); sub(/^[^ \t]*:/, "", code); gsub(/\t/, " ", code); gsub(/^ +| +$/, "", code)
    seen[addr] = 1
    if (!(addr in src)) { printf "  %04X: disassembly %s has no source line\n", addr, code; bad++; next }
    split(code, dw, " "); split(src[addr], sw, " ")
    if (toupper(dw[1]) != sw[1]) { printf "  %04X: %s disassembles as %s\n", addr, src[addr], code; bad++; next }
    nd = split(dw[2], dop, ","); ns = split(substr(src[addr], length(sw[1]) + 1), sop, ",")
    if (nd != ns) { printf "  %04X: %s disassembles as %s\n", addr, src[addr], code; bad++; next }
    for (i = 1; i <= nd; i++) {
      gsub(/ /, "", sop[i]); d = disnum(dop[i])
      if (d == "") { if (toupper(dop[i]) != sop[i]) { printf "  %04X: %s disassembles as %s\n", addr, src[addr], code; bad++ } ; continue }
      s = num(sop[i], addr)
      if (s == "") { skipped++; continue }
      if ((s + 65536) % 65536 != d && !(s < 0 && (s + 256) % 256 == d)) { printf "  %04X: %s disassembles as %s\n", addr, src[addr], code; bad++ }
    }
    same++
  }
  END {
    for (a in src) if (!(a in seen)) gap++
    printf "%s: %d of %d lines disassemble as written (%d expression operands not compared, %d lines skipped by the disassembler as fill)\n", name, same - 0, n, skipped, gap
    exit bad > 0
  }' "$work/ours.lst" "$work/dis.txt" || status=1

# 3. The disassembly assembled again gives the bytes it shows.
# dz80 defines no label for a target outside the bytes (such as the end): those get an EQU here.
{ sed -n 1p "$work/ours.asm"; sed -e 's/^\([^;]*\)\tdb\t/\1\tDFB\t/' -e '/^[[:space:]]*end[[:space:]]*$/d' "$work/dis.txt"
  awk '{ c = index($0, ";"); code = c ? substr($0, 1, c - 1) : $0
         if (match(code, /^X[0-9a-f]+(:|[ \t]+equ)/)) { n = code; sub(/[: \t].*/, "", n); def[n] = 1 }
         while (match(code, /X[0-9a-f][0-9a-f][0-9a-f][0-9a-f]/)) { use[substr(code, RSTART, RLENGTH)] = 1; code = substr(code, RSTART + RLENGTH) } }
       END { for (n in use) if (!(n in def)) printf "%s\tEQU\t0%sH\n", n, substr(n, 2) }' "$work/dis.txt"
  echo "	END"; } > "$work/back.asm"
(cd "$root/tables" && "$tmk" "$work/back.asm" -L "$work/back.lst" -E "$work/back.err" > /dev/null) || {
  echo "tmk reports errors on the disassembly:"; cat "$work/back.err"; exit 1; }
awk -v name="$name" '
  match($0, /^ *[0-9A-F]+ [0-9A-F]+ /) {
    split($0, f, " "); text = substr($0, $0 ~ /^    [0-9A-F]/ ? 33 : 25); c = index(text, ";"); if (c == 0) next
    split(substr(text, c + 1), cm, " "); want = ""
    for (i = 2; i <= length(cm) && cm[i] ~ /^[0-9a-f][0-9a-f]$/; i++) want = want toupper(cm[i])
    n++; if (want != f[2]) { printf "  %s: assembled again as %s\n", text, f[2]; bad++ }
  }
  END { printf "%s: %d disassembled lines assembled again, %d differ\n", name, n, bad; exit bad > 0 }' "$work/back.lst" || status=1
exit $status
