/*
 * Answers opens, closes, reads and writes on sixteen drive channels with the replies of a 1541,
 * working on an in-memory disk. DosOpen copies a whole file into its channel, or starts an empty
 * or appended one; DosRead then drains that copy, DosWrite grows it, and DosClose puts it on the
 * disk. Bytes for channel 15 collect in a buffer until DosUnlisten hands them to Execute, and the
 * outcome of an open, command or written close goes to the single reply buffer that channel 15
 * reads. The public calls reach the state through Dos, which applies a pending reset first; the
 * helpers use drive.dos directly and rely on that having happened. Successful changes to the disk
 * set imageChanged.
 */
#include "media/drive_dos.h"

#include <algorithm>
#include <string>

#include "core/drive_slot.h"
#include "files/cbm_name.h"
#include "files/d64.h"

namespace {

constexpr uint8_t kReturn = 0x0D;
constexpr std::size_t kLongestCommand = 41;  // its buffer holds the carriage return too
constexpr uint8_t kStatusEnd = 0x40;
constexpr uint8_t kStatusNothing = 0x42;

// The values are the numbers sent to the computer. Results of the D64 functions go out through the
// same numbering, and kOk must stay zero because TwoNames' callers test its result as a condition.
enum Message : int {
    kOk = 0,
    kFilesScratched = 1,
    kWriteProtect = 26,
    kSyntaxGeneral = 30,
    kSyntaxCommand = 31,
    kSyntaxLong = 32,
    kSyntaxName = 33,
    kSyntaxNoName = 34,
    kFileNotFound = 62,
    kFileExists = 63,
    kTypeMismatch = 64,
    kWriteFileOpen = 60,
    kNoChannel = 70,
    kDosVersion = 73,
    kNotReady = 74,
};

// The space at the start of some texts is part of the message, since DosSetMessage puts only a
// comma before the text.
const char* MessageText(int code) {
    switch (code) {
        case kOk: return " OK";
        case kFilesScratched: return " FILES SCRATCHED";
        case kWriteProtect: return " WRITE PROTECT ON";
        case kSyntaxGeneral: case kSyntaxCommand: case kSyntaxLong: case kSyntaxName: case kSyntaxNoName: return "SYNTAX ERROR";
        case kWriteFileOpen: return " WRITE FILE OPEN";
        case 61: return " FILE NOT OPEN";
        case kFileNotFound: return " FILE NOT FOUND";
        case kFileExists: return " FILE EXISTS";
        case kTypeMismatch: return " FILE TYPE MISMATCH";
        case kNoChannel: return "NO CHANNEL";
        case kDosDirError: return "DIR ERROR";
        case kDosDiskFull: return "DISK FULL";
        case kDosVersion: return "CBM DOS V2.6 1541";
        case kNotReady: return "DRIVE NOT READY";
        default: return "ERROR";
    }
}

// Keeps the last two decimal digits, so 7 gives "07" and 123 gives "23".
std::string TwoDigits(int value) { return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10); }

// Drops every channel with its unsaved data, and any unread reply. The message has to come after
// the assignment, which would otherwise wipe it.
void Reset(DriveDos& dos) {
    dos = DriveDos{};
    DosSetMessage(dos, kDosVersion);
}

bool HasWildcards(std::span<const uint8_t> name) {
    return std::any_of(name.begin(), name.end(), [](uint8_t c) { return c == '*' || c == '?'; });
}

// The part after the drive's "0:" or ":".
std::vector<uint8_t> AfterColon(std::span<const uint8_t> text) {
    // Only the first colon counts, and text without one is returned whole: "S0:A,0:B" gives
    // "A,0:B", so callers with a list apply this again to each part.
    const auto colon = std::find(text.begin(), text.end(), ':');
    if (colon == text.end()) return {text.begin(), text.end()};
    return {colon + 1, text.end()};
}

