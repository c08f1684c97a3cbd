#include "qt/desktop_program.h"

#include "app/digest.h"
#include "app/program_folder.h"
#include "commands/desktop_shortcut.h"
#include "commands/desktop_startup.h"
#include "commands/list_keeping.h"
#include "commands/list_notifications.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "commands/window_close.h"
#include "qt/add_dialog_qt.h"
#include "qt/block_data_qt.h"
#include "qt/main_window_qt.h"
#include "qt/window_metrics_qt.h"
#include "ui/control_ids.h"

#include <QApplication>

namespace {

void wire(MainWindowQt &window, AddDialogQt &dialog) {
    QtUi &ui = window.ui();
    WindowTask &task = window.task();
    window.onCommand = [&ui, &task, &dialog](int id) {
        main_window_control_used(ui, task, id, [&dialog] { dialog.open_modal(); });
    };
    window.onListChanged = [&ui, &task] { main_window_list_changed(ui, task); };
    window.onListContextMenu = [&ui, &task] { main_window_list_right_click(ui, task); };
    window.onListDoubleClick = [&ui] { main_window_list_double_click(ui); };
    window.onListDeleteKey = [&ui, &task] { return main_window_list_delete_key(ui, task); };
    // The close command decides; it ends the program itself (through quit) when the window may close.
    window.onClose = [&ui, &task] {
        main_window_close(ui, task);
        return false;
    };
}

} // namespace

void desktop_program_init() {
    compute_executable_digest();
}

bool desktop_program_open(DesktopProgram &program) {
    auto *window = new MainWindowQt;
    std::string listFolder = list_keeping_folder();
    if (!startup_check_unpacked(window->ui(), program_folder()) ||
        !list_keeping_claim(window->ui(), listFolder)) {
        delete window;
        return false;
    }
    auto *dialog = new AddDialogQt(window, window->ui());
    wire(*window, *dialog);
    new BlockDataQt(*window); // the clipboard, the import and drops; owned by the window
    main_window_setup(window->ui());
    window->show();
    centre_on_screen(window);
    list_keeping_open(window->ui(), listFolder);
    program = {window, dialog};
    return true;
}

bool desktop_program_start(DesktopProgram &program, int *exitCode) {
    return desktop_startup_run(program.window->ui(), exitCode);
}

int desktop_program_run(DesktopProgram &program) {
    int code = 0;
    if (!desktop_program_start(program, &code)) return code;
    return QApplication::exec();
}
