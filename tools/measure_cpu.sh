#!/usr/bin/env bash
# Measures the desktop program's CPU use on the idle BASIC prompt, with sound
# and pacing on, at real time: the share of one core the tovik process (all
# its threads) takes over SECONDS (default 30) after a start-up of 8 s.
# Runs under a private Xvfb server; without a sound card SDL's dummy audio
# driver takes the sound (set SDL_AUDIODRIVER to choose another). With
# EXACT_AUDIO=1 the sound goes to the real-time device of
# tools/sound_measure/exact_audio.cpp instead, which takes its samples every
# 512 / 22,500 s as a sound card does.
# Usage: tools/measure_cpu.sh [BUILD_DIR] [SECONDS]   (BUILD_DIR default build)
# Needs: Xvfb (apt-get install xvfb); for EXACT_AUDIO g++ and SDL2's headers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${2:-30}"
program="$build/tovik"
[ -x "$program" ] || { echo "no $program: build it first (Release)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 1; }

scratch="$(mktemp -d)"
cleanup() {
  [ -n "${tovik_pid:-}" ] && kill "$tovik_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number of Xvfb's own choosing, written to a file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=":$(cat "$scratch/display")"

# On a busy machine a late frame is not caught up, so the program would run
# slower than real time and seem cheaper: it gets a higher priority when that
# is allowed (as root).
priority=""
if nice -n -10 true 2>/dev/null; then priority="nice -n -10"; fi

preload=""
if [ "${EXACT_AUDIO:-0}" = 1 ]; then
  g++ -O2 -shared -fPIC -o "$scratch/exact_audio.so" "$root/tools/sound_measure/exact_audio.cpp" \
      $(pkg-config --cflags sdl2) -lpthread
  # It records nothing within the measurement.
  preload="LD_PRELOAD=$scratch/exact_audio.so TOVIK_MEASURE_OUT=$scratch/run TOVIK_MEASURE_SECONDS=100000"
fi

# A fresh home: default settings (sound and Vsync on), no remembered window.
mkdir -p "$scratch/home"
(cd "$scratch" && HOME="$scratch/home" XDG_CONFIG_HOME= XDG_DATA_HOME= DISPLAY="$display" \
   QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec env $preload $priority "$program" \
   >"$scratch/log" 2>&1) &
tovik_pid=$!
sleep 8  # boot to the READY prompt
if ! kill -0 "$tovik_pid" 2>/dev/null; then
  echo "tovik ended early (display $display):" >&2
  cat "$scratch/log" >&2
  exit 1
fi

ticks() { awk '{ print $14 + $15 }' "/proc/$tovik_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)

awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "CPU use: %.1f%% of one core over %.1f s\n", 100 * t / hz / (e - s), e - s }'
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
