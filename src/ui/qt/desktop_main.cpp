// tamberlow: the desktop program. Qt widgets over the same core as the terminal program: the window
// wires its controls to the Qt-free commands, a start-up thread reads the settings list, and the
// process ends through Ui::quit without waiting for a worker that may still be running.
#include "app/digest.h"
#include "app/settings_store.h"
#include "commands/desktop_shortcut.h"
#include "commands/list_notifications.h"
#include "commands/main_window_commands.h"
#include "commands/main_window_setup.h"
#include "commands/startup.h"
#include "commands/window_close.h"
#include "net/connection.h"
#include "ui/control_ids.h"
#include "ui/qt/add_dialog_qt.h"
#include "ui/qt/main_window_qt.h"
#include "ui/qt/qsettings_store.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void wire(MainWindowQt &window, AddDialogQt &dialog) {
    QtUi &ui = window.ui();
    window.onCommand = [&ui, &dialog](int id) {
        if (id == ID_ADD_ITEM)
            dialog.open_modal();
        else if (id == ID_DOWNLOAD_FOLDER)
            main_window_folder_text_changed(ui);
        else
            main_window_command(ui, id);
    };
    window.onListChanged = [&ui] { main_window_list_changed(ui); };
    window.onListContextMenu = [&ui] { main_window_list_right_click(ui); };
    window.onListDoubleClick = [&ui] { main_window_list_double_click(ui); };
    window.onListDeleteKey = [&ui] { return main_window_list_delete_key(ui); };
    // The close command decides; it ends the program itself (through quit) when the window may close.
    window.onClose = [&ui] {
        main_window_close(ui);
        return false;
    };
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        fputs(u8"tamberlow: 没有图形显示（DISPLAY 未设置）；请在桌面中运行，或用 xvfb-run scripts/run。\n",
              stderr);
        return 1;
    }
    QApplication app(argc, argv);
    static QSettingsStore settings;
    settings_install_store(&settings);
    socket_pool_init();
    ssl_socket_pool_init();
    compute_executable_digest();

    auto *window = new MainWindowQt;
    auto *dialog = new AddDialogQt(window, window->ui());
    wire(*window, *dialog);
    main_window_setup(window->ui());
    window->show();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());

    std::thread(startup_thread_run, std::ref(window->ui())).detach();
    ShortcutPlaces places;
    if (shortcut_places_find(&places)) startup_offer_shortcut(window->ui(), places);

    int code = app.exec();
    // Settings are written by the close command already; a worker that is still stopping is not
    // waited for, and nothing is torn down under it.
    fflush(stdout);
    std::quick_exit(code);
}
