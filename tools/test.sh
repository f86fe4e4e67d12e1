#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. TMK_SANITIZE=1 builds with ASan and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ "${TMK_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  extra=(-DTMK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  extra=()
fi
cmake -S . -B "$dir" -DTMK_WERROR=ON "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
