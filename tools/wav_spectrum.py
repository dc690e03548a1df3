#!/usr/bin/env python3
"""The spectrum of a steady tone in a mono 16-bit WAV file: its pitch, and
what lies between its harmonics.

    wav_spectrum.py FILE.wav [--register F] [--clock HZ] [--min-alias-db DB]
                    [--pitch-tolerance HZ]

The tone is expected at F x CLOCK / 2^24 Hz (a SID voice's frequency
register F on a chip clocked at CLOCK; by default $8000 on the exact PAL
board's 985,248 Hz: 1,924.3125 Hz). From 0.2 s after the tone starts, 65,536
samples go through a Blackman-Harris window (side lobes 92 dB down) and a
radix-2 FFT. The pitch is the fundamental's peak, placed between bins by a
parabola through the logarithms of the three highest (exact for the
window's nearly Gaussian main lobe to a few thousandths of a bin). An alias
is any component more than 30 Hz from every harmonic (and above 40 Hz): a
harmonic above half the sample rate folded back. The noise floor is the
median of those bins.

Prints the figures; exits 1 when the pitch is off by more than the tolerance
(default 0.05 Hz) or the strongest alias is less than DB (default 80) under
the fundamental, 2 for a file it can't read. Needs nothing beyond Python 3.
"""
import argparse
import cmath
import math
import struct
import sys

N = 65536
GUARD_HZ = 30.0


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 44 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    channels, rate = struct.unpack("<HI", data[22:28])
    bits = struct.unpack("<H", data[34:36])[0]
    if channels != 1 or bits != 16:
        raise ValueError("not mono 16-bit PCM")
    count = (len(data) - 44) // 2
    return rate, struct.unpack("<%dh" % count, data[44:44 + 2 * count])


def fft(values):
    n = len(values)
    x = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j ^= bit
        if i < j:
            x[i], x[j] = x[j], x[i]
    length = 2
    while length <= n:
        half = length // 2
        twiddles = [cmath.exp(-2j * math.pi * k / length) for k in range(half)]
        for start in range(0, n, length):
            for k in range(half):
                u = x[start + k]
                v = x[start + k + half] * twiddles[k]
                x[start + k] = u + v
                x[start + k + half] = u - v
        length <<= 1
    return x


def decibels(ratio):
    return 20 * math.log10(ratio) if ratio > 0 else -math.inf


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wav")
    parser.add_argument("--register", type=lambda t: int(t, 0), default=0x8000)
    parser.add_argument("--clock", type=float, default=985248.0)
    parser.add_argument("--min-alias-db", type=float, default=80.0)
    parser.add_argument("--pitch-tolerance", type=float, default=0.05)
    args = parser.parse_args()
    try:
        rate, samples = read_wav(args.wav)
    except (OSError, ValueError, struct.error) as error:
        print(f"{args.wav}: {error}", file=sys.stderr)
        return 2
    expected = args.register * args.clock / 2**24
    start = next((i for i, v in enumerate(samples) if abs(v) > 256), None)
    if start is None or len(samples) - start < N + rate // 5:
        print(f"{args.wav}: no tone of {N} samples in it", file=sys.stderr)
        return 1
    start += rate // 5
    windowed = []
    for i in range(N):
        t = 2 * math.pi * i / N
        w = 0.35875 - 0.48829 * math.cos(t) + 0.14128 * math.cos(2 * t) - 0.01168 * math.cos(3 * t)
        windowed.append(samples[start + i] * w)
    spectrum = fft(windowed)
    magnitude = [abs(spectrum[i]) for i in range(N // 2 + 1)]
    bin_hz = rate / N

    peak = max(range(1, N // 2), key=lambda i: magnitude[i] if abs(i * bin_hz - expected) < GUARD_HZ else 0)
    a, b, c = (math.log(max(magnitude[peak + d], 1e-300)) for d in (-1, 0, 1))
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    pitch = (peak + offset) * bin_hz
    fundamental = magnitude[peak]

    between = []
    worst, worst_hz = 0.0, 0.0
    for i in range(len(magnitude)):
        hz = i * bin_hz
        k = round(hz / expected)
        if hz < 40 or (k >= 1 and abs(hz - k * expected) < GUARD_HZ):
            continue
        between.append(magnitude[i])
        if magnitude[i] > worst:
            worst, worst_hz = magnitude[i], hz
    between.sort()
    floor = between[len(between) // 2]

    alias_db = decibels(fundamental / worst)
    floor_db = decibels(fundamental / floor)
    print(f"sample rate {rate} Hz, {N} samples from {start / rate:.2f} s")
    print(f"pitch {pitch:.4f} Hz, expected {expected:.4f} Hz (off by {pitch - expected:+.4f} Hz)")
    print(f"strongest component between the harmonics: {alias_db:.1f} dB under the fundamental, at {worst_hz:.1f} Hz")
    print(f"noise floor between the harmonics (median): {floor_db:.1f} dB under the fundamental")
    ok = True
    if abs(pitch - expected) > args.pitch_tolerance:
        print(f"FAIL: the pitch is off by more than {args.pitch_tolerance} Hz")
        ok = False
    if alias_db < args.min_alias_db:
        print(f"FAIL: a component between the harmonics is less than {args.min_alias_db} dB under the fundamental")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
