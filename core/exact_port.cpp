// The exact board's processor port: the shared banking and read-back, and
// the charge held on the unpulled pins (core/exact_port.h).
#include "core/exact_port.h"

#include "core/board.h"
#include "core/machine.h"
#include "core/memory.h"

namespace {

constexpr uint8_t kFloatingBit[3] = {0x08, 0x40, 0x80};

}  // namespace

void ExactPortReset(ExactPortCharge& port) { port = ExactPortCharge{}; }

void ExactWriteProcessorPort(Machine& m, uint16_t address, uint8_t value) {
    ExactPortCharge& port = m.exact.port;
    const uint8_t wasOutput = m.memory.ram[0];
    WriteProcessorPort(m.memory, address, value);
    const uint8_t output = m.memory.ram[0];
    // An output pin charges to the latch's level; one that has just become an
    // input starts leaking what it was driven to.
    port.charge = static_cast<uint8_t>(((port.charge & ~output) | (m.memory.lastPortValue & output)) & kPortFloatingBits);
    const uint8_t released = wasOutput & static_cast<uint8_t>(~output) & kPortFloatingBits;
    if (released == 0) return;
    const int64_t fade = m.boardModel == kBoardC64C ? kPortFadeCycles8500 : kPortFadeCycles6510;
    for (int i = 0; i < 3; ++i) {
        if (released & kFloatingBit[i])
            port.fadeCycle[i] = static_cast<uint64_t>(m.cpu.cycleCounter) + static_cast<uint64_t>(fade);
    }
}

uint8_t ExactReadProcessorPort(const Machine& m, uint16_t address) {
    // ram[0] is the direction register; ram[1] what the shared map reads,
    // 0 on the inputs that hold a charge.
    if (address == 0) return m.memory.ram[0];
    const ExactPortCharge& port = m.exact.port;
    uint8_t held = port.charge & static_cast<uint8_t>(~m.memory.ram[0]) & kPortFloatingBits;
    if (held != 0) {
        const uint64_t now = static_cast<uint64_t>(m.cpu.cycleCounter);
        for (int i = 0; i < 3; ++i) {
            if (now >= port.fadeCycle[i]) held &= static_cast<uint8_t>(~kFloatingBit[i]);
        }
    }
    return m.memory.ram[1] | held;
}
