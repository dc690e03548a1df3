#!/usr/bin/env bash
# Sets up, builds and starts the emulator. The ROM images go into rom/ in the
# current directory: basic.901226-01.bin, kernal.901227-03.bin,
# characters.901225-01.bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2
if [ -x "$root/build/tovik" ]; then
  exec "$root/build/tovik" "$@"
fi
# Without the window program, the headless runner shows the machine booting.
exec "$root/build/tovik-headless" --frames 250 --screenshot tovik.png "$@"
