/*
 * Turns the bytes of a disk, tape or P00 file into a list of programs and gives one of them back
 * as load address and data. OpenImage parses the bytes and fills the list, where an entry
 * remembers its index in the medium's own directory. FindImageProgram answers with a position in
 * that list, and ImageProgramFile follows position, then index, back to the disk or archive kept
 * in the OpenedImage. PeekImageProgram runs the whole chain at once.
 */
#include "files/image_loader.h"

#include <algorithm>
#include <cctype>

#include "files/cbm_name.h"
#include "files/g64.h"
#include "files/p00.h"

namespace {

std::string LowerCase(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 can be, so it goes
    // through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Extension(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    const auto dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: "disks.d64/game" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return LowerCase(path.substr(dot));
}

std::string Refusal(ImageKind kind, const std::string& fileName, const std::string& detail) {
    const char* prefix = kind == ImageKind::Disk   ? "Not a disk image: "
                         : kind == ImageKind::Tape ? "Not a tape image: "
                                                   : "Not a P00 file: ";
    return prefix + fileName + ": " + detail;
}

std::string Hex4(unsigned value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "$";
    // Takes four bits at a time from the top, so leading zeros stay (2049 gives "$0801") and bits
    // above the sixteenth are dropped.
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 15];
    return text;
}

}  // namespace

ImageKind ImageKindOf(const std::string& path) {
    const std::string extension = Extension(path);
    if (extension == ".d64" || extension == ".g64") return ImageKind::Disk;
    if (extension == ".t64") return ImageKind::Tape;
    if (extension.size() == 4 && extension[1] == 'p' && std::isdigit(static_cast<unsigned char>(extension[2])) &&
        std::isdigit(static_cast<unsigned char>(extension[3]))) {
        return ImageKind::P00;
    }
    return ImageKind::Program;
}

ImagePath SplitImagePath(const std::string& path) {
    // Names keep no path separator (CbmToHostText writes '/' as {2F}), so the
    // file's own name starts after the last one.
    const auto slash = path.find_last_of("/\\");
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // The first colon with an image's extension before it splits the path, and later ones stay in
    // the name: "a:b.d64:X:Y" gives "a:b.d64" and "X:Y". Starting after the last separator passes
    // over the colon of "C:\".
    for (auto colon = path.find(':', fileStart); colon != std::string::npos; colon = path.find(':', colon + 1)) {
        const std::string image = path.substr(0, colon);
        const ImageKind kind = ImageKindOf(image);
        if (kind == ImageKind::Disk || kind == ImageKind::Tape) return {image, path.substr(colon + 1), true};
    }
    return {path, {}, false};
}

