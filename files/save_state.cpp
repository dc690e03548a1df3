#include "files/save_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/driver.h"
#include "core/machine.h"
#include "core/sound.h"

namespace {

struct Block {
    void* data;
    std::size_t size;
};

// The six blocks in file order.
void StateBlocks(Machine& m, Block (&blocks)[6]) {
    blocks[0] = {&m.cia1, sizeof m.cia1};
    blocks[1] = {&m.cia2, sizeof m.cia2};
    blocks[2] = {&m.cpu, sizeof m.cpu};
    blocks[3] = {&m.vic, sizeof m.vic};
    blocks[4] = {&m.sid, sizeof m.sid};
    blocks[5] = {&m.memory, sizeof m.memory};
}

}  // namespace

static_assert(sizeof(CiaState) * 2 + sizeof(CpuState) + sizeof(VicState) + sizeof(SidState) +
                  sizeof(MemoryImage) == kStateFileSize,
              "the state file is the six records back to back");

std::size_t SaveState(Machine& m, const std::string& path) {
    CatchUpSid(m);  // the SID as of now, not as of its last access
    Block blocks[6];
    StateBlocks(m, blocks);
    std::vector<uint8_t> image(kStateFileSize);
    std::size_t offset = 0;
    for (const Block& block : blocks) {
        std::memcpy(image.data() + offset, block.data, block.size);
        offset += block.size;
    }
    if (!m.host.WriteFile(path, image.data(), image.size())) return 0;
    m.front.stateDialogPath = path;
    return image.size();
}

std::size_t LoadState(Machine& m, const std::string& path) {
    // Anything longer than a state is ignored.
    const auto image = m.host.ReadFile(path, kStateFileSize);
    if (!image) return 0;
    m.front.stateDialogPath = path;
    ResetInput(m);
    // A short file leaves the SID's record as it was, so it must be up to
    // date; the loaded chip then owes nothing.
    CatchUpSid(m);

    // No check of size or content: a short file fills the blocks up to its
    // end and leaves the rest as it was. The chips keep every index they take
    // from their records in bounds, whatever the file holds.
    Block blocks[6];
    StateBlocks(m, blocks);
    std::size_t offset = 0;
    for (const Block& block : blocks) {
        if (offset >= image->size()) break;
        const std::size_t count = std::min(block.size, image->size() - offset);
        std::memcpy(block.data, image->data() + offset, count);
        offset += count;
    }
    return image->size();
}
