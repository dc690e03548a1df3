// Programs out of disk images, tape archives and .p00 files, ready to load
// like a program file (same status text), with the user choosing from the
// directory when an image holds several programs and no name was given (the
// first preselected). A program of a disk image comes with its disk for
// drive 8. A refused image shows its message in a box titled "Load" and
// changes nothing.
#pragma once

#include <optional>
#include <string>

#include "files/image_loader.h"
#include "app/program_loader.h"

struct Emulator;

// The program, or nothing when the image can't be read (the status bar and
// failure say why, as for a program file), was refused, or the choice was
// cancelled. Its loadedAs is
// "IMAGE:NAME" for a disk or tape image, the path for a .p00 file.
std::optional<ProgramToLoad> OpenImageProgram(Emulator& e, const ImagePath& path, std::string* failure = nullptr);

// A whole disk image for drive 8 (its disk, and a .g64's tracks), without
// choosing a program; nothing (after a message box titled "Attach") when it
// is no disk image, can't be read or is refused. An empty path (a cancelled
// dialog) fails silently.
std::optional<OpenedImage> OpenDiskImage(Emulator& e, const std::string& path);
