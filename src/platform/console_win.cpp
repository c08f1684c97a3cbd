#include "platform/console.h"

#include "platform/wide_win.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shellapi.h>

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

std::vector<std::string> platform_arguments(int argc, char **argv) {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; i++) {
        std::string text;
        if (!wide_to(CP_UTF8, wide[i], wcslen(wide[i]), text)) break;
        args.push_back(text);
    }
    bool whole = wide != nullptr && args.size() + 1 == static_cast<size_t>(count);
    LocalFree(wide);
    if (whole) return args;
    // The wide command line could not be read: what argv holds is better than nothing.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void platform_write_stdout(const std::string &utf8) {
    static std::once_flag terminalOnce;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    std::wstring wide;
    if (!GetConsoleMode(out, &mode) || !wide_from(CP_UTF8, utf8.data(), utf8.size(), wide)) {
        fwrite(utf8.data(), 1, utf8.size(), stdout);
        fflush(stdout);
        return;
    }
    // The progress line redraws itself with terminal escapes, which a console reads only when asked.
    std::call_once(terminalOnce, [&] { SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING); });
    fflush(stdout); // anything written through the C library first stays in order
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}
