// What the two boards' state formats (save_state.h, exact_save_state.h)
// share: the records each holds, as blocks copied whole in file order, and
// the cartridge's and the real drive's records after them when present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct Machine;

struct StateBlock {
    void* data;
    std::size_t size;
};

// The blocks, then the cartridge's record and the real drive's when they
// are in, into `image` from `offset` on (the image is sized for them).
void PutStateRecords(std::vector<uint8_t>& image, std::size_t offset, std::span<const StateBlock> blocks,
                     const Machine& m, bool cartridge, bool drive);
// The blocks out of `file` from `offset` on (checked to hold them); the
// offset after them.
std::size_t TakeStateBlocks(std::span<const uint8_t> file, std::size_t offset, std::span<const StateBlock> blocks);
