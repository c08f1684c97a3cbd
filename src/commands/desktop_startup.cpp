/*
 * Runs the start-up thread beside the shortcut question, then turns a quit request into the return
 * value.
 */
#include "commands/desktop_startup.h"

#include "commands/desktop_shortcut.h"
#include "commands/startup.h"
#include "ui/ui.h"

#include <functional>
#include <thread>

bool desktop_startup_run(Ui &ui, WindowTask &task, int *exitCode) {
    // The detached thread holds references, so ui and task must outlive it.
    std::thread(startup_thread_run, std::ref(ui), std::ref(task)).detach();
    ShortcutPlaces places;
    if (shortcut_places_find(&places)) startup_offer_shortcut(ui, places);
    return !ui.quit_requested(exitCode);
}
