// Window events and menu commands, once per frame from the frame end, and the
// joystick-key command that waits for a key.
#include "input/input.h"
#include "core/board.h"
#include "media/drive_trap.h"
#include "app/disk_write_back.h"
#include "app/status_message.h"
#include "app/emulator.h"
#include "app/sound.h"
#include "app/program_loader.h"
#include "files/save_state.h"
#include "app/app.h"
#include "app/autostart.h"
#include "app/flip_list.h"
#include "app/machine_choice.h"
#include "app/open_file.h"
#include "app/recent_files.h"
#include "app/remembered_settings.h"
#include "app/settings_file.h"
#include "app/settings_location.h"
#include "app/window_commands.h"

namespace {

// Flips a switch item's check mark and returns the new state.
bool ToggleCheck(HostServices& host, int id) {
    const bool on = host.MenuItemChecked(id) == 0;
    host.SetMenuItemChecked(id, on);
    return on;
}

}  // namespace

void HandleEvents(Emulator& e) {
    PollKeyboard(e);

    for (;;) {
        const WindowEvent event = e.host.NextEvent();
        if (event.kind == WindowEventKind::None) break;
        HandleWindowEvent(e, event);
        // Pausing holds at once; the events after it are taken while paused.
        if (e.front.paused != 0) break;
    }
    PollGamepad(e);
    HoldWhilePaused(e);

    OpenPendingFile(e);  // the command line's file, once the machine is up
    AdvanceAutostart(e);
    WriteBackDisk(e);

    // A paste types one key event per frame as fast as the emulation goes.
    if (!e.keyboard.pasteQueue.empty()) PasteStep(e.keyboard, e.machine.input, CycleCount(e.machine));
    UpdateWarp(e);
    ShowRealDrive(e);
    FollowRunningBoard(e);
}

void UpdateWarp(Emulator& e) {
    FrontEndState& front = e.front;
    HostSettings& settings = front.settings;
    // Every call or byte the drive served keeps it busy for a few frames
    // more, so that a program reading a file byte by byte stays in warp.
    if (DriveActivity(e.machine) != front.driveActivitySeen) {
        front.driveActivitySeen = DriveActivity(e.machine);
        front.driveBusyUntil = front.framesEnded + kDriveBusyFrames;
    }
    // The real drive is busy while its motor turns (which also holds an
    // autostart's wait for its LOAD open); without a disk it only turns
    // while the DOS looks for one in vain, which is no load to hurry.
    if (RealDriveHasDisk(e.machine) && RealDriveFront(e.machine).motor) {
        front.driveBusyUntil = front.framesEnded + kDriveBusyFrames;
    }
    const bool loading = front.framesEnded < front.driveBusyUntil || AutostartUnderWay(e);
    front.warping = settings.warpOn != 0 || (settings.warpWhileLoading != 0 && loading) ? 1 : 0;
    // No pacing (and so no sound) in warp or while a paste is typed; when
    // both have ended the Vsync switch's check mark decides again.
    const bool hold = front.warping != 0 || !e.keyboard.pasteQueue.empty();
    if (hold) {
        settings.vsyncOn = 0;
    } else if (front.pacingHeld != 0) {
        settings.vsyncOn = e.host.MenuItemChecked(kMenuVsync) != 0 ? 1 : 0;
    }
    front.pacingHeld = hold ? 1 : 0;
}

void HandleWindowEvent(Emulator& e, const WindowEvent& event) {
    switch (event.kind) {
        case WindowEventKind::CloseRequest:
            // The rest of the pending events are still handled; the run
            // loop ends the program after this step.
            RequestQuit(e.machine);
            break;
        case WindowEventKind::SizeChanged:
            FitWindowToPicture(e);
            break;
        case WindowEventKind::MenuItem:
            RunMenuCommand(e, event.menuId);
            break;
        case WindowEventKind::FileDropped:
            OpenFile(e, event.path);
            break;
        default:
            break;
    }
}

