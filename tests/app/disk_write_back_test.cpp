// Disks in drive 8 as files: a .g64's tracks under the real drive's head as
// the file has them, what either drive writes carried to the other and back
// to the file in its own format, and nothing written lost when the disk goes
// out while the motor still turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autostart.h"
#include "core/driver.h"
#include "drive/gcr_disk.h"
#include "files/d64.h"
#include "files/g64.h"
#include "tests/app/front_fixture.h"
#include "tests/files/image_fixtures.h"
#include "tests/files/run_frames.h"

namespace {

constexpr int kOddHalfTrack = HalfTrackOf(36) + 1;  // track 36.5: no DOS writes there

std::vector<uint8_t> Petscii(const std::string& text) { return {text.begin(), text.end()}; }

const D64Entry* FindEntry(const D64Disk& disk, const std::string& name) {
    for (const D64Entry& entry : disk.entries) {
        std::string shown;
        for (const uint8_t c : entry.name) {
            if (c != 0xA0) shown += static_cast<char>(c);
        }
        if (shown == name) return &entry;
    }
    return nullptr;
}

// The file's sectors as the DOS reads them, whichever format it is in.
std::optional<D64Disk> DiskInFile(const std::string& path, bool g64) {
    std::vector<uint8_t> bytes = ReadBinaryFile(path);
    std::string error;
    if (g64) {
        const auto tracks = ReadG64(bytes, error);
        if (!tracks) return std::nullopt;
        bytes = GcrDiskSectors(*tracks);
    }
    return ReadD64(std::move(bytes), error);
}

class DiskWriteBack : public FrontEndTest {
protected:
    void SetUp() override {
        OpenWindow();
        ASSERT_TRUE(PowerOnUnpaced(m));
    }

    // single.d64 as a .g64, with a track of the disk's own on half-track
    // 36.5 as a loader's protection might have it.
    std::string G64File() {
        std::string error;
        auto disk = GcrDiskFromD64(ImageBytes("single.d64"), error);
        GcrTrack& odd = disk->tracks[kOddHalfTrack];
        odd.length = 6000;
        odd.speedZone = 0;
        for (int i = 0; i < odd.length; ++i) odd.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        oddTrack_ = odd;
        return folder.Write("single.g64", WriteG64(*disk));
    }

    // A file written by the trap-served drive, as SAVE writes it.
    void SaveThroughTheTrap(const std::string& name, const std::vector<uint8_t>& data) {
        ASSERT_EQ(D64WriteFile(*m.machine.drive.disk, Petscii(name), kFilePrg, data, false), kDosOk);
        m.machine.drive.imageChanged = true;
    }

    // What the real drive's head would leave after writing a file: the
    // sectors' tracks written anew, the motor still turning.
    void SaveThroughTheHead(const std::string& name, const std::vector<uint8_t>& data) {
        D64Disk copy = *m.machine.drive.disk;
        ASSERT_EQ(D64WriteFile(copy, Petscii(name), kFilePrg, data, false), kDosOk);
        ASSERT_GT(GcrDiskRewriteChangedTracks(*m.machine.realDrive.disk, m.machine.drive.disk->bytes, copy.bytes), 0);
        m.machine.realDrive.disk->modified = 1;
        m.machine.realDrive.state.head.motor = 1;
    }

    GcrTrack oddTrack_{};
};

bool SameTrack(const GcrTrack& a, const GcrTrack& b) {
    return a.length == b.length && a.speedZone == b.speedZone &&
           std::equal(a.bytes, a.bytes + a.length, b.bytes);
}

}  // namespace

