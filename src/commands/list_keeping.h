// The desktop program keeps its item list between runs (items/list_store.h) and runs once per user:
// where the list's file lives, the one-window check, and the restore into the list view at start-up.
#pragma once

#include <string>

class Ui;

inline constexpr const char *LIST_FILE_NAME = "items.sqlite3";
inline constexpr const char *LIST_LOCK_NAME = "tamberlow.lock";
inline constexpr const char *ALREADY_RUNNING_TEXT = "程序已经在运行";

// The folder of the list's file (GBK): on Windows %APPDATA%\TamberlowPics, elsewhere
// $XDG_DATA_HOME/TamberlowPics, else $HOME/.local/share/TamberlowPics; "" when the environment
// names none. Nothing is created.
std::string list_keeping_folder();

// Before the window shows: makes the folder and takes the one-window lock in it. false, after telling
// the user "程序已经在运行", when another window of this user runs; the program then ends. A folder
// that cannot be made or locked does not stop the program (the list store says so when it opens).
bool list_keeping_claim(Ui &ui, const std::string &folder);

// After the window was set up: restores the stored list into the item list (the list view follows),
// makes the count, the controls and the clean-up caption once (the window's ListWatch starts after), tells
// the user once when the file had to be set aside or cannot be kept, and from then on tells the user
// when a change could not be written.
void list_keeping_open(Ui &ui, const std::string &folder);
