// The free replacement ROM images built into the program: the generic C64
// build of the MEGA65 Open ROMs project (LGPL-3), compatible replacements
// written from scratch. They are used for each image the ROM search finds no
// file for. The source file behind this header is generated at build time
// from the images in the shared folder (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

#include "core/memory.h"

// The image, or an empty span when the program was built without it.
std::span<const uint8_t> BuiltInRomImage(RomImage image);
