// The media of a state file as the user's files hold them: the record of
// the disk and cartridge that are in (files/state_media.h), made from their
// files as they are now, and on loading the files the record names found,
// checked and put back into their slots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cart/cart.h"
#include "files/image_loader.h"
#include "files/state_media.h"

struct Emulator;

// The record for the machine's media as their files are now; empty when a
// medium has no file to name.
std::vector<uint8_t> MediaRecord(Emulator& e);

// What a load does to the slots, read and checked before anything of the
// machine changes.
struct MediaPlan {
    bool diskOut = false;            // take the disk in drive 8 out
    std::optional<OpenedImage> disk;  // put this disk in
    std::string diskPath;
    bool diskWriteProtected = false;
    std::optional<CartImage> cartridge;  // attach this cartridge; none: the port stays as it is
    std::string cartridgePath;
};

// Reads every medium the record names that is not already in its slot and
// checks its digest; a file not found at its path is looked for beside the
// state file under its own name. False, with the message (the state's file
// name and the medium's) in error, when one is missing, has changed, or is no
// longer a disk image or cartridge of the state's type (cartridgeType: the
// state's cartridge record's type; 0 when it has none).
bool PlanMedia(Emulator& e, const StateMedia& media, const std::string& statePath, uint16_t cartridgeType,
               MediaPlan& plan, std::string& error);
// Puts the planned media into their slots (a cartridge going in resets the
// machine, which the state then replaces); takes out a disk the record
// doesn't name. Nothing changes for a medium already in.
void PutMediaBack(Emulator& e, MediaPlan& plan);
