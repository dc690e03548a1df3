// Window events and menu commands, once per frame from the frame end, and the
// joystick-key command that waits for a key.
#include "input/input.h"
#include "core/driver.h"
#include "files/disk_write_back.h"
#include "files/status_message.h"
#include "core/machine.h"
#include "app/sound.h"
#include "files/program_loader.h"
#include "files/save_state.h"
#include "app/app.h"
#include "app/autostart.h"
#include "app/flip_list.h"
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

void HandleEvents(Machine& m) {
    PollKeyboard(m);

    for (;;) {
        const WindowEvent event = m.host.NextEvent();
        if (event.kind == WindowEventKind::None) break;
        HandleWindowEvent(m, event);
        // Pausing holds at once; the events after it are taken while paused.
        if (m.front.paused != 0) break;
    }
    PollGamepad(m);
    HoldWhilePaused(m);

    OpenPendingFile(m);  // the command line's file, once the machine is up
    AdvanceAutostart(m);
    WriteBackDisk(m);

    // A paste types one key event per frame as fast as the emulation goes.
    if (!m.input.pasteQueue.empty()) PasteStep(m.input, m.cpu.cycleCounter);
    UpdateWarp(m);
    ShowRealDrive(m);
}

void UpdateWarp(Machine& m) {
    FrontEndState& front = m.front;
    HostSettings& settings = front.settings;
    // Every call or byte the drive served keeps it busy for a few frames
    // more, so that a program reading a file byte by byte stays in warp.
    if (m.drive.activity != front.driveActivitySeen) {
        front.driveActivitySeen = m.drive.activity;
        front.driveBusyUntil = front.framesEnded + kDriveBusyFrames;
    }
    // The real drive is busy while its motor turns (which also holds an
    // autostart's wait for its LOAD open); without a disk it only turns
    // while the DOS looks for one in vain, which is no load to hurry.
    if (m.realDriveOn != 0 && m.realDrive.disk && DriveMotor(m.realDrive.state)) {
        front.driveBusyUntil = front.framesEnded + kDriveBusyFrames;
    }
    const bool loading = front.framesEnded < front.driveBusyUntil || AutostartUnderWay(m);
    front.warping = settings.warpOn != 0 || (settings.warpWhileLoading != 0 && loading) ? 1 : 0;
    // No pacing (and so no sound) in warp or while a paste is typed; when
    // both have ended the Vsync switch's check mark decides again.
    const bool hold = front.warping != 0 || !m.input.pasteQueue.empty();
    if (hold) {
        settings.vsyncOn = 0;
    } else if (front.pacingHeld != 0) {
        settings.vsyncOn = m.host.MenuItemChecked(kMenuVsync) != 0 ? 1 : 0;
    }
    front.pacingHeld = hold ? 1 : 0;
}

