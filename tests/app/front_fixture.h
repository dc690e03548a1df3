// A machine on the scripted host with its program folder (and so its
// settings file) in a fresh temporary folder, as StartUp would set it up.
#pragma once

#include <gtest/gtest.h>

#include "app/emulator.h"
#include "core/machine.h"
#include "app/app.h"
#include "tests/app/temp_folder.h"
#include "tests/support/test_machine.h"

class FrontEndTest : public ::testing::Test {
protected:
    FrontEndTest() {
        t.host.programFolder = folder.Folder();
        m.front.programFolder = folder.Folder();
        m.front.settingsPath = folder.File(kSettingsFileName);
    }

    // The main window with its menus; reads the settings file if one exists.
    void OpenWindow() { ASSERT_TRUE(OpenMainWindow(m)); }
    void WriteSettings(const std::string& text) { folder.WriteText(kSettingsFileName, text); }
    std::string Settings() const { return folder.ReadText(kSettingsFileName); }
    const std::string& MenuText(int id) const { return t.host.Item(id)->text; }
    bool Checked(int id) const { return t.host.Item(id)->checked; }

    TempFolder folder;
    TestMachine t;
    Emulator& m = *t;
};
