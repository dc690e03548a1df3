#include "core/memory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "cia/cia.h"
#include "core/sound.h"
#include "sid/sid.h"
#include "vic/vic.h"

namespace {

// Region codes for port value AND 7: $A000-$BFFF, $D000-$DFFF, $E000-$FFFF.
struct PortBanking {
    uint8_t basic, io, kernal;
};
constexpr PortBanking kPortBanking[8] = {
    {kRegionRam, kRegionRam, kRegionRam},
    {kRegionRam, kRegionCharacters, kRegionRam},
    {kRegionRam, kRegionCharacters, kRegionKernal},
    {kRegionBasic, kRegionCharacters, kRegionKernal},
    {kRegionRam, kRegionRam, kRegionRam},
    {kRegionRam, kRegionIo, kRegionRam},
    {kRegionRam, kRegionIo, kRegionKernal},
    {kRegionBasic, kRegionIo, kRegionKernal},
};

// $D000-$DFFF with I/O visible.
uint8_t ReadIo(Machine& m, uint16_t address) {
    switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
        return VicReadRegister(m.vic, m.vicBus, address & 0x3F);
    case 0x4: case 0x5: case 0x6: case 0x7:
        CatchUpSid(m);  // OSC3/ENV3 as of this cycle
        return SidReadRegister(m.sid, address & 0x1F);
    case 0x8: case 0x9: case 0xA: case 0xB:
        return m.memory.colourRam[address & 0x3FF];
    case 0xC:
        return CiaReadRegister(m.cia1, m.cia1Bus, address & 0x0F);
    case 0xD:
        return CiaReadRegister(m.cia2, m.cia2Bus, address & 0x0F);
    default:
        return 0;  // $DE00-$DFFF: expansion area, nothing connected
    }
}

}  // namespace

void WriteIo(Machine& m, uint16_t address, uint8_t value) {
    switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
        VicWriteRegister(m.vic, m.vicBus, address & 0x3F, value);
        break;
    case 0x4: case 0x5: case 0x6: case 0x7:
        CatchUpSid(m);  // the cycles before the write ran with the old value
        SidWriteRegister(m.sid, address & 0x1F, value);
        if ((address == 0xD7FF) & (m.debugPortOn != 0)) m.debugPortValue = value;
        break;
    case 0x8: case 0x9: case 0xA: case 0xB:
        m.memory.colourRam[address & 0x3FF] = value;
        break;
    case 0xC:
        CiaWriteRegister(m.cia1, m.cia1Bus, address & 0x0F, value);
        break;
    case 0xD:
        CiaWriteRegister(m.cia2, m.cia2Bus, address & 0x0F, value);
        break;
    default:
        break;  // $DE00-$DFFF: ignored
    }
}

namespace {

void LoadRom(Machine& m, RomImage image, uint8_t* field, std::size_t size) {
    // A missing file leaves the image zero (or built-in); a short one fills
    // the start; a long one gives only its first `size` bytes.
    const RomSource& source = m.romSources[image];
    const bool chosen = !source.path.empty() || !source.builtIn.empty();
    const std::string path = chosen ? source.path : m.romFolder + kRomFileNames[image];
    const auto bytes = path.empty() ? std::nullopt : m.host.ReadFile(path, size);
    if (bytes) {
        std::memcpy(field, bytes->data(), std::min(bytes->size(), size));
    } else if (!source.builtIn.empty()) {
        std::memcpy(field, source.builtIn.data(), std::min(source.builtIn.size(), size));
    }
}

}  // namespace

uint8_t ReadMemoryBanked(Machine& m, uint16_t address) {
    if (address < 0x1000) return m.memory.ram[address];
    const uint8_t region = kRegionOfPage[address >> 12];
    // Region codes come from state files too, so a code in a region where it
    // makes no sense reads 0 rather than a wrong image.
    switch (m.memory.bankConfig[region]) {
    case kRegionRam:
        return m.memory.ram[address];
    case kRegionIo:
        return region == kBankD000 ? ReadIo(m, address) : 0;
    case kRegionBasic:
        return region == kBankA000 ? m.memory.basicRom[address & 0x1FFF] : 0;
    case kRegionKernal:
        return region == kBankE000 ? m.memory.kernalRom[address & 0x1FFF] : 0;
    case kRegionCharacters:
        return region == kBankD000 ? m.memory.characterRom[address & 0x0FFF] : 0;
    default:
        return 0;
    }
}

namespace {

// What the port's input lines read (see core/memory.h).
constexpr uint8_t kPortInputLines = 0x17;

// ram[1] and the banking as ram[0] (direction) and lastPortValue (latch) say.
void UpdateProcessorPort(MemoryImage& memory) {
    const uint8_t direction = memory.ram[0];
    const uint8_t lines = static_cast<uint8_t>((memory.lastPortValue & direction) | (kPortInputLines & ~direction));
    memory.ram[1] = lines;
    SetProcessorPort(memory, lines);
}

}  // namespace

void WriteProcessorPort(MemoryImage& memory, uint16_t address, uint8_t value) {
    if (address == 0) {
        memory.ram[0] = value;
    } else {
        memory.lastPortValue = value;
    }
    UpdateProcessorPort(memory);
}

// The banking as the port's lines select it.
void SetProcessorPort(MemoryImage& memory, uint8_t lines) {
    const PortBanking& banking = kPortBanking[lines & 7];
    memory.bankConfig[kBank0000] = kRegionRam;
    memory.bankConfig[kBank1000] = kRegionRam;
    memory.bankConfig[kBank8000] = kRegionRam;
    memory.bankConfig[kBankA000] = banking.basic;
    memory.bankConfig[kBankC000] = kRegionRam;
    memory.bankConfig[kBankD000] = banking.io;
    memory.bankConfig[kBankE000] = banking.kernal;
}

// RAM chips come up holding a pattern rather than zeros: runs of 64 bytes of
// $00 and 64 bytes of $FF, starting with $00 at $0000 (a byte is $FF exactly
// when bit 6 of its address is set). Tape loaders check that pages such as
// $F379-$F478 under the KERNAL are not all one value, taking a constant page
// for the sign of a freezer cartridge.
uint8_t PowerOnRamByte(uint16_t address) { return (address & 0x40) ? 0xFF : 0x00; }

void PowerOnMemory(Machine& m) {
    // Colour RAM, the ROM fields and the reserved bytes start at zero.
    std::memset(&m.memory, 0, sizeof m.memory);
    for (unsigned address = 0; address < sizeof m.memory.ram; ++address) {
        m.memory.ram[address] = PowerOnRamByte(static_cast<uint16_t>(address));
    }
    LoadRom(m, kRomBasic, m.memory.basicRom, kBasicRomSize);
    LoadRom(m, kRomCharacters, m.memory.characterRom, kCharacterRomSize);
    LoadRom(m, kRomKernal, m.memory.kernalRom, kKernalRomSize);
    // The reset clears the direction register (ram[0] is $00 in the pattern
    // above) and the latch: every line an input, so the pull-ups bank
    // BASIC, I/O and KERNAL in.
    m.memory.ram[0] = 0;
    m.memory.lastPortValue = 0;
    UpdateProcessorPort(m.memory);
}

void PokeRam(Machine& m, uint16_t address, uint8_t value) { m.memory.ram[address] = value; }

void PokeRamWord(Machine& m, uint16_t address, uint16_t value) {
    PokeRam(m, address, static_cast<uint8_t>(value & 0xFF));
    PokeRam(m, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}
