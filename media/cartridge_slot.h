// The expansion port's slot: a cartridge's contents put in or taken out,
// and what a program wrote to its flash or its EEPROM, for the application
// to save to files (app/cartridge_files.h). The slot reads and writes no
// file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cart/cart.h"

struct Machine;

// Whether a cartridge is in the port, and the file it came from.
bool CartridgeIn(const Machine& m);
const std::string& CartridgePath(const Machine& m);
// The hardware type of the cartridge in the port (the .crt header's).
uint16_t CartridgeHardwareType(const Machine& m);
// The attached cartridge as the status bar names it: its name from the
// header and its type.
std::string CartridgeTitle(const Machine& m);

// Whether the type keeps an EEPROM that lives in a file beside the .crt
// (files/crt.h's kEepromFileSuffix): the GMod2's.
bool KeepsEepromFile(const CartImage& image);
std::string EepromPath(const CartImage& image);

// Puts `image` into the port, a cartridge that was in taken out first (its
// writes are the caller's to save before), with the EEPROM's saved words
// when `eeprom` holds the chip's size; then a cold start.
void InsertCartridge(Machine& m, CartImage image, const std::vector<uint8_t>* eeprom = nullptr);
// Takes the cartridge out, with a cold start when `reset`.
void RemoveCartridge(Machine& m, bool reset);

// What of the cartridge must go back to files: the .crt when a program
// wrote its flash, the EEPROM's file when its words changed.
struct CartridgeFile {
    std::string path;
    std::vector<uint8_t> bytes;
    bool flash = false;  // the .crt; otherwise the EEPROM's file
};
std::vector<CartridgeFile> CartridgeFilesToSave(const Machine& m);
// The file was written: the slot counts its contents as saved.
void CartridgeFileSaved(Machine& m, const CartridgeFile& file);
