/*
 * Takes the desktop program from init through open to run, which does the startup and then enters
 * Qt's event loop. Open creates widgets, so a QApplication must exist; start and run dereference
 * program.window, so open must have succeeded.
 */
#include "qt/desktop_program.h"

#include "app/digest.h"
#include "app/program_folder.h"
#include "commands/desktop_startup.h"
#include "commands/desktop_window.h"
#include "qt/add_dialog_qt.h"
#include "qt/block_data_qt.h"
#include "qt/main_window_qt.h"
#include "qt/window_metrics_qt.h"

#include <QApplication>

void desktop_program_init() {
    compute_executable_digest();
}

bool desktop_program_open(DesktopProgram &program) {
    auto *window = new MainWindowQt;
    AddDialogQt *dialog = nullptr;
    DesktopWindow opening{window->ui(),
                          window->task(),
                          window->links,
                          program_folder(),
                          [window, &dialog]() -> std::function<void()> {
                              // dialog is captured by reference, so this must run before
                              // desktop_program_open returns; the returned function keeps its own
                              // copy of the pointer.
                              dialog = new AddDialogQt(window, window->ui());
                              return [made = dialog] { made->open_modal(); };
                          },
                          [window] {
                              window->show();
                              centre_on_screen(window);
                          }};
    if (!desktop_window_open(opening)) {
        // Takes the dialog with it if one was made, since the window is its parent.
        delete window;
        return false;
    }
    new BlockDataQt(*window); // the clipboard, the import and drops; owned by the window
    program = {window, dialog};
    return true;
}

bool desktop_program_start(DesktopProgram &program, int *exitCode) {
    return desktop_startup_run(program.window->ui(), program.window->task(), exitCode);
}

int desktop_program_run(DesktopProgram &program) {
    int code = 0;
    // A false start skips the event loop; code stays 0 unless the startup set it.
    if (!desktop_program_start(program, &code)) return code;
    return QApplication::exec();
}
