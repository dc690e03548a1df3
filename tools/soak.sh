#!/bin/sh
# Soak run, not part of CI: the whole program on a scripted host playing a
# seeded stream of random keys, joystick moves, pastes and menu commands
# (loads, recent entries, save and load state, reset, every switch, set keys,
# full disks) for MINUTES of emulated time (default 60), built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Any sanitizer report, a
# key left held once every host key is up, a file damaged by a failed write
# or heap growth after the first minute ends it with a failure. The same
# SEED plays the same run.
#
# Usage: tools/soak.sh [SEED] [MINUTES]
# Environment:
#   TOVIK_ROMS        the ROM images (default: ../shared/roms beside the checkout)
#   TOVIK_SOAK_BUILD  build folder (default: build-soak in the checkout)
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-1}
minutes=${2:-60}
roms=${TOVIK_ROMS:-"$(dirname "$source_dir")/shared/roms"}
build_dir=${TOVIK_SOAK_BUILD:-"$source_dir/build-soak"}

"$source_dir/tools/setup.sh"
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVIK_SANITIZE=ON -DTOVIK_SOAK=ON -DTOVIK_QT=OFF -DTOVIK_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2 --target tovik_soak test_programs

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build_dir/tovik_soak" --seed "$seed" --minutes "$minutes" --roms "$roms"
