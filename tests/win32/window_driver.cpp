// Works the real tamberlow.exe from outside, as a user would, for the window's smoke test
// (scripts/windows-window-smoke) under Wine:
// - answers the desktop shortcut question after checking its relabelled buttons;
// - waits for the caption the start-up thread sets once the settings list was read;
// - checks the controls' places and the window's centring;
// - opens the site's pages: 官方网站, 使用帮助 and the add dialog's link to the data page (the script
//   checks what the browser was given);
// - makes the desktop shortcut through the menu and reads the link back;
// - tries the add dialog's refusal, click-to-select and Escape, then adds an item through it;
// - chooses the download folder in the folder browser, exports the addresses through the save
//   dialog (a path too long for the program first);
// - downloads the item (the worker's calls into the window and its question at the end);
// - removes the item with Ctrl+A and Delete;
// - adds items by copying blocks to the clipboard (and not with the watch off), and from a file
//   through 导入宝贝数据文件…;
// - on slow items (pause.txt, stop.txt and close.txt in the marker folder, their pictures from a
//   rate-limited server; these steps are in task_steps.cpp): pauses and resumes a task, stops one,
//   works the clean-up button's menu and the list's right-click menu;
// - on an item two of whose pictures the server withholds at first (failing.txt): checks the report
//   of the failed pictures and the row's status, then fetches it again through the list menu's
//   重新下载失败的宝贝 once the withheld pictures are served;
// - asks 清空所有宝贝 of the clean-up menu and answers 否, then 是 (the window's list and the one
//   kept on disk);
// - closes the program during a task on the last slow item.
// Pauses let the script photograph the window: the driver makes <name>.marker in the marker folder
// and waits until the script has removed it (dialog, finished, main). Exit code 0 when every check
// held; each failed check is printed.
//   window_driver.exe <block file> <download folder> <marker folder> <long folder>
// The long folder exists and its path is longer than 259 GBK bytes; the addresses are exported into
// exported.txt in the marker folder. Each slow item has more than ten pictures, so that a task on one
// takes some seconds. The picture server serves the marker folder's served\ folder; the pictures it
// withholds at first wait in the marker folder's withheld\ folder, which the driver moves into it.
// With --archive it answers the message of a program started from inside an archive instead: the
// message must come before any main window shows.
//   window_driver.exe --archive
#include "driver_common.h"
#include "task_steps.h"
#include "ui/control_ids.h"
#include "ui/main_window_layout.h"
#include "win32/wide_text.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

