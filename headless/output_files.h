// The runner's picture files: PNG out and in (the sound goes to its WAV
// file as it is made: wav_audio.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// width x height pixels packed as the palette packs them (red bits 0-7,
// green 8-15, blue 16-23), written as an 8-bit RGB PNG. False when the file
// can't be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

// Reads an 8-bit RGB or RGBA PNG into pixels packed as above; false when the
// file is missing or not such a PNG.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
