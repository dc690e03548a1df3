// Power-on as the user sees it: the ROM images read afresh, the machine's
// cold start, the audio device reopened, the status line.
#include <algorithm>

#include "app/app.h"
#include "app/audio_feed.h"
#include "app/sound.h"
#include "core/board.h"
#include "app/emulator.h"
#include "app/machine_choice.h"
#include "core/memory.h"
#include "app/status_message.h"

namespace {

// A missing file leaves the image zero (or built-in); a short one fills the
// start; a long one gives only its first `size` bytes.
std::vector<uint8_t> ReadRomImage(Emulator& e, RomImage image, std::size_t size) {
    const RomSource& source = e.front.romSources[image];
    const bool chosen = !source.path.empty() || !source.builtIn.empty();
    const std::string path = chosen ? source.path : e.front.romFolder + kRomFileNames[image];
    if (!path.empty()) {
        if (auto bytes = e.host.ReadFile(path, size)) return std::move(*bytes);
    }
    const std::size_t count = std::min(source.builtIn.size(), size);
    return std::vector<uint8_t>(source.builtIn.begin(), source.builtIn.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

void ReadRomImages(Emulator& e) {
    SetRomImages(e.machine, ReadRomImage(e, kRomBasic, kBasicRomSize), ReadRomImage(e, kRomCharacters, kCharacterRomSize),
                 ReadRomImage(e, kRomKernal, kKernalRomSize));
}

bool PowerOn(Emulator& e) {
    ReadRomImages(e);
    CloseAudio(e.audio, SoundOutput(e.machine));
    ColdStart(e.machine);
    NoteBoardBuilt(e);
    ResetHostKeyboard(e.keyboard);  // the host's side of the input the cold start reset
    // Without an audio device the machine runs silent (app/sound.h).
    const bool sound = OpenSound(e);
    const FrameLength frame = BoardFrameLength(e.machine);
    e.front.frameCycles = frame.cycles;
    e.front.frameClock = frame.cyclesPerSecond;
    e.front.lastFrameTime = e.host.Milliseconds();
    e.front.lastFrameRemainder = 0;
    if (sound) SetStatusMessage(e, e.front.readyText);  // else OpenSound's note stands
    return sound;
}
