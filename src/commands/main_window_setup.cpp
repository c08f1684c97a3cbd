#include "commands/main_window_setup.h"

#include "app/settings_store.h"
#include "commands/main_window_commands.h"
#include "platform/fs.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

namespace {

int stored_check(const char *name, int fallback) {
    int value = fallback;
    if (!settings_read_dword(name, &value)) return fallback;
    return value != 0 ? 1 : 0;
}

} // namespace

std::string download_folder_stored() {
    char folder[PATH_MAX_GBK + 1] = "";
    int size = sizeof folder;
    if (!settings_read_text(SETTING_DOWNLOAD_FOLDER, folder, &size)) return std::string();
    folder[PATH_MAX_GBK] = '\0'; // a stored text need not end in a zero
    if (folder[0] == '\0' || !platform_is_directory(folder)) return std::string();
    return folder;
}

void main_window_setup(Ui &ui) {
    for (int id :
         {ID_SELECT_ALL, ID_INVERT_SELECTION, ID_DELETE_SELECTED, ID_EXPORT_ADDRESSES, ID_CLEANUP, ID_START})
        ui.control_enable(id, false);

    ui.check_set(ID_CHECK_MAIN, stored_check(SETTING_DOWNLOAD_MAIN, 1));
    ui.check_set(ID_CHECK_COLOUR, stored_check(SETTING_DOWNLOAD_COLOUR, 1));
    ui.check_set(ID_CHECK_DESC, stored_check(SETTING_DOWNLOAD_DESC, 1));
    ui.check_set(ID_CHECK_VIDEO, stored_check(SETTING_DOWNLOAD_VIDEO, 1));
    ui.check_set(ID_CHECK_ADDRESS_FILE, stored_check(SETTING_SAVE_ADDRESS, 0));

    ui.text_set(ID_MIN_WIDTH, "200");
    ui.text_set(ID_MIN_HEIGHT, "200");
    ui.control_enable(ID_MIN_WIDTH, false);
    ui.control_enable(ID_MIN_HEIGHT, false);

    ui.control_enable(ID_OPEN_FOLDER, false);
    ui.text_set(ID_DOWNLOAD_FOLDER, download_folder_stored().c_str());
    // A window system reports the new text as a change of the box, which enables 打开; not every box
    // reports a change made by the program, so the change is carried out here as well.
    main_window_folder_text_changed(ui);

    ui.status_text_set(0, "0 个宝贝");
    ui.status_text_set(1, "");
}
