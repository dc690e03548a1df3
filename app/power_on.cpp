// Power-on as the user sees it: the ROM images read afresh, the machine's
// cold start, the audio device reopened, the status line.
#include <algorithm>

#include "app/app.h"
#include "app/audio_feed.h"
#include "app/sound.h"
#include "core/driver.h"
#include "app/emulator.h"
#include "core/memory.h"
#include "app/status_message.h"

namespace {

// A missing file leaves the image zero (or built-in); a short one fills the
// start; a long one gives only its first `size` bytes.
std::vector<uint8_t> ReadRomImage(Emulator& e, RomImage image, std::size_t size) {
    const RomSource& source = e.machine.romSources[image];
    const bool chosen = !source.path.empty() || !source.builtIn.empty();
    const std::string path = chosen ? source.path : e.machine.romFolder + kRomFileNames[image];
    if (!path.empty()) {
        if (auto bytes = e.host.ReadFile(path, size)) return std::move(*bytes);
    }
    const std::size_t count = std::min(source.builtIn.size(), size);
    return std::vector<uint8_t>(source.builtIn.begin(), source.builtIn.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

void ReadRomImages(Emulator& e) {
    e.machine.romImages[kRomBasic] = ReadRomImage(e, kRomBasic, kBasicRomSize);
    e.machine.romImages[kRomCharacters] = ReadRomImage(e, kRomCharacters, kCharacterRomSize);
    e.machine.romImages[kRomKernal] = ReadRomImage(e, kRomKernal, kKernalRomSize);
}

bool PowerOn(Emulator& e) {
    ReadRomImages(e);
    CloseAudio(e.audio, e.machine.audioOutput);
    ColdStart(e.machine);
    // Without an audio device the machine runs silent (app/sound.h).
    const bool sound = OpenSound(e);
    e.front.lastFrameTime = e.host.Milliseconds();
    if (sound) SetStatusMessage(e, e.machine.readyText);  // else OpenSound's note stands
    return sound;
}
