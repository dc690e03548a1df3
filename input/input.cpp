// The host keyboard as the C64's keyboard matrix and the keyboard joystick.
#include "input/input.h"


namespace {

struct ScanCodeEntry {
    uint8_t scanCode;
    uint8_t matrixCode;
};

// Positional: a host key gives the C64 key at its place. Every one of the
// 64 C64 keys is reachable without the keypad: the C64's row of + - after
// the digits lies on the host's - and =, its @ * after P on [ and ], its : ;
// after L on ; and ', its = on the key beside them (\ on US keyboards, # on
// ISO ones); the keys the host's main block has no room for (CLR/HOME, the
// pound sign, the up arrow, CTRL) lie in the block above the cursor keys.
// Host keys with no place of their own double up: Delete is INST/DEL, right
// Ctrl is CTRL, the keypad types what its keys show. RESTORE is not in the
// matrix: it is wired to the NMI and handled by the poll.
constexpr ScanCodeEntry kScanCodeMap[] = {
    {1, 119},   // Escape: RUN/STOP
    {2, 112},   {3, 115},  {4, 16},   {5, 19},  {6, 32},   {7, 35},  {8, 48},  // 1-7
    {9, 51},    {10, 64},  {11, 67},                                           // 8 9 0
    {12, 80},   // minus: +
    {13, 83},   // equals: -
    {14, 0},    // Backspace: INST/DEL
    {16, 118},  {17, 17},  {18, 22},  {19, 33}, {20, 38},  {21, 49}, {22, 54},  // Q W E R T Y U
    {23, 65},   {24, 70},  {25, 81},                                           // I O P
    {26, 86},   // left bracket: @
    {27, 97},   // right bracket: *
    {28, 1},    // Return
    {29, 117},  // left Ctrl: Commodore key (as on PC keyboards of C64 emulators)
    {30, 18},   {31, 21},  {32, 34},  {33, 37}, {34, 50},  {35, 53}, {36, 66},  // A S D F G H J
    {37, 69},   {38, 82},                                                      // K L
    {39, 85},   // semicolon: colon
    {40, 98},   // apostrophe: semicolon
    {41, 113},  // grave accent: left arrow
    {42, 23},   // left Shift
    {43, 101},  // backslash (ISO: number sign): =
    {44, 20},   {45, 39},  {46, 36},  {47, 55}, {48, 52},  {49, 71}, {50, 68},  // Z X C V B N M
    {51, 87},   // comma
    {52, 84},   // period
    {53, 103},  // slash
    {54, 100},  // right Shift
    {55, 97},   // keypad *
    {57, 116},  // Space
    {59, 4},    {61, 5},   {63, 6},   {65, 3},  // F1 F3 F5 F7
    {60, 4},    {62, 5},   {64, 6},   {66, 3},  // F2 F4 F6 F8: the same keys, SHIFT added by the poll
    {71, 48},   {72, 51},  {73, 64},  {74, 83},  // keypad 7 8 9 -
    {75, 19},   {76, 32},  {77, 35},  {78, 80},  // keypad 4 5 6 +
    {79, 112},  {80, 115}, {81, 16},  {82, 67},  {83, 84},  // keypad 1 2 3 0 .
    {128, 117},  // Commodore key (a code no PC key sends; kept for set-up files)
    {156, 1},   // keypad Enter: RETURN
    {157, 114},  // right Ctrl: CTRL
    {181, 103},  // keypad /
    {199, 99},  // Home: CLR/HOME
    {200, 7},   // cursor up: cursor down, with SHIFT added by the poll
    {201, 102},  // Page Up: up arrow
    {203, 2},   // cursor left: cursor right, with SHIFT added by the poll
    {205, 2},   // cursor right
    {207, 114},  // End: CTRL
    {208, 7},   // cursor down
    {210, 96},  // Insert: pound sign
    {211, 0},   // Delete: INST/DEL
};
static_assert(sizeof kScanCodeMap / sizeof kScanCodeMap[0] == 89);

}  // namespace

