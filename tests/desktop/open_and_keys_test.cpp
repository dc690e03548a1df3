// The Qt program's ways in: its command line, files dropped on the window,
// and left Ctrl as the C= key.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "app/state_files.h"
#include "app/open_file.h"
#include "core/driver.h"
#include "core/memory.h"
#include "files/save_state.h"
#include "tests/desktop/qt_fixture.h"

namespace {

// A status of -1 means there is no exit code: the pipe could not be opened, or the program did not
// end by exiting.
struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// The arguments reach the shell unquoted, so "a.prg b.prg" arrives as two arguments; only the
// program's path is quoted.
ProgramRun RunProgram(const std::string& arguments) {
    // No display at all: help, version and bad options need none.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                std::string(TOVIK_PROGRAM) + "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be unpacked;
    // death by a signal becomes -1 and can't pass for a 0 or a 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(DesktopCommandLine, HelpVersionAndABadOptionAnswerWithoutAWindow) {
    ProgramRun run = RunProgram("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Usage: tovik [FILE] [--roms DIR] [--help] [--version]"), std::string::npos);
    run = RunProgram("--version");
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(run.output.rfind("tovik ", 0), 0u);
    // An unknown option, one file too many, and an option without its value.
    for (const char* bad : {"--bogus", "a.prg b.prg", "--roms"}) {
        run = RunProgram(bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.output.find("Usage: tovik"), std::string::npos) << bad;
    }
}

class QtOpen : public QtHostTest {
protected:
    void SetUp() override {
        Open();
        m.front.settings.vsyncOn = 0;
        ASSERT_TRUE(PowerOn(m));
    }
    // The target counts from the frames already ended, so successive calls add up; the quit flag
    // ends the loop early, since the target might then never be reached.
    void RunFrames(uint64_t frames) {
        const uint64_t target = m.front.framesEnded + frames;
        while (m.front.framesEnded < target && !(m.machine.runFlags & kRunQuit)) RunOneFrame(m);
    }
    // The file is a load address, low byte first, then 16 bytes of code. For 0xC000 that is 00 C0
    // and sixteen 0x60, filling C000 to C00F; the C010 in the status text is one past the last
    // byte.
    std::string Program(const std::string& name, uint16_t address) {
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)};
        for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<uint8_t>(0x60));  // RTS
        return folder.Write(name, bytes);
    }
    // Drags a file's URL over the window and drops it; true if the drag was accepted.
    bool Drop(const QString& url) {
        // sendEvent delivers at once, so the data and both events can live on the stack.
        QMimeData data;
        data.setUrls({QUrl(url)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &enter);
        // A refused drag gets no drop event.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Window(), &drop);
        return true;
    }
};

TEST_F(QtOpen, CommandLineProgramIsLoadedOnceTheMachineIsUp) {
    host.SetMenuItemChecked(kMenuAutostart, false);
    QueueOpen(m, Program("start.prg", 0xC000));
    // One frame short of the start-up count the program must still be waiting; the next frame
    // loads it.
    RunFrames(kStartupFrames - 1);
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0);
    RunFrames(1);
    EXPECT_EQ(m.machine.memory.ram[0xC000], 0x60);
    EXPECT_EQ(Field(0).text().toStdString(), "start.prg loaded (C000 - C010)");
}

TEST_F(QtOpen, CommandLineStateFileContinuesAtOnce) {
    RunFrames(3);
    m.machine.memory.ram[0x3000] = 0x77;
    const std::string path = folder.File("saved.bin");
    ASSERT_EQ(SaveState(m, path), kStateFileSize);
    ASSERT_TRUE(PowerOn(m));
    QueueOpen(m, path);
    // One frame is enough here, where a program waits for kStartupFrames.
    RunFrames(1);
    EXPECT_EQ(m.machine.memory.ram[0x3000], 0x77);
    EXPECT_EQ(Field(0).text().toStdString(), "State loaded");
}

TEST_F(QtOpen, FileDroppedOnTheWindowIsLoaded) {
    EXPECT_FALSE(Drop(QStringLiteral("https://example.org/game.prg"))) << "only local files";
    const std::string path = Program("drop.prg", 0xC100);
    ASSERT_TRUE(Drop(QUrl::fromLocalFile(QString::fromStdString(path)).toString()));
    // Taking the event here keeps it from HandleEvents, so this first drop loads nothing; the
    // second one below goes the whole way into memory.
    const WindowEvent event = host.NextEvent();
    ASSERT_EQ(event.kind, WindowEventKind::FileDropped);
    EXPECT_EQ(event.path, path);

    host.SetMenuItemChecked(kMenuAutostart, false);
    ASSERT_TRUE(Drop(QUrl::fromLocalFile(QString::fromStdString(path)).toString()));
    HandleEvents(m);
    EXPECT_EQ(m.machine.memory.ram[0xC100], 0x60);
    EXPECT_EQ(Field(0).text().toStdString(), "drop.prg loaded (C100 - C110)");
}

TEST_F(QtOpen, LeftCtrlIsTheCommodoreKey) {
    // The code's high nibble picks the column and its low three bits the row bit, which is 0 while
    // the key is held. 117 is 0x75: column 7, bit 5; 114 is 0x72: column 7, bit 2.
    auto held = [&](int code) { return (m.machine.input.matrix.keyColumns[code >> 4] & (1 << (code & 7))) == 0; };
    SendKey(QEvent::KeyPress, Qt::Key_Shift);
    SendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    PollKeyboard(m);
    EXPECT_TRUE(held(117)) << "C=";
    EXPECT_TRUE(held(kMatrixLeftShift)) << "SHIFT + C= switches the character set";
    EXPECT_FALSE(held(114)) << "not CTRL, which is on End";
    SendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Shift);
    PollKeyboard(m);
    EXPECT_FALSE(held(117));
}

}  // namespace
