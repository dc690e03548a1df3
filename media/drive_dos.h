// What drive 8 keeps between the KERNAL's calls: its channels (secondary
// addresses 0-14) and the command channel 15 with the drive's messages, as
// the 1541's DOS answers them. Files are read whole when opened and written
// whole when closed; the disk is the slot's (core/drive_slot.h).
//
// A name opening a file is "[@][0]:NAME[,TYPE][,MODE]": '@' replaces a file
// of that name, TYPE is S, P, U (or L, D), MODE R, W, A (append) or M.
// Channel 0 always reads and channel 1 always writes (a PRG unless the name
// says otherwise); the others read unless told, and write SEQ files. "$"
// reads the directory listing as LOAD"$",8 does.
//
// The command channel takes "I", "V" (validate), "N:NAME,ID" (new; without
// ID only BAM and directory are cleared), "S:PATTERN[,PATTERN...]" (scratch,
// answering "01, FILES SCRATCHED,NN,00"), "R:NEW=OLD" (rename), "C:NEW=OLD"
// (copy), "UJ" and "U:" (reset: "73,CBM DOS V2.6 1541,00,00"); "M-W",
// "M-E", "U1"... and "B-..." are accepted without effect and "M-R" answers
// zeros. Reading the channel gives the message once, ending in a carriage
// return, after which it is "00, OK,00,00" again. The messages are the
// DOS's own texts ("62, FILE NOT FOUND,00,00"; 26 names the block it would
// have written: 18,00 the BAM, or the entry's directory sector); 30 for a
// rename or copy without '=', 60 for reading a file open for writing, 70 for
// a fourth file open at once (the 1541 has buffers for three), 32 for a
// command longer than 41 characters, 31 for a carriage return alone. A name
// written longer than 16 characters is cut to 16.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct DriveSlot;

struct DriveChannel {
    enum Mode : uint8_t { kClosed, kRead, kWrite, kFailed };
    Mode mode = kClosed;
    std::vector<uint8_t> data;  // read: the file; write: what was written so far
    std::size_t position = 0;   // next byte read
    std::vector<uint8_t> name;  // write: the file to make on close
    uint8_t type = 0;
    bool replace = false;
};

constexpr int kCommandChannel = 15;

struct DriveDos {
    std::array<DriveChannel, kCommandChannel> channels;
    std::vector<uint8_t> command;  // sent to channel 15, carried out at unlisten or close
    std::vector<uint8_t> reply;    // what channel 15 sends next
    std::size_t replyPosition = 0;
    int talkChannel = 0;    // the channel CHKIN chose
    int listenChannel = 0;  // the channel CHKOUT chose
};

// A byte read from a channel and the serial status bits it leaves: $40 with
// the last byte, $42 when the channel has nothing to send.
struct DriveByte {
    uint8_t value = 0;
    uint8_t status = 0;
};

// The drive's state, made and reset as the slot asks (power-on, new disk).
DriveDos& Dos(DriveSlot& drive);
void DosSetMessage(DriveDos& dos, int code, int track = 0, int sector = 0);

void DosOpen(DriveSlot& drive, int channel, std::span<const uint8_t> name);
void DosClose(DriveSlot& drive, int channel);
DriveByte DosRead(DriveSlot& drive, int channel);
void DosWrite(DriveSlot& drive, int channel, uint8_t value);
// Whether the channel takes bytes: the command channel and files open for
// writing. The 1541 doesn't answer bytes sent to any other, and the KERNAL
// sets status bit 7 (device not present).
bool DosListens(DriveSlot& drive, int channel);
// The end of a run of bytes sent: a command sent to channel 15 is carried out.
void DosUnlisten(DriveSlot& drive);