void ResetInputState(InputState& input) {
    input.matrix = InputMatrix{};
    for (uint8_t& column : input.matrix.keyColumns) column = 0xFF;
    for (uint8_t& held : input.pasteHeld) held = 0;
    for (int port = 0; port < 2; ++port) {
        input.matrix.joystickBits[port] = 0;
        input.keyJoystickBits[port] = 0;
        input.padJoystickBits[port] = 0;
    }
    input.matrix.activeDevice = kInputJoystickPort1;
}

void ResetHostKeyboard(HostKeyboard& keyboard) {
    for (uint8_t& state : keyboard.hostKeyState) state = 0;
    for (uint8_t& held : keyboard.symbolicHeld) held = 0;
    keyboard.shiftOwner = 0;
    keyboard.pasteQueue.clear();
    keyboard.pasteDeadline = 0;
    BuildCharToKey(keyboard);
    for (int16_t& code : keyboard.scanCodeMap) code = -1;
    for (const ScanCodeEntry& entry : kScanCodeMap) keyboard.scanCodeMap[entry.scanCode] = entry.matrixCode;
}

// Codes come from our own tables; the masks keep any value in the matrix.
void PressMatrixKey(InputState& input, int code) {
    input.matrix.activeDevice = kInputKeyboard;
    input.matrix.keyColumns[(code >> 4) & 7] &= static_cast<uint8_t>(~(1u << (code & 7)));
}

void ReleaseMatrixKey(InputState& input, int code) {
    input.matrix.activeDevice = kInputKeyboard;
    input.matrix.keyColumns[(code >> 4) & 7] |= static_cast<uint8_t>(1u << (code & 7));
    PresentDefaultWhenIdle(input.matrix);
}

// The ports read every device on the wires at once, so the last device used
// only matters to the front end. With no key and no joystick line held it goes
// back to the reset's: a state saved with nothing held then holds the same
// bytes as one from a machine whose input was never touched.
void PresentDefaultWhenIdle(InputMatrix& matrix) {
    if ((matrix.joystickBits[0] | matrix.joystickBits[1]) != 0) return;
    for (const uint8_t column : matrix.keyColumns) {
        if (column != 0xFF) return;
    }
    matrix.activeDevice = kInputJoystickPort1;
}

void HostKeyPressed(const HostKeyboard& keyboard, InputState& input, int scanCode) {
    const int code = keyboard.scanCodeMap[scanCode & 255];
    if (code >= 0) PressMatrixKey(input, code);
}

void HostKeyReleased(const HostKeyboard& keyboard, InputState& input, int scanCode) {
    const int code = keyboard.scanCodeMap[scanCode & 255];
    if (code >= 0) ReleaseMatrixKey(input, code);
}

namespace {

void UpdatePort(InputState& input, int port) {
    input.matrix.joystickBits[port] =
        static_cast<uint8_t>(input.keyJoystickBits[port] | input.padJoystickBits[port]);
}

}  // namespace

// The port comes from the settings; anything but 0 or 1 is folded onto them.
void SetJoystickBit(InputState& input, int port, uint8_t bit) {
    port &= 1;
    input.matrix.activeDevice = static_cast<uint8_t>(port);
    input.keyJoystickBits[port] |= bit;
    UpdatePort(input, port);
}

void ClearJoystickBit(InputState& input, int port, uint8_t bit) {
    port &= 1;
    input.matrix.activeDevice = static_cast<uint8_t>(port);
    input.keyJoystickBits[port] &= static_cast<uint8_t>(~bit);
    UpdatePort(input, port);
    PresentDefaultWhenIdle(input.matrix);
}

void SetPadJoystick(InputState& input, int port, uint8_t bits) {
    port &= 1;
    bits &= 0x1F;
    const int other = port ^ 1;
    if (input.padJoystickBits[other] != 0) {
        input.padJoystickBits[other] = 0;
        UpdatePort(input, other);
    }
    if (input.padJoystickBits[port] == bits) return;
    input.matrix.activeDevice = static_cast<uint8_t>(port);
    input.padJoystickBits[port] = bits;
    UpdatePort(input, port);
    PresentDefaultWhenIdle(input.matrix);
}