void HandleWindowEvent(Machine& m, const WindowEvent& event) {
    switch (event.kind) {
        case WindowEventKind::CloseRequest:
            // The rest of the pending events are still handled; the run
            // loop ends the program after this step.
            m.runFlags |= kRunQuit;
            break;
        case WindowEventKind::SizeChanged:
            FitWindowToPicture(m);
            break;
        case WindowEventKind::MenuItem:
            RunMenuCommand(m, event.menuId);
            break;
        case WindowEventKind::FileDropped:
            OpenFile(m, event.path);
            break;
        default:
            break;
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
        case kMenuAttachCartridge: AttachCartridgeCommand(m); break;
        case kMenuDetachCartridge: DetachCartridgeCommand(m); break;
        case kMenuAttach: AttachCommand(m); break;
        case kMenuDetach: DetachImage(m); break;
        case kMenuNextDisk: NextDiskCommand(m); break;
        case kMenuPreviousDisk: PreviousDiskCommand(m); break;
        case kMenuAddToFlipList: AddToFlipListCommand(m); break;
        case kMenuWarp:
            settings.warpOn = ToggleCheck(host, kMenuWarp) ? 1 : 0;
            UpdateWarp(m);
            break;
        case kMenuWarpWhileLoading:
            settings.warpWhileLoading = ToggleCheck(host, kMenuWarpWhileLoading) ? 1 : 0;
            UpdateWarp(m);
            SaveSwitches(m);
            break;
        case kMenuTrueDrive:
            settings.trueDrive = ToggleCheck(host, kMenuTrueDrive) ? 1 : 0;
            SaveSwitches(m);
            UseTrueDriveSetting(m);
            if (settings.trueDrive != 0 && !m.realDrive.romLoaded) SetStatusMessage(m, kNoDosRomNote);
            break;
        case kMenuAutostart:
            ToggleCheck(host, kMenuAutostart);
            SaveSwitches(m);
            break;
        case kMenuSaveState: SaveStateCommand(m); break;
        case kMenuLoadState: LoadStateCommand(m); break;
        case kMenuPaste: PasteClipboard(m); break;
        case kMenuQuit: m.runFlags |= kRunQuit; break;
        case kMenuJoystickPort1:
        case kMenuJoystickPort2:
            if ((id == kMenuJoystickPort1) != (settings.joystickPort == 0)) SwapJoystickPorts(m);
            host.SetMenuItemChecked(id, true);
            break;
        case kMenuSwapPorts: SwapJoystickPorts(m); break;
        case kMenuSymbolicKeys:
            SetSymbolicKeys(m, host.MenuItemChecked(kMenuSymbolicKeys) == 0);
            SaveSwitches(m);
            break;
        case kMenuEnabled:
            SetJoystickKeysOn(m, host.MenuItemChecked(kMenuEnabled) == 0);
            SaveSwitches(m);
            break;
        case kMenuKeyUp: SetJoystickKey(m, 0, "Press Key: Up"); break;
        case kMenuKeyDown: SetJoystickKey(m, 1, "Press Key: Down"); break;
        case kMenuKeyLeft: SetJoystickKey(m, 2, "Press Key: Left"); break;
        case kMenuKeyRight: SetJoystickKey(m, 3, "Press Key: Right"); break;
        case kMenuKeyFire: SetJoystickKey(m, 4, "Press Key: Fire"); break;
        case kMenuOtherKeyUp: SetJoystickKey(m, 5, "Press Key: Up (other port)"); break;
        case kMenuOtherKeyDown: SetJoystickKey(m, 6, "Press Key: Down (other port)"); break;
        case kMenuOtherKeyLeft: SetJoystickKey(m, 7, "Press Key: Left (other port)"); break;
        case kMenuOtherKeyRight: SetJoystickKey(m, 8, "Press Key: Right (other port)"); break;
        case kMenuOtherKeyFire: SetJoystickKey(m, 9, "Press Key: Fire (other port)"); break;
        case kMenuVsync:
            // Pacing follows the check mark except in warp and during a paste.
            // Pacing follows at once unless warp or a paste holds it off.
            settings.vsyncOn = ToggleCheck(host, kMenuVsync) && m.front.pacingHeld == 0 ? 1 : 0;
            SaveSwitches(m);
            break;
        case kMenuSound:
            // Switching on tries the device again when there is none.
            SetSound(m, host.MenuItemChecked(kMenuSound) == 0);
            SaveSwitches(m);
            break;
        case kMenuReset:
            PowerOn(m);  // a full cold start; "*ready*" again
            host.SetWindowTitle("Tovik");
            break;
        case kMenuFullScreen: FullScreenCommand(m); break;
        case kMenuScale1: ScaleCommand(m, 1); break;
        case kMenuScale2: ScaleCommand(m, 2); break;
        case kMenuScale3: ScaleCommand(m, 3); break;
        case kMenuPause: PauseCommand(m); break;
        case kMenuKeyboardHelp: KeyboardHelpCommand(m); break;
        case kMenuAbout: AboutCommand(m); break;
        default: break;
    }
}

void SwapJoystickPorts(Machine& m) {
    HostSettings& settings = m.front.settings;
    HostServices& host = m.host;
    settings.joystickPort ^= 1;
    host.SetMenuItemChecked(kMenuJoystickPort1, settings.joystickPort == 0);
    host.SetMenuItemChecked(kMenuJoystickPort2, settings.joystickPort != 0);
    SetStatusMessage(m, std::string("Joystick port ") + (settings.joystickPort == 0 ? "1" : "2"));
    SaveSwitches(m);
}

namespace {

// NumLock, CapsLock and ScrollLock: keys that switch the host's keyboard
// state, no joystick keys.
bool IsLockKey(int scanCode) { return scanCode == 58 || scanCode == 69 || scanCode == 70; }

}  // namespace

void SetJoystickKey(Machine& m, int index, const std::string& prompt) {
    if (index < 0 || index > 9) return;
    HostServices& host = m.host;
    SetStatusMessage(m, prompt);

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
            m.runFlags |= kRunQuit;
            return;
        }
        if (key != 0) break;
    }
    HostSettings& settings = m.front.settings;
    (index < 5 ? settings.joystickKeys[index] : settings.otherJoystickKeys[index - 5]) = static_cast<uint8_t>(key);

    // Stored at once, in a settings file made if need be; when it can't be
    // written the key holds until the program ends, and the status bar says so.
    SettingsFile file;
    if (!OpenSettingsToWrite(m, file)) return;
    file.SelectGroup("JoystickKeys");
    for (int i = 0; i < 5; ++i) file.WriteInteger(kJoystickKeyNames[i], settings.joystickKeys[i]);
    for (int i = 0; i < 5; ++i) file.WriteInteger(kOtherJoystickKeyNames[i], settings.otherJoystickKeys[i]);
    CloseSettings(m, file);
}
