#!/bin/sh
# Regenerates the reference pictures of tests/integration/golden from the
# current emulator. Look at the new pictures before committing them: the
# tests compare against them pixel for pixel.
#
# Usage: tools/regenerate_golden.sh [BUILD_DIR]   (default: build)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build"}
headless="$build_dir/tovik-headless"
roms="$source_dir/../shared/roms"
golden="$source_dir/tests/integration/golden"

if [ ! -x "$headless" ]; then
    echo "no $headless: build the tovik-headless target first" >&2
    exit 1
fi
mkdir -p "$golden"
# Keep these arguments in step with tests/integration/headless_test.cpp.
"$headless" --roms "$roms" --frames 200 --screenshot "$golden/start_screen.png"
echo "wrote $golden/start_screen.png"
