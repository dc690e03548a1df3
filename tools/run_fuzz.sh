#!/bin/sh
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 600).
#
# Usage: tools/run_fuzz.sh [SECONDS] [TARGET...]
#   TARGET: fuzz_load_state, fuzz_load_exact_state, fuzz_load_program, fuzz_settings, fuzz_d64,
#           fuzz_t64, fuzz_p00, fuzz_crt, fuzz_g64,
#           fuzz_drive (default: all)
# Environment:
#   TOVIK_FUZZ_CORPUS  corpus folder, outside the repository
#                      (default: ../fuzz-corpus beside the checkout)
#   TOVIK_FUZZ_BUILD   build folder (default: build-fuzz in the checkout)
#   TOVIK_FUZZ_JOBS    parallel build jobs (default: 2)
#
# Crashing inputs are left in $TOVIK_FUZZ_CORPUS/artifacts/TARGET/. Minimise
# one with  build-fuzz/TARGET -minimize_crash=1 -runs=10000 FILE  and add it
# under tests/fuzz/regressions/ (folder named after the target without its
# fuzz_ prefix), where the integration suite replays it.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_load_state fuzz_load_exact_state fuzz_load_program fuzz_settings fuzz_d64 fuzz_t64 fuzz_p00 fuzz_crt fuzz_g64 fuzz_drive"}
corpus_root=${TOVIK_FUZZ_CORPUS:-"$(dirname "$source_dir")/fuzz-corpus"}
build_dir=${TOVIK_FUZZ_BUILD:-"$source_dir/build-fuzz"}

case "$corpus_root" in
"$source_dir"/*) echo "the corpus must lie outside the repository: $corpus_root" >&2; exit 2 ;;
esac

"$source_dir/tools/setup.sh" clang libclang-rt-14-dev
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DTOVIK_FUZZ=ON -DTOVIK_SANITIZE=ON -DTOVIK_QT=OFF -DTOVIK_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build_dir" -j${TOVIK_FUZZ_JOBS:-2} --target $targets tovik-headless test_programs

status=0
for target in $targets; do
    name=${target#fuzz_}
    corpus="$corpus_root/$target"
    artifacts="$corpus_root/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    # Seeds: the kept regressions, and per target a realistic input.
    cp "$source_dir/tests/fuzz/regressions/$name/"* "$corpus/" 2>/dev/null || true
    max_len=4096
    case "$target" in
    fuzz_load_state)
        max_len=111682
        # A plain state: no drive record, whatever DOS ROM lies in the user's folders.
        [ -f "$corpus/ready.bin" ] || "$build_dir/tovik-headless" --roms "$source_dir/../shared/roms" --no-true-drive \
            --frames 150 --save-state "$corpus/ready.bin" || true
        ;;
    fuzz_load_exact_state)
        max_len=112000
        # A whole state of the C64 (first byte even, as the tag's is), and its
        # records without the header, as the body lays them behind one.
        if [ ! -f "$corpus/ready.bin" ]; then
            "$build_dir/tovik-headless" --machine c64 --roms "$source_dir/../shared/roms" --no-true-drive \
                --frames 150 --save-state "$corpus/ready.bin" || true
            tail -c +17 "$corpus/ready.bin" > "$corpus/records.seed" 2>/dev/null || true
        fi
        ;;
    fuzz_load_program)
        max_len=65600
        cp "$build_dir/programs/"*.prg "$corpus/" 2>/dev/null || true
        ;;
    fuzz_d64)
        # Mode byte 0 (a 35-track image), track 18, then the start of track 1.
        max_len=24576
        for image in multi chain_loop dir_loop; do
            { printf '\0'; tail -c +$((357 * 256 + 1)) "$build_dir/images/$image.d64" | head -c $((19 * 256))
              head -c 16384 "$build_dir/images/$image.d64"; } > "$corpus/$image.seed"
        done
        ;;
    fuzz_t64)
        cp "$build_dir/images/"*.t64 "$corpus/" 2>/dev/null || true
        ;;
    fuzz_drive)
        # A fresh disk, then commands, a file written, read back and scratched.
        max_len=8192
        printf '\0\0N:DISK,ID\r\011SAVED,P,W\r\012DATA\r\014\r\011SAVED\r\013\r\0S:*\r\0V\r' \
            > "$corpus/script.seed"
        ;;
    fuzz_g64)
        # Two short tracks behind the header and tables.
        max_len=16384
        python3 -c 'import struct,sys
t=bytearray(b"GCR-1541\0\x54")+struct.pack("<H",7928)
o=[0]*84; s=[0]*84; d=bytearray(); base=12+8*84
for h in (0,35):
    o[h]=base+len(d); s[h]=3; d+=struct.pack("<H",40)+bytes([255]*5)+bytes(range(0x52,0x52+35))
sys.stdout.buffer.write(t+struct.pack("<84I",*o)+struct.pack("<84I",*s)+d)' > "$corpus/two_tracks.seed"
        ;;
    fuzz_p00)
        max_len=1024
        cp "$build_dir/images/"*.p00 "$corpus/" 2>/dev/null || true
        ;;
    fuzz_crt)
        max_len=70000
        cp "$build_dir/cartridges/"*.crt "$corpus/" 2>/dev/null || true
        ;;
    esac
    echo "== $target for $seconds s (corpus $corpus)"
    if ! "$build_dir/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
        echo "== $target found a crash: see $artifacts" >&2
        status=1
    fi
done
exit $status
