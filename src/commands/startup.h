// The Qt-free steps of the program's start-up that the front end runs after creating the main
// window: the start-up thread's body and the one-time offer of a desktop shortcut.
#pragma once

#include "commands/desktop_shortcut.h"
#include "remote/remote_settings.h"

#include <string>

class Ui;
class WindowTask;

// Before the window opens: false when the program runs from inside an archive viewer's temporary
// folder (program_folder_in_archive), after telling the user to unpack it first and opening the
// site's page on unpacking; the program then ends with exit code -1.
bool startup_check_unpacked(Ui &ui, const std::string &programFolder);

// The settings list's verdict as the window shows it: status "1" asks in a "提示" box whether to
// visit the site (Yes opens the page), "2" tells, opens the page and ends the program with 0, no
// answer tells why in an error box and ends it with -1. The message boxes belong to the main window.
// Returns 1 when start-up goes on, 0 when ui was asked to end the program.
int startup_settings_show(Ui &ui, const SettingsVerdict &verdict);

// The start-up thread: the caption "Tamberlow(V8.0)", then the settings list (remote_settings_fetch):
// its User-Agent goes to every task the window starts later (task's user_agent_set), then its verdict
// is shown (startup_settings_show), which may end the program. Returns startup_settings_show's result.
int startup_thread_run(Ui &ui, WindowTask &task);

// Offers the desktop shortcut unless the launcher or the declined marker exists: a Yes/No/Cancel
// question with the relabelled buttons. Yes makes the shortcut (as 快捷方式 does); "不用再提示" (No)
// creates the empty declined marker so the question never comes again; "否(&N)" (Cancel) does
// nothing, so it comes again next time.
void startup_offer_shortcut(Ui &ui, const ShortcutPlaces &places);
