#!/usr/bin/env bash
# Times tmk against the Debian assemblers on generated Z80 and 6502 programs, checks that every
# assembler wrote the same bytes, and prints one table: median time, ratio to the fastest peer, lines per
# second and peak memory, without and with a listing.
#
#   bench/perf/run.sh [TMK]        default: $TMK, else build-perf/tmk under the repository
#
# Environment: CASES  "lines:labels ..." (default: 100k and 1M lines with one label in ten, and with one
#                     label in two lines for the linearity check)
#              CPUS   "z80 6502" (default)
#              STYLES "plain written routines" (default): the programs as generated, the same programs
#                     as people write them (named labels, hexadecimal, comments, blank lines, tabs), and
#                     programs made of routines as firmware is written (constants, forward EQUs, macros,
#                     data after the code that reads it; see gen_program.py); the table names the last
#                     two kinds "CPU written" and "CPU routines". The routines bring about one label in
#                     five lines of their own: a case that asks for fewer gets those. "forward" adds
#                     6502 programs whose zero-page-capable operands name labels ahead half of the time
#                     (gen_program.py --forward 0.5), as real programs name their tables ("6502
#                     forward")
#              RUNS   hyperfine runs per command (default 5; 3 from 500000 lines up)
#              KEEP   a folder to keep the generated programs and outputs in
#
# Peers: z80-unknown-coff-as (binutils-z80; only the assembly to a .o is timed, as a build would run it
# per file; linking happens only for the check), pasmo (no listing: it has no listing option), 64tass.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmk=${1:-${TMK:-$root/build-perf/tmk}}
[ -x "$tmk" ] || { echo "no tmk at $tmk (give its path)" >&2; exit 2; }
tmk=$(cd "$(dirname "$tmk")" && pwd)/$(basename "$tmk")
CASES=${CASES:-"100000:10000 1000000:100000 100000:50000 1000000:500000"}
CPUS=${CPUS:-"z80 6502"}
STYLES=${STYLES:-"plain written routines"}

# The peers and the measuring tools, from Debian's packages.
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v z80-unknown-coff-as >/dev/null || need+=(binutils-z80)
command -v pasmo >/dev/null || need+=(pasmo)
command -v 64tass >/dev/null || need+=(64tass)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

if [ -n "${KEEP:-}" ]; then
    work=$KEEP
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

results=$work/results.tsv
: >"$results"

# measure NAME LINES LIST DIR COMMAND: one hyperfine run, then one run under /usr/bin/time for the peak
# memory; appends "cpu lines labels list name seconds kbytes" to the results.
measure() {
    local name=$1 lines=$2 list=$3 dir=$4 command=$5 runs=${RUNS:-}
    [ -n "$runs" ] || { [ "$lines" -ge 500000 ] && runs=3 || runs=5; }
    (cd "$dir" && hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" \
        "$command" >/dev/null 2>&1) || { echo "hyperfine failed: $command" >&2; exit 1; }
    local seconds kbytes
    # The median: on a shared machine a run now and then takes much longer, which a mean takes in.
    seconds=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json")
    kbytes=$(cd "$dir" && /usr/bin/time -f %M $command 2>&1 >/dev/null | tail -1)
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$lines" "$labels" "$list" "$name" "$seconds" "$kbytes" >>"$results"
}

# check DIR: every assembler's bytes against tmk's, segment after segment.
check() {
    local d=$1
    (cd "$d" && "$tmk" tmk.asm -H tmk.hex >tmk.out 2>&1) || true
    grep -q "No Errors" "$d/tmk.out" || { cat "$d/tmk.out" >&2; echo "tmk reported errors in $d" >&2; exit 1; }
    python3 "$here/hex2bin.py" "$d/tmk.hex" "$d/tmk.bin"
    if [ "$cpu" = z80 ]; then
        (
            cd "$d"
            z80-unknown-coff-as -march=z80 -o gas.o gas.s
            sections=$(grep -c '^ *\.section' gas.s)
            starts=()
            for ((i = 0; i < sections; i++)); do starts+=(--section-start=.s$i=0); done
            z80-unknown-coff-ld --no-check-sections "${starts[@]}" -o gas.elf gas.o
            : >gas.bin
            for ((i = 0; i < sections; i++)); do
                z80-unknown-coff-objcopy -O binary -j .s$i gas.elf part.bin
                cat part.bin >>gas.bin
            done
            # pasmo keeps one 64K image: assemble each segment alone and join the pieces.
            read -r -a first <segments
            : >pasmo.bin
            total=$(wc -l <pasmo.asm)
            for ((i = 0; i < ${#first[@]}; i++)); do
                from=${first[$i]}
                to=$((i + 1 < ${#first[@]} ? first[i + 1] - 1 : total))
                sed -n "${from},${to}p" pasmo.asm >part.asm
                pasmo --bin part.asm part.bin >/dev/null
                cat part.bin >>pasmo.bin
            done
            rm -f part.asm part.bin
        )
        cmp "$d/tmk.bin" "$d/gas.bin" || { echo "gas and tmk differ in $d" >&2; exit 1; }
        cmp "$d/tmk.bin" "$d/pasmo.bin" || { echo "pasmo and tmk differ in $d" >&2; exit 1; }
    else
        (cd "$d" && 64tass --m65xx -q -X -Wno-wrap-pc --nostart -b -o 64tass.bin 64tass.asm)
        cmp "$d/tmk.bin" "$d/64tass.bin" || { echo "64tass and tmk differ in $d" >&2; exit 1; }
    fi
}

for cpu in $CPUS; do
    for style in $STYLES; do
        kind=$cpu
        [ "$style" = plain ] || kind="$cpu $style"
        generate=(--style "$style")
        if [ "$style" = forward ]; then
            [ "$cpu" = 6502 ] || continue # the Z80 has no shorter form for an address to fall back to
            generate=(--style plain --forward 0.5)
        fi
        for c in $CASES; do
            lines=${c%%:*}
            labels=${c##*:}
            d=$work/$cpu-$style-$lines-$labels
            python3 "$here/gen_program.py" "$cpu" "$lines" "$labels" "$d" "${generate[@]}"
            if [ "$cpu" = z80 ]; then cp "$root/tables/Z80.TBL" "$d/"; else cp "$root/tables/6502.TBL" "$d/"; fi
            check "$d"
            echo "$kind $lines lines, $labels labels: outputs agree" >&2
            measure tmk "$lines" no "$d" "$tmk tmk.asm -H tmk.hex"
            measure tmk "$lines" yes "$d" "$tmk tmk.asm -L tmk.lst -H tmk.hex"
            if [ "$cpu" = z80 ]; then
                measure gas "$lines" no "$d" "z80-unknown-coff-as -march=z80 -o gas.o gas.s"
                measure gas "$lines" yes "$d" "z80-unknown-coff-as -march=z80 -al=gas.lst -o gas.o gas.s"
                measure pasmo "$lines" no "$d" "pasmo --bin pasmo.asm pasmo.out"
            else
                measure 64tass "$lines" no "$d" "64tass --m65xx -q -X -Wno-wrap-pc --nostart -b -o 64tass.out 64tass.asm"
                measure 64tass "$lines" yes "$d" "64tass --m65xx -q -X -Wno-wrap-pc --nostart -b -o 64tass.out -L 64tass.lst 64tass.asm"
            fi
        done
    done
done

python3 "$here/table.py" "$results"
