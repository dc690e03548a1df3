// Programs out of disk images (.d64, .g64), tape archives (.t64) and .p00
// files, for loading them as program files are loaded. The kind of a file is
// told by its extension; one program of an image is named as "IMAGE:NAME"
// (the name in host text, see files/cbm_name.h), which is also how the
// recent list keeps it.
//
// A .g64 holds a disk's GCR tracks (files/g64.h): its files are the sectors
// those tracks hold for the DOS (GcrDiskSectors), and the tracks themselves
// go under the real drive's head as they are.
//
// A damaged or hostile image is refused as a whole with a message that
// starts "Not a disk image: ", "Not a tape image: " or "Not a P00 file: ",
// and nothing of it is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive/gcr_disk.h"
#include "files/d64.h"
#include "files/t64.h"

enum class ImageKind { Program, Disk, Tape, P00 };

// By the extension, ignoring case: .d64 and .g64, .t64, .p00-.p99; anything
// else is a program file.
ImageKind ImageKindOf(const std::string& path);

struct ImagePath {
    std::string image;  // the file
    std::string name;   // the program in it, host text; empty for the first
    bool named = false;
};
// "dir/game.d64:NAME" gives dir/game.d64 and NAME. Only disk and tape images
// hold named programs; any other path is a file as it stands.
ImagePath SplitImagePath(const std::string& path);

struct ImageProgram {
    std::vector<uint8_t> name;  // PETSCII, without padding
    std::string line;           // as the directory lists it
    std::size_t index = 0;      // in the disk's or tape's directory
};

struct OpenedImage {
    ImageKind kind = ImageKind::Program;
    std::string heading;  // the disk's header line; empty for tapes
    std::vector<ImageProgram> programs;
    std::shared_ptr<D64Disk> disk;  // Disk
    std::shared_ptr<const GcrDisk> tracks;  // Disk from a .g64: its tracks as the file has them
    std::vector<uint8_t> bytes;           // Tape: the archive; P00: the program
    T64Tape tape;
};

// The image's programs (a disk image may hold none). Without a result,
// error is the whole message for the user, file name included; the file
// name's extension tells a .g64 from a .d64.
std::optional<OpenedImage> OpenImage(ImageKind kind, std::vector<uint8_t> bytes, const std::string& fileName,
                                     std::string& error);

// The program a host-text name picks: the one of that exact name, else the
// first the name matches as a pattern ('*', '?'); -1 for none.
int FindImageProgram(const OpenedImage& image, const std::string& name);

// The program as a program file: load address, then data. Without a result,
// error is the message for the user ("NAME holds no program" when there is
// none).
std::optional<std::vector<uint8_t>> ImageProgramFile(const OpenedImage& image, std::size_t which,
                                                     const std::string& fileName, std::string& error);

// The largest file read as an image: a 40-track disk with error bytes, or a
// tape archive of a few hundred programs.
constexpr std::size_t kMaxImageBytes = 16u << 20;

// Reads the image a path names and picks its program as loading does, but
// asks nobody: the named one, else the first. For checking a command line
// before the machine runs. Without a result, error is the message.
std::optional<std::vector<uint8_t>> PeekImageProgram(const std::vector<uint8_t>& fileBytes, const ImagePath& path,
                                                     std::string& error);
