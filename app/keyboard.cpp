// The host keyboard polled once per frame: keys into the keyboard matrix
// (through the positional or the symbolic map) or the joysticks, Escape as
// RUN/STOP that also cancels a paste, Tab as RESTORE, the shortcuts' keys to
// their commands; and the clipboard typed through the paste queue.
#include <string>

#include "core/board.h"
#include "app/app.h"
#include "app/shortcuts.h"
#include "app/status_message.h"
#include "app/emulator.h"
#include "input/input.h"

namespace {

// Host scan codes with a meaning of their own.
constexpr int kScanEscape = 1;        // RUN/STOP; also cancels a paste
constexpr int kScanTab = 15;          // RESTORE: pulls the NMI line
constexpr int kScanLeftShift = 42;
constexpr int kScanRightShift = 54;
constexpr int kMatrixRightShift = 100;

// How a held key's press was applied (keyboard.hostKeyState): on the keyboard
// matrix through the positional map, through the symbolic map (the C64 key
// in keyboard.symbolicHeld), taken by a shortcut (nothing to let go of), or
// kHeldOnJoystick with the port in bit 5 and the joystick bit below.
constexpr uint8_t kHeldPositional = 1;
constexpr uint8_t kHeldSymbolic = 2;
constexpr uint8_t kHeldByShortcut = 3;
constexpr uint8_t kHeldOnJoystick = 0x80;
uint8_t HeldOnJoystick(int port, uint8_t bit) {
    return static_cast<uint8_t>(kHeldOnJoystick | (port & 1) << 5 | (bit & 0x1F));
}

// Keys the C64 has only with SHIFT: cursor up and left (SHIFT + cursor down
// and right), and F2, F4, F6, F8 (SHIFT + F1, F3, F5, F7).
bool AddsShift(int scanCode) {
    switch (scanCode) {
        case 200: case 203: case 60: case 62: case 64: case 66: return true;
        default: return false;
    }
}

bool IsShiftKey(int scanCode) { return scanCode == kScanLeftShift || scanCode == kScanRightShift; }

// Keys that are never joystick keys: RUN/STOP and RESTORE, and the keys of
// the emulator's own commands (F11, F12, Pause).
bool IsSpecialKey(int scanCode) {
    if (scanCode == kScanEscape || scanCode == kScanTab) return true;
    const Shortcut* shortcut = FindShortcut(scanCode, false);
    return shortcut != nullptr && !shortcut->alt;
}

struct JoystickKey {
    int port = 0;
    uint8_t bit = 0;  // 0: no joystick key
};

// The joystick bit (up, down, left, right, fire) and port a host key drives:
// the first key set plays the chosen port, the second the other one. None
// while the joystick keys are switched off: then the key types. A key set to
// 0 never matches.
JoystickKey JoystickOfKey(const HostSettings& settings, int scanCode) {
    if (settings.joystickKeysOn == 0 || IsSpecialKey(scanCode)) return {};
    for (int i = 0; i < 5; ++i) {
        const auto bit = static_cast<uint8_t>(1u << i);
        if (settings.joystickKeys[i] != 0 && settings.joystickKeys[i] == scanCode) {
            return {settings.joystickPort & 1, bit};
        }
        if (settings.otherJoystickKeys[i] != 0 && settings.otherJoystickKeys[i] == scanCode) {
            return {(settings.joystickPort & 1) ^ 1, bit};
        }
    }
    return {};
}

// The symbolic map: the C64 key that types the character the host key
// typed, in bits 0-6, with bit 7 set when it takes SHIFT; -1 when the key
// keeps its place (no character, a letter, or one the C64 has no key for).
int SymbolicKeyOf(Emulator& e, int scanCode) {
    if (e.front.settings.symbolicKeys == 0) return -1;
    const char16_t c = e.host.KeyCharacter(scanCode);
    if (c < 0x20 || c > 0xFF) return -1;
    // Letters stay where they are, with the host's Shift as SHIFT: unshifted
    // they type the machine's capitals, as its keyboard does.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return -1;
    const int32_t key = e.keyboard.charToKey[c];
    if (key < 0) return -1;
    return (key & 0x7F) | ((key & 0xFF00) != 0 ? 0x80 : 0);
}

void SetMatrixKey(InputState& input, int code, bool down) {
    if (down) {
        PressMatrixKey(input, code);
    } else {
        ReleaseMatrixKey(input, code);
    }
}

// The C64's SHIFTs as the host's Shift keys (and the keys that add SHIFT)
// hold them, once no symbolic key decides them any more.
void RestoreHostShifts(const HostKeyboard& keyboard, InputState& input) {
    bool left = keyboard.hostKeyState[kScanLeftShift] == kHeldPositional;
    for (int k = 1; k < 256; ++k) left |= AddsShift(k) && keyboard.hostKeyState[k] == kHeldPositional;
    SetMatrixKey(input, kMatrixLeftShift, left);
    SetMatrixKey(input, kMatrixRightShift, keyboard.hostKeyState[kScanRightShift] == kHeldPositional);
}

void PressSymbolic(HostKeyboard& keyboard, InputState& input, int scanCode, int key) {
    keyboard.symbolicHeld[scanCode] = static_cast<uint8_t>(key);
    keyboard.hostKeyState[scanCode] = kHeldSymbolic;
    // SHIFT as the character needs it, whatever the host's Shift keys do,
    // until this key is let go of.
    SetMatrixKey(input, kMatrixLeftShift, (key & 0x80) != 0);
    SetMatrixKey(input, kMatrixRightShift, false);
    keyboard.shiftOwner = static_cast<uint8_t>(scanCode);
    PressMatrixKey(input, key & 0x7F);
}

void PressPositional(HostKeyboard& keyboard, InputState& input, int scanCode) {
    keyboard.hostKeyState[scanCode] = kHeldPositional;
    // While a symbolic key decides SHIFT, the host's Shift keys wait.
    if (IsShiftKey(scanCode) && keyboard.shiftOwner != 0) return;
    if (AddsShift(scanCode)) HostKeyPressed(keyboard, input, kScanLeftShift);
    HostKeyPressed(keyboard, input, scanCode);
}

// Lets go of a host key where its press went, even when it has been made a
// joystick key, or another one, or the port or the key map has changed,
// while it was held. True when that changed a joystick bit.
bool LetGo(HostKeyboard& keyboard, InputState& input, int scanCode) {
    const uint8_t held = keyboard.hostKeyState[scanCode];
    keyboard.hostKeyState[scanCode] = 0;
    if (held & kHeldOnJoystick) {
        ClearJoystickBit(input, (held >> 5) & 1, held & 0x1F);
        return true;
    }
    if (held == kHeldSymbolic) {
        ReleaseMatrixKey(input, keyboard.symbolicHeld[scanCode] & 0x7F);
        keyboard.symbolicHeld[scanCode] = 0;
        if (keyboard.shiftOwner == scanCode) {
            keyboard.shiftOwner = 0;
            RestoreHostShifts(keyboard, input);
        }
    } else if (held == kHeldPositional) {
        if (IsShiftKey(scanCode) && keyboard.shiftOwner != 0) return false;
        if (AddsShift(scanCode)) HostKeyReleased(keyboard, input, kScanLeftShift);
        HostKeyReleased(keyboard, input, scanCode);
    }
    return false;
}

}  // namespace

