#include "core/memory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "cia/cia.h"
#include "core/cia_wiring.h"
#include "core/exact_io.h"
#include "core/serial_bus.h"
#include "core/sound.h"
#include "sid/sid.h"
#include "vic/vic.h"
#include "vic/vic_memory.h"

namespace {

// The region codes of one combination of LORAM, HIRAM, CHAREN (the port
// value AND 7) and the cartridge's lines, as the PLA decodes them.
struct Banking {
    uint8_t code[7];  // by BankRegion
};

constexpr Banking DecodeBanking(unsigned port, unsigned lines) {
    const bool loram = (port & 1) != 0;
    const bool hiram = (port & 2) != 0;
    const bool charen = (port & 4) != 0;
    const bool exrom = (lines & kLineExrom) != 0;
    const bool game = (lines & kLineGame) != 0;
    Banking b{};  // all RAM
    if (game && !exrom) {
        // Ultimax: RAM only at $0000-$0FFF, the processor port ignored.
        b.code[kBank1000] = kRegionOpen;
        b.code[kBank8000] = kRegionUltimaxRoml;
        b.code[kBankA000] = kRegionOpen;
        b.code[kBankC000] = kRegionOpen;
        b.code[kBankD000] = kRegionIo;
        b.code[kBankE000] = kRegionUltimaxRomh;
        return b;
    }
    if (loram && hiram && exrom) b.code[kBank8000] = kRegionRoml;
    if (hiram && game) {
        b.code[kBankA000] = kRegionRomh;  // 16 KB mode: ROMH in place of BASIC
    } else if (loram && hiram) {
        b.code[kBankA000] = kRegionBasic;
    }
    if (hiram) b.code[kBankE000] = kRegionKernal;
    // In 16 KB mode the character ROM needs HIRAM; otherwise LORAM or
    // HIRAM brings in I/O or the character ROM, CHAREN choosing.
    const bool d000 = (game && exrom) ? (hiram || (loram && charen)) : (loram || hiram);
    if (d000) b.code[kBankD000] = charen ? kRegionIo : kRegionCharacters;
    return b;
}

struct BankingTable {
    Banking entry[32];  // port AND 7, plus the lines times 8
};

constexpr BankingTable MakeBankingTable() {
    BankingTable table{};
    for (unsigned i = 0; i < 32; ++i) table.entry[i] = DecodeBanking(i & 7, i >> 3);
    return table;
}

constexpr BankingTable kBanking = MakeBankingTable();

// The plain machine's map, as it has always been.
static_assert(kBanking.entry[7].code[kBankA000] == kRegionBasic && kBanking.entry[7].code[kBankD000] == kRegionIo &&
              kBanking.entry[7].code[kBankE000] == kRegionKernal && kBanking.entry[7].code[kBank8000] == kRegionRam);
static_assert(kBanking.entry[1].code[kBankD000] == kRegionCharacters && kBanking.entry[1].code[kBankE000] == kRegionRam);
static_assert(kBanking.entry[4].code[kBankD000] == kRegionRam && kBanking.entry[0].code[kBankD000] == kRegionRam);

bool CartAttached(const Machine& m) { return !m.cartImage.roml.empty(); }

// After any access that reached the cartridge: its lines may have moved.
void FollowCartLines(Machine& m) {
    if (m.cart.lines != m.memory.expansionLines) UpdateBanking(m);
}

// Where nothing drives the data bus, the processor reads what the VIC-II's
// fetch of the cycle left there.
uint8_t OpenBus(const Machine& m) { return VicLastFetch(m.vic, m.vicBus); }

uint8_t ReadIo(Machine& m, uint16_t address);
void WriteIo(Machine& m, uint16_t address, uint8_t value);

// The line board's I/O chips; the exact board's are core/exact_io.h's. The
// banking and the cartridge are the same for both, so the banked paths are
// written once over the I/O they reach.
struct LineIo {
    static uint8_t Read(Machine& m, uint16_t address) { return ReadIo(m, address); }
    static void Write(Machine& m, uint16_t address, uint8_t value) { WriteIo(m, address, value); }
    static uint8_t OpenBus(const Machine& m) { return ::OpenBus(m); }
};

// The VIC-II's wiring: Ultimax mode puts the cartridge's ROMH in its view.
void UpdateVicView(Machine& m) {
    const bool ultimax = CartAttached(m) && m.memory.expansionLines == kLineGame;
    VicMapMemory(m.vicBus, m.memory, ultimax ? CartVicRomh(m.cart, m.cartImage) : nullptr);
}

// After an access to the cartridge's registers: its lines, and the ROMH
// bank the VIC-II sees, may have moved.
void FollowCartRegisters(Machine& m) {
    FollowCartLines(m);
    UpdateVicView(m);
}

template <class Io>
uint8_t ReadCartIo(Machine& m, uint16_t address) {
    if (!CartAttached(m)) return Io::OpenBus(m);  // nothing connected
    const int value = CartReadIo(m.cart, m.cartImage, address);
    FollowCartRegisters(m);
    return value < 0 ? Io::OpenBus(m) : static_cast<uint8_t>(value);
}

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
        if ((address & 0x0E) == 0) WireCia1Ports(m.cia1, m.cia1Bus, m.input.matrix);  // the ports
        return CiaReadRegister(m.cia1, m.cia1Bus, address & 0x0F);
    case 0xD:
        if ((address & 0x0F) == 0) return ReadSerialPort(m);
        return CiaReadRegister(m.cia2, m.cia2Bus, address & 0x0F);
    default:
        return ReadCartIo<LineIo>(m, address);  // $DE00-$DFFF
    }
}