namespace {

std::wstring markerFolder;

// Waits until the script has removed the marker (it has taken its picture).
void pause_for_picture(const wchar_t *name) {
    std::wstring marker = markerFolder + L"\\" + name + L".marker";
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    check(wait_for([&] { return GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES; }, 60),
          "the script took its picture");
}

void answer_shortcut_question() {
    HWND question = nullptr;
    if (!wait_for([&] { return (question = FindWindowW(L"#32770", L"询问")) != nullptr; }, 90)) {
        check(false, "the desktop shortcut question appeared");
        return;
    }
    Sleep(300);
    check(text_is(GetDlgItem(question, IDNO), L"不用再提示"), "the question's No button reads 不用再提示");
    check(text_is(GetDlgItem(question, IDCANCEL), L"否(&N)"), "the question's Cancel button reads 否(&N)");
    check(!text_is(GetDlgItem(question, IDYES), L""), "the question's Yes button keeps its label");
    click(question, GetDlgItem(question, IDCANCEL)); // not this time
    check(wait_for([&] { return !IsWindow(question); }, 10), "the question closed");
}

void check_main_window(HWND main) {
    // Every named control of the window's table, in its parent (the client area or a group's panel).
    for (int at = 0; at < main_control_count(); at++) {
        const MainControl &entry = main_controls()[at];
        if (entry.id == 0) continue;
        char what[48];
        snprintf(what, sizeof what, "control %d", entry.id);
        HWND control = descendant(main, entry.id);
        check_place(control, entry.x, entry.y, entry.width, entry.height, what);
        if (entry.kind == CONTROL_BUTTON || entry.kind == CONTROL_CHECK_BOX) {
            char reads[64];
            snprintf(reads, sizeof reads, "control %d reads its caption", entry.id);
            check(text_is(control, wide_from_gbk(entry.caption).c_str()), reads);
        }
    }
    check(!IsWindowVisible(descendant(main, ID_PAUSE)) && !IsWindowVisible(descendant(main, ID_STOP)),
          "暂停 and 停止 are hidden while no task runs");
    check(!IsWindowEnabled(descendant(main, ID_START)), "开始下载 is disabled while the list is empty");
    check(text_is(descendant(main, ID_MIN_WIDTH), L"200"), "the minimum width box reads 200");

    RECT client;
    GetClientRect(main, &client);
    check(client.right == 750, "the client area is 750 wide");
    check_centred(main, "the main window's client area is centred");
    HWND status = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
    check(status != nullptr, "the main window has a status bar");
    if (status != nullptr) {
        RECT bar = place_of(status);
        check(bar.top >= 632 && bar.bottom == client.bottom, "the status bar sits below the log pane");
        check(text_is(status, L"0 个宝贝"), "the status bar reads 0 个宝贝");
    }
}

// 官方网站 and 使用帮助 from the menu, then the add dialog's link, clicked as the mouse clicks it. The
// browser is the script's: it records the addresses it gets.
void open_site_pages(HWND main) {
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_HOME_PAGE, 0), 0);
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_HELP_PAGE, 0), 0);
    HWND dialog = open_add_dialog(main);
    if (dialog == nullptr) return;
    HWND link = FindWindowExW(dialog, nullptr, WC_LINK, nullptr);
    check(link != nullptr, "the add dialog has its link");
    if (link != nullptr) {
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
        PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    }
    Sleep(1000);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    check(wait_for([&] { return !IsWindowVisible(dialog); }, 10), "the add dialog closed");
    pause_for_picture(L"pages");
}

int text_length(HWND edit) {
    return static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
}

// The dialog's own ways: a refusal is a message box owned by the dialog and keeps the text, a click
// in the field selects all of it, Escape closes the dialog without adding, and the next opening
// starts empty.
void try_dialog_keys(HWND main) {
    HWND dialog = open_add_dialog(main);
    if (dialog == nullptr) return;
    HWND field = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    HWND add = child_with_text(dialog, L"添加到宝贝列表");
    if (field == nullptr || add == nullptr) {
        check(false, "the add dialog has its data field and its add button");
        return;
    }
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"not a data block"), SMTO_ABORTIFHUNG,
                        5000, nullptr);
    click(dialog, add);
    HWND refusal = nullptr;
    if (wait_for([&] { return (refusal = FindWindowW(L"#32770", L"提示")) != nullptr; }, 10)) {
        check(GetWindow(refusal, GW_OWNER) == dialog, "the format refusal is owned by the dialog");
        click(refusal, GetDlgItem(refusal, IDOK));
        check(wait_for([&] { return !IsWindow(refusal); }, 10), "the refusal closed");
    } else {
        check(false, "a block in the wrong format is refused with a message box");
    }
    check(IsWindowVisible(dialog) && text_length(field) == 16,
          "the dialog stays open with the text after a refusal");

    SendMessageW(field, EM_SETSEL, 3, 3);
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    check(wait_for(
              [&] {
                  DWORD start = 0, end = 0;
                  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                               reinterpret_cast<LPARAM>(&end));
                  return start == 0 && end == 16;
              },
              5),
          "a click in the data field selects its whole text");

    PostMessageW(field, WM_CHAR, VK_ESCAPE, 0);
    check(wait_for([&] { return !IsWindowVisible(dialog); }, 10), "Escape closes the dialog");
    check(SendMessageW(descendant(main, ID_ITEM_LIST), LVM_GETITEMCOUNT, 0, 0) == 0, "Escape added nothing");
    check(wait_for([&] { return IsWindowEnabled(main) != FALSE; }, 5),
          "the main window is enabled after Escape");
}

