#!/usr/bin/env bash
# Sets up, builds tmk and assembles a bundled example (examples/z80.asm unless another is named, for
# example `bash tools/example.sh hello.asm`), then shows its listing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target tmk
example=${1:-z80.asm}
mkdir -p build/example
cd examples
../build/tmk "$example" -L ../build/example/EXAMPLE.LST -H ../build/example/EXAMPLE.HEX || true
cat ../build/example/EXAMPLE.LST
