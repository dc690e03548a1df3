// The exact SID's cycle: accumulators, sync, waveforms (with the noise
// register), envelopes, then the voices' DACs, filter, mixer and the board's
// output stage. Every value that indexes a table is masked first, so a
// loaded record holding any bytes keeps every access in bounds.
#include "sid/exact_sid.h"

#include <cstring>

#include "sid/exact_sid_noise.h"

using namespace exact_sid;

const uint16_t kExactSidRatePeriods[16] = {9,   32,  63,   95,   149,  220,   267,   313,
                                           392, 977, 1954, 3126, 3907, 11720, 19532, 31251};

unsigned ExactSidExponentialPeriod(unsigned envelopeCounter) {
    if (envelopeCounter > 93) return 1;
    if (envelopeCounter > 54) return 2;
    if (envelopeCounter > 26) return 4;
    if (envelopeCounter > 14) return 8;
    if (envelopeCounter > 6) return 16;
    if (envelopeCounter > 0) return 30;
    return 1;
}

namespace {

constexpr uint32_t kAccumulatorMask = 0xFFFFFF;
constexpr uint8_t kSyncBit = 0x02, kRingBit = 0x04, kTestBit = 0x08;

// What the two chip types' analogue parts differ in. The waveform DAC's
// zero: the 6581's sits low, so a voice's level follows its envelope even on
// a silent wave (the envelope's clicks); the 8580's is centred. The DC each
// voice and the mixer add: the mixer's, times the volume, is what volume
// writes play as samples. Output units are 12-bit wave times 8-bit envelope.
template <uint8_t model>
struct Analogue;
template <>
struct Analogue<kSidModel6581> {
    static constexpr int32_t kWaveZero = 0x380;
    static constexpr int32_t kVoiceDc = 0x20000;
    static constexpr int32_t kMixerDc = 0x60000;
    static constexpr bool kSaturates = true;
};
template <>
struct Analogue<kSidModel8580> {
    static constexpr int32_t kWaveZero = 0x800;
    static constexpr int32_t kVoiceDc = 0x1000;
    static constexpr int32_t kMixerDc = 0x3000;
    static constexpr bool kSaturates = false;
};

// The 6581's integrators run out of headroom: above a knee the input to
// them grows at a quarter of the rate. A shaping of the published
// distortion, not a circuit model.
constexpr int64_t kKnee = 0x180000;
inline int64_t Saturate(int64_t x) {
    if (x > kKnee) return kKnee + ((x - kKnee) >> 2);
    if (x < -kKnee) return -kKnee + ((x + kKnee) >> 2);
    return x;
}

constexpr int64_t kIntegratorLimit = 1 << 27;
inline int32_t ClampIntegrator(int64_t x) {
    return static_cast<int32_t>(x > kIntegratorLimit ? kIntegratorLimit : x < -kIntegratorLimit ? -kIntegratorLimit : x);
}

// What a run of cycles takes from the registers: they change only at a
// write, and the board clocks the chip in runs between its accesses, so
// each is read once per run and kept out of the record (whose byte fields
// the compiler must otherwise assume any store may change).
struct RunRegisters {
    uint32_t frequency[3];
    uint32_t pulseWidth[3];  // 12 bits
    uint8_t control[3];
    uint16_t periodLess1[3][3];  // [voice][attack, decay, release]: the rate's period less one
    uint32_t sustain[3];         // the sustain nibble in both halves
    uint8_t routing, modeVolume;
};

RunRegisters ReadRunRegisters(const uint8_t* regs) {
    RunRegisters r;
    for (int i = 0; i < 3; ++i) {
        const uint8_t* reg = regs + i * 7;
        r.frequency[i] = reg[0] | unsigned{reg[1]} << 8;
        r.pulseWidth[i] = (reg[2] | unsigned{reg[3]} << 8) & 0xFFFu;
        r.control[i] = reg[4];
        r.periodLess1[i][0] = static_cast<uint16_t>(kExactSidRatePeriods[reg[5] >> 4] - 1u);
        r.periodLess1[i][1] = static_cast<uint16_t>(kExactSidRatePeriods[reg[5] & 15u] - 1u);
        r.periodLess1[i][2] = static_cast<uint16_t>(kExactSidRatePeriods[reg[6] & 15u] - 1u);
        r.sustain[i] = (reg[6] >> 4) * 17u;
    }
    r.routing = regs[23];
    r.modeVolume = regs[24];
    return r;
}

// One voice's envelope, one cycle.
inline void ClockEnvelope(ExactSidVoice& v, const RunRegisters& r, int i) {
    const uint8_t phase = v.envelopePhase;
    // Any phase byte other than attack or decay counts as the release.
    const unsigned periodLess1 = r.periodLess1[i][phase == kEnvelopeAttackPhase  ? 0
                                                  : phase == kEnvelopeDecayPhase ? 1
                                                                                 : 2];
    const unsigned counter = v.rateCounter & 0x7FFFu;
    // The comparator looks for equality: a count already past a new, shorter
    // period runs round the 15 bits first.
    if (counter != periodLess1) {
        v.rateCounter = static_cast<uint16_t>((counter + 1) & 0x7FFF);
        return;
    }
    v.rateCounter = 0;
    if (v.holdZero) return;
    if (phase == kEnvelopeAttackPhase) {
        // The divider is bypassed in the attack.
        v.expCounter = 0;
        if (++v.envelopeCounter == 0xFF) v.envelopePhase = kEnvelopeDecayPhase;
        return;
    }
    if (++v.expCounter < ExactSidExponentialPeriod(v.envelopeCounter)) return;
    v.expCounter = 0;
    // Decay stops where the counter equals the sustain nibble in both halves;
    // a sustain raised above the counter is never met, and the decay runs on.
    if (phase == kEnvelopeDecayPhase && v.envelopeCounter == r.sustain[i]) return;
    if (--v.envelopeCounter == 0) v.holdZero = 1;
}

// The chip's moving parts, held in locals for a run and put back after it.
struct RunState {
    ExactSidVoice voice[3];
    int32_t lowPass, bandPass, cutoffCoefficient, dampingCoefficient, externalLowPass;
    int64_t externalHighPass;
};

// On the run's locals, or (for a single cycle) on the record itself: the
// two have the same fields.
template <uint8_t model, typename State>
[[gnu::always_inline]] inline int16_t ClockOnce(State& sid, const RunRegisters& r, const ExactSidTables& tables) {
    using A = Analogue<model>;

    // Accumulators, and the noise registers on bit 19's rising edge.
    uint32_t acc[3];
    unsigned rose = 0, shifted = 0;
    for (int i = 0; i < 3; ++i) {
        ExactSidVoice& v = sid.voice[i];
        const uint32_t old = v.accumulator & kAccumulatorMask;
        uint32_t a;
        if (r.control[i] & kTestBit) {
            a = 0;
            // Held long enough, the register's cells leak to ones.
            if (v.noiseRefill && --v.noiseRefill == 0) v.noise = kNoiseMask;
        } else {
            a = (old + r.frequency[i]) & kAccumulatorMask;
        }
        rose |= ((~old & a) >> 23 & 1u) << i;
        if (~old & a & 0x80000) {
            v.noise = ShiftNoise(v.noise);
            shifted |= 1u << i;
        }
        acc[i] = a;
    }
    // Hard sync from the previous voice's rising bit 23, unless that voice
    // is reset by its own sync in the same cycle.
    unsigned synced = 0;
    for (int i = 0; i < 3; ++i)
        if ((r.control[i] & kSyncBit) && ((rose >> ((i + 2) % 3)) & 1)) synced |= 1u << i;
    const unsigned effectiveRose = rose & ~synced;
    for (int i = 0; i < 3; ++i)
        if (((synced >> i) & 1) && ((effectiveRose >> ((i + 2) % 3)) & 1)) acc[i] = 0;

    int64_t filterInput = 0, direct = 0;
    const uint8_t routing = r.routing, modeVolume = r.modeVolume;
    for (int i = 0; i < 3; ++i) {
        ExactSidVoice& v = sid.voice[i];
        const uint8_t control = r.control[i];
        const uint32_t a = acc[i];
        v.accumulator = a;
        v.msbRose = static_cast<uint8_t>((effectiveRose >> i) & 1);

        // Waveforms.
        const uint32_t ringSource = (control & kRingBit) ? acc[(i + 2) % 3] : 0u;
        const uint32_t inverted = ((a ^ ringSource) >> 23) & 1u;
        const uint32_t triangle = ((a >> 11) & 0xFFF) ^ ((0u - inverted) & 0xFFFu);
        const uint32_t pulse = ((control & kTestBit) || (a >> 12) >= r.pulseWidth[i]) ? 0xFFFu : 0u;
        const unsigned index = ((a >> 11) & 0x1FFF) | inverted << 13;
        uint32_t out;
        switch ((control >> 4) & 7) {
        case 0: out = 0xFFF; break;
        case 1: out = triangle; break;
        case 2: out = a >> 12; break;
        case 3: out = tables.combined[0][index]; break;
        case 4: out = pulse; break;
        case 5: out = tables.combined[1][index] & pulse; break;
        case 6: out = tables.combined[2][index] & pulse; break;
        default: out = tables.combined[3][index] & pulse; break;
        }
        if (control & 0x80) {
            const uint32_t noiseBits = NoiseOutput(v.noise);
            if (control & 0x70) {
                out &= noiseBits;
                if ((shifted >> i) & 1) v.noise = WriteBackNoise(v.noise, out);
            } else {
                out = noiseBits;
            }
        } else if (!(control & 0x70)) {
            out = v.output & 0xFFFu;  // no waveform: the DAC holds its input
        }
        v.output = static_cast<uint16_t>(out);

        ClockEnvelope(v, r, i);

        const int64_t voiceOut = (static_cast<int32_t>(out) - A::kWaveZero) * int32_t{v.envelopeCounter} + A::kVoiceDc;
        if (routing & (1u << i))
            filterInput += voiceOut;
        else if (i != 2 || !(modeVolume & 0x80))
            direct += voiceOut;
    }

    // The state-variable filter: low-pass integrated from the band-pass,
    // high-pass the input less the low-pass and the damped band-pass,
    // band-pass integrated from the high-pass.
    const int64_t w = sid.cutoffCoefficient;
    const int32_t lowPass = ClampIntegrator(int64_t{sid.lowPass} + ((w * sid.bandPass) >> 20));
    int64_t highPass = filterInput - lowPass - ((int64_t{sid.dampingCoefficient} * sid.bandPass) >> 12);
    if constexpr (A::kSaturates) highPass = Saturate(highPass);
    highPass = ClampIntegrator(highPass);
    const int32_t bandPass = ClampIntegrator(int64_t{sid.bandPass} + ((w * highPass) >> 20));
    sid.lowPass = lowPass;
    sid.bandPass = bandPass;
    int64_t filtered = 0;
    if (modeVolume & 0x10) filtered += lowPass;
    if (modeVolume & 0x20) filtered += bandPass;
    if (modeVolume & 0x40) filtered += highPass;

    const int64_t mixed = ((direct + filtered + A::kMixerDc) * (modeVolume & 15)) >> 10;

    // The board's output stage: 16 kHz low-pass, then 16 Hz high-pass.
    constexpr int64_t kLowPassGain = 6360;   // 1 - exp(-2 pi 16000 / clock), 16 bits
    constexpr int64_t kHighPassGain = 1712;  // 2 pi 16 / clock, 24 bits
    const int64_t lp = sid.externalLowPass + ((((mixed << 8) - sid.externalLowPass) * kLowPassGain) >> 16);
    sid.externalLowPass = ClampIntegrator(lp);
    const int64_t lp16 = int64_t{sid.externalLowPass} << 8;
    int64_t hp = sid.externalHighPass;
    if (hp > (int64_t{1} << 40) || hp < -(int64_t{1} << 40)) hp = 0;  // out of any reachable range
    hp += ((lp16 - hp) * kHighPassGain) >> 24;
    sid.externalHighPass = hp;
    const int64_t sample = (lp16 - hp) >> 16;
    return static_cast<int16_t>(sample > 32767 ? 32767 : sample < -32767 ? -32767 : sample);
}

}  // namespace