// The item is pasted with a broken second block after an empty line, as a list copied from the data
// page may come: the item is added, the broken block is named by its place and is all that the field
// keeps, and Escape then closes the dialog.
void add_item(HWND main, const std::wstring &block) {
    HWND dialog = open_add_dialog(main);
    if (dialog == nullptr) return;
    check(text_is(dialog, L"添加宝贝"), "the add dialog's caption is 添加宝贝");
    check(!IsWindowEnabled(main), "the main window is disabled while the dialog shows");
    RECT client;
    GetClientRect(dialog, &client);
    check(client.right == 549 && client.bottom == 258, "the add dialog's client area is 549 x 258");
    check_centred(dialog, "the add dialog's client area is centred");
    HWND field = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    HWND add = child_with_text(dialog, L"添加到宝贝列表");
    check_place(field, 14, 44, 518, 156, "data field");
    check_place(add, 396, 218, 138, 25, "添加到宝贝列表");
    check_place(FindWindowExW(dialog, nullptr, L"SysLink", nullptr), 386, 15, 168, 21, "data page link");
    check_place(child_with_text(dialog, L"输入宝贝图片的相关数据，可一次粘贴多个宝贝（用空行隔开）："), 14,
                15, 370, 17, "the label that says several items may be pasted at once");
    if (field == nullptr || add == nullptr) return;
    check(text_length(field) == 0, "the dialog opens again with an empty data field");
    const wchar_t broken[] = L"只有标题没有数据";
    std::wstring paste = block;
    while (!paste.empty() && (paste.back() == L'\n' || paste.back() == L'\r'))
        paste.pop_back();
    paste += L"\r\n\r\n"; // the broken block begins on line 4
    paste += broken;
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(paste.c_str()), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    pause_for_picture(L"dialog");
    click(dialog, add);
    HWND refusal = nullptr;
    if (wait_for([&] { return (refusal = FindWindowW(L"#32770", L"提示")) != nullptr; }, 20)) {
        // The message box's text, from its labels (asked by message: it is another process's).
        std::wstring text;
        for (HWND label = nullptr; (label = FindWindowExW(refusal, label, L"Static", nullptr)) != nullptr;)
            text += text_of(label);
        check(text.find(L"已添加 1 个宝贝") != std::wstring::npos &&
                  text.find(L"第 2 个宝贝（第 4 行）") != std::wstring::npos,
              "the message names the refused block by its place");
        click(refusal, GetDlgItem(refusal, IDOK));
        check(wait_for([&] { return !IsWindow(refusal); }, 10), "the refusal closed");
    } else {
        check(false, "the broken block of a paste of two is reported");
    }
    check(text_is(field, broken), "only the refused block stays in the data field");
    PostMessageW(field, WM_CHAR, VK_ESCAPE, 0);
    check(wait_for([&] { return !IsWindowVisible(dialog); }, 20), "Escape closed the dialog");
    check(wait_for([&] { return IsWindowEnabled(main) != FALSE; }, 5), "the main window is enabled again");
}

// The menu's 快捷方式 makes zodirore.lnk on the desktop: a shell link to the running program that
// starts in the program's folder.
void make_shortcut(HWND main) {
    wchar_t desktop[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOP, FALSE)) {
        check(false, "the desktop folder is known");
        return;
    }
    std::wstring link = std::wstring(desktop) + L"\\zodirore.lnk";
    DeleteFileW(link.c_str());
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_SHORTCUT, 0), 0);
    HWND told = nullptr;
    if (!wait_for([&] { return (told = FindWindowW(L"#32770", L"提示")) != nullptr; }, 20)) {
        check(false, "快捷方式 tells the user what it did");
        return;
    }
    click(told, GetDlgItem(told, IDOK));
    check(wait_for([&] { return !IsWindow(told); }, 10), "the shortcut message closed");

    IShellLinkW *shell = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[MAX_PATH] = L"", folder[MAX_PATH] = L"";
    bool loaded = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                             reinterpret_cast<void **>(&shell))) &&
                  SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
                  SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
                  SUCCEEDED(shell->GetPath(target, MAX_PATH, nullptr, 0)) &&
                  SUCCEEDED(shell->GetWorkingDirectory(folder, MAX_PATH));
    if (file != nullptr) file->Release();
    if (shell != nullptr) shell->Release();
    check(loaded, "zodirore.lnk is on the desktop and reads as a shell link");
    if (!loaded) return;
    std::wstring path = target;
    size_t cut = path.rfind(L'\\');
    check(cut != std::wstring::npos && _wcsicmp(path.c_str() + cut, L"\\tamberlow.exe") == 0,
          "the shortcut starts tamberlow.exe");
    check(cut != std::wstring::npos && _wcsicmp(path.substr(0, cut).c_str(), folder) == 0,
          "the shortcut starts in the program's folder");
}

