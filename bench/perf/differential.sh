#!/usr/bin/env bash
# Assembles the same sources with two tmk binaries and compares listing, object file, error file,
# console output and exit status byte for byte.
#
#   bench/perf/differential.sh OLD_TMK NEW_TMK
#
# Sources: every tables/vectors/*.asm, examples/*.asm and source file under tests/ (the tests write
# most of theirs at run time; those live in the test suite), plus generated benchmark programs in each
# style, some of them also cut into included files, and random programs (gen_random_program.py). Each
# is assembled as written and with every object format injected after its CPU line, with a listing
# and without one (a run without a listing takes other paths). The listing date is fixed with
# SOURCE_DATE_EPOCH.
#
# OLD_TABLES and NEW_TABLES (default: the repository's tables) give each side its own CPU tables, to
# show that a rewritten table assembles everything as before. With PASSES_MAY_DIFFER=1 (a table that
# settles forward references in fewer passes) the console output is compared from the start of its
# last pass on, and the runs whose number of passes changed are counted.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 OLD_TMK NEW_TMK" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
export SOURCE_DATE_EPOCH=1700000000
old_tables=$(realpath "${OLD_TABLES:-$root/tables}")
new_tables=$(realpath "${NEW_TABLES:-$root/tables}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sources=()
for f in "$root"/tables/vectors/*.asm "$root"/examples/*.asm; do sources+=("$f"); done
while IFS= read -r f; do sources+=("$f"); done < <(find "$root/tests" -type f \( -iname '*.asm' -o -iname '*.src' \) | sort)
gen=$work/generated
# The plain one with 0.5 names labels ahead where a zero-page form exists, and so do the 6502
# routines (three passes with tables that read such a reference as zero page in the first pass).
for program in "z80 20000 10000 plain" "z80 30000 15000 plain" "6502 20000 10000 plain" "6502 30000 3000 plain" \
    "z80 20000 2000 written" "6502 20000 2000 written" "6502 20000 2000 plain 0.5" "z80 20000 2000 routines" \
    "6502 20000 2000 routines"; do
    set -- $program
    python3 "$here/gen_program.py" "$1" "$2" "$3" "$gen/$1-$2-$4-${5:-0}" --style "$4" --forward "${5:-0}"
    sources+=("$gen/$1-$2-$4-${5:-0}/tmk.asm")
done
# Random programs whose labels and values move from pass to pass (expressions, EQU and SETL lines,
# conditions, included files, macro calls), half of them with few errors.
for seed in 1 2 3 4 5 6; do
    python3 "$here/gen_random_program.py" "$seed" "$gen/random-$seed" 400
    python3 "$here/gen_random_program.py" "$seed" "$gen/random-clean-$seed" 400 --clean
    python3 "$here/gen_random_program.py" "$seed" "$gen/random-macros-$seed" 400 --clean --macros
    sources+=("$gen/random-$seed/m.asm" "$gen/random-clean-$seed/m.asm" "$gen/random-macros-$seed/m.asm")
done
# Some of them again as a main file that includes the rest, nested two deep.
for program in z80-20000-plain-0 6502-20000-plain-0.5 z80-20000-routines-0 6502-20000-routines-0; do
    python3 "$here/split_includes.py" "$gen/$program/tmk.asm" "$gen/$program-included"
    sources+=("$gen/$program-included/tmk.asm")
done

formats="- BIN8 BIN16 BIN32 INT8 INHX8M INT16 MOT8 MOT16 MOT32"
compared=0
differ=0
repassed=0
# The console output after the last pass's first line (which names the pass).
last_pass() { awk '/^Starting pass number/ { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; i++) print line[i] }' "$1"; }
compare() { # SOURCE FORMAT [nolist]
    local src=$1 fmt=$2 listing=(-L out.lst) side d s bin tables o
    [ "${3:-}" = nolist ] && listing=()
    for side in old new; do
        # Both run in the same folder: the error file and the listing name the source's full path.
        d=$work/run
        rm -rf "$d" "$work/$side"
        cp -r "$(dirname "$src")" "$d"
        s=$d/$(basename "$src")
        if [ "$fmt" != - ]; then
            # After the first CPU line, or first when there is none.
            awk -v f="$fmt" 'BEGIN { done = 0 } { print } !done && toupper($0) ~ /^[ \t]*CPU[ \t]/ { print "        HOF     \"" f "\""; done = 1 }' "$s" >"$s.tmp"
            grep -qi '^[[:space:]]*CPU[[:space:]]' "$s" || { printf '        HOF     "%s"\n' "$fmt"; cat "$s"; } >"$s.tmp"
            mv "$s.tmp" "$s"
        fi
        bin=$old tables=$old_tables
        [ "$side" = new ] && bin=$new tables=$new_tables
        (cd "$d" && TMK_TABLES=$tables timeout 60 "$bin" "$(basename "$s")" "${listing[@]}" -H out.obj -E out.err >out.console 2>&1; echo "status $?" >>out.console)
        mkdir "$work/$side"
        for o in out.lst out.obj out.err out.console; do [ -e "$d/$o" ] && mv "$d/$o" "$work/$side/"; done
    done
    compared=$((compared + 1))
    for o in out.lst out.obj out.err out.console; do
        if [ -e "$work/old/$o" ] || [ -e "$work/new/$o" ]; then
            if [ "$o" = out.console ] && [ -n "${PASSES_MAY_DIFFER:-}" ] && ! cmp -s "$work/old/$o" "$work/new/$o"; then
                [ "$(grep -c '^Starting pass' "$work/old/$o")" = "$(grep -c '^Starting pass' "$work/new/$o")" ] ||
                    repassed=$((repassed + 1))
                if cmp -s <(last_pass "$work/old/$o") <(last_pass "$work/new/$o"); then continue; fi
            fi
            if ! cmp -s "$work/old/$o" "$work/new/$o"; then
                echo "DIFFER: $src format $fmt ${3:-}: $o" >&2
                differ=$((differ + 1))
            fi
        fi
    done
}
for src in "${sources[@]}"; do
    for fmt in $formats; do
        compare "$src" "$fmt"
        compare "$src" "$fmt" nolist
    done
done
# Mutated table vectors: the same texts again and again in changing contexts, mostly errors.
mutated=$work/mutated
mkdir -p "$mutated"
for vector in "$root"/tables/vectors/*.asm; do
    for seed in 1 2 3; do
        m=$mutated/$(basename "$vector" .asm)-$seed.asm
        python3 "$here/gen_mutations.py" "$vector" "$m" "$seed"
        sources+=("$m")
        compare "$m" INT8
        compare "$m" INT8 nolist
    done
done
echo "$compared assemblies of ${#sources[@]} sources compared, $differ differing outputs"
[ -z "${PASSES_MAY_DIFFER:-}" ] || echo "$repassed assemblies took another number of passes"
[ "$differ" -eq 0 ]
