#!/usr/bin/env bash
# Sets up, builds the two programs (not the tests) and starts the emulator.
# ROM images are looked for in rom/ of the current directory and in
# ~/.local/share/tovik/rom/ (see the README); without them the free
# replacement images built into the program are used.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target tovik tovik-headless
if [ -x "$root/build/tovik" ]; then
  exec "$root/build/tovik" "$@"
fi
# Without the window program, the headless runner shows the machine booting.
exec "$root/build/tovik-headless" --frames 250 --screenshot tovik.png "$@"
