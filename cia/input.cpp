// The host keyboard as the C64's keyboard matrix and the keyboard joystick.
#include "cia/input.h"

#include <string>

#include "core/machine.h"
#include "cpu/cpu.h"
#include "frontend/frontend.h"

namespace {

// Host scan codes with a meaning of their own.
constexpr int kScanEscape = 1;        // RUN/STOP; also cancels a paste
constexpr int kScanTab = 15;          // RESTORE: goes straight to the NMI
constexpr int kScanLeftShift = 42;
constexpr int kScanCursorUp = 200;    // the C64 has no up key: SHIFT + cursor down
constexpr int kScanCursorLeft = 203;  // SHIFT + cursor right

struct ScanCodeEntry {
    uint8_t scanCode;
    uint8_t matrixCode;
};

// Every one of the 64 C64 keys is reachable from the host keyboard (two
// host cursor keys share each of the C64's two cursor keys). RESTORE is not
// in the matrix: it is wired to the NMI and handled by the poll.
constexpr ScanCodeEntry kScanCodeMap[] = {
    {1, 119},   // Escape: RUN/STOP
    {2, 112},   {3, 115},  {4, 16},   {5, 19},  {6, 32},   {7, 35},  {8, 48},  // 1-7
    {9, 51},    {10, 64},  {11, 67},                                           // 8 9 0
    {12, 103},  // minus: /
    {13, 101},  // equals: =
    {14, 0},    // Backspace: INST/DEL
    {16, 118},  {17, 17},  {18, 22},  {19, 33}, {20, 38},  {21, 49}, {22, 54},  // Q W E R T Y U
    {23, 65},   {24, 70},  {25, 81},                                           // I O P
    {26, 96},   // left bracket: pound
    {28, 1},    // Return
    {30, 18},   {31, 21},  {32, 34},  {33, 37}, {34, 50},  {35, 53}, {36, 66},  // A S D F G H J
    {37, 69},   {38, 82},                                                      // K L
    {39, 98},   // semicolon: ;
    {40, 86},   // apostrophe: @
    {41, 113},  // grave accent: left arrow
    {42, 23},   // left Shift
    {44, 20},   {45, 39},  {46, 36},  {47, 55}, {48, 52},  {49, 71}, {50, 68},  // Z X C V B N M
    {51, 87},   // comma
    {52, 84},   // period
    {53, 85},   // slash: colon
    {54, 100},  // right Shift
    {55, 97},   // keypad *
    {57, 116},  // Space
    {59, 4},    {61, 5},   {63, 6},   {65, 3},  // F1 F3 F5 F7
    {74, 83},   // keypad minus
    {78, 80},   // keypad plus
    {128, 117},  // Commodore key
    {199, 99},  // Home: CLR/HOME
    {200, 7},   // cursor up: cursor down, with SHIFT added by the poll
    {201, 102},  // Page Up: up arrow
    {203, 2},   // cursor left: cursor right, with SHIFT added by the poll
    {205, 2},   // cursor right
    {207, 114},  // End: CTRL
    {208, 7},   // cursor down
};
static_assert(sizeof kScanCodeMap / sizeof kScanCodeMap[0] == 66);

// The joystick bit a host key drives (up, down, left, right, fire), 0 if it
// is none of the joystick keys. A key set to 0 never matches.
uint8_t JoystickBitOfKey(const HostSettings& settings, int scanCode) {
    for (int i = 0; i < 5; ++i) {
        if (settings.joystickKeys[i] != 0 && settings.joystickKeys[i] == scanCode) {
            return static_cast<uint8_t>(1u << i);
        }
    }
    return 0;
}

bool AddsShift(int scanCode) { return scanCode == kScanCursorUp || scanCode == kScanCursorLeft; }

// Escape and Tab keep their own meaning on release too, even when they are
// also set as joystick keys: their press never reached the joystick, and a
// release taken as a joystick key would leave RUN/STOP held in the matrix.
bool IsSpecialKey(int scanCode) { return scanCode == kScanEscape || scanCode == kScanTab; }

}  // namespace

