/*
 * Prepares the process, opens the main window and runs its thread's message loop, in that order.
 * The opening step hands the command layer callbacks, one to make the add dialog and one to show
 * the window, so that layer decides when each happens. Window, dialog and clipboard handling share
 * one Win32Program, which has to outlive the loop.
 */
#include "win32/desktop_program_win32.h"

#include "app/digest.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "commands/desktop_startup.h"
#include "commands/desktop_window.h"
#include "win32/registry_store.h"
#include "win32/resource_ids.h"
#include "win32/shortcut_win32.h"

#include <commctrl.h>

#include <thread>

namespace {

// The program folder as Windows writes it: the program's own paths use "/" (platform/fs.h), while an
// archive viewer's temporary folder is recognised by "\Temp\". No GBK trail byte is "/", so turning
// the separators round cannot split a character.
std::string windows_form(std::string path) {
    for (char &c : path)
        if (c == '/') c = '\\';
    return path;
}

} // namespace

void win32_program_init() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Static, because the settings layer is given only its address and the store has to stay alive
    // after this function returns.
    static RegistryStore settings;
    settings_install_store(&settings);
    shortcut_use_kind(&WINDOWS_SHORTCUT);
    compute_executable_digest();
}

bool win32_program_open(Win32Program &program, HINSTANCE instance, int showCommand, int *exitCode) {
    *exitCode = 0;
    // A window that cannot be made leaves the exit code at 0; a refused opening further down sets
    // -1.
    if (!program.window.create(instance)) return false;
    MainWindowWin32 &window = program.window;
    DesktopWindow opening{window.ui(),
                          window.task(),
                          window.links,
                          windows_form(program_folder()),
                          [&program, instance]() -> std::function<void()> {
                              HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_LARGE));
                              program.dialog = std::make_unique<AddDialogWin32>(
                                  instance, program.window.handle(), icon, program.window.ui());
                              // Holds a plain pointer, valid as long as program.dialog still owns
                              // this dialog.
                              return [dialog = program.dialog.get()] { dialog->open_modal(); };
                          },
                          [&window, showCommand] { window.show(showCommand); }};
    if (!desktop_window_open(opening)) {
        *exitCode = -1;
        return false;
    }
    program.blockData.attach(program.window.handle(), window.ui(), program.window.task());
    return true;
}

int win32_program_run(Win32Program &program) {
    Win32Ui &ui = program.window.ui();
    int code = 0;
    if (!desktop_startup_run(ui, program.window.task(), &code)) return code;
    MSG message;
    BOOL got;
    // GetMessageW has three outcomes: 0 for WM_QUIT, -1 for an error, anything else for a message,
    // so a plain truth test would treat the error as a message.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got < 0) return -1;
        TranslateMessage(&message);
        if (!program.window.filter_message(message)) DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
