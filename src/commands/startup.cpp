/*
 * Decides at start-up whether the program may go on, and offers the desktop shortcut. The
 * unpacking check comes before the window; the thread's body then fetches the remote settings,
 * hands their User-Agent to the window's task and turns the verdict into a message, a page or a
 * request to quit. The shortcut offer keeps its memory on disk alone, as the launcher itself or a
 * marker file.
 */
#include "commands/startup.h"

#include "app/program_folder.h"
#include "app/site.h"
#include "app/version.h"
#include "commands/window_task.h"
#include "platform/fs.h"
#include "remote/remote_settings.h"
#include "ui/ui.h"

#include <cstdio>

bool startup_check_unpacked(Ui &ui, const std::string &programFolder) {
    if (!program_folder_in_archive(programFolder)) return true;
    ui.message_box(
        UI_MAIN_WINDOW,
        "请不要直接从压缩包中启动软件，请先解压缩后再启动软件。\n\n点击[确定]按钮，查看正确的解压缩方式。",
        "提示", UI_ICON_ERROR, UI_BUTTONS_OK);
    ui.open_program_page(site_address("/unzip.html").c_str());
    return false;
}

int startup_thread_run(Ui &ui, WindowTask &task) {
    char caption[64];
    snprintf(caption, sizeof caption, "%s(V%0.1f)", PRODUCT_TITLE, PROGRAM_VERSION);
    // The caption is set before the fetch, so it shows however long the answer takes.
    ui.window_caption_set(caption);
    SettingsVerdict verdict = remote_settings_fetch();
    // Kept before the verdict is shown: a task started while its message is open sends it already.
    if (!verdict.userAgent.empty()) task.user_agent_set(verdict.userAgent);
    return startup_settings_show(ui, verdict);
}

int startup_settings_show(Ui &ui, const SettingsVerdict &verdict) {
    switch (verdict.status) {
    case SETTINGS_GO_ON:
        return 1;
    case SETTINGS_NEW_VERSION:
        if (ui.message_box(UI_MAIN_WINDOW, verdict.message.c_str(), "提示", UI_ICON_QUESTION,
                           UI_BUTTONS_YES_NO) == UI_ANSWER_YES)
            ui.open_program_page(verdict.page.c_str());
        return 1;
    case SETTINGS_RETIRED:
        ui.message_box(UI_MAIN_WINDOW, verdict.message.c_str(), "提示", UI_ICON_INFORMATION, UI_BUTTONS_OK);
        ui.open_program_page(verdict.page.c_str());
        ui.quit(0);
        return 0;
    case SETTINGS_NO_ANSWER:
        break;
    }
    // SETTINGS_NO_ANSWER arrives here, and so would a status outside the cases above: neither lets
    // start-up go on.
    ui.message_box(UI_MAIN_WINDOW, verdict.message.c_str(), "提示", UI_ICON_ERROR, UI_BUTTONS_OK);
    ui.quit(-1);
    return 0;
}

namespace {

bool declined_before(const ShortcutPlaces &places) {
    return platform_exists(places.declinedPath.c_str()) ||
           (!places.userDeclinedPath.empty() && platform_exists(places.userDeclinedPath.c_str()));
}

// "wb" creates the file empty or empties one that exists, so making the same marker twice does no
// harm.
bool make_marker(const std::string &path) {
    FILE *marker = platform_fopen(path.c_str(), "wb");
    if (marker == nullptr) return false;
    fclose(marker);
    return true;
}

// Only the marker's existence counts. An installed program cannot write beside itself, so the
// user's settings folder (made when missing) keeps the answer then; with neither, the question
// simply comes again.
void remember_declined(const ShortcutPlaces &places) {
    // The place beside the program is tried first, and success there ends the matter. The user's
    // folder is used only when that failed and a path for it is known.
    if (make_marker(places.declinedPath) || places.userDeclinedPath.empty()) return;
    // Cuts the file name off at the last separator, leaving the folder that must exist before the
    // marker can be created.
    std::string folder = places.userDeclinedPath.substr(0, places.userDeclinedPath.rfind(PATH_SEPARATOR));
    platform_make_folders(folder.c_str());
    make_marker(places.userDeclinedPath);
}

} // namespace

// The launcher's file is looked for at every call. If the user deletes it later and no marker
// exists, the question is asked again.
void startup_offer_shortcut(Ui &ui, const ShortcutPlaces &places) {
    if (platform_exists(places.launcherPath.c_str()) || declined_before(places)) return;
    int answer = ui.message_box(UI_MAIN_WINDOW, "需要在电脑桌面创建一个软件打开的快捷方式吗？", "询问",
                                UI_ICON_QUESTION, UI_BUTTONS_YES_NO_CANCEL, true);
    if (answer == UI_ANSWER_YES) {
        shortcut_create(ui, places);
    } else if (answer == UI_ANSWER_NO) {
        remember_declined(places);
    }
}
