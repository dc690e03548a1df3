#!/usr/bin/env python3
"""Figures of a recording made by exact_audio.cpp: the played stream of a
steady triangle (frequency register 7217: x 1,014,000 / 2^24 = 436.2 Hz on
the line machine, x 985,248 / 2^24 = 423.8 Hz on the exact board) and the
queue's depth before every 512-sample period, at the rate the device played
(<out>.rate, 22,500 Hz when absent).

A discontinuity is a step between neighbouring samples more than 1.5 times
the largest step the triangle itself makes (its slope: twice its peak-to-
peak height times its frequency, per sample). Counted from 1 s after the
tone starts, so that the attack is left out."""
import statistics
import struct
import sys

base, cpu = sys.argv[1], sys.argv[2]
machine = sys.argv[3] if len(sys.argv) > 3 else "line"
try:
    RATE = int(open(base + ".rate").read())
except OSError:
    RATE = 22500
FREQUENCY = 7217 * (1014000 if machine == "line" else 985248) / 2**24
with open(base + ".raw", "rb") as f:
    data = f.read()
played = struct.unpack("<%dh" % (len(data) // 2), data)
periods = [tuple(map(int, line.split())) for line in open(base + ".txt")]

if not any(played):
    sys.exit("no tone was played")
start = RATE
tone = played[start:]
height = max(tone) - min(tone)
largest = 2 * height * FREQUENCY / RATE
steps = [i for i in range(1, len(tone)) if abs(tone[i] - tone[i - 1]) > 1.5 * largest]
seconds = len(tone) / RATE

first = start // 512  # the periods from the same moment on
depth = [d for d, _ in periods[first:]]
underruns = sum(u for _, u in periods[first:])
ms = lambda samples: samples * 1000 / RATE
print("measured %.1f s of a %.1f Hz triangle (peak to peak %d)" % (seconds, FREQUENCY, height))
print("discontinuities: %d (%.2f per second)" % (len(steps), len(steps) / seconds))
print("queue depth before each device period: min %d, median %d, max %d samples "
      "(%.1f / %.1f / %.1f ms)" % (min(depth), statistics.median(depth), max(depth),
                                   ms(min(depth)), ms(statistics.median(depth)), ms(max(depth))))
ranked = sorted(depth)
p1, p99 = ranked[len(ranked) // 100], ranked[len(ranked) * 99 // 100]
print("queue depth, 1st / 99th percentile: %d / %d samples (%.1f / %.1f ms)" % (p1, p99, ms(p1), ms(p99)))
print("underruns: %d of %d periods" % (underruns, len(depth)))
print("CPU use of tovik: %s%% of one core" % cpu)
