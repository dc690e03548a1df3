// The ranges of the 6569's counters and flip-flops as its step leaves them:
// what a record loaded from a file must hold before the chip runs on it.
#include "vic/exact_vic.h"

#include <initializer_list>

namespace {

bool Bit(uint8_t value) { return value <= 1; }

}  // namespace

bool ExactVicStateValid(const ExactVicState& vic) {
    using namespace exact_vic;
    // The beam: a step has run cycle 1-63 of line 0-311 (the reset leaves
    // the chip at the end of line 311). $D011 bit 7 and $D012 make a 9-bit
    // compare value; the bank is one of four.
    if (vic.rasterLine >= kLinesPerFrame || vic.cycle < 1 || vic.cycle > kCyclesPerLine) return false;
    if (vic.rasterCompare > 0x1FF || (vic.bankBase & 0x3FFF) != 0) return false;
    // The video counters: VC and VCBASE 10 bits, RC 3, VMLI an index into
    // the 40 bytes of the matrix line (6 bits wide).
    if (vic.vc > 0x3FF || vic.vcBase > 0x3FF || vic.rc > 7 || vic.vmli > 63) return false;
    // BA is low for at most the 4 cycles that count; the pins and flip-flops
    // are one bit each.
    if (vic.baLowCycles > 4) return false;
    for (const uint8_t bit : {vic.badLine, vic.denSeen, vic.displayState, vic.ba, vic.aec, vic.mainBorder,
                              vic.verticalBorder, vic.lightPenPin, vic.lightPenLatched, vic.pairToggle}) {
        if (!Bit(bit)) return false;
    }
    if (vic.pair > 3) return false;
    // Each sprite: MC and MCBASE 6 bits, at most the 24 bits of its shift
    // register left to show, a 24-bit register, a 2-bit multicolour pair.
    for (unsigned n = 0; n < 8; ++n) {
        if (vic.mc[n] > 63 || vic.mcBase[n] > 63 || vic.spriteBitsLeft[n] > 24 || vic.spritePair[n] > 3 ||
            vic.spriteData[n] > 0xFFFFFF) {
            return false;
        }
    }
    return true;
}