std::optional<OpenedImage> OpenImage(ImageKind kind, std::vector<uint8_t> bytes, const std::string& fileName,
                                     std::string& error) {
    OpenedImage image;
    image.kind = kind;
    std::string detail;
    if (kind == ImageKind::Disk) {
        if (Extension(fileName) == ".g64") {
            std::shared_ptr<const GcrDisk> tracks = ReadG64(bytes, detail);
            if (!tracks) {
                error = Refusal(kind, fileName, detail);
                return std::nullopt;
            }
            // From here a .g64 takes the same way as a .d64, its sectors standing in for the
            // file's bytes. They must be taken before the tracks are moved away on the next line.
            bytes = GcrDiskSectors(*tracks);
            image.tracks = std::move(tracks);
        }
        auto disk = ReadD64(std::move(bytes), detail);
        if (!disk) {
            error = Refusal(kind, fileName, detail);
            return std::nullopt;
        }
        image.heading = D64HeaderLine(*disk);
        for (std::size_t i = 0; i < disk->entries.size(); ++i) {
            const D64Entry& entry = disk->entries[i];
            // Entries that are no programs are skipped, so list position and directory index can
            // differ: with a data file first and a program second, program 0 has index 1.
            if (IsProgram(entry)) image.programs.push_back({CbmNameBytes(entry.name), D64ListingLine(entry), i});
        }
        // Moved only now, because the heading and the list above are read from it.
        image.disk = std::make_shared<D64Disk>(std::move(*disk));
    } else if (kind == ImageKind::Tape) {
        auto tape = ReadT64(bytes, detail);
        if (!tape) {
            error = Refusal(kind, fileName, detail);
            return std::nullopt;
        }
        for (std::size_t i = 0; i < tape->entries.size(); ++i) {
            const T64Entry& entry = tape->entries[i];
            const std::vector<uint8_t> name = T64Name(entry);
            std::string line = "\"" + CbmToHostText(name) + "\"";
            // Pads to column 19, which fits a 16-character name, its two quotes and a space. Host
            // text can be longer through escapes such as {2F} and still gets one space.
            line.resize(std::max<std::size_t>(line.size() + 1, 19), ' ');
            // The end shown is the last byte's address, not the one after it: start $0801 with
            // length $0100 reads "$0801-$0900".
            line += Hex4(entry.start) + "-" + Hex4(entry.start + entry.length - 1);
            image.programs.push_back({name, line, i});
        }
        image.tape = std::move(*tape);
        // The whole archive is kept because ImageProgramFile cuts the chosen program out of it
        // later.
        image.bytes = std::move(bytes);
    } else {
        auto p00 = ReadP00(bytes, detail);
        if (!p00) {
            error = Refusal(kind, fileName, detail);
            return std::nullopt;
        }
        image.programs.push_back({p00->name, "\"" + CbmToHostText(p00->name) + "\"", 0});
        image.bytes = std::move(p00->program);
    }
    // A disk with no program still goes into the drive (a blank disk to
    // save on); loading from it says it holds none.
    if (image.programs.empty() && kind != ImageKind::Disk) {
        error = fileName + " holds no program";
        return std::nullopt;
    }
    return image;
}

int FindImageProgram(const OpenedImage& image, const std::string& name) {
    const std::vector<uint8_t> wanted = HostTextToCbm(name);
    // Exact names get a pass of their own, so a program really called "A*" is found even when
    // "ABC" stands before it. With equal names the first wins.
    for (std::size_t i = 0; i < image.programs.size(); ++i) {
        if (image.programs[i].name == wanted) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < image.programs.size(); ++i) {
        if (CbmNameMatches(wanted, image.programs[i].name)) return static_cast<int>(i);
    }
    return -1;
}

std::optional<std::vector<uint8_t>> ImageProgramFile(const OpenedImage& image, std::size_t which,
                                                     const std::string& fileName, std::string& error) {
    // This also catches position 0 of a blank disk, which OpenImage lets through with an empty
    // list.
    if (which >= image.programs.size()) {
        error = fileName + " holds no program";
        return std::nullopt;
    }
    const ImageProgram& program = image.programs[which];
    std::vector<uint8_t> file;
    if (image.kind == ImageKind::Disk) {
        std::string detail;
        auto data = ReadD64File(*image.disk, image.disk->entries[program.index], detail);
        if (!data) {
            error = Refusal(image.kind, fileName, "\"" + CbmToHostText(program.name) + "\": " + detail);
            return std::nullopt;
        }
        file = std::move(*data);
    } else if (image.kind == ImageKind::Tape) {
        file = T64Program(image.bytes, image.tape.entries[program.index]);
    } else {
        file = image.bytes;
    }
    // Two bytes are the load address alone, which is accepted as a program without data.
    if (file.size() < 2) {
        error = Refusal(image.kind, fileName, "\"" + CbmToHostText(program.name) + "\" has no load address");
        return std::nullopt;
    }
    return file;
}

std::optional<std::vector<uint8_t>> PeekImageProgram(const std::vector<uint8_t>& fileBytes, const ImagePath& path,
                                                     std::string& error) {
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // the name.
    const std::string fileName = path.image.substr(path.image.find_last_of("/\\") + 1);
    auto image = OpenImage(ImageKindOf(path.image), fileBytes, fileName, error);
    if (!image) return std::nullopt;
    const int which = path.named ? FindImageProgram(*image, path.name) : 0;
    // Must come before the cast below, which would turn -1 into a huge position.
    if (which < 0) {
        error = fileName + " holds no program \"" + path.name + "\"";
        return std::nullopt;
    }
    return ImageProgramFile(*image, static_cast<std::size_t>(which), fileName, error);
}
