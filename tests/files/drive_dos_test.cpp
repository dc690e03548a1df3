// The drive's side of the file routines on a disk image: channels, the
// command channel's messages and commands, and the image written as the
// 1541 writes it (checked by reading it back and by validating it, which
// must find the BAM the writes left).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/drive_slot.h"
#include "files/cbm_name.h"
#include "files/d64.h"
#include "media/drive_dos.h"
#include "tests/files/image_fixtures.h"

namespace {

// Drives a DriveSlot through DosOpen, DosRead, DosWrite, DosClose and DosUnlisten, then checks the
// replies, the bytes read back and the parsed directory. Each test gets its own slot with a
// fixture image read into memory, so a scratch or format in one test doesn't reach the next. The
// helpers wrap whole exchanges: a command or a write ends by reading the command channel, which
// also uses up the message. After changes to the disk, the tests parse the image again and
// validate it, which catches a BAM that no longer matches the files.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class DosDrive : public ::testing::Test {
protected:
    explicit DosDrive(const char* fixture = "multi.d64") {
        std::string error;
        auto disk = ReadD64(ImageBytes(fixture), error);
        EXPECT_TRUE(disk) << error;
        drive.disk = std::make_shared<D64Disk>(std::move(*disk));
    }

    // Collects one message up to and including the byte that carries a nonzero status, so the
    // closing carriage return is part of the result. The limit of 64 bytes ends the loop if no
    // status comes.
    std::string Message() {
        std::string text;
        for (int i = 0; i < 64; ++i) {
            const DriveByte byte = DosRead(drive, kCommandChannel);
            text += static_cast<char>(byte.value);
            if (byte.status) break;
        }
        return text;
    }
    // Opening the command channel with text runs the command at once; no close is needed before
    // the reply is read.
    std::string Command(const std::string& command) {
        DosOpen(drive, kCommandChannel, Bytes(command));
        return Message();
    }
    // The bytes are sent and the channel closed even when the open was refused, so the returned
    // message also shows that these later calls don't replace the error. Empty data gives an open
    // followed directly by a close.
    std::string Write(int channel, const std::string& name, const std::vector<uint8_t>& data) {
        DosOpen(drive, channel, Bytes(name));
        for (const uint8_t b : data) DosWrite(drive, channel, b);
        DosClose(drive, channel);
        return Message();
    }
    // Reads until a nonzero status. The size limit lies above the 664 * 254 = 168656 bytes that
    // fill a whole disk, so it only stops a read that fails to end.
    std::vector<uint8_t> Read(int channel, const std::string& name, uint8_t* lastStatus = nullptr) {
        DosOpen(drive, channel, Bytes(name));
        std::vector<uint8_t> data;
        for (DriveByte byte{}; byte.status == 0 && data.size() < 200000;) {
            byte = DosRead(drive, channel);
            // Status 0x40 comes with a valid last byte, which is kept; 0x42 means there was no
            // byte to deliver, so a missing file gives an empty vector.
            if (byte.status != 0x42) data.push_back(byte.value);
            if (lastStatus) *lastStatus = byte.status;
        }
        DosClose(drive, channel);
        return data;
    }
    // The pointer leads into the disk's entry list and may dangle once that list changes, so look
    // the name up again after each write or command. Null means no such entry.
    const D64Entry* Entry(const std::string& name) {
        for (const D64Entry& entry : drive.disk->entries) {
            if (CbmNameBytes(entry.name) == Bytes(name)) return &entry;
        }
        return nullptr;
    }
    // The image as the reader sees it, and its BAM unchanged by a validate.
    void ExpectConsistent() {
        std::string error;
        ASSERT_TRUE(ReadD64(drive.disk->bytes, error)) << error;
        // Copied before the validate, which works on the live disk and may rewrite its BAM or drop
        // unclosed files.
        const std::vector<uint8_t> before = drive.disk->bytes;
        ASSERT_EQ(D64Validate(*drive.disk), kDosOk);
        EXPECT_EQ(drive.disk->bytes, before) << "the BAM disagrees with the files";
    }