void WriteIo(Machine& m, uint16_t address, uint8_t value) {
    switch ((address >> 8) & 0x0F) {
    case 0x0: case 0x1: case 0x2: case 0x3:
        VicWriteRegister(m.vic, m.vicBus, address & 0x3F, value);
        break;
    case 0x4: case 0x5: case 0x6: case 0x7:
        WriteSid(m, address, value);
        break;
    case 0x8: case 0x9: case 0xA: case 0xB:
        m.memory.colourRam[address & 0x3FF] = value;
        break;
    case 0xC:
        CiaWriteRegister(m.cia1, m.cia1Bus, address & 0x0F, value);
        break;
    case 0xD:
        if ((m.realDriveOn != 0) & (((address & 0x0F) | 2) == 2)) {  // port A or its direction
            CatchUpRealDriveForAccess(m, true);  // the drive saw the old lines up to this cycle
            CiaWriteRegister(m.cia2, m.cia2Bus, address & 0x0F, value);
            SerialPortWritten(m);
            break;
        }
        CiaWriteRegister(m.cia2, m.cia2Bus, address & 0x0F, value);
        break;
    default:  // $DE00-$DFFF
        WriteCartridgeIo(m, address, value);
        break;
    }
}

}  // namespace

uint8_t ReadCartridgeIo(Machine& m, uint16_t address) { return ReadCartIo<ExactIo>(m, address); }

void WriteCartridgeIo(Machine& m, uint16_t address, uint8_t value) {
    if (CartAttached(m)) {
        CartWriteIo(m.cart, m.cartImage, address, value);
        FollowCartRegisters(m);
    }
}

// The VIC-II's view of memory, 4 KB a page: RAM, the character ROM at $1000
// and $9000; while a cartridge holds the machine in Ultimax mode, the upper
// 4 KB of its ROMH (ultimaxRomh) at $3000-$3FFF of every bank, with RAM in
// place of the character ROM.
void VicMapMemory(VicBus& bus, const MemoryImage& memory, const uint8_t* ultimaxRomh) {
    bus.colourRam = memory.colourRam;
    for (unsigned page = 0; page < 16; ++page) bus.view[page] = memory.ram + page * 0x1000;
    if (ultimaxRomh) {
        for (unsigned page = 3; page < 16; page += 4) bus.view[page] = ultimaxRomh;
    } else {
        bus.view[0x1] = memory.characterRom;
        bus.view[0x9] = memory.characterRom;
    }
}

namespace {

template <class Io>
void WriteBanked(Machine& m, uint16_t address, uint8_t value) {
    const uint8_t region = kRegionOfPage[address >> 12];
    switch (m.memory.bankConfig[region]) {
    case kRegionIo:
        if (region == kBankD000) {
            Io::Write(m, address, value);
        } else {
            m.memory.ram[address] = value;  // a code out of place, from a state file
        }
        break;
    case kRegionUltimaxRoml:
    case kRegionUltimaxRomh:
        if (CartAttached(m)) {
            CartWriteRom(m.cart, m.cartImage, address, value);
            FollowCartLines(m);
        }
        break;
    case kRegionOpen:
        break;  // Ultimax: no RAM selected
    default:
        m.memory.ram[address] = value;
        break;
    }
}

// The image the application read for this power-on; a short one fills the
// start, the rest stays zero.
void LoadRom(Machine& m, RomImage image, uint8_t* field, std::size_t size) {
    const std::vector<uint8_t>& bytes = m.romImages[image];
    if (!bytes.empty()) std::memcpy(field, bytes.data(), std::min(bytes.size(), size));
}

}  // namespace

