// A scripted, headless user interface for tests: the in-memory controls and list view of MemoryUi, plus
// answers to message boxes, menus and dialogs from queues the test fills, and a record of what the
// program showed. Unanswered questions get the first button (OK / Yes) and dialogs are cancelled.
#pragma once

#include "ui/memory_ui.h"

#include <deque>
#include <string>
#include <vector>

struct FakeMessage {
    UiWindow owner;
    std::string text;
    std::string caption;
    UiIcon icon;
    UiButtons buttons;
    bool relabelled;
};

using FakeRow = UiRow;

class FakeUi : public MemoryUi {
  public:
    FakeUi();
    ~FakeUi() override;
    // Empties the core's item list and the view.
    void clear_list();

    // Scripted answers, consumed in order.
    std::deque<int> messageAnswers;
    std::deque<int> menuAnswers;
    std::deque<std::string> saveAnswers;   // "" cancels
    std::deque<std::string> folderAnswers; // "" cancels

    // What the program did.
    std::vector<FakeMessage> messages;
    std::vector<std::vector<UiMenuItem>> menusShown;
    std::vector<std::string> openedAddresses;
    std::vector<std::string> openedPages; // open_program_page
    std::vector<std::string> openedFolders;
    std::vector<UiWindow> closedDialogs;
    std::vector<int> quitCodes;

    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    void open_address(const char *address) override;
    void open_program_page(const char *address) override;
    void dialog_close(UiWindow window) override;
    void quit(int exitCode) override;
};
