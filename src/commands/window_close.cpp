#include "commands/window_close.h"

#include "app/settings_store.h"
#include "download/task_control.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <string>

void main_window_close(Ui &ui) {
    if (task_close_requested(ui) != TASK_CLOSE_NOW) return;
    std::string folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    settings_write_text(SETTING_DOWNLOAD_FOLDER, folder.c_str(), static_cast<int>(folder.size()) + 1);
    ui.quit(0);
}