void ResetInputState(InputState& input) {
    input.matrix = InputMatrix{};
    for (uint8_t& column : input.matrix.keyColumns) column = 0xFF;
    for (uint8_t& state : input.hostKeyState) state = 0;
    input.pasteQueue.clear();
    input.pasteDeadline = 0;
    BuildCharToKey(input);
    for (int16_t& code : input.scanCodeMap) code = -1;
    for (const ScanCodeEntry& entry : kScanCodeMap) input.scanCodeMap[entry.scanCode] = entry.matrixCode;
    input.matrix.joystickBits[0] = 0;
    input.matrix.joystickBits[1] = 0;
    input.matrix.activeDevice = kInputJoystickPort1;
}

// Codes come from our own tables; the masks keep any value in the matrix.
void PressMatrixKey(InputState& input, int code) {
    input.matrix.activeDevice = kInputKeyboard;
    input.matrix.keyColumns[(code >> 4) & 7] &= static_cast<uint8_t>(~(1u << (code & 7)));
}

void ReleaseMatrixKey(InputState& input, int code) {
    input.matrix.activeDevice = kInputKeyboard;
    input.matrix.keyColumns[(code >> 4) & 7] |= static_cast<uint8_t>(1u << (code & 7));
}

void HostKeyPressed(InputState& input, int scanCode) {
    const int code = input.scanCodeMap[scanCode & 255];
    if (code >= 0) PressMatrixKey(input, code);
}

void HostKeyReleased(InputState& input, int scanCode) {
    const int code = input.scanCodeMap[scanCode & 255];
    if (code >= 0) ReleaseMatrixKey(input, code);
}

// The port comes from the settings; anything but 0 or 1 is folded onto them.
void SetJoystickBit(InputState& input, int port, uint8_t bit) {
    port &= 1;
    input.matrix.activeDevice = static_cast<uint8_t>(port);
    input.matrix.joystickBits[port] |= bit;
}

void ClearJoystickBit(InputState& input, int port, uint8_t bit) {
    port &= 1;
    input.matrix.activeDevice = static_cast<uint8_t>(port);
    input.matrix.joystickBits[port] &= static_cast<uint8_t>(~bit);
}

// Looks at every host key once per frame, in scan-code order. A joystick
// key's change ends the poll: the keys after it are looked at next frame, so
// one poll changes at most one joystick bit and the device CIA1 presents
// follows the last change.
void PollKeyboard(Machine& m) {
    HostServices& host = m.host;
    InputState& input = m.input;
    HostSettings& settings = m.front.settings;
    host.TakeKeyboardSnapshot();
    for (int k = 1; k < 256; ++k) {
        if (input.hostKeyState[k] == 0) {
            if (!host.KeyDown(k)) continue;
            SetStatusMessage(m, "key: " + std::to_string(k));
            input.hostKeyState[k] = 1;
            if (k == kScanEscape) {
                input.pasteQueue.clear();
                settings.vsyncOn = host.MenuItemChecked(kMenuVsync) ? 1 : 0;
            } else if (k == kScanTab) {
                EnterNmi(m);
            } else {
                const uint8_t bit = JoystickBitOfKey(settings, k);
                if (bit != 0) {
                    SetJoystickBit(input, settings.joystickPort, bit);
                    return;
                }
                if (AddsShift(k)) HostKeyPressed(input, kScanLeftShift);
            }
            HostKeyPressed(input, k);  // Escape presses RUN/STOP; Tab is not mapped
        } else if (host.KeyReleased(k) && !host.KeyDown(k)) {
            // A release the host reports while the key is down again was
            // followed by a new press within the same frame: the key stays
            // held, and the stale release is used up here.
            input.hostKeyState[k] = 0;
            if (!IsSpecialKey(k)) {
                const uint8_t bit = JoystickBitOfKey(settings, k);
                if (bit != 0) {
                    ClearJoystickBit(input, settings.joystickPort, bit);
                    return;
                }
                if (AddsShift(k)) HostKeyReleased(input, kScanLeftShift);
            }
            HostKeyReleased(input, k);
        }
    }
}
