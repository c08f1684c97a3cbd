// tamberlow.exe: the desktop program on Windows. A native window over the same core as the terminal
// program; the process ends when the window's message loop does, without waiting for a worker that
// may still be stopping (the close command has stored the settings already).
#include "win32/desktop_program_win32.h"

#include <objbase.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // The shell's folder browser and links need COM on the window's thread.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return -1;
    win32_program_init();
    static Win32Program program;
    int code = 0;
    if (!win32_program_open(program, instance, showCommand, &code)) {
        fflush(stdout);
        ExitProcess(static_cast<UINT>(code));
    }
    code = win32_program_run(program);
    fflush(stdout);
    ExitProcess(static_cast<UINT>(code));
}
