#!/bin/sh
# Times tmk on generated sources of 10k, 100k and 1M lines (with listing and object output), then on
# 100k lines with growing label counts. Prints lines per second for each run.
#
# usage: bench/asm/run.sh [path/to/tmk]     (default: $TMK, else build/tmk under the repository)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmk=${1:-${TMK:-$root/build/tmk}}
[ -x "$tmk" ] || { echo "no tmk at $tmk (give its path)" >&2; exit 2; }
tmk=$(cd "$(dirname "$tmk")" && pwd)/$(basename "$tmk") # the runs happen in another folder

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/tests/engine/fixtures/example.tbl" "$work/example.tbl"

now() { date +%s.%N; }

# run LINES LABELS: generates the source, assembles it with listing and object file, prints a row.
run() {
    lines=$1
    labels=$2
    python3 "$here/gen_source.py" "$lines" "$labels" "$work/bench.asm"
    start=$(now)
    (cd "$work" && "$tmk" bench.asm -L bench.lst -H bench.hex >bench.out 2>&1) || true
    end=$(now)
    [ -f "$work/bench.lst" ] || { cat "$work/bench.out" >&2; exit 1; }
    errors=$(sed -n 's/.*End of Assembly -- \([0-9No]*\) Error.*/\1/p' "$work/bench.out")
    awk -v n="$lines" -v l="$labels" -v s="$start" -v e="$end" -v err="${errors:-?}" \
        -v lst="$(wc -c <"$work/bench.lst")" -v hex="$(wc -c <"$work/bench.hex")" 'BEGIN {
        t = e - s; printf "%9d %8d %8.3f %12.0f %12d %12d %6s\n", n, l, t, n / t, lst, hex, err }'
}

printf "%9s %8s %8s %12s %12s %12s %6s\n" lines labels seconds lines/s listing object errors
for n in 10000 100000 1000000; do
    run "$n" $((n / 10))
done
echo "label count at 100000 lines:"
for l in 100 1000 10000 50000 100000; do
    run 100000 "$l"
done