    DriveSlot drive;
};

// A disk whose BAM and directory are in order (one file, DATA), for the writes.
class CleanDrive : public DosDrive {
protected:
    CleanDrive() : DosDrive("files.d64") {}
};

// The shift term makes each run of 256 bytes differ from the one before: byte 0 is 0 and byte 256
// is 1. Data sectors hold 254 bytes, so the second starts with 246, and swapped neighbours would
// show.
std::vector<uint8_t> Pattern(std::size_t size) {
    std::vector<uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 5 + (i >> 8));
    return data;
}

}  // namespace

TEST_F(DosDrive, StartsWithTheDosVersionThenSaysOkOnceRead) {
    EXPECT_EQ(Message(), "73,CBM DOS V2.6 1541,00,00\r");
    EXPECT_EQ(Message(), "00, OK,00,00\r");
    drive.resetPending = true;  // a machine reset resets the drive
    EXPECT_EQ(Message(), "73,CBM DOS V2.6 1541,00,00\r");
}

TEST_F(DosDrive, ReadsFilesByNameTypeAndPattern) {
    uint8_t status = 0;
    EXPECT_EQ(Read(2, "NOTES,S,R", &status), ImageBytes("multi_NOTES.prg"));
    EXPECT_EQ(status, 0x40);  // with the last byte
    EXPECT_EQ(Message(), "00, OK,00,00\r");
    EXPECT_EQ(Read(0, "0:BI*"), ImageBytes("multi_BIG.prg"));
    EXPECT_EQ(Read(3, "$")[0], 0x01);  // the listing, for $0401
    // NOTES is a sequential file, so asking for it as a program must fail without delivering a
    // byte.
    EXPECT_TRUE(Read(2, "NOTES,P").empty());
    EXPECT_EQ(Message(), "64, FILE TYPE MISMATCH,00,00\r");
    EXPECT_TRUE(Read(2, "NOPE").empty());
    EXPECT_EQ(Message(), "62, FILE NOT FOUND,00,00\r");
    EXPECT_EQ(DosRead(drive, 2).status, 0x42);  // a channel never opened
}

TEST_F(CleanDrive, WritesFilesAsTheDriveDoes) {
    const unsigned freeBefore = drive.disk->blocksFree;
    // 7637 bytes fill 30 sectors of 254 data bytes and put 17 in another; the other two bytes of a
    // sector hold the chain link.
    const std::vector<uint8_t> big = Pattern(254 * 30 + 17);  // 31 blocks, over a track's end
    // Channel 1 writes without a ",W" in the name, while channel 2 below has to ask for its mode.
    EXPECT_EQ(Write(1, "SAVED", big), "00, OK,00,00\r");
    EXPECT_TRUE(drive.imageChanged);
    ASSERT_TRUE(Entry("SAVED"));
    EXPECT_EQ(Entry("SAVED")->type, kFileClosed | kFilePrg);
    EXPECT_EQ(Entry("SAVED")->blocks, 31);
    EXPECT_EQ(drive.disk->blocksFree, freeBefore - 31);
    EXPECT_EQ(Read(0, "SAVED"), big);

    EXPECT_EQ(Write(2, "LOG,S,W", Bytes("ONE")), "00, OK,00,00\r");
    // The append names no type; the file must stay sequential and keep its first three bytes.
    EXPECT_EQ(Write(2, "LOG,A", Bytes("TWO")), "00, OK,00,00\r");
    EXPECT_EQ(Entry("LOG")->type, kFileClosed | kFileSeq);
    EXPECT_EQ(Read(2, "LOG"), Bytes("ONETWO"));
    EXPECT_EQ(Write(2, "EMPTY,W", {}), "00, OK,00,00\r");
    EXPECT_TRUE(Read(2, "EMPTY").empty());
    ExpectConsistent();

    EXPECT_EQ(Write(1, "SAVED", Bytes("X")), "63, FILE EXISTS,00,00\r");
    EXPECT_EQ(Write(1, "@0:SAVED", Bytes("NEW")), "00, OK,00,00\r");
    EXPECT_EQ(Read(0, "SAVED"), Bytes("NEW"));
    // The replaced SAVED gave back its 31 blocks and now takes one. LOG takes one, and EMPTY takes
    // one although it holds no data.
    EXPECT_EQ(drive.disk->blocksFree, freeBefore - 1 - 1 - 1);
    ExpectConsistent();

    // In order: a pattern can't name a new file, a name is required, and an append needs an
    // existing file.
    const struct {
        const char* name;
        const char* message;
    } refused[] = {
        {"A*,W", "33,SYNTAX ERROR,00,00\r"}, {",S,W", "34,SYNTAX ERROR,00,00\r"}, {"NOPE,A", "62, FILE NOT FOUND,00,00\r"}};
    for (const auto& r : refused) EXPECT_EQ(Write(2, r.name, Bytes("X")), r.message) << r.name;
}

