// The disk turning under the head: bytes at the zone's rate after each
// sync, the stepper, and the write head.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drive/disk_head.h"
#include "tests/drive/disk_fixture.h"

namespace {

std::unique_ptr<GcrDisk> TestDisk() {
    std::string error;
    auto disk = GcrDiskFromD64(MakeD64(35, false), error);
    EXPECT_TRUE(disk) << error;
    return disk;
}

// VIA 2's port B as the DOS writes it: the phase, the motor, the zone.
uint8_t PortB(int phase, bool motor, int zone) {
    return static_cast<uint8_t>((phase & 3) | (motor ? 0x04 : 0) | zone << 5);
}

struct Block {
    std::vector<uint8_t> bytes;  // GCR as read
    std::vector<long> cycles;    // when each became ready
};

// Reads cycles drive cycles one at a time, cutting the bytes into blocks at
// each sync.
std::vector<Block> ReadBlocks(DiskHeadState& head, GcrDisk& disk, long cycles) {
    std::vector<Block> blocks;
    bool inBlock = false;
    for (long cycle = 0; cycle < cycles; ++cycle) {
        const bool wasSync = head.sync != 0;
        const int ready = DiskHeadStep(head, &disk, 1);
        EXPECT_LE(ready, 1);
        if (wasSync && !head.sync) {
            blocks.emplace_back();
            inBlock = true;
        }
        EXPECT_EQ((DiskHeadPortBInputs(head, &disk) & 0x80) == 0, head.sync != 0);
        if (ready && inBlock) {
            blocks.back().bytes.push_back(head.readLatch);
            blocks.back().cycles.push_back(cycle);
        }
    }
    return blocks;
}

std::vector<uint8_t> DecodeStart(const Block& block, int gcrBytes) {
    std::vector<uint8_t> out(static_cast<std::size_t>(gcrBytes) * 4 / 5);
    for (int i = 0; i < gcrBytes; i += 5) {
        if (!GcrDecode5(block.bytes.data() + i, out.data() + i / 5 * 4)) return {};
    }
    return out;
}

// One turn of the first track of each zone: every header in order, the bytes
// of a block arriving at the zone's rate.
TEST(DiskHead, ReadsEachZonesHeadersAtItsByteRate) {
    struct ZoneCase {
        int track, zone, sectors, cyclesPerByte;
    };
    auto disk = TestDisk();
    for (const ZoneCase c : {ZoneCase{1, 3, 21, 26}, {18, 2, 19, 28}, {25, 1, 18, 30}, {31, 0, 17, 32}}) {
        SCOPED_TRACE("track " + std::to_string(c.track));
        DiskHeadState head;
        DiskHeadReset(head);
        head.halfTrack = static_cast<uint8_t>(HalfTrackOf(c.track));
        DiskHeadControl(head, PortB(0, true, c.zone));
        const long turn = static_cast<long>(GcrTrackLength(c.zone)) * c.cyclesPerByte;
        const std::vector<Block> blocks = ReadBlocks(head, *disk, turn);
        std::vector<int> headers;
        for (const Block& block : blocks) {
            for (std::size_t i = 1; i < block.cycles.size(); ++i) {
                ASSERT_EQ(block.cycles[i] - block.cycles[i - 1], c.cyclesPerByte) << "byte " << i;
            }
            if (block.bytes.size() < 10) continue;
            const std::vector<uint8_t> header = DecodeStart(block, 10);
            if (header.empty() || header[0] != 0x08) continue;
            EXPECT_EQ(header[3], c.track);
            EXPECT_EQ(header[1], header[2] ^ header[3] ^ header[4] ^ header[5]);
            headers.push_back(header[2]);
        }
        std::vector<int> expected;
        for (int s = 0; s < c.sectors; ++s) expected.push_back(s);
        EXPECT_EQ(headers, expected);
    }
}

TEST(DiskHead, MotorOffOrNoDiskPassesNothing) {
    auto disk = TestDisk();
    DiskHeadState head;
    DiskHeadReset(head);
    DiskHeadControl(head, PortB(0, false, 2));
    EXPECT_EQ(DiskHeadStep(head, disk.get(), 100000), 0);
    EXPECT_EQ(head.bitPosition, 0u);
    DiskHeadControl(head, PortB(0, true, 2));
    EXPECT_EQ(DiskHeadStep(head, nullptr, 100000), 0);
    EXPECT_GT(DiskHeadStep(head, disk.get(), 100000), 0);
}

TEST(DiskHead, StepperMovesHalfTracksAndStopsAtTheEnds) {
    DiskHeadState head;
    DiskHeadReset(head);
    ASSERT_EQ(head.halfTrack, HalfTrackOf(18));
    struct Move {
        int phaseChange;  // +1, -1 or +2
        int halfTracks;
    };
    for (const Move m : {Move{+1, 1}, {-1, -1}, {+2, 0}}) {
        SCOPED_TRACE(m.phaseChange);
        const int before = head.halfTrack;
        DiskHeadControl(head, PortB(head.stepperPhase + m.phaseChange, true, 2));
        EXPECT_EQ(head.halfTrack - before, m.halfTracks);
    }
    // Outward past track 1, then inward past the last half-track.
    for (int i = 0; i < 100; ++i) DiskHeadSetPhase(head, static_cast<uint8_t>(head.stepperPhase - 1));
    EXPECT_EQ(head.halfTrack, 0);
    DiskHeadSetPhase(head, static_cast<uint8_t>(head.stepperPhase + 1));
    EXPECT_EQ(head.halfTrack, 1);
    for (int i = 0; i < 200; ++i) DiskHeadSetPhase(head, static_cast<uint8_t>(head.stepperPhase + 1));
    EXPECT_EQ(head.halfTrack, kHeadLastHalfTrack);
}

// Writes a new data block for track 1 sector 5 as the DOS does: find the
// sector's header, let most of the gap pass, then write a sync and the GCR
// block, feeding a byte at each byte ready.
void WriteSector(DiskHeadState& head, GcrDisk& disk, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> block(260, 0);
    block[0] = 0x07;
    for (int i = 0; i < 256; ++i) block[1 + i] = data[i], block[257] ^= data[i];
    std::vector<uint8_t> out(5, 0xFF);
    for (int i = 0; i < 260; i += 4) {
        uint8_t gcr[5];
        GcrEncode4(block.data() + i, gcr);
        out.insert(out.end(), gcr, gcr + 5);
    }
    // Find the header.
    std::vector<uint8_t> bytes;
    bool found = false;
    while (!found) {
        const bool wasSync = head.sync != 0;
        const int ready = DiskHeadStep(head, &disk, 1);
        if (wasSync && !head.sync) bytes.clear();
        if (!ready) continue;
        bytes.push_back(head.readLatch);
        if (bytes.size() == 10) {
            uint8_t header[8];
            found = GcrDecode5(bytes.data(), header) && GcrDecode5(bytes.data() + 5, header + 4) &&
                    header[0] == 0x08 && header[2] == 5;
        }
    }
    for (int gap = 0; gap < 8;) gap += DiskHeadStep(head, &disk, 1);
    // Write: the first byte goes straight to the shifter, each byte ready
    // takes the next one from the latch.
    head.writeLatch = out[0];
    DiskHeadSetWriteMode(head, 0);
    head.writeLatch = out[1];
    std::size_t taken = 1;
    while (head.writeMode) {
        if (!DiskHeadStep(head, &disk, 1)) continue;
        ++taken;
        if (taken > out.size()) {
            DiskHeadSetWriteMode(head, 1);
        } else if (taken < out.size()) {
            head.writeLatch = out[taken];
        }
    }
}

TEST(DiskHead, WritesASectorUnlessTheDiskIsProtected) {
    for (const uint8_t protectedDisk : {0, 1}) {
        SCOPED_TRACE(protectedDisk ? "protected" : "writable");
        auto disk = TestDisk();
        disk->writeProtected = protectedDisk;
        DiskHeadState head;
        DiskHeadReset(head);
        head.halfTrack = 0;
        DiskHeadControl(head, PortB(0, true, 3));
        EXPECT_EQ((DiskHeadPortBInputs(head, disk.get()) & 0x10) == 0, protectedDisk != 0);
        std::vector<uint8_t> data(256);
        for (int i = 0; i < 256; ++i) data[i] = static_cast<uint8_t>(255 - i);
        WriteSector(head, *disk, data);
        EXPECT_EQ(disk->modified, protectedDisk ? 0 : 1);

        const std::vector<uint8_t> original = MakeD64(35, false);
        std::vector<uint8_t> sectors(21 * 256, 0);
        EXPECT_EQ(DecodeGcrTrack(disk->tracks[0], 1, sectors), 0x1FFFFFu);
        for (int s = 0; s < 21; ++s) {
            const auto begin = sectors.begin() + s * 256;
            const std::vector<uint8_t> got(begin, begin + 256);
            const auto was = original.begin() + static_cast<std::ptrdiff_t>(SectorOffset(1, s));
            const std::vector<uint8_t> expected = (s == 5 && !protectedDisk) ? data : std::vector<uint8_t>(was, was + 256);
            EXPECT_TRUE(got == expected) << "sector " << s;
        }
        // The head reads its own write back on the next turn.
        EXPECT_EQ(head.writeMode, 0);
    }
}

}  // namespace
