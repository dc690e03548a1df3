// The recent list and the "Load..." command.
#pragma once

#include <string>

struct Emulator;

constexpr int kRecentEntries = 20;

// target relative to base's folder when it lies inside that folder, else
// target unchanged; separator is the path separator of the result.
std::string RelativePath(const std::string& base, const std::string& target, char separator);
// A path as the recent list stores it (relative to the program folder when
// inside it, else whole), and a stored one as a path to open.
std::string RecentStoredPath(const Emulator& e, std::string path);
std::string RecentPathToOpen(const Emulator& e, const std::string& entry);
// "Recent" followed by the index in decimal.
std::string RecentKey(int index);

// The folder the file dialogs showed last ("" the first time).
std::string RecentDialogFolder(Emulator& e);

void LoadCommand(Emulator& e);                 // menu "Load..."
void AttachCartridgeCommand(Emulator& e);      // menu "Attach cartridge image...": a .crt, remembered
void DetachCartridgeCommand(Emulator& e);      // menu "Detach cartridge"
void AttachCommand(Emulator& e);               // menu "Attach disk image..."
// What "Load..." does with the chosen path: load it (autostart as checked)
// and put it at the top of the recent list. False when it can't be loaded.
bool LoadAndRemember(Emulator& e, const std::string& path);
// Puts a path at the top of the recent list, unless it is in it already.
void Remember(Emulator& e, std::string path);
void RecentEntryCommand(Emulator& e, int id);  // menu items 0-19