// 选择: the folder browser opens at the folder in the box with its path in the edit box; OK chooses
// it, and it shows in the box the Windows way, with backslashes. (A typed folder that does not exist is
// not tried: Wine's browser takes the tree's selection on OK whenever it has one.)
void choose_folder(HWND main, const std::wstring &folder) {
    HWND box = descendant(main, ID_DOWNLOAD_FOLDER);
    set_text(box, folder.c_str());
    click(main, descendant(main, ID_CHOOSE_FOLDER));
    HWND browser = nullptr;
    if (!wait_for([&] { return (browser = owned_dialog(main)) != nullptr; }, 60)) {
        check(false, "选择 opens the folder browser");
        return;
    }
    HWND edit = FindWindowExW(browser, nullptr, L"Edit", nullptr);
    check(wait_for([&] { return text_is(edit, folder.c_str()); }, 10),
          "the browser's edit box shows the folder");
    click(browser, GetDlgItem(browser, IDOK));
    check(wait_for([&] { return !IsWindow(browser); }, 10), "the folder browser closed with a folder chosen");
    if (!wait_for([&] { return text_is(box, folder.c_str()); }, 5)) {
        char utf8[4096] = "";
        WideCharToMultiByte(CP_UTF8, 0, text_of(box).c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        printf("window_driver: the download folder box reads \"%s\"\n", utf8);
        check(false, "the chosen folder shows in the download folder box");
    }
}

// 导出宝贝地址 with rows of one status exports at once through the save dialog. A path whose folder
// part is longer than 259 GBK bytes is refused with the message that says so; an ordinary one is
// written.
void export_addresses(HWND main, const std::wstring &tooLong, const std::wstring &file) {
    for (const std::wstring *path : {&tooLong, &file}) {
        click(main, descendant(main, ID_EXPORT_ADDRESSES));
        HWND save = wait_owned_dialog(main, "导出宝贝地址 opens the save dialog");
        if (save == nullptr) return;
        check(text_is(save, L"宝贝地址保存到..."), "the save dialog's title is 宝贝地址保存到...");
        Sleep(500);
        HWND name = GetDlgItem(save, 0x47c); // the file name box
        if (name == nullptr) name = GetDlgItem(save, 0x480);
        set_text(name, path->c_str());
        click(save, GetDlgItem(save, IDOK));
        check(wait_for([&] { return !IsWindow(save); }, 10), "the save dialog closed");
        if (path == &tooLong) {
            HWND refusal = wait_owned_dialog(main, "a path too long for the program is refused");
            if (refusal == nullptr) continue;
            check(message_starts_with(refusal, L"文件夹路径长度不能大于 259 字节！"),
                  "the refusal says the folder path is too long");
            click(refusal, GetDlgItem(refusal, IDOK));
            check(wait_for([&] { return !IsWindow(refusal); }, 10), "the refusal closed");
        }
    }
}

// The list's keys, as the message loop takes them: Ctrl+A selects every row, Delete removes the
// selected ones while no task runs.
void list_keys(HWND main) {
    HWND list = descendant(main, ID_ITEM_LIST);
    PostMessageW(list, WM_CHAR, 1, 0);
    check(wait_for([&] { return SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }, 5),
          "Ctrl+A in the list selects every row");
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    check(wait_for([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0; }, 5),
          "Delete removes the selected rows");
    HWND status = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
    check(wait_for([&] { return text_is(status, L"0 个宝贝"); }, 5), "the status bar reads 0 个宝贝 again");
    check(!IsWindowEnabled(descendant(main, ID_START)), "开始下载 is disabled once the list is empty again");
}

// Starts the task and waits for the worker's question at its end, which it asks through the window.
void download(HWND main) {
    check(IsWindowEnabled(descendant(main, ID_OPEN_FOLDER)) != FALSE,
          "打开 is enabled once a folder is shown");
    click(main, descendant(main, ID_START));
    check(wait_for([&] { return IsWindowVisible(descendant(main, ID_STOP)) != FALSE; }, 20) ||
              FindWindowW(L"#32770", L"完成") != nullptr,
          "停止 shows while the task runs");
    HWND finished = nullptr;
    if (!wait_for([&] { return (finished = FindWindowW(L"#32770", L"完成")) != nullptr; }, 120)) {
        check(false, "the worker asked whether to open the folder once the task had finished");
        return;
    }
    Sleep(300);
    pause_for_picture(L"finished");
    click(finished, GetDlgItem(finished, IDNO));
    check(wait_for([&] { return !IsWindow(finished); }, 10), "the finishing question closed");
    check(wait_for([&] { return IsWindowVisible(descendant(main, ID_START)) != FALSE; }, 10),
          "开始下载 is back once the task has ended");
    check(!IsWindowVisible(descendant(main, ID_STOP)), "停止 is hidden again once the task has ended");
}

// Puts text on the clipboard as another program would (the clipboard then has no owner window).
void copy_text(const std::wstring &text) {
    if (!OpenClipboard(nullptr)) {
        check(false, "the driver opened the clipboard");
        return;
    }
    EmptyClipboard();
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Item data without the add dialog: three blocks copied add three rows and a log line, the same copy
// again adds nothing and the log says why, other text adds nothing, the watch turned off (and stored
// so) adds nothing, and 导入宝贝数据文件… adds a file's blocks and names the refused one. The list is
// emptied again at the end.
void take_item_data(HWND main, const std::wstring &block) {
    HWND list = descendant(main, ID_ITEM_LIST);
    auto rows = [&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); };
    std::wstring data = block.substr(block.find(L'\n'));
    while (!data.empty() && (data.back() == L'\n' || data.back() == L'\r'))
        data.pop_back();
    std::wstring three = L"剪贴板甲" + data + L"\r\n\r\n剪贴板乙" + data + L"\r\n\r\n剪贴板丙" + data;
    copy_text(three);
    check(wait_for([&] { return rows() == 3; }, 10), "three blocks copied add three rows");
    HWND log = descendant(main, ID_LOG);
    check(whole_text(log).find(L"剪贴板：已添加 3 个宝贝") != std::wstring::npos,
          "the log says where they came from");
    copy_text(L"不是宝贝数据");
    copy_text(three);
    check(wait_for([&] { return whole_text(log).find(L"宝贝名称已存在") != std::wstring::npos; }, 10),
          "the same copy again is logged as a duplicate");
    Sleep(500);
    check(rows() == 3, "neither the same copy nor other text adds a row");

    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_WATCH_CLIPBOARD, 0), 0);
    DWORD stored = 1, size = sizeof stored;
    check(wait_for(
              [&] {
                  return RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\TamberlowPics", L"watch_clipboard",
                                      RRF_RT_DWORD, nullptr, &stored, &size) == ERROR_SUCCESS &&
                         stored == 0;
              },
              5),
          "监视剪贴板 turned off is stored as 0");
    copy_text(L"剪贴板丁" + data);
    Sleep(1000);
    check(rows() == 3, "with the watch off a copy adds nothing");
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_WATCH_CLIPBOARD, 0), 0);

    std::wstring file = markerFolder + L"\\import.txt",
                 text = L"导入丁" + data + L"\r\n\r\n剪贴板甲" + data + L"\r\n";
    std::string utf8(text.size() * 4, '\0');
    utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(),
                                                        static_cast<int>(text.size()), utf8.data(),
                                                        static_cast<int>(utf8.size()), nullptr, nullptr)));
    std::ofstream(file.c_str(), std::ios::binary) << utf8;
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(CMD_IMPORT_BLOCK_FILES, 0), 0);
    HWND open = wait_owned_dialog(main, "导入宝贝数据文件… opens the file dialog");
    if (open != nullptr) {
        Sleep(500);
        HWND name = GetDlgItem(open, 0x47c);
        if (name == nullptr) name = GetDlgItem(open, 0x480);
        set_text(name, file.c_str());
        click(open, GetDlgItem(open, IDOK));
        check(wait_for([&] { return !IsWindow(open); }, 10), "the file dialog closed");
        HWND told = wait_owned_dialog(main, "the import names the refused block");
        if (told != nullptr) {
            check(message_starts_with(told, L"已添加 1 个宝贝。下面这些宝贝的数据被拒绝："),
                  "the message counts and names");
            click(told, GetDlgItem(told, IDOK));
            check(wait_for([&] { return !IsWindow(told); }, 10), "the message closed");
        }
        check(wait_for([&] { return rows() == 4; }, 10), "the file's new block became a row");
    }
    PostMessageW(list, WM_CHAR, 1, 0);
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    check(wait_for([&] { return rows() == 0; }, 10), "the list is empty again");
}

} // namespace

