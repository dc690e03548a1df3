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
#include "files/program_loader.h"

struct Machine;

// The program, or nothing when the image can't be read (the status bar and
// failure say why, as for a program file), was refused, or the choice was
// cancelled. Its loadedAs is
// "IMAGE:NAME" for a disk or tape image, the path for a .p00 file.
std::optional<ProgramToLoad> OpenImageProgram(Machine& m, const ImagePath& path, std::string* failure = nullptr);

// A whole disk image for drive 8, without choosing a program; nothing (after
// a message box titled "Attach", or silently for a file that can't be read)
// when it is no disk image or is refused.
std::shared_ptr<D64Disk> OpenDiskImage(Machine& m, const std::string& path);
