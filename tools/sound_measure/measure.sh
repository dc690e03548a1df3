#!/usr/bin/env bash
# Measures the desktop program's sound as a listener hears it: `tovik` runs
# under Xvfb at real-time pacing with the exact-clock audio device of
# exact_audio.cpp preloaded, BASIC is typed a steady triangle on voice 1
# (frequency register 7217, 436.2 Hz), and the played stream and queue are
# recorded for SECONDS of playback. Prints discontinuities per second, the
# queue's depth (min/median/max), underruns and the program's CPU use.
# Usage: [TOVIK_MACHINE=c64|c64c] tools/sound_measure/measure.sh [BUILD_DIR] [SECONDS]
# TOVIK_MACHINE picks the exact PAL C64 (written into the [Machine] group of
# a settings file of the run's own; the line machine without it, as with no
# settings file at all): its sound leaves at the device's own rate, which
# exact_audio.cpp makes 48,000 Hz (TOVIK_MEASURE_RATE for another).
# Needs: Xvfb, xdotool, g++ and SDL2's headers, python3; the free ROM images
# in ../shared/roms or TOVIK_ROMS (linked, not copied, into a scratch folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
seconds="${2:-30}"
machine="${TOVIK_MACHINE:-line}"
roms="${TOVIK_ROMS:-$root/../shared/roms}"
[ -f "$roms/kernal.901227-03.bin" ] || { echo "no ROM images in $roms (set TOVIK_ROMS)"; exit 1; }
roms="$(cd "$roms" && pwd)"
work="$(mktemp -d)"
trap 'kill $tovik $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

g++ -O2 -shared -fPIC -o "$work/exact_audio.so" "$root/tools/sound_measure/exact_audio.cpp" \
    $(pkg-config --cflags sdl2) -lpthread
mkdir "$work/rom"
for name in basic.901226-01.bin kernal.901227-03.bin characters.901225-01.bin; do
  ln -s "$roms/$name" "$work/rom/$name"
done

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
mkdir -p "$work/config/tovik"
if [ "$machine" != line ]; then
  printf '[Machine]\r\nBoard = %s\r\n' "$machine" >"$work/config/tovik/Tovik_settings.ini"
fi
cd "$work"
XDG_CONFIG_HOME="$work/config" DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/exact_audio.so" \
  TOVIK_MEASURE_OUT="$work/run" TOVIK_MEASURE_SECONDS="$seconds" "$build/tovik" 2>"$work/stderr" &
tovik=$!
sleep 4  # to the READY prompt
window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$tovik" | head -1)"
DISPLAY="$display" xdotool windowfocus --sync "$window"
# Real key events (XTEST) to the focused window, unshifted (shifted letters
# are graphics characters on the machine). Volume 15; attack 0,
# decay 0; sustain 15; frequency 7217; triangle with the gate on.
for line in "poke54296,15" "poke54277,0" "poke54278,240" "poke54272,49" "poke54273,28" "poke54276,17"; do
  DISPLAY="$display" xdotool type --delay 150 "$line"
  DISPLAY="$display" xdotool key --delay 150 Return
  sleep 0.3
done

ticks() { awk '{print $14 + $15}' "/proc/$tovik/stat"; }
start_ticks=$(ticks); start_time=$(date +%s.%N)
while [ ! -s "$work/run.txt" ]; do
  sleep 1
  kill -0 "$tovik" 2>/dev/null || { echo "tovik ended early:"; cat "$work/stderr"; exit 1; }
done
end_ticks=$(ticks); end_time=$(date +%s.%N)
cpu=$(awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "%.1f", 100 * (t1 - t0) / hz / (s1 - s0) }')

python3 "$root/tools/sound_measure/analyse.py" "$work/run" "$cpu" "$machine"
