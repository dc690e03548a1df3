// A windowed power spectrum for the resampler's and the SID's output tests:
// a radix-2 FFT over a Blackman-Harris window (side lobes 92 dB down), and
// the strongest component away from a set of harmonics.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Magnitudes of bins 0 .. n/2 of the first n samples (n a power of two).
inline std::vector<double> Spectrum(const std::vector<double>& samples, size_t n) {
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double window = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = samples[i] * window;
    }
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    std::vector<double> magnitude(n / 2 + 1);
    for (size_t i = 0; i <= n / 2; ++i) magnitude[i] = std::abs(x[i]);
    return magnitude;
}

struct Harmonics {
    double fundamental;      // magnitude at the fundamental
    double worstInharmonic;  // the strongest bin away from every harmonic
    double peakHz;           // where the fundamental's peak lies
};

// f0 in Hz; bins within `guard` Hz of a harmonic (or below 40 Hz) are skipped.
inline Harmonics MeasureHarmonics(const std::vector<double>& magnitude, double sampleRate, size_t n, double f0,
                                  double guard = 30) {
    Harmonics h{0, 0, 0};
    const double binHz = sampleRate / static_cast<double>(n);
    for (size_t i = 0; i < magnitude.size(); ++i) {
        const double hz = static_cast<double>(i) * binHz;
        const double k = std::round(hz / f0);
        if (k == 1 && magnitude[i] > h.fundamental) {
            h.fundamental = magnitude[i];
            h.peakHz = hz;
        }
        if (hz < 40 || (k >= 1 && std::abs(hz - k * f0) < guard)) continue;
        h.worstInharmonic = std::max(h.worstInharmonic, magnitude[i]);
    }
    return h;
}

inline double Decibels(double ratio) { return 20 * std::log10(ratio); }