TEST_F(DiskWriteBack, AG64GoesUnderTheHeadAsItIsAndIsWrittenBackAsAG64) {
    const std::string path = G64File();
    ASSERT_TRUE(AttachImage(m, path));
    EXPECT_NE(t.host.statusText[kStatusDrive].find("single.g64"), std::string::npos);
    // The trap-served drive sees the files the tracks hold.
    ASSERT_TRUE(FindEntry(*m.machine.drive.disk, "ONLY"));
    ASSERT_TRUE(m.machine.realDrive.disk);
    EXPECT_TRUE(SameTrack(m.machine.realDrive.disk->tracks[kOddHalfTrack], oddTrack_));

    // The trap-served drive's SAVE: only the tracks it changed are formatted
    // anew; the file stays a .g64 with the disk's own track.
    const std::vector<uint8_t> data = {0x00, 0xC0, 0xA9, 0x01, 0x60};
    SaveThroughTheTrap("TRAPPED", data);
    HandleEvents(m);
    std::string error;
    const auto written = ReadG64(ReadBinaryFile(path), error);
    ASSERT_TRUE(written) << error;
    EXPECT_TRUE(SameTrack(written->tracks[kOddHalfTrack], oddTrack_));
    auto disk = DiskInFile(path, true);
    ASSERT_TRUE(disk);
    const D64Entry* entry = FindEntry(*disk, "TRAPPED");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*ReadD64File(*disk, *entry, error), data);
    // The real drive finds it under its head too.
    std::vector<uint8_t> underHead(kD64Size35, 0);
    EXPECT_EQ(GcrDiskToD64(*m.machine.realDrive.disk, underHead), 0);
    EXPECT_EQ(underHead, m.machine.drive.disk->bytes);

    // The head's writes wait for the motor to stop; detaching doesn't wait.
    SaveThroughTheHead("HEADED", {0x00, 0x10, 0x42});
    HandleEvents(m);
    disk = DiskInFile(path, true);
    ASSERT_TRUE(disk);
    EXPECT_FALSE(FindEntry(*disk, "HEADED")) << "written while the motor turns";
    DetachImage(m);
    disk = DiskInFile(path, true);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(FindEntry(*disk, "HEADED"));
    EXPECT_TRUE(FindEntry(*disk, "TRAPPED"));
    EXPECT_TRUE(SameTrack(ReadG64(ReadBinaryFile(path), error)->tracks[kOddHalfTrack], oddTrack_));
}

TEST_F(DiskWriteBack, EitherDrivesWritesReachTheOtherAndTheD64) {
    const std::string path = folder.Write("single.d64", ImageBytes("single.d64"));
    ASSERT_TRUE(AttachImage(m, path));

    // The trap-served drive's file is under the real drive's head.
    SaveThroughTheTrap("TRAPPED", {0x01, 0x08, 0x00});
    HandleEvents(m);
    std::vector<uint8_t> underHead(kD64Size35, 0);
    EXPECT_EQ(GcrDiskToD64(*m.machine.realDrive.disk, underHead), 0);
    EXPECT_EQ(underHead, ReadBinaryFile(path));

    // The head's file goes into the sectors once the motor stops.
    SaveThroughTheHead("HEADED", {0x01, 0x08, 0x01});
    HandleEvents(m);
    EXPECT_FALSE(FindEntry(*m.machine.drive.disk, "HEADED"));
    m.machine.realDrive.state.head.motor = 0;
    HandleEvents(m);
    EXPECT_TRUE(FindEntry(*m.machine.drive.disk, "HEADED"));
    auto disk = DiskInFile(path, false);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(FindEntry(*disk, "HEADED"));
    EXPECT_TRUE(FindEntry(*disk, "TRAPPED"));
    EXPECT_EQ(ReadBinaryFile(path).size(), kD64Size35);

    // Another disk going in saves the head's writes first.
    SaveThroughTheHead("LAST", {0x01, 0x08, 0x02});
    ASSERT_TRUE(AttachImage(m, folder.Write("other.d64", ImageBytes("multi.d64"))));
    disk = DiskInFile(path, false);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(FindEntry(*disk, "LAST"));
}

TEST_F(DiskWriteBack, ABlankDiskGoesInAndLoadingFromItSaysItHoldsNoProgram) {
    // The BAM and an empty directory, as the DOS formats a disk.
    std::vector<uint8_t> blank(kD64Size35, 0);
    const std::size_t bam = 357 * kSectorSize;  // track 18, sector 0
    blank[bam] = 18;
    blank[bam + 1] = 1;
    blank[bam + 2] = 'A';
    blank[bam + kSectorSize + 1] = 0xFF;  // track 18, sector 1: the last directory sector
    const std::string path = folder.Write("blank.d64", blank);
    ASSERT_TRUE(AttachImage(m, path));
    EXPECT_TRUE(m.machine.drive.disk);
    EXPECT_TRUE(m.machine.drive.disk->entries.empty());
    EXPECT_FALSE(StartProgram(m, path, true));
    ASSERT_FALSE(t.host.messages.empty());
    EXPECT_EQ(t.host.messages.back().text, "blank.d64 holds no program");
}
