// Loading a program out of a disk image, tape archive or .p00 file into the
// machine: like a program file (same autostart and status text), with the
// user choosing from the directory when an image holds several programs and
// no name was given (the first preselected). A disk image goes into drive 8.
// A refused image shows its message in a box titled "Load" and changes
// nothing.
#pragma once

#include <string>

#include "files/image_loader.h"

struct Machine;

// Nonzero when a program was loaded; loadedAs then receives "IMAGE:NAME"
// for a disk or tape image, the path for a .p00 file.
int LoadImageProgram(Machine& m, const ImagePath& path, bool autostart, std::string* loadedAs,
                     std::string* error = nullptr);