// There is at least one part, even for empty text, so callers may use parts[0] unchecked.
// Neighbouring separators give empty parts: "A,,B" splits into "A", "" and "B".
std::vector<std::vector<uint8_t>> Split(std::span<const uint8_t> text, uint8_t separator) {
    std::vector<std::vector<uint8_t>> parts(1);
    for (const uint8_t c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

struct OpenName {
    std::vector<uint8_t> name;
    uint8_t type = 0;  // 0: not given
    uint8_t mode = 0;  // 'R', 'W', 'A', 'M'; 0: not given
    bool replace = false;
};

// "@0:GAME,S,W" sets replace, loses "0:", and splits into the name GAME, type SEQ and mode 'W'.
OpenName ParseName(std::span<const uint8_t> text) {
    OpenName parsed;
    std::vector<uint8_t> rest(text.begin(), text.end());
    if (!rest.empty() && rest[0] == '@') {
        parsed.replace = true;
        rest.erase(rest.begin());
    }
    const auto colon = std::find(rest.begin(), rest.end(), ':');
    // A colon counts as the end of a drive prefix only at the first or second place; in "AB:C" it
    // stands third and stays in the name.
    if (colon != rest.end() && colon - rest.begin() <= 1) rest.erase(rest.begin(), colon + 1);
    const auto parts = Split(rest, ',');
    parsed.name = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        // Only the first letter of a part is looked at, so "SEQ" works as "S" does. Type and mode
        // may come in either order, a later part overrides an earlier one of its kind, and unknown
        // letters are ignored.
        switch (parts[i][0]) {
            case 'S': parsed.type = kFileSeq; break;
            case 'P': parsed.type = kFilePrg; break;
            case 'U': parsed.type = kFileUsr; break;
            case 'L': parsed.type = kFileRel; break;
            case 'D': parsed.type = kFileDel; break;
            case 'R': case 'W': case 'A': case 'M': parsed.mode = parts[i][0]; break;
            default: break;
        }
    }
    return parsed;
}

// Gives the first match in directory order, or null. The pointer leads into disk.entries, so it
// must not be used after a call that changes the disk.
const D64Entry* FindEntry(const D64Disk& disk, std::span<const uint8_t> pattern, bool unclosedToo) {
    for (const D64Entry& entry : disk.entries) {
        // The low three bits hold the file type and kFileClosed is a separate flag. A DEL entry
        // without that flag is passed over even when unclosed files are wanted.
        if ((entry.type & 7) == kFileDel && !(entry.type & kFileClosed)) continue;
        if (!unclosedToo && !(entry.type & kFileClosed)) continue;
        if (CbmNameMatches(pattern, CbmNameBytes(entry.name))) return &entry;
    }
    return nullptr;
}

constexpr int kDirectoryTrack = 18;

// The DOS finds the notch covered when it comes to write the first block a
// command changes: the BAM (18,0) for a new file, the directory sector of
// the entry for a scratch or rename.
bool Writable(DriveSlot& drive, int sector = 0) {
    // On refusal the message is already set when this returns false, so the caller only has to
    // return.
    if (drive.writeProtected) DosSetMessage(*drive.dos, kWriteProtect, kDirectoryTrack, sector);
    return !drive.writeProtected;
}

// The directory sector holding the first entry the pattern matches (0 for
// none), as the DOS finds it along the directory's chain.
int DirectorySectorOf(const D64Disk& disk, std::span<const uint8_t> pattern) {
    // Zero can stand for "none" because sector 0 of the directory track is the BAM and holds no
    // entries.
    for (const D64Entry& entry : disk.entries) {
        if ((entry.type & 7) != kFileDel && CbmNameMatches(pattern, CbmNameBytes(entry.name))) {
            return entry.directorySector;
        }
    }
    return 0;
}

// The 1541 has buffers for three files besides the command channel.
constexpr int kMaxFiles = 3;

// A file being written reaches the disk only at DosClose, so the directory can't tell that it is
// in use. Without this check a reader would get "not found", or the old contents of a file being
// replaced.
bool BeingWritten(const DriveDos& dos, std::span<const uint8_t> pattern) {
    return std::any_of(dos.channels.begin(), dos.channels.end(), [&](const DriveChannel& channel) {
        return channel.mode == DriveChannel::kWrite && CbmNameMatches(pattern, channel.name);
    });
}

void OpenForReading(DriveSlot& drive, DriveChannel& channel, const OpenName& open) {
    DriveDos& dos = *drive.dos;
    const D64Disk& disk = *drive.disk;
    if (open.name.empty()) return DosSetMessage(dos, kSyntaxNoName);
    if (open.name[0] == '$') {
        // The listing is built once, at open, so later changes to the disk don't show in it.
        std::vector<uint8_t> listing = D64DirectoryProgram(disk, AfterColon(std::span<const uint8_t>(open.name).subspan(1)));
        channel.data = std::move(listing);
    } else if (open.name[0] == '#') {
        channel.data.assign(kSectorSize, 0);  // a buffer: the drive's memory is not there to read
    } else {
        if (BeingWritten(dos, open.name)) return DosSetMessage(dos, kWriteFileOpen);
        // Mode 'M' is the one way to read a file that was never properly closed; other modes
        // answer that it isn't found.
        const D64Entry* entry = FindEntry(disk, open.name, open.mode == 'M');
        if (!entry) return DosSetMessage(dos, kFileNotFound);
        if (open.type != 0 && open.type != (entry->type & 7)) return DosSetMessage(dos, kTypeMismatch);
        std::string error;
        auto data = ReadD64File(disk, *entry, error);
        if (!data) return DosSetMessage(dos, kDosDirError);
        channel.data = std::move(*data);
    }
    // Set only after everything has succeeded. An early return leaves the kFailed that DosOpen put
    // there, and DosRead then has nothing to send.
    channel.mode = DriveChannel::kRead;
    DosSetMessage(dos, kOk);
}

// Checks the request and prepares the channel; the disk itself is not touched before DosClose.
// Write protection is tested first, so on a protected disk 26 hides errors in the name.
void OpenForWriting(DriveSlot& drive, DriveChannel& channel, const OpenName& open, bool programByDefault) {
    DriveDos& dos = *drive.dos;
    if (!Writable(drive)) return;
    if (open.name.empty()) return DosSetMessage(dos, kSyntaxNoName);
    if (HasWildcards(open.name)) return DosSetMessage(dos, kSyntaxName);
    // A longer name is cut to the sixteen characters an entry holds.
    const std::span<const uint8_t> name(open.name.data(), std::min(open.name.size(), kCbmNameLength));
    // The lookup uses the cut name, so a twenty-character name collides with an entry equal to its
    // first sixteen. Unclosed files count as existing too.
    const D64Entry* existing = FindEntry(*drive.disk, name, true);
    channel.type = open.type != 0 ? open.type : static_cast<uint8_t>(programByDefault ? kFilePrg : kFileSeq);
    if (open.mode == 'A') {
        if (!existing) return DosSetMessage(dos, kFileNotFound);
        std::string error;
        auto data = ReadD64File(*drive.disk, *existing, error);
        if (!data) return DosSetMessage(dos, kDosDirError);
        // Appending loads the old contents, lets DosWrite add to them and writes the whole back at
        // close. That is why replace is set, and why the existing file's type wins over one given
        // in the name.
        channel.data = std::move(*data);
        channel.type = existing->type & 7;
        channel.replace = true;
    } else {
        if (existing && !open.replace) return DosSetMessage(dos, kFileExists);
        channel.replace = open.replace;
    }
    channel.name.assign(name.begin(), name.end());
    // From here DosListens accepts the channel, BeingWritten sees its name and DosClose will write
    // it; a failed open gets none of this.
    channel.mode = DriveChannel::kWrite;
    DosSetMessage(dos, kOk);
}

// Reports a disk operation's result and marks the image as changed only on success. The flag is
// never cleared here, so a failure after an earlier change doesn't lose that change.
void Finish(DriveSlot& drive, int code) {
    if (code == kOk) drive.imageChanged = true;
    DosSetMessage(*drive.dos, code);
}

// "NEW=OLD" into its two names.
// Without an '=' the DOS answers 30, with a name missing 34.
int TwoNames(std::span<const uint8_t> arguments, std::vector<uint8_t>& first, std::vector<uint8_t>& second) {
    // "R0:NEW=0:OLD" first becomes "NEW=0:OLD", then "NEW" and "0:OLD", and the second loses its
    // prefix below. A second '=' makes three parts and is refused like a missing one.
    const auto parts = Split(AfterColon(arguments), '=');
    if (parts.size() != 2) return kSyntaxGeneral;
    if (parts[0].empty() || parts[1].empty()) return kSyntaxNoName;
    first = AfterColon(parts[0]);
    second = AfterColon(parts[1]);
    return kOk;
}

// Takes the command by value, so a reset that clears the drive's state can't pull it away. Each
// path through here leaves a reply in place.
void Execute(DriveSlot& drive, std::vector<uint8_t> command) {
    DriveDos& dos = *drive.dos;
    if (!drive.disk) return DosSetMessage(dos, kNotReady);
    D64Disk& disk = *drive.disk;
    while (!command.empty() && command.back() == kReturn) command.pop_back();
    // The DOS takes a command of up to 41 characters; a carriage return
    // alone is no command.
    if (command.empty()) return DosSetMessage(dos, kSyntaxCommand);
    if (command.size() > kLongestCommand) return DosSetMessage(dos, kSyntaxLong);
    const auto starts = [&](const char* text) {
        const std::string prefix(text);
        return command.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), command.begin());
    };
    // N, S, R and C need a colon somewhere after the letter; without it they fall through to the
    // last branch and answer 31. Letters between are ignored, so "SCRATCH:A" works as "S:A".
    const bool hasColon = std::find(command.begin(), command.end(), ':') != command.end();
    if (starts("M-R")) {
        // The sixth byte is the number of bytes asked for; missing or zero means one.
        const std::size_t count = command.size() > 5 && command[5] != 0 ? command[5] : 1;
        // Filled directly, not through DosSetMessage, because the answer is raw bytes with no
        // carriage return. The position must be rewound by hand for the same reason.
        dos.reply.assign(count, 0);
        dos.replyPosition = 0;
    } else if (starts("M-W") || starts("M-E") || starts("B-") || starts("U1") || starts("U2") || starts("UA") ||
               starts("UB") || starts("P") || starts("I")) {
        DosSetMessage(dos, kOk);
    } else if (starts("UJ") || starts("U:") || starts("UI") || starts("U9")) {
        Reset(dos);
    } else if (starts("V")) {
        if (Writable(drive)) Finish(drive, D64Validate(disk));
    } else if (starts("N") && hasColon) {
        if (!Writable(drive)) return;
        const auto parts = Split(AfterColon(command), ',');
        if (parts[0].empty()) return DosSetMessage(dos, kSyntaxNoName);
        // A missing ID is passed as an empty span, which tells it apart from one that was given.
        D64Format(disk, parts[0], parts.size() > 1 ? std::span<const uint8_t>(parts[1]) : std::span<const uint8_t>());
        Finish(drive, kOk);
    } else if (starts("S") && hasColon) {
        const auto patterns = Split(AfterColon(command), ',');
        // The refusal names the directory sector of the first pattern that matches an entry. If
        // none matches there is nothing to refuse, and the command goes on to the count below.
        if (drive.writeProtected) {
            for (const auto& pattern : patterns) {
                const std::vector<uint8_t> name = AfterColon(pattern);
                const int sector = name.empty() ? 0 : DirectorySectorOf(disk, name);
                // Writable is called for the message it sets; the cast drops its result, which a
                // void function can't return.
                if (sector != 0) return static_cast<void>(Writable(drive, sector));
            }
        }
        int scratched = 0;
        for (const auto& pattern : patterns) {
            const std::vector<uint8_t> name = AfterColon(pattern);
            if (!name.empty()) scratched += D64Scratch(disk, name);
        }
        // Finish doesn't fit here: success is code 1, and the image has changed only if something
        // was scratched. The count travels in the track field, so two files give "01, FILES
        // SCRATCHED,02,00".
        if (scratched > 0) drive.imageChanged = true;
        DosSetMessage(dos, kFilesScratched, scratched);
    } else if (starts("R") && hasColon) {
        std::vector<uint8_t> newName, oldName;
        // A result of kOk is zero and skips the return.
        if (const int syntax = TwoNames(command, newName, oldName)) return DosSetMessage(dos, syntax);
        if (!Writable(drive, DirectorySectorOf(disk, oldName))) return;
        if (HasWildcards(newName)) return DosSetMessage(dos, kSyntaxName);
        Finish(drive, D64Rename(disk, newName, oldName));
    } else if (starts("C") && hasColon) {
        std::vector<uint8_t> newName, oldName;
        if (const int syntax = TwoNames(command, newName, oldName)) return DosSetMessage(dos, syntax);
        if (!Writable(drive)) return;
        const D64Entry* entry = FindEntry(disk, oldName, false);
        if (!entry) return DosSetMessage(dos, kFileNotFound);
        std::string error;
        const auto data = ReadD64File(disk, *entry, error);
        if (!data) return DosSetMessage(dos, kDosDirError);
        // The contents were read into their own buffer and the type is taken before the call
        // starts, so it does no harm if adding the new file moves the entries. The final false
        // means an existing file is not to be replaced.
        Finish(drive, D64WriteFile(disk, newName, entry->type & 7, *data, false));
    } else {
        DosSetMessage(dos, kSyntaxCommand);
    }
}

}  // namespace

