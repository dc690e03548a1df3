#include "headless/wav_audio.h"

#include <algorithm>

namespace {

constexpr uint64_t kHeaderBytes = 44;
// A RIFF file's sizes are 32-bit: a recording stops growing at 4 GB.
static_assert(kWavMaxDataBytes == 0xFFFFFFFFu - kHeaderBytes);

void Put(uint8_t*& p, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<uint8_t>(value >> (8 * i));
}

void Header(uint8_t (&out)[kHeaderBytes], int sampleRate, uint32_t dataBytes) {
    uint8_t* p = out;
    auto text = [&](const char* four) {
        std::copy(four, four + 4, p);
        p += 4;
    };
    text("RIFF");
    Put(p, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    Put(p, 16, 4);  // format chunk size
    Put(p, 1, 2);   // PCM
    Put(p, 1, 2);   // mono
    Put(p, static_cast<uint32_t>(sampleRate), 4);
    Put(p, static_cast<uint32_t>(sampleRate) * 2, 4);  // bytes per second
    Put(p, 2, 2);                                      // bytes per sample frame
    Put(p, 16, 2);                                     // bits per sample
    text("data");
    Put(p, dataBytes, 4);
}

}  // namespace

WavAudio::~WavAudio() {
    if (file_ != nullptr) std::fclose(file_);
}

bool WavAudio::Create(const std::string& path, int sampleRate) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return false;
    uint8_t header[kHeaderBytes];
    Header(header, sampleRate, 0);
    sampleRate_ = sampleRate;
    return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

int WavAudio::Queue(const int16_t* samples, int count) {
    if (file_ == nullptr || count < 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(count) * 2;
    if (dataBytes_ + bytes > maxDataBytes_) {
        // A WAV file's sizes are 32-bit: the recording can't go on, and the
        // run stops with this message rather than losing the rest.
        error_ = "the WAV file has reached its 4 GB limit";
        return -1;
    }
    uint8_t out[2 * 512];
    while (count > 0) {
        const int n = std::min(count, 512);
        for (int i = 0; i < n; ++i) {
            const auto value = static_cast<uint16_t>(samples[i]);
            out[2 * i] = static_cast<uint8_t>(value);
            out[2 * i + 1] = static_cast<uint8_t>(value >> 8);
        }
        if (std::fwrite(out, 2, static_cast<std::size_t>(n), file_) != static_cast<std::size_t>(n)) failed_ = true;
        samples += n;
        count -= n;
    }
    dataBytes_ += bytes;
    return 0;
}

bool WavAudio::Finish() {
    if (file_ == nullptr) return false;
    uint8_t header[kHeaderBytes];
    Header(header, sampleRate_, static_cast<uint32_t>(dataBytes_));
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}
