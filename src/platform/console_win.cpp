#include "platform/console.h"

#include <atomic>
#include <cstdlib>
#include <windows.h>

namespace {

std::atomic<int> interrupts{0};
std::atomic<int> secondInterruptExitCode{1};

// Windows calls this on a thread of its own for Ctrl+C and Ctrl+Break; TRUE means handled.
BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (interrupts.fetch_add(1) >= 1) _exit(secondInterruptExitCode.load());
    return TRUE;
}

} // namespace

bool platform_stdout_is_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int platform_terminal_columns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 80;
    int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

void platform_watch_interrupts(int exitCode) {
    secondInterruptExitCode.store(exitCode);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

int platform_interrupts() {
    return interrupts.load();
}

void platform_hold_interrupts(bool) {
    // The console's handler runs on a thread of its own and never interrupts the program's threads,
    // so there is nothing to hold back from a worker.
}
