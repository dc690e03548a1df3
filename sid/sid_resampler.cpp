// The resampler's kernel and its dot product.
#include "sid/sid_resampler.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The zeroth-order modified Bessel function, by its series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

}  // namespace

void BuildSidResampler(SidResamplerTables& tables, uint32_t outputRate) {
    outputRate = outputRate < 8000 ? 8000 : outputRate > 192000 ? 192000 : outputRate;
    tables.outputRate = outputRate;
    // Cut-off half way between the passband edge (0.40) and the stopband
    // (0.50 of the output rate), in cycles per input sample; beta for about
    // 82 dB with this length.
    const double cutoff = 0.45 * outputRate / kSidResamplerInputRate;
    constexpr double kBeta = 8.0;
    const double half = kSidResamplerTaps / 2.0;
    const double norm = BesselI0(kBeta);
    for (int p = 0; p <= kSidResamplerPhases; ++p) {
        const double delay = static_cast<double>(p) / kSidResamplerPhases;
        double taps[kSidResamplerTaps];
        double sum = 0;
        for (int k = 0; k < kSidResamplerTaps; ++k) {
            // Input k samples before the newest, the instant `delay` before it,
            // the kernel centred `half` samples back.
            const double u = k - delay - half;
            const double r = u / (half + 1);
            const double window = std::abs(r) < 1 ? BesselI0(kBeta * std::sqrt(1 - r * r)) / norm : 0;
            const double x = 2 * cutoff * u;
            const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            taps[k] = 2 * cutoff * sinc * window;
            sum += taps[k];
        }
        for (int k = 0; k < kSidResamplerTaps; ++k)
            tables.kernel[p][kSidResamplerTaps - 1 - k] = static_cast<float>(taps[k] / sum);
    }
}

void SidResamplerReset(SidResamplerState& state) { std::memset(&state, 0, sizeof state); }

// On x86-64 a second build of the dot product for processors with AVX2 and
// FMA, chosen once when the program loads: it is four times faster than
// the SSE2 one every x86-64 has.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TOVIK_RESAMPLER_CLONES __attribute__((target_clones("avx2,fma", "default")))
#else
#define TOVIK_RESAMPLER_CLONES
#endif

TOVIK_RESAMPLER_CLONES int16_t SidResamplerOutput(const SidResamplerState& state, const SidResamplerTables& tables,
                                                  uint32_t step) {
    // The nearest phase to the instant position / step cycles back.
    const uint32_t rate = step != 0 ? step : 1;
    const uint64_t phase = (uint64_t{state.position} * kSidResamplerPhases + rate / 2) / rate;
    const float* kernel = tables.kernel[phase <= kSidResamplerPhases ? phase : kSidResamplerPhases];
    const int16_t* window = state.history + (state.writeIndex < kSidResamplerTaps ? state.writeIndex : 0);
    // Eight sums side by side, which the compiler keeps in vector registers.
    using Floats = float __attribute__((vector_size(32)));
    using Shorts = int16_t __attribute__((vector_size(16)));
    Floats acc{};
    for (int k = 0; k < kSidResamplerTaps; k += 8) {
        Shorts s;
        Floats h;
        std::memcpy(&s, window + k, sizeof s);
        std::memcpy(&h, kernel + k, sizeof h);
        acc += __builtin_convertvector(s, Floats) * h;
    }
    float y = 0;
    for (int i = 0; i < 8; ++i) y += acc[i];
    const float rounded = std::nearbyint(y);
    return static_cast<int16_t>(rounded > 32767.f ? 32767.f : rounded < -32768.f ? -32768.f : rounded);
}
