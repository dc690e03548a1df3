// The flip list: the disk images of a program that came on more than one
// disk (sides A and B, disks 1 to 3), in their order, so that turning the
// disk in drive 8 is one command instead of a detach, an attach and a file
// dialog. Turning puts the next or previous image into the drive the way
// "Attach disk image..." does: the trap-served drive serves the new disk at
// once, and the real 1541 sees the old disk go out and the new one come in
// past its write-protect sensor, as with any change of disk.
//
// A disk loaded or attached by itself that is one of a numbered set brings
// the whole set into the list (see NumberedSet). The list is kept in the
// settings file beside the recent list, in a group of its own:
//
//   [FlipList]
//   Disk0 = games/quest-a.d64     (stored as the recent entries are)
//   Disk1 = games/quest-b.d64
//   Current = 1                   (the place of the disk turned to last)
//
// A single disk is no list: nothing is stored for it, so a settings file
// that never held a list stays byte for byte as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SettingsFile;
struct Emulator;

// The most images a list holds (more are left out, from a settings file too).
constexpr std::size_t kFlipListMost = 32;

// The names of the numbered set fileName belongs to, among the names of the
// files in its folder (fileName among them or not), in the set's order; empty
// when it belongs to none of at least two disks. A set's names differ only
// in one place: a number or a letter after the word "disk" or "side"
// ("Disk1", "disk 2", "Side A", "side_b"); else a number ending the name
// ("NAME1", "NAME-02"); else a single letter ending it after a '-', '_', '.'
// or space ("NAME-A", "name b"). Names and extensions are compared ignoring
// case; the extension must be the same. Numbers are in numeric order,
// letters in alphabetical order.
std::vector<std::string> NumberedSet(const std::string& fileName, const std::vector<std::string>& folderNames);

// The path as the list keeps it: absolute, with "." and ".." resolved.
std::string FlipListPath(const std::string& path);

// Sets the list (each path as FlipListPath gives it; repeats and images past
// kFlipListMost left out) with `place` the current disk. Nothing is attached
// or stored.
void SetFlipList(Emulator& e, const std::vector<std::string>& paths, std::size_t place);

// After the user put a disk into drive 8 by a command of its own (Load,
// Attach, a recent entry, the command line, a dropped file): a disk of the
// list becomes its current one; any other makes a new list, of its numbered
// set or of itself alone. The list is stored.
void FollowDriveIntoFlipList(Emulator& e);

// Turns to the disk `step` places on (1 next, -1 previous, around the end of
// the list) and puts it into drive 8; the status bar says which ("disk 2/3:
// NAME"). False, with the reason in the status bar or a message box, when
// the list is empty or the image can't be attached. Nothing is stored.
bool TurnDisk(Emulator& e, int step);

// The disk in drive 8 as the status bar names it: "disk 2/3: NAME" while it
// is one of a list of two or more, else its file name; "" for an empty drive.
std::string DriveDiskText(const Emulator& e);

// Menu commands: "Next disk", "Previous disk" (each stores the new place),
// and "Add to flip list", which appends the images chosen in a file dialog
// (the drive's own disk first, when the list was empty; the first of them
// goes into an empty drive).
void NextDiskCommand(Emulator& e);
void PreviousDiskCommand(Emulator& e);
void AddToFlipListCommand(Emulator& e);

// The settings file's part: read at start-up from the open file; stored after
// a change (see above for when nothing is written).
void ReadFlipList(Emulator& e, SettingsFile& file);
void SaveFlipList(Emulator& e);
