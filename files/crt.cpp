/*
 * Reads a .crt cartridge image into flat ROML and ROMH arrays, one kCartBankSize slot per bank,
 * and writes such arrays back as a file. ReadCrt goes through the packets twice: the first pass
 * checks each one and notes where its data lies, then the type's own check runs, and only then
 * does the second pass copy. A refusal gives an empty result and a message in error. CrtFileBytes
 * builds its packets from the arrays and not from the packets once read, so changes made to the
 * arrays reach the file.
 */
#include "files/crt.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr char kSignature[] = "C64 CARTRIDGE   ";
constexpr std::size_t kHeaderSize = 0x40;
constexpr std::size_t kPacketHeaderSize = 16;
constexpr uint32_t kMaxBanks = 256;  // before the type's own, tighter check

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Names of some types this emulator does not run, for the message.
const char* UnsupportedTypeName(uint16_t type) {
    switch (type) {
    case 1: return "Action Replay";
    case 2: return "KCS Power Cartridge";
    case 3: return "Final Cartridge III";
    case 6: return "Expert Cartridge";
    case 9: return "Atomic Power";
    case 13: return "Final Cartridge I";
    case 36: return "Retro Replay";
    default: return nullptr;
    }
}

std::string Hex4(uint16_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "$";
    for (int shift = 12; shift >= 0; shift -= 4) text.push_back(digits[(v >> shift) & 15]);
    return text;
}

// Rounds up so that the result less one can serve as a mask: 3 gives 4, 4 stays 4, 0 gives 1. n
// must not exceed 2^31, or p would shift out to 0 and the loop never end; kMaxBanks keeps it far
// below that.
uint32_t PowerOfTwoAtLeast(uint32_t n) {
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Where a packet's bytes go: ROML from offset, running on into ROMH, or
// ROMH alone. False when it fits neither.
bool PacketPlace(const CartPacket& packet, bool& inRoml, uint32_t& offset) {
    const uint32_t load = packet.loadAddress;
    if (load >= 0x8000 && load < 0xA000) {
        inRoml = true;
        offset = load - 0x8000;
        // A chip that starts in ROML may run through both areas, so the limit is two banks counted
        // from $8000.
        return offset + packet.size <= 2 * kCartBankSize;
    }
    inRoml = false;
    if (load >= 0xA000 && load < 0xC000) {
        offset = load - 0xA000;
    } else if (load >= 0xE000) {
        offset = load - 0xE000;
    } else {
        return false;
    }
    return offset + packet.size <= kCartBankSize;
}

// Checks no bounds: the caller keeps bank below the allocated count and offset + size within one
// bank, or the copy would run into the next bank or past the vector.
void Place(std::vector<uint8_t>& chip, uint32_t bank, uint32_t offset, const uint8_t* data, uint32_t size) {
    std::memcpy(chip.data() + bank * kCartBankSize + offset, data, size);
}

}  // namespace

bool IsCrtPath(const std::string& path) {
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".crt";
}

