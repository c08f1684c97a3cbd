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

// A size box's stored number: "200" when none is stored; a stored text is shown as far as the box
// holds it (7 characters), as typed.
std::string stored_minimum(const char *name) {
    char text[8] = "";
    int size = sizeof text;
    if (!settings_read_text(name, text, &size)) return "200";
    text[sizeof text - 1] = '\0';
    return text;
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

    int filter = stored_check(SETTING_SIZE_FILTER, 0);
    ui.check_set(ID_CHECK_FILTER, filter);
    ui.text_set(ID_MIN_WIDTH, stored_minimum(SETTING_MIN_WIDTH).c_str());
    ui.text_set(ID_MIN_HEIGHT, stored_minimum(SETTING_MIN_HEIGHT).c_str());
    ui.control_enable(ID_MIN_WIDTH, filter != 0);
    ui.control_enable(ID_MIN_HEIGHT, filter != 0);

    ui.control_enable(ID_OPEN_FOLDER, false);
    ui.text_set(ID_DOWNLOAD_FOLDER, download_folder_stored().c_str());
    // A window system reports the new text as a change of the box, which enables 打开; not every box
    // reports a change made by the program, so the change is carried out here as well.
    main_window_folder_text_changed(ui);

    ui.status_text_set(0, "0 个宝贝");
    ui.status_text_set(1, "");
}