template <uint8_t model>
void ExactSidClockRun(ExactSidState& sid, const ExactSidTables& tables, int16_t* samples, int64_t cycles) {
    if (cycles <= 0) return;
    const RunRegisters r = ReadRunRegisters(sid.registers);
    RunState s;
    std::memcpy(s.voice, sid.voice, sizeof s.voice);
    s.lowPass = sid.lowPass;
    s.bandPass = sid.bandPass;
    s.cutoffCoefficient = sid.cutoffCoefficient;
    s.dampingCoefficient = sid.dampingCoefficient;
    s.externalLowPass = sid.externalLowPass;
    s.externalHighPass = sid.externalHighPass;
    if (samples) {
        for (int64_t n = 0; n < cycles; ++n) samples[n] = ClockOnce<model>(s, r, tables);
    } else {
        for (int64_t n = 0; n < cycles; ++n) ClockOnce<model>(s, r, tables);
    }
    std::memcpy(sid.voice, s.voice, sizeof s.voice);
    sid.lowPass = s.lowPass;
    sid.bandPass = s.bandPass;
    sid.externalLowPass = s.externalLowPass;
    sid.externalHighPass = s.externalHighPass;
    sid.busLifetime = sid.busLifetime > cycles ? static_cast<uint32_t>(sid.busLifetime - cycles) : 0;
}

