// Cartridge files as the user attaches and detaches them: the .crt read and
// put into the slot (media/cartridge_slot.h), a GMod2's EEPROM file beside it
// read and written, and flash a program wrote saved back to its .crt.
#pragma once

#include <string>

#include "cart/cart.h"

struct Emulator;

// Reads, checks and attaches a .crt file, then resets the machine (a
// cartridge that was in goes first, as DetachCartridge does). False with a
// message in error when the file can't be read or is no cartridge image;
// the machine is then left as it was. When true, error is empty or says why
// the previous cartridge's writes could not be saved, and note, if given,
// is empty or says why a GMod2's EEPROM file was ignored (it is then
// attached erased).
bool AttachCartridge(Emulator& e, const std::string& path, std::string& error, std::string* note = nullptr);
// Attaches a cartridge image already read and checked (from the file at
// `path`), as AttachCartridge does once it has read it.
void AttachCartridgeImage(Emulator& e, CartImage image, const std::string& path, std::string& error,
                          std::string* note = nullptr);
// Takes the cartridge out, saving what a program wrote first (see
// SaveCartridgeFlash), and resets the machine when one was in. The
// returned text is empty, or says why a file could not be written.
std::string DetachCartridge(Emulator& e, bool reset = true);
// Writes changed flash back to its .crt file and a changed GMod2 EEPROM to
// its file beside it (each replaced whole, through a temporary file); empty
// when done or nothing to do, else why not.
std::string SaveCartridgeFlash(Emulator& e);
