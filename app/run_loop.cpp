// The program's life: the machine, start-up, and the run loop that runs a
// frame, then its frame end, and shows the error dialog.
#include <memory>

#include "app/app.h"
#include "app/autostart.h"
#include "app/command_line.h"
#include "app/open_file.h"
#include "app/remembered_settings.h"
#include "app/rom_search.h"
#include "app/settings_location.h"
#include "core/driver.h"
#include "core/machine.h"
#include "app/audio_feed.h"
#include "files/crt.h"
#include "media/disk_write_back.h"
#include "sid/audio_output.h"

std::unique_ptr<Machine> CreateMachine(HostServices& host, AudioDevice& audio) {
    return std::make_unique<Machine>(host, audio);
}

bool RunOneFrame(Machine& m) {
    if (RunFrame(m) == FrameResult::Ended) EndFrame(m);
    return (m.runFlags & kRunError) == 0;
}

int RunLoop(Machine& m) {
    // Without an audio device the machine runs silent (app/sound.h).
    PowerOn(m);
    // The machine runs a frame and returns; the frame end (picture, sound,
    // pacing, events and every command) runs here, between two frames.
    do {
        RunOneFrame(m);
        if (m.runFlags & kRunError) {
            const MessageResult answer =
                m.host.MessageBox("Error", m.errorText + "\nRestart?", true, MessageButtons::YesNo);
            if (answer == MessageResult::Yes) {
                PowerOn(m);
            } else {
                m.runFlags |= kRunQuit;
            }
        }
    } while (!(m.runFlags & kRunQuit));
    // What was written to the disk goes to its file, even if the drive's
    // motor still turns.
    WriteBackDisk(m, true);
    // Flash a program wrote goes back to its .crt file.
    const std::string flashFailure = SaveCartridgeFlash(m);
    if (!flashFailure.empty()) m.host.MessageBox("Quit", flashFailure, true, MessageButtons::Ok);
    CloseAudio(m.audio, m.audioOutput);
    SaveWindowSize(m);
    m.host.Shutdown();
    // A program ended by an emulation error the user chose not to restart
    // from did not succeed.
    return (m.runFlags & kRunError) ? 1 : 0;
}

int StartUp(Machine& m, const CommandLine& commandLine) {
    m.front.settings = HostSettings{};
    m.front.programFolder = m.host.ProgramFolder();
    m.front.settingsPath = SettingsPath(m.host, m.front.programFolder);
    UseRomImages(m, FindRomImages(m.host, RomSearchFolders(commandLine.romsFolder)));
    const std::string dos = FindDosRom(m.host, RomSearchFolders(commandLine.romsFolder));
    if (!dos.empty()) UseDosRom(m, m.host, dos);
    if (!OpenMainWindow(m)) {
        m.host.Shutdown();
        return 1;
    }
    UseTrueDriveSetting(m);  // as remembered; the power-on resets it with the machine
    if (!commandLine.file.empty()) QueueOpen(m, commandLine.file);
    return RunLoop(m);
}