TEST_F(CleanDrive, ANewDirectorySectorWhenEightEntriesFillOne) {
    // One entry and 16 more take three directory sectors.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Write(1, "F" + std::to_string(i), Bytes("X")), "00, OK,00,00\r");
    // At eight entries to a sector, 17 split into 8, 8 and 1, so the directory has to grow twice.
    EXPECT_EQ(drive.disk->entries.size(), 1u + 16u);
    EXPECT_EQ(Read(0, "F15"), Bytes("X"));
    ExpectConsistent();
}

TEST_F(DosDrive, AFullDiskSaysSoAndKeepsTheImage) {
    // Formatting first removes the fixture's files, including the unclosed one that would upset
    // the consistency check.
    EXPECT_EQ(Command("N:EMPTY,EM"), "00, OK,00,00\r");
    EXPECT_EQ(drive.disk->blocksFree, 664u);
    EXPECT_EQ(Write(1, "ALL", Pattern(254 * 664)), "00, OK,00,00\r");
    EXPECT_EQ(drive.disk->blocksFree, 0u);
    ExpectConsistent();
    // The refused write must leave no trace, not even a directory entry without blocks.
    const std::vector<uint8_t> full = drive.disk->bytes;
    EXPECT_EQ(Write(1, "MORE", Bytes("X")), "72,DISK FULL,00,00\r");
    EXPECT_EQ(drive.disk->bytes, full);
    EXPECT_EQ(Read(0, "ALL"), Pattern(254 * 664));
}

TEST_F(DosDrive, Commands) {
    const unsigned freeBefore = drive.disk->blocksFree;
    using namespace std::string_literals;
    const struct {
        // A std::string with the s suffix keeps the zero bytes in the memory commands; a plain C
        // string would end after "M-W".
        std::string command;
        const char* message;
    } cases[] = {
        {"I", "00, OK,00,00\r"},
        {"S0:A?,B1", "01, FILES SCRATCHED,03,00\r"},
        {"S:LOCKED", "01, FILES SCRATCHED,00,00\r"},  // locked files stay
        {"R0:RENAMED=SECOND", "00, OK,00,00\r"},
        {"R:X=SECOND", "62, FILE NOT FOUND,00,00\r"},
        {"R:FIRST=RENAMED", "63, FILE EXISTS,00,00\r"},
        {"C:COPY=NOTES", "00, OK,00,00\r"},
        {"M-W\x00\x05\x01\x00"s, "00, OK,00,00\r"},
        {"M-E\x00\x05"s, "00, OK,00,00\r"},
        {"V", "00, OK,00,00\r"},
        {"UJ", "73,CBM DOS V2.6 1541,00,00\r"},
        {"X", "31,SYNTAX ERROR,00,00\r"},
    };
    // The cases share one disk and run in order: FIRST=RENAMED, for example, relies on the rename
    // two cases earlier. For a scratch, the first number after the text is the count of files, 03
    // for A1, A2 and B1.
    for (const auto& c : cases) EXPECT_EQ(Command(c.command), c.message) << c.command;
    EXPECT_FALSE(Entry("A1") || Entry("A2") || Entry("B1") || Entry("SECOND"));
    EXPECT_TRUE(Entry("LOCKED") && Entry("RENAMED"));
    EXPECT_EQ(Read(2, "COPY"), ImageBytes("multi_NOTES.prg"));
    EXPECT_FALSE(Entry("SPLAT"));  // validate scratched the file never closed
    // Three blocks come back from the scratched files, COPY takes one, and validate returns one
    // with SPLAT: a net gain of three.
    EXPECT_EQ(drive.disk->blocksFree, freeBefore + 3 - 1 + 1);
    ExpectConsistent();

    // A memory read answers with the raw bytes asked for, so exactly three zeros arrive, with no
    // message text or carriage return around them.
    DosOpen(drive, kCommandChannel, Bytes("M-R\x00\x05\x03"s));
    EXPECT_EQ(Message(), std::string(3, '\0'));

    EXPECT_EQ(Command("N:FRESH,FR"), "00, OK,00,00\r");
    EXPECT_TRUE(drive.disk->entries.empty());
    EXPECT_EQ(drive.disk->blocksFree, 664u);
    EXPECT_EQ(CbmNameBytes(drive.disk->diskName), Bytes("FRESH"));
    EXPECT_EQ(drive.disk->idAndDos[0], 'F');
}