// A reset overwrites the object in place, so references obtained earlier stay valid but see
// cleared channels.
DriveDos& Dos(DriveSlot& drive) {
    if (!drive.dos) drive.dos = std::make_shared<DriveDos>();
    if (drive.resetPending) {
        drive.resetPending = false;
        Reset(*drive.dos);
    }
    return *drive.dos;
}

// Code 26 with track 18 and sector 0 becomes "26, WRITE PROTECT ON,18,00" and a carriage return.
// It replaces any reply not yet read, so only the latest outcome is kept.
void DosSetMessage(DriveDos& dos, int code, int track, int sector) {
    const std::string text = TwoDigits(code) + "," + MessageText(code) + "," + TwoDigits(track) + "," + TwoDigits(sector);
    dos.reply.assign(text.begin(), text.end());
    dos.reply.push_back(kReturn);
    dos.replyPosition = 0;
}

// The channel must be 0 to 15, as it is used as an index unchecked. On 15 the name is a command
// and is carried out at once.
void DosOpen(DriveSlot& drive, int channel, std::span<const uint8_t> name) {
    DriveDos& dos = Dos(drive);
    if (channel == kCommandChannel) {
        Execute(drive, {name.begin(), name.end()});
        return;
    }
    DriveChannel& opened = dos.channels[static_cast<std::size_t>(channel)];
    opened = DriveChannel{};
    // Marked failed before the checks, so that each early return leaves it so, and so that the
    // count below doesn't include this channel itself.
    opened.mode = DriveChannel::kFailed;
    if (!drive.disk) return DosSetMessage(dos, kNotReady);
    const auto open = std::count_if(dos.channels.begin(), dos.channels.end(), [](const DriveChannel& other) {
        return other.mode == DriveChannel::kRead || other.mode == DriveChannel::kWrite;
    });
    if (open >= kMaxFiles) return DosSetMessage(dos, kNoChannel);
    const OpenName parsed = ParseName(name);
    // Channel 0 reads and channel 1 writes whatever mode the name gives; only the others follow
    // it.
    const bool writing = channel == 1 || (channel != 0 && (parsed.mode == 'W' || parsed.mode == 'A'));
    if (writing) {
        OpenForWriting(drive, opened, parsed, channel == 1);
    } else {
        OpenForReading(drive, opened, parsed);
    }
}