template void ExactSidClockRun<kSidModel6581>(ExactSidState&, const ExactSidTables&, int16_t*, int64_t);
template void ExactSidClockRun<kSidModel8580>(ExactSidState&, const ExactSidTables&, int16_t*, int64_t);

template <uint8_t model>
int16_t ExactSidClock(ExactSidState& sid, const ExactSidTables& tables) {
    const int16_t sample = ClockOnce<model>(sid, ReadRunRegisters(sid.registers), tables);
    if (sid.busLifetime) --sid.busLifetime;
    return sample;
}

template int16_t ExactSidClock<kSidModel6581>(ExactSidState&, const ExactSidTables&);

namespace {

// The rate the envelope's phase counts at.
unsigned EnvelopeRate(const ExactSidVoice& v, const uint8_t* reg) {
    return v.envelopePhase == kEnvelopeAttackPhase  ? reg[5] >> 4
           : v.envelopePhase == kEnvelopeDecayPhase ? reg[5] & 15u
                                                    : reg[6] & 15u;
}

}  // namespace

template <uint8_t model>
bool ExactSidQuiet(const ExactSidState& sid, const ExactSidTables& tables, int16_t& sample) {
    for (const ExactSidVoice& v : sid.voice)
        if (!v.holdZero) return false;
    // One cycle on a copy: with the counters that may move put back, it must
    // be the record as it was, so every later cycle repeats it.
    ExactSidState next = sid;
    sample = ExactSidClock<model>(next, tables);
    for (int i = 0; i < 3; ++i) next.voice[i].rateCounter = sid.voice[i].rateCounter;
    next.busLifetime = sid.busLifetime;
    return std::memcmp(&next, &sid, sizeof sid) == 0;
}

