#include "win32/desktop_program_win32.h"

#include "app/digest.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "commands/desktop_startup.h"
#include "commands/list_commands.h"
#include "commands/list_keeping.h"
#include "commands/list_notifications.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "commands/window_close.h"
#include "ui/control_ids.h"
#include "win32/registry_store.h"
#include "win32/resource_ids.h"
#include "win32/shortcut_win32.h"

#include <commctrl.h>

#include <thread>

namespace {

void wire(Win32Program &program) {
    MainWindowWin32 &window = program.window;
    Win32Ui &ui = window.ui();
    WindowTask &task = window.task();
    AddDialogWin32 &dialog = *program.dialog;
    window.onCommand = [&ui, &task, &dialog](int id) {
        main_window_control_used(ui, task, id, [&dialog] { dialog.open_modal(); });
    };
    window.onListChanged = [&ui, &task] { main_window_list_changed(ui, task); };
    window.onListContextMenu = [&ui, &task] { main_window_list_right_click(ui, task); };
    window.onListDoubleClick = [&ui] { main_window_list_double_click(ui); };
    window.onListClick = [&ui] { main_window_list_click(ui); };
    window.onListSelectAll = [&ui] { list_select_all(ui); };
    window.onListDeleteKey = [&ui, &task] { return main_window_list_delete_key(ui, task); };
    // The close command decides; it ends the program itself (through quit) when the window may close.
    window.onClose = [&ui, &task] { main_window_close(ui, task); };
}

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
    static RegistryStore settings;
    settings_install_store(&settings);
    shortcut_use_kind(&WINDOWS_SHORTCUT);
    compute_executable_digest();
}

bool win32_program_open(Win32Program &program, HINSTANCE instance, int showCommand, int *exitCode) {
    *exitCode = 0;
    if (!program.window.create(instance)) return false;
    Win32Ui &ui = program.window.ui();
    std::string listFolder = list_keeping_folder();
    if (!startup_check_unpacked(ui, windows_form(program_folder())) || !list_keeping_claim(ui, listFolder)) {
        *exitCode = -1;
        return false;
    }
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_LARGE));
    program.dialog = std::make_unique<AddDialogWin32>(instance, program.window.handle(), icon, ui);
    wire(program);
    program.blockData.attach(program.window.handle(), ui, program.window.task());
    main_window_setup(ui);
    program.window.show(showCommand);
    list_keeping_open(ui, listFolder);
    return true;
}

int win32_program_run(Win32Program &program) {
    Win32Ui &ui = program.window.ui();
    int code = 0;
    if (!desktop_startup_run(ui, &code)) return code;
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got < 0) return -1;
        TranslateMessage(&message);
        if (!program.window.filter_message(message)) DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
