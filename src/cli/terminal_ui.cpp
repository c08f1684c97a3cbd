/*
 * Puts the user interface on standard input and output. Messages and questions go out through
 * print, which turns GBK into UTF-8, and answers come back through ask, which does the reverse.
 * Neither takes the lock: the public methods hold it, also while they wait for an answer, so a log
 * line from another thread cannot land between a question and its reply. Assuming Yes covers
 * message boxes only; menus and path questions still read input.
 */
#include "cli/terminal_ui.h"

#include "items/item_record.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

std::string to_terminal(const std::string &gbk) {
    std::string utf8;
    if (!gbk_to_utf8_string(gbk.data(), gbk.size(), utf8)) return gbk;
    return utf8;
}

std::string from_terminal(const std::string &utf8) {
    std::string gbk;
    if (!utf8_to_gbk_string(utf8.data(), utf8.size(), gbk)) return utf8;
    return gbk;
}

const char *icon_mark(UiIcon icon) {
    switch (icon) {
    case UI_ICON_ERROR:
        return "× ";
    case UI_ICON_WARNING:
        return "! ";
    case UI_ICON_QUESTION:
        return "? ";
    default:
        return "";
    }
}

} // namespace

TerminalUi::TerminalUi(bool assumeYes) : assumeYes_(assumeYes) {
    recordRelease = item_record_free;
}

int TerminalUi::exit_code_requested() {
    std::lock_guard lock(mutex);
    return exitCode_;
}

void TerminalUi::print(const std::string &gbkText) {
    std::string out = to_terminal(gbkText);
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
}

// An empty line and the end of input both give "". The menu and path questions take that as a
// cancel; message_box tells the two apart by testing std::cin.
std::string TerminalUi::ask(const std::string &prompt) {
    print(prompt);
    std::string line;
    if (!std::getline(std::cin, line)) return std::string();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return from_terminal(line);
}

void TerminalUi::text_append(int id, const char *text) {
    std::lock_guard lock(mutex);
    MemoryUi::text_append(id, text);
    // Other controls only change in memory. The log text is printed as given, with no line end
    // added.
    if (id == ID_LOG) print(text);
}

int TerminalUi::message_box(UiWindow, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                            bool relabelled) {
    std::lock_guard lock(mutex);
    print(std::string("\n【") + caption + "】" + icon_mark(icon) + text + "\n");
    // A box with only OK asks nothing, so it returns without reading input.
    if (buttons == UI_BUTTONS_OK) return UI_ANSWER_OK;
    if (assumeYes_) return UI_ANSWER_YES;
    // relabelled changes only the wording: n still returns UI_ANSWER_NO and c UI_ANSWER_CANCEL.
    std::string choices = buttons == UI_BUTTONS_YES_NO ? "[y=是 / n=否] "
                          : relabelled                 ? "[y=是 / n=不用再提示 / c=否] "
                                                       : "[y=是 / n=否 / c=取消] ";
    for (;;) {
        std::string answer = ask(choices);
        if (answer == "y" || answer == "Y") return UI_ANSWER_YES;
        if (answer == "n" || answer == "N") return UI_ANSWER_NO;
        if (buttons == UI_BUTTONS_YES_NO_CANCEL && (answer == "c" || answer == "C")) return UI_ANSWER_CANCEL;
        // Once input has ended, ask returns "" at once each time, so the loop would never finish.
        // The answer given instead is the one that declines: No, or Cancel where the box offers
        // it.
        if (!std::cin) return buttons == UI_BUTTONS_YES_NO ? UI_ANSWER_NO : UI_ANSWER_CANCEL;
    }
}

int TerminalUi::popup_menu(UiMenu, const std::vector<UiMenuItem> &items) {
    std::lock_guard lock(mutex);
    std::string menu = "\n";
    for (const UiMenuItem &item : items) {
        if (item.command == 0) continue;
        menu += std::to_string(item.command) + "  " + item.text + (item.enabled ? "" : " (不可用)") + "\n";
    }
    std::string answer = ask(menu + "选择命令编号（回车取消）：");
    // An empty or non-numeric answer becomes 0, which the loop below never accepts, so it ends as
    // a cancel. A disabled item is listed but cannot be chosen.
    int chosen = atoi(answer.c_str());
    for (const UiMenuItem &item : items) {
        if (item.command != 0 && item.command == chosen && item.enabled) return chosen;
    }
    return 0;
}

bool TerminalUi::browse_for_folder(const char *title, std::string &path, bool) {
    std::lock_guard lock(mutex);
    std::string answer = ask(std::string(title) + " ");
    // path keeps its old value on a cancel; the caller has to look at the result.
    if (answer.empty()) return false;
    path = answer;
    return true;
}

bool TerminalUi::save_file_dialog(const char *title, const UiFileFilter &, const char *defaultExtension,
                                  std::string &path) {
    std::lock_guard lock(mutex);
    std::string answer = ask(std::string(title) + " ");
    if (answer.empty()) return false;
    // With the default extension "txt", "list" becomes "list.txt", while "list.csv" stays as
    // typed. A null or empty extension adds nothing.
    if (answer.find('.') == std::string::npos && defaultExtension != nullptr && *defaultExtension != '\0')
        answer += std::string(".") + defaultExtension;
    path = answer;
    return true;
}

void TerminalUi::open_folder(const char *path) {
    std::lock_guard lock(mutex);
    print(std::string("文件夹：") + path + "\n");
}
void TerminalUi::open_address(const char *address) {
    std::lock_guard lock(mutex);
    print(std::string("请在浏览器中打开：") + address + "\n");
}
// Nothing to close here, but shared code still calls it, as add_by_data_add does after a
// successful add.
void TerminalUi::dialog_close(UiWindow) {}
void TerminalUi::quit(int exitCode) {
    std::lock_guard lock(mutex);
    // The first code asked for wins; later calls leave it alone.
    if (exitCode_ == -2) exitCode_ = exitCode;
}
