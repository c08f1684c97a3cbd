/*
 * Brings the main window up in a fixed order: start checks, handlers, control setup, showing, list
 * restoring, watching. The handlers stored in MainWindowLinks forward user actions to the command
 * functions and keep no data of their own beyond the add dialog's opener.
 */
#include "commands/desktop_window.h"

#include "commands/list_commands.h"
#include "commands/list_keeping.h"
#include "commands/list_notifications.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "commands/window_close.h"

void desktop_window_wire(MainWindowLinks &links, Ui &ui, WindowTask &task,
                         std::function<void()> openAddDialog) {
    // The lambdas hold ui and task by reference, so both must live as long as links; the opener is
    // moved in and owned by the handler.
    links.onCommand = [&ui, &task, open = std::move(openAddDialog)](int id) {
        main_window_control_used(ui, task, id, open);
    };
    links.onListChanged = [&ui, &task] { main_window_list_changed(ui, task); };
    links.onListContextMenu = [&ui, &task] { main_window_list_right_click(ui, task); };
    links.onListDoubleClick = [&ui] { main_window_list_double_click(ui); };
    links.onListClick = [&ui] { main_window_list_click(ui); };
    links.onListSelectAll = [&ui] { list_select_all(ui); };
    links.onListDeleteKey = [&ui, &task] { return main_window_list_delete_key(ui, task); };
    links.onClose = [&ui, &task] { main_window_close(ui, task); };
}

bool desktop_window_open(DesktopWindow &window) {
    Ui &ui = window.ui;
    std::string listFolder = list_keeping_folder();
    // The archive check comes first, and when it fails the list folder is not claimed.
    if (!startup_check_unpacked(ui, window.programFolder) || !list_keeping_claim(ui, listFolder))
        return false;
    desktop_window_wire(window.links, ui, window.task, window.makeAddDialog());
    main_window_setup(ui);
    window.show();
    // Must come before the ListWatch is made, or the watch would also react to each restored row.
    list_keeping_open(ui, listFolder);
    // Restored rows were counted once by list_keeping_open; from here every added or deleted row is.
    window.links.listWatch = std::make_unique<ListWatch>(ui, window.task);
    return true;
}
