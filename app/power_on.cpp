// Power-on as the user sees it: the ROM images read afresh, the machine's
// cold start, the audio device reopened, the status line.
#include <algorithm>

#include "app/app.h"
#include "app/audio_feed.h"
#include "app/sound.h"
#include "core/driver.h"
#include "core/machine.h"
#include "core/memory.h"
#include "files/status_message.h"

namespace {

// A missing file leaves the image zero (or built-in); a short one fills the
// start; a long one gives only its first `size` bytes.
std::vector<uint8_t> ReadRomImage(Machine& m, RomImage image, std::size_t size) {
    const RomSource& source = m.romSources[image];
    const bool chosen = !source.path.empty() || !source.builtIn.empty();
    const std::string path = chosen ? source.path : m.romFolder + kRomFileNames[image];
    if (!path.empty()) {
        if (auto bytes = m.host.ReadFile(path, size)) return std::move(*bytes);
    }
    const std::size_t count = std::min(source.builtIn.size(), size);
    return std::vector<uint8_t>(source.builtIn.begin(), source.builtIn.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

void ReadRomImages(Machine& m) {
    m.romImages[kRomBasic] = ReadRomImage(m, kRomBasic, kBasicRomSize);
    m.romImages[kRomCharacters] = ReadRomImage(m, kRomCharacters, kCharacterRomSize);
    m.romImages[kRomKernal] = ReadRomImage(m, kRomKernal, kKernalRomSize);
}

bool PowerOn(Machine& m) {
    ReadRomImages(m);
    CloseAudio(m.audioOutput);
    ColdStart(m);
    // Without an audio device the machine runs silent (app/sound.h).
    const bool sound = OpenSound(m);
    m.front.lastFrameTime = m.host.Milliseconds();
    if (sound) SetStatusMessage(m, m.readyText);  // else OpenSound's note stands
    return sound;
}
