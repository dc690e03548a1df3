// States that know their media: a state saved with a cartridge (or the real
// drive) names the cartridge and the disk in drive 8 by path and digest, so
// that a program started afresh puts them back when it loads the state and
// the run goes on exactly; a medium that is missing or has changed is
// refused by its name, and the machine is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "files/d64.h"
#include "app/cartridge_files.h"
#include "app/state_files.h"
#include "app/app.h"
#include "app/autostart.h"
#include "app/menu_ids.h"
#include "app/open_file.h"
#include "files/crt.h"
#include "files/save_state.h"
#include "files/sha256.h"
#include "tests/integration/headless_runner.h"
#include "tests/integration/program_runner.h"

namespace {

using integration::Quote;
using integration::RunHeadless;
using integration::ScratchFolder;

std::string CopyInto(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

// A Magic Desk cartridge that has reported and runs on, with multi.d64 in
// drive 8 (served without a drive), saved a few frames later.
struct SavedWithMedia {
    std::string folder = ScratchFolder();
    std::string cartridge = CopyInto(std::string(TOVIK_CARTRIDGE_DIR) + "/magic_desk.crt", folder + "desk.crt");
    std::string disk = CopyInto(std::string(TOVIK_IMAGE_DIR) + "/multi.d64", folder + "multi.d64");
    std::string state = folder + "desk.bin";
    TestMachine original;
    std::size_t size = 0;

    SavedWithMedia() {
        integration::SilenceAndPowerOn(original);
        std::string error;
        EXPECT_TRUE(AttachCartridge(*original, cartridge, error)) << error;
        integration::RunFrames(original, 60);
        EXPECT_TRUE(AttachImage(*original, disk));
        integration::RunFrames(original, 5);
        size = SaveState(*original, state);
    }
};

std::vector<uint8_t> StateBytes(Emulator& m, const std::string& path) {
    EXPECT_NE(SaveState(m, path), 0u);
    return ReadBinaryFile(path);
}

}  // namespace

TEST(StateMedia, AFreshMachineGetsTheCartridgeAndDiskBackAndRunsOnExactly) {
    SavedWithMedia saved;
    ASSERT_GT(saved.size, kCartStateFileSize + kMediaRecordFixed + 2 * kMediaEntryFixed);

    // The program started afresh: its window, and Load State from the menu.
    TestMachine restarted;
    integration::SilenceAndPowerOn(restarted);
    ASSERT_TRUE(OpenMainWindow(*restarted));
    restarted.host.openDialogAnswers.push_back(saved.state);
    RunMenuCommand(*restarted, kMenuLoadState);
    EXPECT_EQ(restarted.host.statusText[0], "State loaded");
    EXPECT_EQ(restarted.host.statusText[2].substr(0, 12), "8: multi.d64") << "the drive field names the disk brought back";
    EXPECT_EQ(restarted->machine.cartImage.path, saved.cartridge);
    EXPECT_EQ(restarted->machine.cartImage.roml, saved.original->machine.cartImage.roml);
    EXPECT_EQ(restarted->front.drivePath, saved.disk);
    ASSERT_TRUE(restarted->machine.drive.disk);
    EXPECT_EQ(restarted->machine.drive.disk->bytes, saved.original->machine.drive.disk->bytes);

    for (const int frames : {1, 50}) {
        integration::RunFrames(saved.original, frames);
        integration::RunFrames(restarted, frames);
        EXPECT_EQ(StateBytes(*restarted, saved.folder + "b.bin"), StateBytes(*saved.original, saved.folder + "a.bin"))
            << frames << " frames after the load";
    }

    // Moved to another folder together, the media are found beside the state.
    const std::string moved = saved.folder + "moved/";
    std::filesystem::create_directories(moved);
    for (const std::string& file : {saved.state, saved.cartridge, saved.disk}) {
        std::filesystem::rename(file, moved + FileNamePart(file));
    }
    TestMachine elsewhere;
    integration::SilenceAndPowerOn(elsewhere);
    std::string error;
    ASSERT_EQ(LoadState(*elsewhere, moved + "desk.bin", &error), saved.size) << error;
    EXPECT_EQ(elsewhere->machine.cartImage.path, moved + "desk.crt");
    EXPECT_EQ(elsewhere->front.drivePath, moved + "multi.d64");
}

// Loaded again where the media are already in, nothing is attached anew: the
// cartridge is not reset and the disk does not change.
TEST(StateMedia, MediaAlreadyInStayIn) {
    SavedWithMedia saved;
    Emulator& m = *saved.original;
    const auto disk = m.machine.drive.disk;
    integration::RunFrames(saved.original, 10);
    ASSERT_EQ(LoadState(m, saved.state), saved.size);
    EXPECT_EQ(m.machine.drive.disk, disk) << "the same disk, not one read again";
}

TEST(StateMedia, AMissingOrChangedMediumIsRefusedByNameAndChangesNothing) {
    const struct {
        const char* file;  // of the saved media
        bool remove;       // else one byte is changed
        const char* message;
    } cases[] = {
        {"multi.d64", false, "desk.bin was not loaded: the disk image multi.d64 has changed since the state was saved"},
        {"multi.d64", true, "desk.bin was not loaded: the disk image multi.d64 is missing"},
        {"desk.crt", false, "desk.bin was not loaded: the cartridge image desk.crt has changed since the state was saved"},
        {"desk.crt", true, "desk.bin was not loaded: the cartridge image desk.crt is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SavedWithMedia saved;
        const std::string path = saved.folder + c.file;
        if (c.remove) {
            std::filesystem::remove(path);
        } else {
            std::vector<uint8_t> bytes = ReadBinaryFile(path);
            bytes[bytes.size() - 1] ^= 1;
            WriteFileToDisk(path, bytes.data(), bytes.size());
        }

        // The Load State command says so in the status bar.
        TestMachine other;
        integration::SilenceAndPowerOn(other);
        ASSERT_TRUE(OpenMainWindow(*other));
        integration::RunFrames(other, 3);
        const std::vector<uint8_t> before = StateBytes(*other, saved.folder + "before.bin");
        other.host.openDialogAnswers.push_back(saved.state);
        RunMenuCommand(*other, kMenuLoadState);
        EXPECT_EQ(other.host.statusText[0].substr(0, std::string(c.message).size()), c.message)
            << other.host.statusText[0];
        EXPECT_EQ(StateBytes(*other, saved.folder + "after.bin"), before);
        EXPECT_TRUE(other->machine.cartImage.roml.empty());
        EXPECT_FALSE(other->machine.drive.disk);
        // So does the file named on the command line or dropped on the window.
        EXPECT_FALSE(OpenFile(*other, saved.state));
        EXPECT_EQ(other.host.statusText[0].substr(0, std::string(c.message).size()), c.message)
            << other.host.statusText[0];

        // The runner on stderr, with exit status 3.
        const auto run = RunHeadless("--roms " + integration::SharedRoms() + " --load-state " + Quote(saved.state) +
                                         " --frames 1",
                                     saved.folder);
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// A state whose cartridge record is of another type than the cartridge its
// media record names is refused, whether that cartridge is in the port
// already or is read from its file.
TEST(StateMedia, ACartridgeRecordOfAnotherTypeIsRefused) {
    SavedWithMedia saved;
    std::vector<uint8_t> bytes = ReadBinaryFile(saved.state);
    constexpr uint16_t kOtherType = 5;  // Ocean
    const std::size_t typeAt = kStateFileSize + offsetof(CartState, hardwareType);
    bytes[typeAt] = static_cast<uint8_t>(kOtherType);
    bytes[typeAt + 1] = static_cast<uint8_t>(kOtherType >> 8);
    const std::string path = saved.folder + "other.bin";
    WriteFileToDisk(path, bytes.data(), bytes.size());
    const std::string message = "other.bin was not loaded: desk.crt is no " + CartTypeName(kOtherType) + " cartridge";
    TestMachine fresh;
    integration::SilenceAndPowerOn(fresh);
    for (Emulator* m : {&*saved.original, &*fresh}) {
        const std::vector<uint8_t> before = StateBytes(*m, saved.folder + "before.bin");
        std::string error;
        EXPECT_EQ(LoadState(*m, path, &error), 0u);
        EXPECT_EQ(error, message);
        EXPECT_EQ(StateBytes(*m, saved.folder + "after.bin"), before);
    }
}

// A state file is untrusted: a media record whose tags or lengths don't
// hold together is refused as damaged, and the machine is left as it was.
TEST(StateMedia, ADamagedMediaRecordIsRefused) {
    SavedWithMedia saved;
    const std::vector<uint8_t> good = ReadBinaryFile(saved.state);
    const std::size_t record = good.size() - kCartStateFileSize;
    const std::size_t lengthAt = good.size() - 12;
    const std::size_t firstEntry = kCartStateFileSize + 8;
    const struct {
        const char* what;
        std::size_t offset;
        uint8_t value;
    } damage[] = {
        {"leading tag", kCartStateFileSize, 'X'},
        {"length past the records", lengthAt + 1, 0x10},
        {"length short of the tags", lengthAt, 10},
        {"length one short", lengthAt, static_cast<uint8_t>(record - 1)},
        {"unknown kind", firstEntry, 7},
        {"path past the record", firstEntry + 2, 0x20},
        {"empty path", firstEntry + 1, 0},
    };
    TestMachine other;
    integration::SilenceAndPowerOn(other);
    const std::vector<uint8_t> before = StateBytes(*other, saved.folder + "before.bin");
    for (const auto& d : damage) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        if (d.offset == firstEntry + 1) bad[firstEntry + 2] = 0;
        bad[d.offset] = d.value;
        const std::string path = saved.folder + "bad.bin";
        WriteFileToDisk(path, bad.data(), bad.size());
        std::string error;
        EXPECT_EQ(LoadState(*other, path, &error), 0u);
        EXPECT_EQ(error, "bad.bin is not a state file: its media record is damaged");
        EXPECT_EQ(StateBytes(*other, saved.folder + "after.bin"), before);
    }
    // The same entry twice.
    std::vector<uint8_t> twice = good;
    const std::size_t entry = kMediaEntryFixed + (good[firstEntry + 1] | good[firstEntry + 2] << 8);
    twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(firstEntry + entry), good.begin() + static_cast<std::ptrdiff_t>(firstEntry),
                 good.begin() + static_cast<std::ptrdiff_t>(firstEntry + entry));
    const auto length = static_cast<uint32_t>(record + entry);
    for (int i = 0; i < 4; ++i) twice[twice.size() - 12 + i] = static_cast<uint8_t>(length >> (8 * i));
    WriteFileToDisk(saved.folder + "twice.bin", twice.data(), twice.size());
    std::string error;
    EXPECT_EQ(LoadState(*other, saved.folder + "twice.bin", &error), 0u);
    EXPECT_EQ(error, "twice.bin is not a state file: its media record is damaged");
}

// Known answers of FIPS 180-4: the empty message, one block, and a message
// whose padding takes a second block.
TEST(StateMedia, Sha256KnownAnswers) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        const Sha256Digest digest = Sha256({reinterpret_cast<const uint8_t*>(c.message.data()), c.message.size()});
        std::string hex;
        for (const uint8_t byte : digest) {
            const char* digits = "0123456789abcdef";
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        EXPECT_EQ(hex, c.digest) << c.message;
    }
    // A million bytes, through many whole blocks.
    const std::vector<uint8_t> million(1000000, 'a');
    EXPECT_EQ(Sha256(million)[0], 0xcd);
    EXPECT_EQ(Sha256(million)[31], 0xd0);
}
