// What the image fuzz targets do with one input, shared by the libFuzzer
// targets and the regression test that replays what they found. The readers
// are pure, so an input is read, every program and listing it offers taken
// out, and nothing else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/drive_slot.h"
#include "files/cbm_name.h"
#include "files/d64.h"
#include "media/drive_dos.h"
#include "drive/disk_head.h"
#include "files/g64.h"
#include "files/image_loader.h"
#include "files/p00.h"
#include "files/t64.h"

namespace fuzz {

// What an image came to: refused with a reason, or opened with the
// programs it offers, some of whose files may not be readable (each of
// those said why).
struct ImageOutcome {
    std::string refusal;  // empty: it opened
    std::size_t programs = 0;
    std::size_t unreadable = 0;
};

// Everything an opened image offers: each program's file, each name found
// by itself and as a pattern.
inline ImageOutcome TakeImageApart(ImageKind kind, std::vector<uint8_t> bytes) {
    ImageOutcome outcome;
    const auto image = OpenImage(kind, std::move(bytes), "fuzz", outcome.refusal);
    if (!image) {
        if (outcome.refusal.empty()) __builtin_trap();
        return outcome;
    }
    outcome.refusal.clear();
    outcome.programs = image->programs.size();
    for (std::size_t i = 0; i < image->programs.size(); ++i) {
        std::string error;
        if (!ImageProgramFile(*image, i, "fuzz", error)) {
            if (error.empty()) __builtin_trap();
            ++outcome.unreadable;
        }
        const std::string name = CbmToHostText(image->programs[i].name);
        if (HostTextToCbm(name) != image->programs[i].name) __builtin_trap();
        (void)FindImageProgram(*image, name);
        (void)FindImageProgram(*image, name + "*");
    }
    return outcome;
}

// A disk image: the input's first byte picks the image size (bits 0-1) and
// whether the rest is the whole image (bit 2) or is spread over a blank one:
// first over track 18 (BAM and directory), the remainder from track 1 on,
// where directory entries and chains can lead.
inline ImageOutcome D64Input(const uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const uint8_t mode = data[0];
    const std::vector<uint8_t> rest(data + 1, data + size);
    if (mode & 4) return TakeImageApart(ImageKind::Disk, rest);
    static constexpr std::size_t kSizes[4] = {kD64Size35, kD64Size35Errors, kD64Size40, kD64Size40Errors};
    std::vector<uint8_t> image(kSizes[mode & 3], 0);
    constexpr std::size_t kTrack18 = 357 * kSectorSize;  // sectors of tracks 1-17 before it
    constexpr std::size_t kTrack18Size = 19 * kSectorSize;
    const std::size_t directory = std::min(rest.size(), kTrack18Size);
    std::copy_n(rest.begin(), directory, image.begin() + kTrack18);
    std::copy(rest.begin() + static_cast<std::ptrdiff_t>(directory), rest.end(), image.begin());

    std::string error;
    const auto disk = ReadD64(image, error);
    if (disk) {
        (void)D64DirectoryProgram(*disk, {});
        (void)D64HeaderLine(*disk);
        for (const D64Entry& entry : disk->entries) {
            (void)ReadD64File(*disk, entry, error);
            (void)D64ListingLine(entry);
            (void)D64DirectoryProgram(*disk, CbmNameBytes(entry.name));
        }
    }
    return TakeImageApart(ImageKind::Disk, std::move(image));
}

inline ImageOutcome T64Input(const uint8_t* data, std::size_t size) {
    return TakeImageApart(ImageKind::Tape, std::vector<uint8_t>(data, data + size));
}

inline ImageOutcome P00Input(const uint8_t* data, std::size_t size) {
    return TakeImageApart(ImageKind::P00, std::vector<uint8_t>(data, data + size));
}

// The drive on a disk: a fresh one, or (first byte odd) one whose track 18
// is the input's next 4,864 bytes; the rest is a script of pieces split at
// carriage returns, each piece's first byte an operation (bits 0-2: a
// command, open, write, read, close, unlisten) and a channel (bits 3-6), the
// remaining bytes its name or data. A disk the reader takes must stay one
// it takes, whatever the drive is asked to do.
struct DriveOutcome {
    std::vector<std::string> replies;  // channel 15's message after each command
    std::size_t files = 0;             // the directory's entries at the end
};

inline DriveOutcome DriveInput(const uint8_t* data, std::size_t size) {
    DriveOutcome outcome;
    if (size == 0) return outcome;
    std::vector<uint8_t> blank(kD64Size35, 0);
    std::string error;
    auto disk = ReadD64(std::move(blank), error);
    if (!disk) __builtin_trap();
    D64Format(*disk, std::vector<uint8_t>{'F', 'U', 'Z', 'Z'}, std::vector<uint8_t>{'F', 'Z'});
    std::size_t at = 1;
    if (data[0] & 1) {
        constexpr std::size_t kTrack18 = 357 * kSectorSize;
        const std::size_t count = std::min<std::size_t>(size - 1, 19 * kSectorSize);
        std::copy_n(data + 1, count, disk->bytes.begin() + kTrack18);
        at += count;
        auto reread = ReadD64(std::move(disk->bytes), error);
        if (!reread) return outcome;
        *disk = std::move(*reread);
    }
    DriveSlot drive;
    drive.disk = std::make_shared<D64Disk>(std::move(*disk));
    drive.writeProtected = (data[0] & 2) != 0;
    while (at < size) {
        const uint8_t op = data[at++];
        std::vector<uint8_t> piece;
        while (at < size && data[at] != 0x0D) piece.push_back(data[at++]);
        ++at;
        const int channel = (op >> 3) & 15;
        switch (op & 7) {
            case 0: {
                DosOpen(drive, kCommandChannel, piece);
                const std::vector<uint8_t>& reply = Dos(drive).reply;
                outcome.replies.emplace_back(reply.begin(), std::find(reply.begin(), reply.end(), 0x0D));
                break;
            }
            case 1: DosOpen(drive, channel, piece); break;
            case 2: for (const uint8_t b : piece) DosWrite(drive, channel, b); break;
            case 3: for (int i = 0; i < 300; ++i) (void)DosRead(drive, channel); break;
            case 4: DosClose(drive, channel); break;
            default: DosUnlisten(drive); break;
        }
        if (!ReadD64(drive.disk->bytes, error)) __builtin_trap();
        for (const D64Entry& entry : drive.disk->entries) (void)ReadD64File(*drive.disk, entry, error);
    }
    outcome.files = drive.disk->entries.size();
    return outcome;
}

// A .g64 file as it is: refused with a reason, or taken, written out and
// read back, its tracks scanned for sectors and turned under the head, read
// and written; and as drive 8 takes it, its sectors' files read, and a
// sector written without the head formatted back onto its track. Returns
// the refusal's reason, empty when the file was taken.
inline std::string G64Input(const uint8_t* data, std::size_t size) {
    std::string error;
    const auto disk = ReadG64({data, size}, error);
    if (!disk) {
        if (error.empty()) __builtin_trap();
        return error;
    }
    if (!ReadG64(WriteG64(*disk), error)) __builtin_trap();
    std::vector<uint8_t> image(kD64Size40, 0);
    (void)GcrDiskToD64(*disk, image);
    if (auto opened = OpenImage(ImageKind::Disk, std::vector<uint8_t>(data, data + size), "fuzz.g64", error)) {
        for (std::size_t i = 0; i < opened->programs.size(); ++i) (void)ImageProgramFile(*opened, i, "fuzz.g64", error);
        std::vector<uint8_t> after = opened->disk->bytes;
        after[after.size() / 2] ^= 0xFF;
        (void)GcrDiskRewriteChangedTracks(*disk, opened->disk->bytes, after);
    } else if (error.empty()) {
        __builtin_trap();
    }
    for (int halfTrack = 0; halfTrack < kGcrHalfTracks; ++halfTrack) {
        if (disk->tracks[halfTrack].length == 0) continue;
        DiskHeadState head;
        DiskHeadReset(head);
        head.halfTrack = static_cast<uint8_t>(halfTrack);
        DiskHeadControl(head, 0x04 | static_cast<uint8_t>(disk->tracks[halfTrack].speedZone << 5));
        (void)DiskHeadStep(head, disk.get(), 5000);
        DiskHeadSetWriteMode(head, 0);
        (void)DiskHeadStep(head, disk.get(), 500);
        break;
    }
    return {};
}

}  // namespace fuzz
