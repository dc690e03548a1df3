#!/usr/bin/env bash
# Sets up, builds with warnings as errors and runs every test, then builds
# again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test once more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen

cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j2
ctest --test-dir "$root/build-test" --output-on-failure -j2

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOVIK_WERROR=ON -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j2
