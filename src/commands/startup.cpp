#include "commands/startup.h"

#include "app/version.h"
#include "platform/fs.h"
#include "remote/remote_settings.h"
#include "ui/ui.h"

#include <cstdio>

int startup_thread_run(Ui &ui) {
    char caption[64];
    snprintf(caption, sizeof caption, "%s(V%0.1f)", PRODUCT_TITLE, PROGRAM_VERSION);
    ui.window_caption_set(caption);
    return remote_settings_fetch(ui);
}

void startup_offer_shortcut(Ui &ui, const ShortcutPlaces &places) {
    if (platform_exists(places.launcherPath.c_str()) || platform_exists(places.declinedPath.c_str())) return;
    int answer = ui.message_box(UI_MAIN_WINDOW, "需要在电脑桌面创建一个软件打开的快捷方式吗？", "询问",
                                UI_ICON_QUESTION, UI_BUTTONS_YES_NO_CANCEL, true);
    if (answer == UI_ANSWER_YES) {
        shortcut_create(ui, places);
    } else if (answer == UI_ANSWER_NO) {
        // Only its existence counts; a marker that cannot be made just means the question comes again.
        if (FILE *marker = platform_fopen(places.declinedPath.c_str(), "wb")) fclose(marker);
    }
}
