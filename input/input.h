// The host keyboard as the C64's keyboard matrix and joysticks, and typing
// text through the same matrix (clipboard paste, autostart's RUN).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "input/input_matrix.h"

struct PasteEvent {
    int32_t action;  // 1 press, 0 release
    int32_t code;    // matrix code
};

// What the board is wired to, held by the machine (Machine::input): the
// matrix CIA1's pins are made from (core/cia_wiring.h), and who pulls its
// lines: each control port's joystick lines by two sources, the keyboard
// joystick and a game controller (the port sees either one), and the keys a
// paste holds down beside those the host's keys hold. The machine's
// power-on and a state load return it to its start (ResetInputState).
struct InputState {
    InputMatrix matrix{};
    uint8_t keyJoystickBits[2]{};
    uint8_t padJoystickBits[2]{};
    uint8_t pasteHeld[8]{};  // per matrix column, the keys a paste holds down
};

// The host's side of the keyboard, held by the application beside the
// machine: how each host key's press was applied, the two key maps, and the
// text being typed. The application returns it to its start whenever the
// machine's input is (ResetHostKeyboard).
struct HostKeyboard {
    uint8_t hostKeyState[256]{};  // 0 up; else down, and where its press went (see PollKeyboard)
    // The symbolic map: the C64 key (with kShiftedKey's flag in bit 7) each
    // held host key typed by its character, and the host key whose character
    // decides the C64's SHIFTs meanwhile (0: the host's Shift keys do).
    uint8_t symbolicHeld[256]{};
    uint8_t shiftOwner = 0;
    int16_t scanCodeMap[256]{};   // host scan code -> matrix code, -1 for none
    int32_t charToKey[256]{};     // character -> key value (+$1700 with SHIFT), -1 for none
    std::deque<PasteEvent> pasteQueue;
    int64_t pasteDeadline = 0;
};

// One paste takes at most this many UTF-16 units of text (a long BASIC
// listing is far shorter), and the queue never holds more than the events
// of that many shifted characters, however many pastes are appended.
constexpr std::size_t kPasteTextLimit = 65536;
constexpr std::size_t kPasteQueueLimit = 4 * kPasteTextLimit;

constexpr uint16_t kShiftedKey = 0x1700;  // left SHIFT's matrix code in the high byte
constexpr int kMatrixLeftShift = 23;

// The matrix and its sources (the input part of the machine's ResetInput),
// and the host's keys, maps and paste queue.
void ResetInputState(InputState& input);
void ResetHostKeyboard(HostKeyboard& keyboard);
void BuildCharToKey(HostKeyboard& keyboard);  // part of ResetHostKeyboard
void PressMatrixKey(InputState& input, int code);
void ReleaseMatrixKey(InputState& input, int code);
// Back to the reset's device (joystick port 1) once nothing is held.
void PresentDefaultWhenIdle(InputMatrix& matrix);
// The matrix key a host key gives through the positional map.
void HostKeyPressed(const HostKeyboard& keyboard, InputState& input, int scanCode);
void HostKeyReleased(const HostKeyboard& keyboard, InputState& input, int scanCode);
void SetJoystickBit(InputState& input, int port, uint8_t bit);
void ClearJoystickBit(InputState& input, int port, uint8_t bit);
// The game controller's whole state (bits 1 up, 2 down, 4 left, 8 right, 16
// fire) for the joystick in `port`; the other port loses what the controller
// held there. Only a change selects the joystick, so a controller at rest
// leaves the keyboard selected.
void SetPadJoystick(InputState& input, int port, uint8_t bits);

// Paste queue.
void QueueKey(HostKeyboard& keyboard, uint16_t keyValue);
// Applies the next event to the matrix when one is due by the machine's
// cycle counter.
void PasteStep(HostKeyboard& keyboard, InputState& input, int64_t cycleCounter);
// Queues the keys of text, already upper-cased by the host; returns how many
// of its units were taken (fewer than its size when a limit cut it). The
// characters taken that have no key (a carriage return aside) are added to
// untyped, when given, each once.
std::size_t QueueText(HostKeyboard& keyboard, const std::u16string& text, std::u16string* untyped = nullptr);
// Escape: the pending events are dropped and every key the paste is holding
// down (a SHIFT half-way through a shifted character) is released.
void CancelPaste(HostKeyboard& keyboard, InputState& input);
