// The Windows desktop program put together: the main window and the add dialog wired to the
// commands that the Qt window uses too, the window filled from the stored settings, sized, centred
// and shown, then the start-up thread (caption and the settings list, which may end the program),
// the desktop shortcut offer and the message loop.
#pragma once

#include "win32/add_dialog_win32.h"
#include "win32/block_data_win32.h"
#include "win32/main_window_win32.h"

#include <windows.h>

#include <memory>

struct Win32Program {
    MainWindowWin32 window;
    std::unique_ptr<AddDialogWin32> dialog;
    BlockDataWin32 blockData; // the clipboard, the import and drops
};

// Once per process, before the first window: the common controls, the registry store, the
// Windows shortcut kind, the connection pools and the executable's digest. COM must be initialised
// on the calling thread.
void win32_program_init();

// Creates, wires, sets up and shows the window, with the item list kept from the last run. false when
// it cannot be made, or when the program was started from inside an archive or another window of
// this user runs (after the message; it then ends with -1).
bool win32_program_open(Win32Program &program, HINSTANCE instance, int showCommand, int *exitCode);

// Starts the start-up thread (detached: it may end the program), asks about the desktop shortcut and
// runs the message loop; returns the exit code that ended it.
int win32_program_run(Win32Program &program);