// Looks at every host key once per frame, in scan-code order. A joystick
// key's change ends the poll: the keys after it are looked at next frame, so
// one poll changes at most one joystick bit and the device CIA1 presents
// follows the last change. A shortcut's command ends it too.
void PollKeyboard(Emulator& e) {
    HostServices& host = e.host;
    HostKeyboard& keyboard = e.keyboard;
    InputState& input = e.machine.input;
    HostSettings& settings = e.front.settings;
    host.TakeKeyboardSnapshot();
    // RESTORE is wired to the NMI line through a monostable: a press pulls
    // the line for a moment (here until the next poll), beside CIA2's
    // interrupt. The processor takes the NMI only when the line falls, so a
    // CIA2 interrupt nobody has acknowledged blocks RESTORE, as on a C64.
    HoldRestore(e.machine, false);
    for (int k = 1; k < 256; ++k) {
        if (keyboard.hostKeyState[k] == 0) {
            if (!host.KeyDown(k)) continue;
            SetStatusMessage(e, "key: " + std::to_string(k));
            if (k == kScanEscape) {
                CancelPaste(keyboard, input);
                settings.vsyncOn = host.MenuItemChecked(kMenuVsync) ? 1 : 0;
                PressPositional(keyboard, input, k);  // RUN/STOP
                continue;
            }
            if (k == kScanTab) {
                keyboard.hostKeyState[k] = kHeldPositional;  // not in the matrix
                HoldRestore(e.machine, true);
                continue;
            }
            if (const Shortcut* shortcut = FindShortcut(k, host.KeyDown(kScanLeftAlt))) {
                keyboard.hostKeyState[k] = kHeldByShortcut;
                RunMenuCommand(e, shortcut->menuId);
                return;
            }
            const JoystickKey joystick = JoystickOfKey(settings, k);
            if (joystick.bit != 0) {
                SetJoystickBit(input, joystick.port, joystick.bit);
                keyboard.hostKeyState[k] = HeldOnJoystick(joystick.port, joystick.bit);
                return;
            }
            const int symbolic = SymbolicKeyOf(e, k);
            if (symbolic >= 0) {
                PressSymbolic(keyboard, input, k, symbolic);
            } else {
                PressPositional(keyboard, input, k);
            }
        } else if (host.KeyReleased(k) && !host.KeyDown(k)) {
            // A release the host reports while the key is down again was
            // followed by a new press within the same frame: the key stays
            // held, and the stale release is used up here.
            if (LetGo(keyboard, input, k)) return;
        }
    }
}