std::optional<CartImage> ReadCrt(const std::vector<uint8_t>& bytes, const std::string& fileName, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "Not a cartridge image: " + fileName + ": " + why;
        return std::nullopt;
    };
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kSignature, 16) != 0) {
        return refuse("no cartridge header");
    }
    const uint32_t headerLength = Be32(&bytes[0x10]);
    if (headerLength > bytes.size()) return refuse("its header runs past the end of the file");
    // A header length below $40 still puts the packets at $40, since the fixed fields fill that
    // much. Both values were checked against the file's size, so packetsStart cannot pass its end.
    const std::size_t packetsStart = std::max<std::size_t>(headerLength, kHeaderSize);

    CartImage image;
    image.hardwareType = Be16(&bytes[0x16]);
    // The header byte is the line's level, 0 being low, so the flag is its inverse.
    image.exromLow = bytes[0x18] == 0 ? 1 : 0;
    image.gameLow = bytes[0x19] == 0 ? 1 : 0;
    const CartType* type = FindCartType(image.hardwareType);
    if (!type) {
        const char* known = UnsupportedTypeName(image.hardwareType);
        return refuse("cartridge type " + std::to_string(image.hardwareType) +
                      (known ? std::string(" (") + known + ")" : std::string()) + " is not supported");
    }
    for (std::size_t i = 0x20; i < 0x40 && bytes[i] != 0; ++i) image.name.push_back(static_cast<char>(bytes[i]));
    image.header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(packetsStart));

    // First the packets' headers, all checked before anything is placed.
    std::vector<std::size_t> dataAt;
    std::size_t offset = packetsStart;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < kPacketHeaderSize) return refuse("a chip packet is cut off");
        const uint8_t* p = &bytes[offset];
        if (std::memcmp(p, "CHIP", 4) != 0) return refuse("no chip packet at offset " + std::to_string(offset));
        CartPacket packet;
        const uint32_t length = Be32(p + 4);
        packet.chipType = Be16(p + 8);
        packet.bank = Be16(p + 10);
        packet.loadAddress = Be16(p + 12);
        packet.size = Be16(p + 14);
        // The length may exceed header plus data, and the surplus is skipped. It is at least 17
        // once past this test, so the loop always moves on.
        if (packet.size == 0 || length < kPacketHeaderSize + uint32_t{packet.size}) {
            return refuse("a chip packet's length does not match its image size");
        }
        if (length > bytes.size() - offset) return refuse("a chip packet is cut off");
        if (packet.chipType > 3) return refuse("unknown chip type " + std::to_string(packet.chipType));
        if (packet.bank >= kMaxBanks) return refuse("bank " + std::to_string(packet.bank) + " is out of range");
        bool inRoml = false;
        uint32_t at = 0;
        if (!PacketPlace(packet, inRoml, at)) {
            return refuse("a chip of " + std::to_string(packet.size) + " bytes at load address " +
                          Hex4(packet.loadAddress) + " fits no cartridge area");
        }
        image.packets.push_back(packet);
        // Kept in step with image.packets: entry i is where packet i's bytes start in the file.
        dataAt.push_back(offset + kPacketHeaderSize);
        image.banksInFile = std::max<uint32_t>(image.banksInFile, packet.bank + 1u);
        offset += length;
    }
    if (image.packets.empty()) return refuse("it holds no chip");
    const std::string why = type->check(image);
    if (!why.empty()) return refuse(why);

    // EasyFlash's chips are always whole, so that a program can write to
    // any bank.
    const uint32_t banks = PowerOfTwoAtLeast(std::max<uint32_t>(image.banksInFile, image.hardwareType == 32 ? 64 : 1));
    // Three banks in the file become four here, with mask 3; the bank no packet fills stays at
    // $FF, like erased flash.
    image.bankMask = banks - 1;
    image.roml.assign(std::size_t{banks} * kCartBankSize, 0xFF);
    image.romh.assign(std::size_t{banks} * kCartBankSize, 0xFF);
    for (std::size_t i = 0; i < image.packets.size(); ++i) {
        const CartPacket& packet = image.packets[i];
        bool inRoml = false;
        uint32_t at = 0;
        PacketPlace(packet, inRoml, at);
        const uint8_t* data = &bytes[dataAt[i]];
        const uint32_t size = packet.size;
        if (type->sameBankBoth) {
            // The same bytes go to both areas at one offset; what would run past the bank's end is
            // not copied.
            const uint32_t part = std::min<uint32_t>(size, kCartBankSize - at % kCartBankSize);
            Place(image.roml, packet.bank, at % kCartBankSize, data, part);
            Place(image.romh, packet.bank, at % kCartBankSize, data, part);
        } else if (inRoml) {
            // A chip at $8000 of twice kCartBankSize splits evenly: low is one bank, and the rest
            // starts at ROMH offset 0. Packets are placed in file order, so where two overlap the
            // later one stays.
            const uint32_t low = std::min<uint32_t>(size, at < kCartBankSize ? kCartBankSize - at : 0);
            if (low > 0) Place(image.roml, packet.bank, at, data, low);
            if (size > low) Place(image.romh, packet.bank, at + low - kCartBankSize, data + low, size - low);
        } else {
            Place(image.romh, packet.bank, at, data, size);
        }
    }
    return image;
}

std::vector<uint8_t> CrtFileBytes(const CartImage& image) {
    std::vector<uint8_t> out = image.header;
    const uint32_t banks = image.bankMask + 1;
    auto inFile = [&](uint32_t bank, bool roml) {
        for (const CartPacket& packet : image.packets) {
            // A chip that ran on from ROML into ROMH counts as ROML only; its ROMH part is written
            // when it holds anything but $FF.
            const bool packetRoml = packet.loadAddress < 0xA000;
            if (packet.bank == bank && packetRoml == roml) return true;
        }
        return false;
    };
    for (uint32_t bank = 0; bank < banks; ++bank) {
        for (const bool roml : {true, false}) {
            const uint8_t* data = (roml ? image.roml.data() : image.romh.data()) + bank * kCartBankSize;
            const bool erased = std::all_of(data, data + kCartBankSize, [](uint8_t b) { return b == 0xFF; });
            // An erased bank needs no packet, since ReadCrt fills with $FF. One that came with a
            // packet keeps it, so that after a reload the highest bank, and with it the mask, is
            // the same, and a fully erased cartridge still holds a chip.
            if (erased && !inFile(bank, roml)) continue;
            out.insert(out.end(), {'C', 'H', 'I', 'P'});
            PutBe32(out, kPacketHeaderSize + kCartBankSize);
            PutBe16(out, 2);  // flash
            PutBe16(out, static_cast<uint16_t>(bank));
            // ROMH goes out at $A000 even if its chip was loaded at $E000; PacketPlace gives both
            // offset 0 in ROMH.
            PutBe16(out, roml ? 0x8000 : 0xA000);
            PutBe16(out, static_cast<uint16_t>(kCartBankSize));
            out.insert(out.end(), data, data + kCartBankSize);
        }
    }
    return out;
}

