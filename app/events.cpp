// Window events and menu commands, once per frame from the frame end, and the
// joystick-key command that waits for a key.
#include <cmath>

#include "input/input.h"
#include "core/driver.h"
#include "core/machine.h"
#include "files/program_loader.h"
#include "files/save_state.h"
#include "app/app.h"
#include "app/recent_files.h"
#include "app/settings_file.h"

namespace {

// 284 / 403: the picture's height over its width.
constexpr double kAspect = 0.7047146401985112;

// After a resize the height follows the larger side, so the picture keeps
// roughly its proportions whichever edge was dragged.
void FitWindowHeight(HostServices& host) {
    const int width = host.InnerWidth();
    const int height = host.InnerHeight();
    const int side = width > height ? width : height;
    host.SetInnerHeight(static_cast<int>(std::lround(kAspect * side)));
}

// Flips a switch item's check mark and returns the new state.
bool ToggleCheck(HostServices& host, int id) {
    const bool on = host.MenuItemChecked(id) == 0;
    host.SetMenuItemChecked(id, on);
    return on;
}

}  // namespace

void HandleEvents(Machine& m) {
    PollKeyboard(m);

    for (;;) {
        const WindowEvent event = m.host.NextEvent();
        if (event.kind == WindowEventKind::None) break;
        switch (event.kind) {
            case WindowEventKind::CloseRequest:
                // The rest of the pending events are still handled; the run
                // loop ends the program after this step.
                m.runFlags |= kRunQuit;
                break;
            case WindowEventKind::SizeChanged:
                FitWindowHeight(m.host);
                break;
            case WindowEventKind::MenuItem:
                RunMenuCommand(m, event.menuId);
                break;
            default:
                break;
        }
    }

    // A paste types one key event per frame as fast as the emulation goes:
    // no pacing (and so no sound) until the queue is empty, then the Vsync
    // switch's check mark decides again.
    if (!m.input.pasteQueue.empty()) {
        m.front.settings.vsyncOn = 0;
        PasteStep(m.input, m.cpu.cycleCounter);
        if (m.input.pasteQueue.empty()) {
            m.front.settings.vsyncOn = static_cast<uint8_t>(m.host.MenuItemChecked(kMenuVsync) != 0);
        }
    }
}

void RunMenuCommand(Machine& m, int id) {
    HostServices& host = m.host;
    HostSettings& settings = m.front.settings;
    if (id >= kMenuRecentFirst && id <= kMenuRecentLast) {
        RecentEntryCommand(m, id);
        return;
    }
    switch (id) {
        case kMenuLoad: LoadCommand(m); break;
        case kMenuAutostart: ToggleCheck(host, kMenuAutostart); break;
        case kMenuSaveState: SaveStateCommand(m); break;
        case kMenuLoadState: LoadStateCommand(m); break;
        case kMenuPaste: PasteClipboard(m); break;
        case kMenuQuit: m.runFlags |= kRunQuit; break;
        case kMenuJoystickPort1:
        case kMenuJoystickPort2:
            settings.joystickPort = id == kMenuJoystickPort1 ? 0 : 1;
            host.SetMenuItemChecked(kMenuJoystickPort1, settings.joystickPort == 0);
            host.SetMenuItemChecked(kMenuJoystickPort2, settings.joystickPort != 0);
            break;
        case kMenuEnabled: ToggleCheck(host, kMenuEnabled); break;  // nothing depends on it
        case kMenuKeyUp: SetJoystickKey(m, 0, "Press Key: Up"); break;
        case kMenuKeyDown: SetJoystickKey(m, 1, "Press Key: Down"); break;
        case kMenuKeyLeft: SetJoystickKey(m, 2, "Press Key: Left"); break;
        case kMenuKeyRight: SetJoystickKey(m, 3, "Press Key: Right"); break;
        case kMenuKeyFire: SetJoystickKey(m, 4, "Press Key: Fire"); break;
        case kMenuVsync:
            // During a paste the paste step turns pacing off again right
            // after this; vsyncOn follows the check mark when the queue empties.
            settings.vsyncOn = ToggleCheck(host, kMenuVsync) ? 1 : 0;
            break;
        case kMenuSound:
            settings.soundOn = ToggleCheck(host, kMenuSound) ? 1 : 0;
            m.audio.SetPaused(settings.soundOn == 0);
            break;
        case kMenuReset: PowerOn(m); break;  // a full cold start; "*ready*" again
        default: break;
    }
}

void SetJoystickKey(Machine& m, int index, const std::string& prompt) {
    if (index < 0 || index > 4) return;
    HostServices& host = m.host;
    SetStatusMessage(m, prompt);

    // The machine stands still while we wait; events other than a close
    // request are taken and dropped. A key already held counts at once.
    int key = 0;
    for (;;) {
        host.TakeKeyboardSnapshot();
        key = 0;
        for (int scanCode = 1; scanCode <= 255; ++scanCode) {
            if (host.KeyDown(scanCode)) {
                key = scanCode;
                break;
            }
        }
        if (host.WaitEvent(250).kind == WindowEventKind::CloseRequest) {
            m.runFlags |= kRunQuit;
            return;
        }
        if (key != 0) break;
    }
    m.front.settings.joystickKeys[index] = static_cast<uint8_t>(key);

    // Stored only in a settings file that already exists; otherwise the key
    // holds until the program ends.
    SettingsFile file;
    if (!file.Open(host, m.front.settingsPath)) return;
    file.SelectGroup("JoystickKeys");
    for (int i = 0; i < 5; ++i) file.WriteInteger(kJoystickKeyNames[i], m.front.settings.joystickKeys[i]);
    CloseSettings(m, file);
}