template bool ExactSidQuiet<kSidModel6581>(const ExactSidState&, const ExactSidTables&, int16_t&);
template bool ExactSidQuiet<kSidModel8580>(const ExactSidState&, const ExactSidTables&, int16_t&);

void ExactSidJumpQuiet(ExactSidState& sid, int64_t cycles) {
    if (cycles <= 0) return;
    for (int i = 0; i < 3; ++i) {
        ExactSidVoice& v = sid.voice[i];
        // The counter runs to the period less one and starts again at 0; one
        // past it runs round the 15 bits first (ClockEnvelope).
        const int64_t period = kExactSidRatePeriods[EnvelopeRate(v, sid.registers + i * 7)];
        int64_t counter = v.rateCounter & 0x7FFF, n = cycles;
        if (counter >= period) {
            const int64_t toWrap = 0x8000 - counter;
            if (n < toWrap) {
                v.rateCounter = static_cast<uint16_t>(counter + n);
                continue;
            }
            n -= toWrap;
            counter = 0;
        }
        v.rateCounter = static_cast<uint16_t>((counter + n) % period);
    }
    sid.busLifetime = sid.busLifetime > cycles ? static_cast<uint32_t>(sid.busLifetime - cycles) : 0;
}
template int16_t ExactSidClock<kSidModel8580>(ExactSidState&, const ExactSidTables&);