// The program runs from an archive viewer's temporary folder: it says so before its window shows.
int answer_archive_message() {
    HWND told = nullptr;
    if (!wait_for([&] { return (told = FindWindowW(L"#32770", L"提示")) != nullptr; }, 60)) {
        check(false, "a program started from inside an archive says to unpack it first");
        return 1;
    }
    HWND main = FindWindowW(L"CodeBlocksWindowsApp", nullptr);
    check(main == nullptr || !IsWindowVisible(main), "no main window shows before the archive message");
    click(told, GetDlgItem(told, IDOK));
    check(wait_for([&] { return !IsWindow(told); }, 10), "the archive message closed");
    printf("window_driver: %s\n", driver_failures == 0 ? "all checks held" : "some checks failed");
    return driver_failures == 0 ? 0 : 1;
}

int wmain(int argc, wchar_t **argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc == 2 && wcscmp(argv[1], L"--archive") == 0) return answer_archive_message();
    if (argc != 5) {
        printf("usage: window_driver.exe <block file> <download folder> <marker folder> <long folder> | "
               "--archive\n");
        return 2;
    }
    std::wstring block = read_utf8_file(argv[1]);
    check(!block.empty(), "the data block was read");

    answer_shortcut_question();
    HWND main = nullptr;
    check(wait_for(
              [&] {
                  main = FindWindowW(L"CodeBlocksWindowsApp", nullptr);
                  return main != nullptr && text_is(main, L"Tamberlow(V8.0)");
              },
              60),
          "the main window's caption reads Tamberlow(V8.0)");
    if (main == nullptr) return 1;
    check_main_window(main);
    markerFolder = argv[3];
    open_site_pages(main);
    make_shortcut(main);
    try_dialog_keys(main);
    add_item(main, block);

    HWND list = descendant(main, ID_ITEM_LIST);
    check(wait_for([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, 10),
          "the list has one item");
    HWND status = FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr);
    check(text_is(status, L"1 个宝贝"), "the status bar reads 1 个宝贝");
    check(IsWindowEnabled(descendant(main, ID_START)) != FALSE,
          "开始下载 is enabled once the list has an item");
    choose_folder(main, argv[2]);
    export_addresses(main, argv[4], markerFolder + L"\\exported.txt");
    download(main);
    pause_for_picture(L"main");
    list_keys(main);
    take_item_data(main, block);
    TaskStepFolders folders{markerFolder, argv[2]};
    pause_and_resume(main, folders);
    stop_task(main, folders);
    list_menus(main);
    retry_failed_pictures(main, folders);
    clear_after_asking(main, folders);
    close_during_task(main, folders);
    check(wait_for([&] { return !IsWindow(main); }, 20), "the program ended when its window was closed");
    DWORD type = 0, size = 0;
    check(RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\TamberlowPics", L"file_dlg_choose_download_to",
                       RRF_RT_ANY, &type, nullptr, &size) == ERROR_SUCCESS &&
              type == REG_SZ,
          "closing stored the download folder as a REG_SZ value");
    printf("window_driver: %s\n", driver_failures == 0 ? "all checks held" : "some checks failed");
    return driver_failures == 0 ? 0 : 1;
}
