// The 93C86 serial EEPROM in its 16-bit organisation: 1024 words. With chip
// select high, a rising clock edge shifts in data in: a start bit (1), two
// opcode bits and ten address bits, then for WRITE and WRAL sixteen data
// bits. READ sends a 0 and then the word, highest bit first, one bit per
// rising edge, going on with the next word. Writes and erases finish at
// once (data out reads 1, ready). Chip select low ends any command.
#include "cart/cart.h"

namespace {

enum EepromPhase : uint8_t {
    kEepromIdle,     // waiting for the start bit
    kEepromCommand,  // opcode and address
    kEepromReading,
    kEepromData,     // WRITE or WRAL data
    kEepromDone,     // waiting for chip select to drop
};

constexpr unsigned kWords = 1024;

void StoreWord(CartEeprom& e, unsigned address, uint16_t word) {
    e.words[2 * (address % kWords)] = static_cast<uint8_t>(word & 0xFF);
    e.words[2 * (address % kWords) + 1] = static_cast<uint8_t>(word >> 8);
}

uint16_t Word(const CartEeprom& e, unsigned address) {
    return static_cast<uint16_t>(e.words[2 * (address % kWords)] | (e.words[2 * (address % kWords) + 1] << 8));
}

void Command(CartEeprom& e) {
    const unsigned opcode = (e.shiftIn >> 10) & 3;
    const unsigned address = e.shiftIn & 0x3FF;
    e.address = static_cast<uint16_t>(address);
    e.phase = kEepromDone;
    e.dataOut = 1;
    switch (opcode) {
    case 2:  // READ
        e.phase = kEepromReading;
        e.shiftOut = Word(e, address);
        e.outBits = 16;
        e.dataOut = 0;  // the dummy bit
        break;
    case 1:  // WRITE
        e.phase = kEepromData;
        e.bitCount = 0;
        e.shiftIn = 0;
        break;
    case 3:  // ERASE
        if (e.writeEnabled) StoreWord(e, address, 0xFFFF);
        break;
    default:
        switch (address >> 8) {
        case 3: e.writeEnabled = 1; break;  // EWEN
        case 0: e.writeEnabled = 0; break;  // EWDS
        case 2:                             // ERAL
            if (e.writeEnabled) {
                for (unsigned w = 0; w < kWords; ++w) StoreWord(e, w, 0xFFFF);
            }
            break;
        default:  // WRAL
            e.phase = kEepromData;
            e.address = 0xFFFF;
            e.bitCount = 0;
            e.shiftIn = 0;
            break;
        }
        break;
    }
}

void RisingEdge(CartEeprom& e, unsigned dataIn) {
    switch (e.phase) {
    case kEepromIdle:
        if (dataIn) {
            e.phase = kEepromCommand;
            e.bitCount = 0;
            e.shiftIn = 0;
        }
        break;
    case kEepromCommand:
        e.shiftIn = (e.shiftIn << 1) | dataIn;
        if (++e.bitCount == 12) Command(e);
        break;
    case kEepromReading:
        if (e.outBits == 0) {  // on into the next word
            e.address = static_cast<uint16_t>((e.address + 1) % kWords);
            e.shiftOut = Word(e, e.address);
            e.outBits = 16;
        }
        e.dataOut = (e.shiftOut >> 15) & 1;
        e.shiftOut = static_cast<uint16_t>(e.shiftOut << 1);
        --e.outBits;
        break;
    case kEepromData:
        e.shiftIn = ((e.shiftIn << 1) | dataIn) & 0xFFFF;
        if (++e.bitCount == 16) {
            if (e.writeEnabled) {
                const uint16_t word = static_cast<uint16_t>(e.shiftIn);
                if (e.address == 0xFFFF) {
                    for (unsigned w = 0; w < kWords; ++w) StoreWord(e, w, word);
                } else {
                    StoreWord(e, e.address, word);
                }
            }
            e.phase = kEepromDone;
            e.dataOut = 1;
        }
        break;
    default:
        break;
    }
}

}  // namespace

void CartEepromWrite(CartEeprom& e, uint8_t select, uint8_t clock, uint8_t dataIn) {
    if (!select) {
        e.phase = kEepromIdle;
        e.dataOut = 1;
    } else if (clock && !e.clock) {
        RisingEdge(e, dataIn & 1);
    }
    e.select = select;
    e.clock = clock;
}
