// Where the settings file lives, and opening it to write.
//
// A Tovik_settings.ini beside the program wins (portable use: a program run
// from a USB stick keeps its settings there); otherwise the file is
// $XDG_CONFIG_HOME/tovik/Tovik_settings.ini, by default
// ~/.config/tovik/Tovik_settings.ini. Its folder is made when the file is
// first written. A file that can't be written is reported in the status bar.
#pragma once

#include <string>

class HostServices;
class SettingsFile;
struct Emulator;

// programFolder ends in '/'. Reads XDG_CONFIG_HOME and HOME.
std::string SettingsPath(HostServices& host, const std::string& programFolder);

// Opens the settings file for changes, or starts an empty one when there is
// none yet, making its folder if need be. False (reported in the status bar)
// when the folder can't be made.
bool OpenSettingsToWrite(Emulator& e, SettingsFile& file);