void ReleaseHostKeys(Emulator& e) {
    for (int k = 1; k < 256; ++k) {
        if (e.keyboard.hostKeyState[k] != 0) LetGo(e.keyboard, e.machine.input, k);
    }
}

void SetSymbolicKeys(Emulator& e, bool on) {
    // Held keys let go of what they typed and are taken as new presses, with
    // the new map, at the next poll.
    ReleaseHostKeys(e);
    e.front.settings.symbolicKeys = on ? 1 : 0;
    e.host.SetMenuItemChecked(kMenuSymbolicKeys, on);
}

namespace {

// The characters a paste could not type, for the status bar: each as UTF-8,
// a control character by its code; the first few only.
std::string UntypedText(const std::u16string& untyped) {
    constexpr int kShown = 10;
    std::string text;
    int shown = 0;
    for (std::size_t i = 0; i < untyped.size(); ++i, ++shown) {
        if (shown == kShown) return text + " ...";
        char32_t c = untyped[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < untyped.size() && untyped[i + 1] >= 0xDC00 && untyped[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (untyped[++i] - 0xDC00);
        }
        if (!text.empty()) text += ' ';
        if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            static const char kDigits[] = "0123456789ABCDEF";
            text += "U+";
            for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 15];
        } else if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace

// A clipboard of millions of characters would keep the machine typing for
// days: what lies beyond the paste limit is dropped, and the status bar says
// so. It names the characters the C64 has no key for, too.
void PasteClipboard(Emulator& e) {
    const std::u16string text = e.host.ClipboardText();
    std::u16string untyped;
    const std::size_t taken = QueueText(e.keyboard, text, &untyped);
    std::string message;
    if (taken < text.size()) {
        message = "Paste cut after " + std::to_string(taken) + " of " + std::to_string(text.size()) + " characters";
    }
    if (!untyped.empty()) {
        message += (message.empty() ? "Paste could not type: " : "; could not type: ") + UntypedText(untyped);
    }
    if (!message.empty()) SetStatusMessage(e, message);
}

void SetJoystickKeysOn(Emulator& e, bool on) {
    HostSettings& settings = e.front.settings;
    if ((settings.joystickKeysOn != 0) == on) return;
    // A joystick key held across the switch lets go of what it did so far
    // and is taken as a new press, with its new meaning, at the next poll.
    for (int k = 1; k < 256; ++k) {
        if (e.keyboard.hostKeyState[k] == 0 || IsSpecialKey(k)) continue;
        bool joystickKey = false;
        for (int i = 0; i < 5; ++i) joystickKey |= settings.joystickKeys[i] == k || settings.otherJoystickKeys[i] == k;
        if (joystickKey) LetGo(e.keyboard, e.machine.input, k);
    }
    settings.joystickKeysOn = on ? 1 : 0;
    e.host.SetMenuItemChecked(kMenuEnabled, on);
}
