// A real machine on the Qt host (offscreen in the tests), its window opened
// by the program's own OpenMainWindow, with a settings path in a fresh
// temporary folder and a scripted audio device.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>

#include "app/emulator.h"
#include "core/machine.h"
#include "app/app.h"
#include "desktop/qt_host.h"
#include "tests/support/scripted_host.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_machine.h"

class QtHostTest : public ::testing::Test {
protected:
    QtHostTest() {
        m.front.settingsPath = folder.File(kSettingsFileName);
        m.front.programFolder = folder.Folder();
        m.front.romFolder = TestMachine::SharedRomFolder();
    }

    // Opens the window and lets it appear, taking the events that causes.
    void Open() {
        ASSERT_TRUE(OpenMainWindow(m));
        host.NextEvent();
        QApplication::processEvents();
    }

    QMainWindow& Window() { return *host.Window(); }
    QLabel& Field(int index) { return *host.Status()->Field(index); }

    // A key event as Qt delivers it to the focused picture.
    void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 bool autoRepeat = false) {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(host.Screen(), &event);
    }

    TempFolder folder;
    QtHost host;
    ScriptedAudio audio;
    std::unique_ptr<Emulator> machine = CreateEmulator(host, audio);
    Emulator& m = *machine;
};
