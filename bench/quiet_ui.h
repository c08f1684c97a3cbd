// A window kept in memory for the benchmarks: no dialog, menu or page opens and nothing ends the
// program, so what is measured is the core's work. Message boxes get their default answer.
#pragma once

#include "ui/memory_ui.h"

class QuietUi : public MemoryUi {
  public:
    int message_box(UiWindow, const char *, const char *, UiIcon, UiButtons buttons, bool) override {
        return buttons == UI_BUTTONS_OK ? UI_ANSWER_OK : UI_ANSWER_NO;
    }
    int popup_menu(UiMenu, const std::vector<UiMenuItem> &) override { return 0; }
    bool browse_for_folder(const char *, std::string &, bool) override { return false; }
    bool save_file_dialog(const char *, const UiFileFilter &, const char *, std::string &) override {
        return false;
    }
    void open_folder(const char *) override {}
    void open_address(const char *) override {}
    void open_program_page(const char *) override {}
    void dialog_close(UiWindow) override {}
    void quit(int) override {}
};
