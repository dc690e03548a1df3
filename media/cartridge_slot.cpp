/*
 * Swaps cartridge contents in and out of the machine and hands back, as bytes, what a program
 * changed in them. The contents, their path and the save markers sit in m.cartImage, the running
 * chip state in m.cart; an empty roml means an empty slot. A caller saves by writing what
 * CartridgeFilesToSave returns and reporting successes to CartridgeFileSaved, before inserting or
 * removing, as both discard the old contents.
 */
#include "media/cartridge_slot.h"

#include <algorithm>

#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/crt.h"

namespace {

constexpr uint16_t kGmod2Type = 60;

// The size test comes before the comparison, which would otherwise read past the end of an empty
// eepromOnFile.
bool EepromChanged(const Machine& m) {
    const uint8_t* words = m.cart.eeprom.words;
    return KeepsEepromFile(m.cartImage) && m.cartImage.eepromOnFile.size() == kEepromFileSize &&
           !std::equal(words, words + kEepromFileSize, m.cartImage.eepromOnFile.begin());
}

}  // namespace

bool CartridgeIn(const Machine& m) { return !m.cartImage.roml.empty(); }

const std::string& CartridgePath(const Machine& m) { return m.cartImage.path; }

uint16_t CartridgeHardwareType(const Machine& m) { return m.cartImage.hardwareType; }

std::string CartridgeTitle(const Machine& m) {
    const std::string type = CartTypeName(m.cartImage.hardwareType);
    return m.cartImage.name.empty() ? type : m.cartImage.name + " (" + type + ")";
}

bool KeepsEepromFile(const CartImage& image) { return image.hardwareType == kGmod2Type; }

std::string EepromPath(const CartImage& image) { return image.path + kEepromFileSuffix; }

void InsertCartridge(Machine& m, CartImage image, const std::vector<uint8_t>* eeprom) {
    RemoveCartridge(m, false);
    // Points into this machine, so the image must not outlive m or move to another machine
    // unchanged.
    image.clock = &m.cpu.cycleCounter;
    m.cartImage = std::move(image);
    CartInsert(m.cart, m.cartImage);
    if (KeepsEepromFile(m.cartImage)) {
        uint8_t* words = m.cart.eeprom.words;
        if (eeprom && eeprom->size() == kEepromFileSize) std::copy(eeprom->begin(), eeprom->end(), words);
        // Taken after the copy, so the EEPROM counts as unchanged until a program alters a word,
        // with or without saved words.
        m.cartImage.eepromOnFile.assign(words, words + kEepromFileSize);
    }
    ColdStart(m);
}

void RemoveCartridge(Machine& m, bool reset) {
    if (m.cartImage.roml.empty()) return;
    m.cartImage = CartImage{};
    m.cartImage.clock = &m.cpu.cycleCounter;
    m.cart = CartState{};
    UpdateBanking(m);
    if (reset) ColdStart(m);  // with the ROM images read at the last power-on
}

std::vector<CartridgeFile> CartridgeFilesToSave(const Machine& m) {
    std::vector<CartridgeFile> files;
    const CartImage& image = m.cartImage;
    if (image.roml.empty()) return files;
    if (image.flashWritten) files.push_back({image.path, CrtFileBytes(image), true});
    if (EepromChanged(m)) {
        const uint8_t* words = m.cart.eeprom.words;
        files.push_back({EepromPath(image), std::vector<uint8_t>(words, words + kEepromFileSize), false});
    }
    return files;
}

void CartridgeFileSaved(Machine& m, const CartridgeFile& file) {
    if (file.flash) {
        m.cartImage.flashWritten = 0;
    } else {
        // Uses the bytes handed out, not the live words: a word changed since then still counts as
        // unsaved.
        m.cartImage.eepromOnFile = file.bytes;
    }
}
