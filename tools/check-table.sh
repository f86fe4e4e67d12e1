#!/usr/bin/env bash
# Re-derives a CPU table's test vectors with a reference assembler and compares them with tmk.
#
#   tools/check-table.sh [--lenient-range] NAME ORACLE
#
# NAME is the table (tables/NAME.TBL, vectors in tables/vectors/NAME.asm); ORACLE a name that the oracle
# script knows (oracle.sh list). Every line of the vectors that is not marked ";!" is assembled as one file
# by the reference and by tmk (BIN8), and the two byte streams must be identical. Every ";!" line is then
# given to the reference alone and must be rejected; --lenient-range only warns where the reference
# accepts it (for references that truncate out-of-range operands silently).
# tables/vectors/NAME.ref.sed, when present, turns our syntax into the reference's. TMK (default
# build/tmk) and ORACLE_SH (default ../shared/oracles/oracle.sh) can be overridden.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lenient=0
if [ "${1:-}" = --lenient-range ]; then lenient=1; shift; fi
[ $# -eq 2 ] || { sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 2; }
name=$1
oracle=$2
tmk=$(realpath -m "${TMK:-$root/build/tmk}")
oracle_sh=${ORACLE_SH:-$root/../shared/oracles/oracle.sh}
vectors=$root/tables/vectors/$name.asm
translate=$root/tables/vectors/$name.ref.sed
[ -f "$vectors" ] || { echo "no vectors: $vectors" >&2; exit 2; }
[ -x "$tmk" ] || { echo "build tmk first (or set TMK): $tmk" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

to_reference() {  # our lines -> the reference's: drop comments and the CPU line, then translate
  sed -e 's/[[:space:]]*;.*$//' -e '/^[[:space:]]*CPU[[:space:]]/d' -e '/^[[:space:]]*$/d' |
    if [ -f "$translate" ]; then sed -f "$translate"; else cat; fi
}

# 1. Accepted lines: one file each way, compared byte for byte.
grep -v ';!' "$vectors" > "$work/ours.asm"
sed -i '1a\        HOF "BIN8"' "$work/ours.asm"
(cd "$root/tables" && "$tmk" "$work/ours.asm" -L "$work/ours.lst" -H "$work/ours.bin" -E "$work/ours.err" > /dev/null) || {
  echo "tmk reports errors on the accepted vectors:"; cat "$work/ours.err"; exit 1; }
to_reference < "$work/ours.asm" | sed '/^[[:space:]]*HOF[[:space:]]/d' > "$work/ref.asm"
if ! bash "$oracle_sh" "$oracle" "$work/ref.asm" "$work/ref.bin" > "$work/ref.out" 2>&1; then
  echo "the reference rejects the accepted vectors:"; cat "$work/ref.out"; exit 1
fi
status=0
if cmp -s "$work/ours.bin" "$work/ref.bin"; then
  echo "$name: $(grep -c ';=' "$vectors") accepted lines, $(stat -c %s "$work/ref.bin") bytes identical"
else
  status=1
  offset=$(cmp "$work/ours.bin" "$work/ref.bin" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p' | head -n 1)
  echo "$name: outputs differ (ours $(stat -c %s "$work/ours.bin") bytes, reference $(stat -c %s "$work/ref.bin"))${offset:+ at byte $((offset - 1))}"
  if [ -n "$offset" ]; then
    address=$(printf '%05X' $((offset - 1)))
    grep -n "^    [0-9A-F]\{5\} " "$work/ours.lst" | awk -v a="$address" '{ if ($2 <= a) last = $0 } END { print "  near: " last }'
  fi
  cmp -l "$work/ours.bin" "$work/ref.bin" 2>/dev/null | head -n 5 | awk '{ printf "  offset %d: ours %02X reference %02X\n", $1 - 1, strtonum("0" $2), strtonum("0" $3) }'
fi

# 2. Rejected lines: each alone must be refused by the reference too.
grep ';!' "$vectors" | to_reference > "$work/rejected.asm" || true
if [ -s "$work/rejected.asm" ]; then
  bash "$oracle_sh" -l "$oracle" "$work/rejected.asm" "$work/rejected.txt" > /dev/null 2>&1 || true
  accepted=$(grep -v '!ERR' "$work/rejected.txt" || true)
  if [ -n "$accepted" ]; then
    echo "$name: the reference accepts lines that tmk rejects:"
    printf '%s\n' "$accepted" | sed 's/^/  /'
    [ $lenient = 1 ] || status=1
  else
    echo "$name: $(wc -l < "$work/rejected.asm") rejected lines, all refused by the reference"
  fi
fi
exit $status