namespace {

template <class Io>
uint8_t ReadRoml(Machine& m, uint16_t address) {
    if (!CartAttached(m)) return Io::OpenBus(m);
    const int value = CartReadRoml(m.cart, m.cartImage, address);
    FollowCartLines(m);
    return value < 0 ? m.memory.ram[address] : static_cast<uint8_t>(value);
}

template <class Io>
uint8_t ReadRomh(Machine& m, uint16_t address) {
    if (!CartAttached(m)) return Io::OpenBus(m);
    const uint8_t value = CartReadRomh(m.cart, m.cartImage, address);
    FollowCartLines(m);
    return value;
}

template <class Io>
uint8_t ReadBanked(Machine& m, uint16_t address) {
    if (address < 0x1000) return m.memory.ram[address];
    const uint8_t region = kRegionOfPage[address >> 12];
    // Region codes come from state files too, so a code in a region where it
    // makes no sense reads 0 rather than a wrong image.
    switch (m.memory.bankConfig[region]) {
    case kRegionRam:
        return m.memory.ram[address];
    case kRegionIo:
        return region == kBankD000 ? Io::Read(m, address) : 0;
    case kRegionBasic:
        return region == kBankA000 ? m.memory.basicRom[address & 0x1FFF] : 0;
    case kRegionKernal:
        return region == kBankE000 ? m.memory.kernalRom[address & 0x1FFF] : 0;
    case kRegionCharacters:
        return region == kBankD000 ? m.memory.characterRom[address & 0x0FFF] : 0;
    case kRegionRoml:
    case kRegionUltimaxRoml:
        return region == kBank8000 ? ReadRoml<Io>(m, address) : 0;
    case kRegionRomh:
        return region == kBankA000 ? ReadRomh<Io>(m, address) : 0;
    case kRegionUltimaxRomh:
        return region == kBankE000 ? ReadRomh<Io>(m, address) : 0;
    case kRegionOpen:
        return Io::OpenBus(m);  // Ultimax: nothing drives the bus
    default:
        return 0;
    }
}

}  // namespace

uint8_t ReadMemoryBanked(Machine& m, uint16_t address) { return ReadBanked<LineIo>(m, address); }
void WriteSid(Machine& m, uint16_t address, uint8_t value) {
    CatchUpSid(m);  // the cycles before the write ran with the old value
    SidWriteRegister(m.sid, address & 0x1F, value);
    WriteExitCodePort(m, address, value);
}

void WriteExitCodePort(Machine& m, uint16_t address, uint8_t value) {
    if ((address == 0xD7FF) & (m.debugPortOn != 0)) [[unlikely]] {
        m.debugPortValue = value;
        m.runFlags |= kRunDebugPort;
    }
}

void WriteMemoryBanked(Machine& m, uint16_t address, uint8_t value) { WriteBanked<LineIo>(m, address, value); }
uint8_t ExactReadMemoryBanked(Machine& m, uint16_t address) { return ReadBanked<ExactIo>(m, address); }
void ExactWriteMemoryBanked(Machine& m, uint16_t address, uint8_t value) { WriteBanked<ExactIo>(m, address, value); }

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

// The banking as the port's lines and the cartridge's select it.
void SetProcessorPort(MemoryImage& memory, uint8_t lines) {
    const Banking& banking = kBanking.entry[(lines & 7) | ((memory.expansionLines & 3) << 3)];
    std::memcpy(memory.bankConfig, banking.code, sizeof memory.bankConfig);
}

void UpdateBanking(Machine& m) {
    m.memory.expansionLines = CartAttached(m) ? (m.cart.lines & 3) : 0;
    UpdateProcessorPort(m.memory);
    UpdateVicView(m);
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
    // The reset line goes to the cartridge too.
    if (CartAttached(m)) {
        CartReset(m.cart, m.cartImage);
        m.memory.expansionLines = m.cart.lines & 3;
    }
    UpdateProcessorPort(m.memory);
    UpdateVicView(m);
}

