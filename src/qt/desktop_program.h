// The desktop program put together: the main window and the add dialog wired to the Qt-free
// commands, the window filled from the stored settings, shown and centred, then the start-up thread
// (caption and the settings list, which may end the program) and the desktop shortcut offer. The
// program's entry and the end-to-end tests build it the same way.
#pragma once

class AddDialogQt;
class MainWindowQt;

struct DesktopProgram {
    MainWindowQt *window; // deletes itself on close; owns the dialog
    AddDialogQt *dialog;
};

// Once per process, before the first window: the connection pools and the executable's digest.
void desktop_program_init();

// Creates, wires, sets up and shows the window, with the item list kept from the last run. The
// settings store must be installed. false (nothing shown but the message) when the program was
// started from inside an archive or another window of this user runs: it then ends with -1.
bool desktop_program_open(DesktopProgram &program);

// Starts the start-up thread (detached: it may end the program) and asks about the desktop shortcut
// (desktop_startup_run). false, with the code in *exitCode, when the program was asked to end meanwhile.
bool desktop_program_start(DesktopProgram &program, int *exitCode);

// desktop_program_start, then the application's event loop; the code the program ends with.
int desktop_program_run(DesktopProgram &program);