void DosClose(DriveSlot& drive, int channel) {
    DriveDos& dos = Dos(drive);
    if (channel == kCommandChannel) {
        // Closing the command channel closes every file.
        DosUnlisten(drive);
        for (int other = 0; other < kCommandChannel; ++other) DosClose(drive, other);
        return;
    }
    DriveChannel& closing = dos.channels[static_cast<std::size_t>(channel)];
    if (closing.mode == DriveChannel::kWrite && drive.disk) {
        // This is where a written file reaches the disk, so errors such as a full disk show up
        // only now, in the reply.
        Finish(drive, D64WriteFile(*drive.disk, closing.name, closing.type, closing.data, closing.replace));
    }
    // Frees the buffer and gives back one of the three file places, even if writing failed.
    closing = DriveChannel{};
}

DriveByte DosRead(DriveSlot& drive, int channel) {
    DriveDos& dos = Dos(drive);
    if (channel == kCommandChannel) {
        if (dos.reply.empty()) DosSetMessage(dos, kOk);
        // The position is always inside the reply here, because the block below puts in a fresh
        // message as soon as the last byte is taken. "00, OK,00,00" with its carriage return is 13
        // bytes, and the thirteenth carries $40.
        DriveByte byte{dos.reply[dos.replyPosition++], 0};
        if (dos.replyPosition >= dos.reply.size()) {
            byte.status = kStatusEnd;
            DosSetMessage(dos, kOk);
        }
        return byte;
    }
    DriveChannel& reading = dos.channels[static_cast<std::size_t>(channel)];
    // Covers closed, failed and written channels, empty files, and reads past the end.
    if (reading.mode != DriveChannel::kRead || reading.position >= reading.data.size()) return {kReturn, kStatusNothing};
    DriveByte byte{reading.data[reading.position++], 0};
    if (reading.position >= reading.data.size()) byte.status = kStatusEnd;
    return byte;
}

