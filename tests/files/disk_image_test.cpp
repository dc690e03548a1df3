// The image readers on their own: .d64 directory, chains and listing,
// .t64 and .p00, the drive's name matching and the names' host form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/cbm_name.h"
#include "files/d64.h"
#include "files/image_loader.h"
#include "files/p00.h"
#include "files/t64.h"
#include "tests/files/image_fixtures.h"

namespace {

// Runs fixture image files through the readers and compares what comes out with known program
// files, names and exact error texts. For a disk the helpers form a chain: ReadDisk turns a
// fixture into a D64Disk, Find picks an entry from it by name, and ReadFile follows that entry to
// the file's bytes. Find returns a pointer into the disk it was given, so that disk must outlive
// the pointer. For a tape an entry is not enough by itself: T64Program needs the image bytes
// again.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A fixture that does not parse is recorded as a failure and yields an empty disk, so an empty
// optional is not dereferenced here. ASSERT_TRUE would not compile in this function, as it needs
// one that returns void.
D64Disk ReadDisk(const std::string& file) {
    std::string error;
    auto disk = ReadD64(ImageBytes(file), error);
    EXPECT_TRUE(disk) << file << ": " << error;
    return disk ? std::move(*disk) : D64Disk{};
}

const D64Entry* Find(const D64Disk& disk, const std::string& name) {
    for (const D64Entry& entry : disk.entries) {
        // The entry's name field is padded with $A0; CbmNameBytes cuts it there, so the plain name
        // compares equal.
        if (CbmNameBytes(entry.name) == Bytes(name)) return &entry;
    }
    return nullptr;
}

std::vector<uint8_t> ReadFile(const D64Disk& disk, const std::string& name) {
    const D64Entry* entry = Find(disk, name);
    if (!entry) {
        ADD_FAILURE() << "no " << name;
        return {};
    }
    std::string error;
    auto data = ReadD64File(disk, *entry, error);
    EXPECT_TRUE(data) << error;
    return data ? *data : std::vector<uint8_t>{};
}

// The listing program's lines as LIST prints them: number, space, text
// (bytes outside space to ']' as {XX}).
std::vector<std::string> ListingLines(const std::vector<uint8_t>& program) {
    std::vector<std::string> lines;
    std::size_t i = 2;
    // A link of zero ends the program. The link is not followed otherwise: lines are taken to lie
    // back to back. The bound leaves room for the link and the number.
    while (i + 4 <= program.size() && (program[i] | program[i + 1]) != 0) {
        // The number is stored low byte first, and << binds tighter than |: $68, $02 gives 0x68 |
        // 0x200 = 616.
        std::string line = std::to_string(program[i + 2] | program[i + 3] << 8) + " ";
        i += 4;
        std::vector<uint8_t> text;
        while (i < program.size() && program[i] != 0) text.push_back(program[i++]);
        ++i;
        lines.push_back(line + CbmToHostText(text));
    }
    return lines;
}

}  // namespace

TEST(D64, AcceptsTheFourImageSizes) {
    // The error variants carry one extra byte per sector after the data: 683 * 256 = 174,848 bytes
    // grow to 175,531, and 768 * 256 = 196,608 to 197,376.
    for (const char* file : {"multi.d64", "multi_errors.d64", "forty.d64", "forty_errors.d64"}) {
        SCOPED_TRACE(file);
        const D64Disk disk = ReadDisk(file);
        EXPECT_EQ(disk.tracks, std::string(file).starts_with("forty") ? 40 : 35);
        EXPECT_FALSE(disk.entries.empty());
    }
}

TEST(D64, DirectoryListsEntriesInOrderAcrossTwoSectorsWithoutScratchedOnes) {
    const D64Disk disk = ReadDisk("multi.d64");
    std::vector<std::string> names;
    for (const D64Entry& entry : disk.entries) names.push_back(CbmToHostText(CbmNameBytes(entry.name)));
    // A directory sector holds eight entries of 32 bytes, so these nine need a second one and the
    // reader has to follow the link to it.
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND", "BIG", "NOTES", "LOCKED", "SPLAT", "A1", "A2", "B1"}));
    EXPECT_EQ(CbmToHostText(CbmNameBytes(disk.diskName)), "TOVIK TEST DISK");
}

