// The program's life: the machine, start-up, and the run loop that runs a
// frame, then its frame end, and shows the error dialog.
#include <memory>

#include "app/cartridge_files.h"
#include "app/app.h"
#include "app/autostart.h"
#include "app/command_line.h"
#include "app/open_file.h"
#include "app/remembered_settings.h"
#include "app/rom_search.h"
#include "app/settings_location.h"
#include "core/board.h"
#include "app/emulator.h"
#include "app/audio_feed.h"
#include "files/crt.h"
#include "app/disk_write_back.h"
#include "sid/audio_output.h"

std::unique_ptr<Emulator> CreateEmulator(HostServices& host, AudioDevice& audio) {
    return std::make_unique<Emulator>(host, audio);
}

bool RunOneFrame(Emulator& e) {
    if (RunFrame(e.machine) == FrameResult::Ended) EndFrame(e);
    return !EmulationFailed(e.machine);
}

int RunLoop(Emulator& e) {
    // Without an audio device the machine runs silent (app/sound.h).
    PowerOn(e);
    // The machine runs a frame and returns; the frame end (picture, sound,
    // pacing, events and every command) runs here, between two frames.
    do {
        RunOneFrame(e);
        if (EmulationFailed(e.machine)) {
            const MessageResult answer =
                e.host.MessageBox("Error", EmulationErrorText(e.machine) + "\nRestart?", true, MessageButtons::YesNo);
            if (answer == MessageResult::Yes) {
                PowerOn(e);
            } else {
                RequestQuit(e.machine);
            }
        }
    } while (!QuitRequested(e.machine));
    // What was written to the disk goes to its file, even if the drive's
    // motor still turns.
    WriteBackDisk(e, true);
    // Flash a program wrote goes back to its .crt file.
    const std::string flashFailure = SaveCartridgeFlash(e);
    if (!flashFailure.empty()) e.host.MessageBox("Quit", flashFailure, true, MessageButtons::Ok);
    CloseAudio(e.audio, SoundOutput(e.machine));
    SaveWindowSize(e);
    e.host.Shutdown();
    // A program ended by an emulation error the user chose not to restart
    // from did not succeed.
    return EmulationFailed(e.machine) ? 1 : 0;
}

int StartUp(Emulator& e, const CommandLine& commandLine) {
    e.front.settings = HostSettings{};
    e.front.programFolder = e.host.ProgramFolder();
    e.front.settingsPath = SettingsPath(e.host, e.front.programFolder);
    UseRomImages(e, FindRomImages(e.host, RomSearchFolders(commandLine.romsFolder)));
    const std::string dos = FindDosRom(e.host, RomSearchFolders(commandLine.romsFolder));
    if (!dos.empty()) UseDosRom(e, e.host, dos);
    if (!OpenMainWindow(e)) {
        e.host.Shutdown();
        return 1;
    }
    UseTrueDriveSetting(e);  // as remembered; the power-on resets it with the machine
    if (!commandLine.file.empty()) QueueOpen(e, commandLine.file);
    return RunLoop(e);
}
