// The terminal program's user interface: the in-memory controls and rows of MemoryUi, with message
// boxes, menus and dialogs over standard input and output. Texts go out as UTF-8; questions are
// answered on standard input, or all with Yes when the program was asked to assume it.
#pragma once

#include "ui/memory_ui.h"

#include <string>
#include <vector>

class TerminalUi : public MemoryUi {
  public:
    // assumeYes: answer every question with Yes (OK) without asking.
    explicit TerminalUi(bool assumeYes);

    // The exit code asked for through quit(), or -2 while none was.
    int exit_code_requested();

    // The log pane is the terminal itself: appended lines are printed as they come.
    void text_append(int id, const char *text) override;
    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    void open_address(const char *address) override;
    void dialog_close(UiWindow window) override;
    void quit(int exitCode) override;

  private:
    // Asks a question on the terminal; returns the line typed (without its end), or "" at end of input.
    std::string ask(const std::string &prompt);
    void print(const std::string &gbkText);

    bool assumeYes_;
    int exitCode_ = -2;
};
