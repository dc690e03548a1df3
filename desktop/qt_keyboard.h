// The host keyboard as the emulator sees it: DirectInput scan codes 1-255.
//
// Qt delivers key events with the X11/Wayland keycode (the Linux evdev code
// + 8) as the native scan code. The evdev codes of the main block are the
// DirectInput codes themselves; the keys that DirectInput numbers as
// "extended" (cursor block, right Ctrl and Alt, the Windows keys...) are
// mapped. The 26 letters follow the current layout instead of the physical
// position: they come from the Qt key, so an AZERTY "A" is scan code 30.
// Without native codes (the offscreen platform) every key comes from its Qt
// key, as if the layout were US English.
//
// KeyboardState keeps what the window's key events said and hands the poll a
// snapshot of it once per frame.
#pragma once

#include <cstdint>

// The DirectInput scan code of a key event, 0 when it has none.
// evdevNative: nativeScanCode is an X11/Wayland keycode (evdev + 8).
int DirectInputScanCode(int qtKey, bool keypad, uint32_t nativeScanCode, bool evdevNative);
int ScanCodeFromEvdev(uint32_t evdevCode);
int ScanCodeFromQtKey(int qtKey, bool keypad);

class KeyboardState {
public:
    // Key events, codes 1-255 (anything else is ignored).
    void Press(int scanCode);
    void Release(int scanCode);
    // The window lost the keyboard: keys held now will send no release.
    void ReleaseAll();

    // The poll's view: a key counts as down in a snapshot when it is held or
    // was pressed since the previous snapshot, so a tap shorter than a frame
    // is not lost.
    void TakeSnapshot();
    bool Down(int scanCode) const { return snapshot_[scanCode & 255] != 0; }
    // True once per release, and only while the snapshot has the key up: a
    // key let go and pressed again within one frame stays held.
    bool Released(int scanCode);

private:
    uint8_t held_[256] = {};
    uint8_t pressedSinceSnapshot_[256] = {};
    uint8_t released_[256] = {};
    uint8_t snapshot_[256] = {};
};