bool DosListens(DriveSlot& drive, int channel) {
    return channel == kCommandChannel || Dos(drive).channels[static_cast<std::size_t>(channel)].mode == DriveChannel::kWrite;
}

void DosWrite(DriveSlot& drive, int channel, uint8_t value) {
    DriveDos& dos = Dos(drive);
    if (channel == kCommandChannel) {
        // The limit lies above kLongestCommand on purpose: an overlong command is still stored as
        // too long, and Execute can answer 32 instead of running a cut one.
        if (dos.command.size() < 64) dos.command.push_back(value);
        return;
    }
    DriveChannel& writing = dos.channels[static_cast<std::size_t>(channel)];
    // A 1541 disk holds less than this; the cap keeps a runaway writer bounded.
    if (writing.mode == DriveChannel::kWrite && writing.data.size() < kD64Size40) writing.data.push_back(value);
}

void DosUnlisten(DriveSlot& drive) {
    DriveDos& dos = Dos(drive);
    // The end of ordinary file data also comes through here, and must leave the current message
    // alone.
    if (dos.command.empty()) return;
    std::vector<uint8_t> command;
    // Emptied before anything runs, so the command is carried out once, and is dropped when there
    // is no disk.
    command.swap(dos.command);
    if (drive.disk) Execute(drive, std::move(command));
}
