#!/usr/bin/env bash
# Sets up, builds tmk and assembles the bundled example, then shows its listing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target tmk
mkdir -p build/example
cd examples
../build/tmk hello.asm -L ../build/example/HELLO.LST -H ../build/example/HELLO.HEX || true
cat ../build/example/HELLO.LST