void RunMenuCommand(Emulator& e, int id) {
    HostServices& host = e.host;
    HostSettings& settings = e.front.settings;
    if (id >= kMenuRecentFirst && id <= kMenuRecentLast) {
        RecentEntryCommand(e, id);
        return;
    }
    switch (id) {
        case kMenuLoad: LoadCommand(e); break;
        case kMenuAttachCartridge: AttachCartridgeCommand(e); break;
        case kMenuDetachCartridge: DetachCartridgeCommand(e); break;
        case kMenuAttach: AttachCommand(e); break;
        case kMenuDetach: DetachImage(e); break;
        case kMenuNextDisk: NextDiskCommand(e); break;
        case kMenuPreviousDisk: PreviousDiskCommand(e); break;
        case kMenuAddToFlipList: AddToFlipListCommand(e); break;
        case kMenuWarp:
            settings.warpOn = ToggleCheck(host, kMenuWarp) ? 1 : 0;
            UpdateWarp(e);
            break;
        case kMenuWarpWhileLoading:
            settings.warpWhileLoading = ToggleCheck(host, kMenuWarpWhileLoading) ? 1 : 0;
            UpdateWarp(e);
            SaveSwitches(e);
            break;
        case kMenuTrueDrive:
            settings.trueDrive = ToggleCheck(host, kMenuTrueDrive) ? 1 : 0;
            SaveSwitches(e);
            UseTrueDriveSetting(e);
            if (settings.trueDrive != 0 && !RealDriveHasRom(e.machine)) SetStatusMessage(e, kNoDosRomNote);
            break;
        case kMenuAutostart:
            ToggleCheck(host, kMenuAutostart);
            SaveSwitches(e);
            break;
        case kMenuSaveState: SaveStateCommand(e); break;
        case kMenuLoadState: LoadStateCommand(e); break;
        case kMenuPaste: PasteClipboard(e); break;
        case kMenuQuit: RequestQuit(e.machine); break;
        case kMenuJoystickPort1:
        case kMenuJoystickPort2:
            if ((id == kMenuJoystickPort1) != (settings.joystickPort == 0)) SwapJoystickPorts(e);
            host.SetMenuItemChecked(id, true);
            break;
        case kMenuSwapPorts: SwapJoystickPorts(e); break;
        case kMenuSymbolicKeys:
            SetSymbolicKeys(e, host.MenuItemChecked(kMenuSymbolicKeys) == 0);
            SaveSwitches(e);
            break;
        case kMenuEnabled:
            SetJoystickKeysOn(e, host.MenuItemChecked(kMenuEnabled) == 0);
            SaveSwitches(e);
            break;
        case kMenuKeyUp: SetJoystickKey(e, 0, "Press Key: Up"); break;
        case kMenuKeyDown: SetJoystickKey(e, 1, "Press Key: Down"); break;
        case kMenuKeyLeft: SetJoystickKey(e, 2, "Press Key: Left"); break;
        case kMenuKeyRight: SetJoystickKey(e, 3, "Press Key: Right"); break;
        case kMenuKeyFire: SetJoystickKey(e, 4, "Press Key: Fire"); break;
        case kMenuOtherKeyUp: SetJoystickKey(e, 5, "Press Key: Up (other port)"); break;
        case kMenuOtherKeyDown: SetJoystickKey(e, 6, "Press Key: Down (other port)"); break;
        case kMenuOtherKeyLeft: SetJoystickKey(e, 7, "Press Key: Left (other port)"); break;
        case kMenuOtherKeyRight: SetJoystickKey(e, 8, "Press Key: Right (other port)"); break;
        case kMenuOtherKeyFire: SetJoystickKey(e, 9, "Press Key: Fire (other port)"); break;
        case kMenuVsync:
            // Pacing follows the check mark except in warp and during a paste.
            // Pacing follows at once unless warp or a paste holds it off.
            settings.vsyncOn = ToggleCheck(host, kMenuVsync) && e.front.pacingHeld == 0 ? 1 : 0;
            SaveSwitches(e);
            break;
        case kMenuSound:
            // Switching on tries the device again when there is none.
            SetSound(e, host.MenuItemChecked(kMenuSound) == 0);
            SaveSwitches(e);
            break;
        case kMenuReset:
            PowerOn(e);  // a full cold start, of the machine chosen; "*ready*" again
            ShowWindowName(e, "");
            break;
        case kMenuMachineLine:
        case kMenuMachineC64:
        case kMenuMachineC64C: ChooseMachineCommand(e, id); break;
        case kMenuSidOfBoard:
        case kMenuSid6581:
        case kMenuSid8580: ChooseSidCommand(e, id); break;
        case kMenuFullScreen: FullScreenCommand(e); break;
        case kMenuScale1: ScaleCommand(e, 1); break;
        case kMenuScale2: ScaleCommand(e, 2); break;
        case kMenuScale3: ScaleCommand(e, 3); break;
        case kMenuPause: PauseCommand(e); break;
        case kMenuKeyboardHelp: KeyboardHelpCommand(e); break;
        case kMenuAbout: AboutCommand(e); break;
        default: break;
    }
}

void SwapJoystickPorts(Emulator& e) {
    HostSettings& settings = e.front.settings;
    HostServices& host = e.host;
    settings.joystickPort ^= 1;
    host.SetMenuItemChecked(kMenuJoystickPort1, settings.joystickPort == 0);
    host.SetMenuItemChecked(kMenuJoystickPort2, settings.joystickPort != 0);
    SetStatusMessage(e, std::string("Joystick port ") + (settings.joystickPort == 0 ? "1" : "2"));
    SaveSwitches(e);
}

namespace {

// NumLock, CapsLock and ScrollLock: keys that switch the host's keyboard
// state, no joystick keys.
bool IsLockKey(int scanCode) { return scanCode == 58 || scanCode == 69 || scanCode == 70; }

}  // namespace

void SetJoystickKey(Emulator& e, int index, const std::string& prompt) {
    if (index < 0 || index > 9) return;
    HostServices& host = e.host;
    SetStatusMessage(e, prompt);

    // The machine stands still while we wait; events other than a close
    // request are taken and dropped. A key already held counts at once.
    int key = 0;
    for (;;) {
        host.TakeKeyboardSnapshot();
        key = 0;
        for (int scanCode = 1; scanCode <= 255; ++scanCode) {
            if (host.KeyDown(scanCode) && !IsLockKey(scanCode)) {
                key = scanCode;
                break;
            }
        }
        if (host.WaitEvent(250).kind == WindowEventKind::CloseRequest) {
            RequestQuit(e.machine);
            return;
        }
        if (key != 0) break;
    }
    HostSettings& settings = e.front.settings;
    (index < 5 ? settings.joystickKeys[index] : settings.otherJoystickKeys[index - 5]) = static_cast<uint8_t>(key);

    // Stored at once, in a settings file made if need be; when it can't be
    // written the key holds until the program ends, and the status bar says so.
    SettingsFile file;
    if (!OpenSettingsToWrite(e, file)) return;
    file.SelectGroup("JoystickKeys");
    for (int i = 0; i < 5; ++i) file.WriteInteger(kJoystickKeyNames[i], settings.joystickKeys[i]);
    for (int i = 0; i < 5; ++i) file.WriteInteger(kOtherJoystickKeyNames[i], settings.otherJoystickKeys[i]);
    CloseSettings(e, file);
}