TEST_F(DosDrive, CommandsSentAsBytesRunAtUnlisten) {
    // Bytes written to the command channel are only gathered until the unlisten, which is why
    // NOTES is still there before it. The trailing carriage return must not count as part of the
    // name.
    for (const uint8_t b : Bytes("S:NOTES\r")) DosWrite(drive, kCommandChannel, b);
    EXPECT_TRUE(Entry("NOTES"));
    DosUnlisten(drive);
    EXPECT_FALSE(Entry("NOTES"));
    EXPECT_EQ(Message(), "01, FILES SCRATCHED,01,00\r");
}

TEST_F(DosDrive, AWriteProtectedDiskIsLeftAlone) {
    drive.writeProtected = true;
    const std::vector<uint8_t> before = drive.disk->bytes;
    // The block named is the one the DOS would have written first: the
    // entry's directory sector, or the BAM.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"S:*", "26, WRITE PROTECT ON,18,01\r"}, {"R:A=FIRST", "26, WRITE PROTECT ON,18,01\r"},
        {"N:X,Y", "26, WRITE PROTECT ON,18,00\r"}, {"V", "26, WRITE PROTECT ON,18,00\r"},
        {"C:A=FIRST", "26, WRITE PROTECT ON,18,00\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(Command(c.command), c.message) << c.command;
    EXPECT_EQ(Write(1, "NEW", Bytes("X")), "26, WRITE PROTECT ON,18,00\r");
    EXPECT_EQ(drive.disk->bytes, before);
    EXPECT_FALSE(drive.imageChanged);
    EXPECT_EQ(Read(0, "FIRST"), ImageBytes("multi_FIRST.prg"));  // reading works
}

// An entry past the directory's first sector names the sector it stands in:
// the ninth file's entry opens the directory's next block, 18,04.
TEST_F(CleanDrive, AWriteProtectedScratchNamesTheEntrysOwnDirectorySector) {
    for (const char* name : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}) {
        EXPECT_EQ(Write(1, name, Bytes("X")), "00, OK,00,00\r") << name;
    }
    // DATA and the eight new files make nine entries, so index 8 is the first one beyond the
    // opening sector.
    ASSERT_GT(drive.disk->entries.size(), 8u);
    const D64Entry& ninth = drive.disk->entries[8];
    EXPECT_EQ(ninth.directorySector, 4);
    // Set only now, since the files above had to be written first.
    drive.writeProtected = true;
    EXPECT_EQ(Command("S:" + CbmToHostText(CbmNameBytes(ninth.name))), "26, WRITE PROTECT ON,18,04\r");
    EXPECT_EQ(Command("R:NEW=" + CbmToHostText(CbmNameBytes(ninth.name))), "26, WRITE PROTECT ON,18,04\r");
}
