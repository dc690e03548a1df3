// The host keyboard polled once per frame: keys into the keyboard matrix or
// the joystick, Escape as RUN/STOP that also cancels a paste, Tab as RESTORE;
// and the clipboard typed through the paste queue.
#include <string>

#include "app/app.h"
#include "core/driver.h"
#include "files/status_message.h"
#include "core/machine.h"
#include "cpu/cpu_state.h"
#include "input/input.h"

namespace {

// Host scan codes with a meaning of their own.
constexpr int kScanEscape = 1;        // RUN/STOP; also cancels a paste
constexpr int kScanTab = 15;          // RESTORE: pulls the NMI line
constexpr int kScanF11 = 87;          // full screen on and off
constexpr int kScanPause = 197;       // pause and resume
constexpr int kScanLeftShift = 42;
constexpr int kScanLeftAlt = 56;      // Alt with A: "Attach disk image...", with W: "Warp"
constexpr int kScanRightAlt = 184;
constexpr int kScanA = 30;
constexpr int kScanW = 17;
constexpr int kScanCursorUp = 200;    // the C64 has no up key: SHIFT + cursor down
constexpr int kScanCursorLeft = 203;  // SHIFT + cursor right

// The joystick bit a host key drives (up, down, left, right, fire), 0 if it
// is none of the joystick keys or they are switched off ("Enabled"): then
// the key types. A key set to 0 never matches.
uint8_t JoystickBitOfKey(const HostSettings& settings, int scanCode) {
    if (settings.joystickKeysOn == 0) return 0;
    for (int i = 0; i < 5; ++i) {
        if (settings.joystickKeys[i] != 0 && settings.joystickKeys[i] == scanCode) {
            return static_cast<uint8_t>(1u << i);
        }
    }
    return 0;
}

// How a held key's press was applied: 1 on the keyboard matrix, else
// kHeldOnJoystick with the port in bit 5 and the joystick bit below.
constexpr uint8_t kHeldOnJoystick = 0x80;
uint8_t HeldOnJoystick(int port, uint8_t bit) {
    return static_cast<uint8_t>(kHeldOnJoystick | (port & 1) << 5 | (bit & 0x1F));
}

bool AddsShift(int scanCode) { return scanCode == kScanCursorUp || scanCode == kScanCursorLeft; }

// Escape and Tab keep their own meaning on release too, even when they are
// also set as joystick keys: their press never reached the joystick, and a
// release taken as a joystick key would leave RUN/STOP held in the matrix.
// F11 and Pause are the emulator's own keys, never the joystick's.
bool IsSpecialKey(int scanCode) {
    return scanCode == kScanEscape || scanCode == kScanTab || scanCode == kScanF11 || scanCode == kScanPause;
}

}  // namespace

// Looks at every host key once per frame, in scan-code order. A joystick
// key's change ends the poll: the keys after it are looked at next frame, so
// one poll changes at most one joystick bit and the device CIA1 presents
// follows the last change.
void PollKeyboard(Machine& m) {
    HostServices& host = m.host;
    InputState& input = m.input;
    HostSettings& settings = m.front.settings;
    host.TakeKeyboardSnapshot();
    // RESTORE is wired to the NMI line through a monostable: a press pulls
    // the line for a moment (here until the next poll), beside CIA2's
    // interrupt. The processor takes the NMI only when the line falls, so a
    // CIA2 interrupt nobody has acknowledged blocks RESTORE, as on a C64.
    m.cpu.irqLines.nmi &= static_cast<uint8_t>(~kNmiRestore);
    for (int k = 1; k < 256; ++k) {
        if (input.hostKeyState[k] == 0) {
            if (!host.KeyDown(k)) continue;
            SetStatusMessage(m, "key: " + std::to_string(k));
            input.hostKeyState[k] = 1;
            if ((k == kScanA || k == kScanW) && (host.KeyDown(kScanLeftAlt) || host.KeyDown(kScanRightAlt))) {
                // The menu's shortcut, not a key of the machine (its release
                // lets go of a matrix key never pressed, which changes nothing).
                RunMenuCommand(m, k == kScanA ? kMenuAttach : kMenuWarp);
                continue;
            }
            if (k == kScanEscape) {
                CancelPaste(input);
                settings.vsyncOn = host.MenuItemChecked(kMenuVsync) ? 1 : 0;
            } else if (k == kScanTab) {
                m.cpu.irqLines.nmi |= kNmiRestore;
            } else if (k == kScanF11) {
                RunMenuCommand(m, kMenuFullScreen);
            } else if (k == kScanPause) {
                RunMenuCommand(m, kMenuPause);
            } else {
                const uint8_t bit = JoystickBitOfKey(settings, k);
                if (bit != 0) {
                    SetJoystickBit(input, settings.joystickPort, bit);
                    input.hostKeyState[k] = HeldOnJoystick(settings.joystickPort, bit);
                    return;
                }
                if (AddsShift(k)) HostKeyPressed(input, kScanLeftShift);
            }
            HostKeyPressed(input, k);  // Escape presses RUN/STOP; Tab, F11, Pause are not mapped
        } else if (host.KeyReleased(k) && !host.KeyDown(k)) {
            // A release the host reports while the key is down again was
            // followed by a new press within the same frame: the key stays
            // held, and the stale release is used up here.
            // The key is let go of where its press went, even if it has
            // been made a joystick key, or another one, or the port has
            // changed, while it was held.
            const uint8_t held = input.hostKeyState[k];
            input.hostKeyState[k] = 0;
            if (!IsSpecialKey(k)) {
                if (held & kHeldOnJoystick) {
                    ClearJoystickBit(input, (held >> 5) & 1, held & 0x1F);
                    return;
                }
                if (AddsShift(k)) HostKeyReleased(input, kScanLeftShift);
            }
            HostKeyReleased(input, k);
        }
    }
}

// A clipboard of millions of characters would keep the machine typing for
// days: what lies beyond the paste limit is dropped, and the status bar says so.
void PasteClipboard(Machine& m) {
    const std::u16string text = m.host.ClipboardText();
    const std::size_t taken = QueueText(m.input, text);
    if (taken < text.size()) {
        SetStatusMessage(m, "Paste cut after " + std::to_string(taken) + " of " + std::to_string(text.size()) +
                                " characters");
    }
}

void SetJoystickKeysOn(Machine& m, bool on) {
    HostSettings& settings = m.front.settings;
    if ((settings.joystickKeysOn != 0) == on) return;
    // A joystick key held across the switch lets go of what it did so far
    // and is taken as a new press, with its new meaning, at the next poll.
    for (int k = 1; k < 256; ++k) {
        if (m.input.hostKeyState[k] == 0 || IsSpecialKey(k)) continue;
        bool joystickKey = false;
        for (const uint8_t key : settings.joystickKeys) joystickKey |= key == k;
        if (!joystickKey) continue;
        const uint8_t bit = JoystickBitOfKey(settings, k);
        if (bit != 0) {
            ClearJoystickBit(m.input, settings.joystickPort, bit);
        } else {
            if (AddsShift(k)) HostKeyReleased(m.input, kScanLeftShift);
            HostKeyReleased(m.input, k);
        }
        m.input.hostKeyState[k] = 0;
    }
    settings.joystickKeysOn = on ? 1 : 0;
    m.host.SetMenuItemChecked(kMenuEnabled, on);
}