TEST(D64, FilesReadByteForByteAlongTheirChains) {
    const D64Disk multi = ReadDisk("multi.d64");
    for (const char* name : {"FIRST", "SECOND", "BIG", "NOTES"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(multi, name), ImageBytes(std::string("multi_") + name + ".prg"));
    }
    // 40 blocks are more than the 21 sectors of the longest track, so this chain has to cross
    // tracks.
    EXPECT_EQ(Find(multi, "BIG")->blocks, 40);
    // The same disk with its error bytes, and a file on tracks 36-40.
    EXPECT_EQ(ReadFile(ReadDisk("multi_errors.d64"), "BIG"), ImageBytes("multi_BIG.prg"));
    for (const char* file : {"forty.d64", "forty_errors.d64"}) {
        const D64Disk forty = ReadDisk(file);
        // Reading a file that starts here shows that sector offsets hold beyond track 35, with and
        // without error bytes.
        EXPECT_GE(Find(forty, "FAR")->track, 36);
        EXPECT_EQ(ReadFile(forty, "FAR"), ImageBytes("forty_FAR.prg"));
    }
}

TEST(D64, HostileImagesAreRefusedWithTheReason) {
    struct Case {
        const char* file;
        const char* file_to_read;  // nullptr: the directory itself is refused
        const char* error;
    };
    // Sectors count from 0, so track 25 with its 18 sectors ends at 17, and sector 18 is the first
    // one outside.
    const Case cases[] = {
        {"truncated.d64", nullptr,
         "it has 173,848 bytes; a disk image has 174,848, 175,531, 196,608 or 197,376"},
        {"dir_loop.d64", nullptr, "the directory loops back to track 18, sector 1"},
        {"dir_outside.d64", nullptr, "the directory leads to track 50, sector 3, outside the disk"},
        {"chain_loop.d64", "LOOP", "the file's sectors loop back to track 1, sector 0"},
        {"chain_outside.d64", "FAR", "the file leads to track 36, sector 0, outside the disk"},
        {"chain_bad_sector.d64", "BAD", "the file leads to track 25, sector 18, outside the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto disk = ReadD64(ImageBytes(c.file), error);
        // A wrong size or a bad directory chain stops ReadD64 itself, while a bad file chain lets
        // the directory be read and shows up in ReadD64File. The loop moves on here because there
        // is no disk to take a file from.
        if (!c.file_to_read) {
            EXPECT_FALSE(disk);
            EXPECT_EQ(error, c.error);
            continue;
        }
        // Fatal, because the next line dereferences the disk.
        ASSERT_TRUE(disk) << error;
        EXPECT_FALSE(ReadD64File(*disk, *Find(*disk, c.file_to_read), error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(D64, GeometryOfTheFourZones) {
    int total35 = 0, total40 = 0;
    // The conditional picks the total that is added to. Tracks 1-17 give 17 * 21 = 357, 18-24 give
    // 7 * 19 = 133, 25-30 give 6 * 18 = 108 and 31-35 give 5 * 17 = 85, together 683; tracks 36-40
    // add 85 more for 768.
    for (int track = 1; track <= 40; ++track) (track <= 35 ? total35 : total40) += SectorsOnTrack(track);
    EXPECT_EQ(total35, kD64Sectors35);
    EXPECT_EQ(total35 + total40, kD64Sectors40);
    EXPECT_EQ(SectorsOnTrack(17), 21);
    EXPECT_EQ(SectorsOnTrack(18), 19);
    EXPECT_EQ(SectorsOnTrack(25), 18);
    EXPECT_EQ(SectorsOnTrack(31), 17);
    // A track number off the disk has no sectors, so a check of the sector against this count
    // rejects it too.
    EXPECT_EQ(SectorsOnTrack(0), 0);
    EXPECT_EQ(SectorsOnTrack(41), 0);
}

TEST(D64Listing, IsTheBasicProgramTheDriveSends) {
    const D64Disk disk = ReadDisk("multi.d64");
    const std::vector<uint8_t> program = D64DirectoryProgram(disk, {});
    ASSERT_GE(program.size(), 2u);
    EXPECT_EQ(program[0] | program[1] << 8, 0x0401);
    // Header in reverse (the {12}), files lined up with their blocks, '*' for
    // the unclosed file, '<' for the locked one, the scratched one left out.
    const std::vector<std::string> expected = {
        "0 {12}\"TOVIK TEST DISK \" TV 2A",
        "1    \"FIRST\"            PRG  ",
        "1    \"SECOND\"           PRG  ",
        "40   \"BIG\"              PRG   ",
        "1    \"NOTES\"            SEQ  ",
        "1    \"LOCKED\"           PRG< ",
        "1    \"SPLAT\"           *PRG  ",
        "1    \"A1\"               PRG  ",
        "1    \"A2\"               PRG  ",
        "1    \"B1\"               PRG  ",
        std::to_string(disk.blocksFree) + " BLOCKS FREE.             ",
    };
    // ListingLines adds one space after the number; the rest of the gap is text. A longer number
    // has fewer spaces before the name and more after the type, three and two for 1, two and three
    // for 40, so the text stays 27 characters.
    EXPECT_EQ(ListingLines(program), expected);
    // BIG's 40 blocks and one for each of the eight other files make 48. The 664 is 683 sectors
    // less the 19 of track 18, which holds the BAM and directory.
    EXPECT_EQ(disk.blocksFree, 664u - 48u);
    // Every entry line is 32 bytes: link, number, 27 characters, end.
    const std::size_t header = 4 + 25 + 1;
    // The load address in front and the zero link behind take 2 bytes each: 2 + 30 + 288 + 30 + 2
    // = 352.
    EXPECT_EQ(program.size(), 2 + header + 9 * 32 + (4 + 25 + 1) + 2);
    EXPECT_EQ(program[program.size() - 1], 0);
    EXPECT_EQ(program[program.size() - 2], 0);

    // "$:A*" lists only the matching files.
    const auto pattern = Bytes("A*");
    const std::vector<std::string> filtered = ListingLines(D64DirectoryProgram(disk, pattern));
    // The header and the BLOCKS FREE line stay with a pattern, so two matches make four lines.
    ASSERT_EQ(filtered.size(), 4u);
    EXPECT_EQ(filtered[1], "1    \"A1\"               PRG  ");
    EXPECT_EQ(filtered[2], "1    \"A2\"               PRG  ");

    // These forms leave out the reverse byte and the trailing spaces of the program's lines.
    EXPECT_EQ(D64HeaderLine(disk), "0 \"TOVIK TEST DISK \" TV 2A");
    EXPECT_EQ(D64ListingLine(*Find(disk, "BIG")), "40   \"BIG\"              PRG");
}

// Without a '*', pattern and name must have the same length. A '?' stands for exactly one
// character that has to be there, so "A?" does not match "A".
TEST(CbmName, MatchesAsTheDriveDoes) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"GAME", "GAME", true},     {"GAME", "GAMES", false}, {"GAMES", "GAME", false},
        {"G*", "GAME", true},       {"*", "GAME", true},      {"G*X", "GAME", true},  // after '*' nothing counts
        {"G?ME", "GAME", true},     {"G?ME", "GME", false},   {"????", "GAME", true},
        {"???", "GAME", false},     {"", "", true},           {"A?", "A", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CbmNameMatches(Bytes(c.pattern), Bytes(c.name)), c.matches) << c.pattern << " / " << c.name;
    }
}

TEST(CbmName, HostTextLeadsBackToTheSameBytes) {
    // '/' and '{' are escaped although they are printable: a bare '{' from a name could be taken
    // for the start of an escape on the way back.
    const std::vector<uint8_t> bytes = {'A', '/', 0x5C, 0xC1, ' ', '1', 0x00, 0xFF, ':', '{'};
    const std::string text = CbmToHostText(bytes);
    EXPECT_EQ(text, "A{2F}{5C}{C1} 1{00}{FF}:{7B}");
    EXPECT_EQ(HostTextToCbm(text), bytes);
    // An escape cut short is kept as plain characters.
    EXPECT_EQ(HostTextToCbm("game{4"), Bytes("GAME{4"));  // lower case types the machine's letters
    // The name ends at the first $A0, so the 'C' behind it is not part of it.
    const uint8_t padded[16] = {'A', 'B', 0xA0, 'C', 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0};
    EXPECT_EQ(CbmNameBytes(padded), Bytes("AB"));
}

TEST(T64, ReadsTheEntriesAndTheirPrograms) {
    const std::vector<uint8_t> bytes = ImageBytes("two.t64");
    std::string error;
    const auto tape = ReadT64(bytes, error);
    ASSERT_TRUE(tape) << error;
    ASSERT_EQ(tape->entries.size(), 2u);  // two of four slots used
    EXPECT_EQ(T64Name(tape->entries[0]), Bytes("FIRST"));
    EXPECT_EQ(T64Name(tape->entries[1]), Bytes("SECOND"));
    // The result starts with the two load address bytes, as a .prg file does, so the two compare
    // directly.
    EXPECT_EQ(T64Program(bytes, tape->entries[0]), ImageBytes("two_FIRST.prg"));
    EXPECT_EQ(T64Program(bytes, tape->entries[1]), ImageBytes("multi_SECOND.prg"));
}

TEST(T64, ArchivesAsFoundAreReadWithANote) {
    // The first entry's program is the start of `expected`, `length` bytes
    // of it (0: all).
    const struct {
        const char* file;
        std::size_t entries;
        const char* expected;
        std::size_t length;
        const char* note;
    } cases[] = {
        {"two.t64", 2, "two_FIRST.prg", 0, ""},
        {"end_beyond.t64", 1, "one_ONE.prg", 0, "entry 1's end address lies past the data; loaded to the end of the file"},
        {"zero_entries.t64", 2, "one_ONE.prg", 0, "the directory says it holds no entries; 2 found"},
        {"end_short.t64", 1, "one_ONE.prg", 2 + 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ImageBytes(c.file);
        std::string error;
        const auto tape = ReadT64(bytes, error);
        ASSERT_TRUE(tape) << error;
        ASSERT_EQ(tape->entries.size(), c.entries);
        std::vector<uint8_t> expected = ImageBytes(c.expected);
        // 2 + 3 keeps the load address and three data bytes: a program cut short by its end
        // address is returned that way, without a note.
        if (c.length != 0) expected.resize(c.length);
        EXPECT_EQ(T64Program(bytes, tape->entries[0]), expected);
        EXPECT_EQ(tape->note, c.note);
    }
    std::string error;
    const std::vector<uint8_t> zero = ImageBytes("zero_entries.t64");
    const auto tape = ReadT64(zero, error);
    ASSERT_TRUE(tape);
    // The loop above checks entry 0 alone; this covers the second entry found behind a count of
    // zero.
    EXPECT_EQ(T64Program(zero, tape->entries[1]), ImageBytes("multi_SECOND.prg"));
}

TEST(T64AndP00, HostileFilesAreRefusedWithTheReason) {
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"past_end.t64", "entry 1 starts past the end of the file"},
        {"backwards.t64", "entry 1 ends before it starts"},
        {"short_directory.t64", "its directory of 1 entries runs past the end of the file"},
        {"not_tape.t64", "it does not start with the \"C64\" signature"},
        {"bad_signature.p00", "it does not start with the \"C64File\" signature"},
        {"short.p00", "it has 27 bytes, too few for the 26-byte header and a load address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ImageBytes(c.file);
        std::string error;
        // has_value() turns the readers' different optional types into one bool, which the
        // conditional needs.
        const bool read = std::string(c.file).ends_with(".t64") ? ReadT64(bytes, error).has_value()
                                                                  : ReadP00(bytes, error).has_value();
        EXPECT_FALSE(read);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // One byte short of the 64-byte header.
    EXPECT_FALSE(ReadT64(std::vector<uint8_t>(63, 'C'), error));
    // A header of 65535 directory entries in a short file.
    std::vector<uint8_t> header = ImageBytes("two.t64");
    // 65,535 entries of 32 bytes would need 2,097,120 bytes, so the count has to be held against
    // the file's size.
    header[0x22] = header[0x23] = 0xFF;
    EXPECT_FALSE(ReadT64(header, error));
}

TEST(P00, HoldsOneNamedProgram) {
    std::string error;
    const auto file = ReadP00(ImageBytes("one.p00"), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->name, Bytes("ONE"));
    EXPECT_EQ(file->program, ImageBytes("one_ONE.prg"));
}

// Extensions match in either case, and .p00 may have other digits, such as 17. The extension has
// to end the path: "d64.dir/game" is a plain program.
TEST(ImagePaths, KindByExtensionAndProgramNames) {
    EXPECT_EQ(ImageKindOf("a/Game.D64"), ImageKind::Disk);
    EXPECT_EQ(ImageKindOf("game.t64"), ImageKind::Tape);
    EXPECT_EQ(ImageKindOf("game.p00"), ImageKind::P00);
    EXPECT_EQ(ImageKindOf("game.P17"), ImageKind::P00);
    EXPECT_EQ(ImageKindOf("game.prg"), ImageKind::Program);
    EXPECT_EQ(ImageKindOf("d64.dir/game"), ImageKind::Program);

    // The image path ends at the colon right after an image extension. The colon after the drive
    // letter is not one of those, ".d64s" is not such an extension, and later colons belong to the
    // name, as in NAME:2.
    const ImagePath named = SplitImagePath("C:\\x.d64s\\game.d64:NAME:2");
    EXPECT_EQ(named.image, "C:\\x.d64s\\game.d64");
    EXPECT_EQ(named.name, "NAME:2");
    EXPECT_TRUE(named.named);
    // A .prg is not an image with names inside, so a colon after it does not split the path.
    EXPECT_FALSE(SplitImagePath("dir/a.prg:x").named);
    EXPECT_FALSE(SplitImagePath("dir/game.d64").named);
    EXPECT_EQ(SplitImagePath("t.T64:").name, "");
    // An empty name still sets named, which tells "t.T64:" from "t.T64".
    EXPECT_TRUE(SplitImagePath("t.T64:").named);
}
