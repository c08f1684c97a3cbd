#include "commands/window_close.h"

#include "app/settings_store.h"
#include "commands/task_commands.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <string>

void main_window_close(Ui &ui, WindowTask &task) {
    TaskCloseAnswer answer = task_close_requested(ui, task);
    if (answer == TASK_CLOSE_REFUSED) return;
    // Stored before the program can end, also when the worker ends it after the task.
    std::string folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    settings_write_text(SETTING_DOWNLOAD_FOLDER, folder.c_str(), static_cast<int>(folder.size()) + 1);
    if (answer == TASK_CLOSE_NOW) ui.quit(0);
}
